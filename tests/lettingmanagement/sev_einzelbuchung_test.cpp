// The single-row dialogs of the letting ledger driven headless: the manual target posting with its
// status table, reserve check, voucher counter and date checks; the change of an existing row; the
// order edit dialog and the collector window; the transfers tab with its commands.
#include "sev_ueb_last_fixture.h"

#include "lettingmanagement/sev_man_soll.h"
#include "lettingmanagement/ui/sev_dlg.h"
#include "lettingmanagement/ui/sev_man_soll_dlg.h"
#include "lettingmanagement/ui/sev_sammler_dlg.h"
#include "lettingmanagement/ui/sev_soll_buchen_dlg.h"
#include "lettingmanagement/ui/sev_sollstellung_seite.h"
#include "lettingmanagement/ui/sev_ueb_last_edit_dlg.h"
#include "lettingmanagement/ui/sev_ueb_last_seite.h"

#include "foundation/ui/data_grid.h"
#include "reports/ui/qrd_pr_was_dlg.h"
#include "support/druck_befehl.h"
#include "support/layout_check.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace kovaro::test {
namespace {

// Drives the letting window, its transfers tab and the single-row dialogs through their widgets
// and public handlers, then reads SEVMIETEN back to see what was stored. The fixture's ledger is
// the shared starting point: rows 1 to 4 are open transfers, 5 and 6 open direct debits, and tests
// add rows of their own with other numbers. Answers to message boxes are queued before the click
// that raises them, because the handler asks while it runs. Choosers, master data, printers and
// reports are replaced through callback members, which must be set before the command that uses
// them.
class SevEinzelTest : public SevUebLastFixture
{
protected:
    void SetUp() override
    {
        SevUebLastFixture::SetUp();
        // The VAT box shows rate n+1 of this array at position n: position 0 is 7 %, position 1 is
        // 0 % because entry 2 stays zero, and position 2 is 19 %. The tests select rates by these
        // positions.
        Vars->MwstSatz.fill(0);
        Vars->MwstSatz[1] = 0.07;
        Vars->MwstSatz[3] = 0.19;
        Vars->Land = 1;
        Vars->AlleObjekteZeigen = true;
        // The manual dialog opened from the monthly tab is expected to stand on this house.
        Vars->AktObjekt = 1;
        // The order matters: an account number is 50 plus the position here, or 60 plus the
        // position in the income list. Position 2 is therefore account 52, Sonderrücklage, and the
        // helper `zeile` relies on it.
        Vars->SevAusgabeArten = {QStringLiteral("Verwaltervergütung"), QStringLiteral("Hausgeld"), QStringLiteral("Sonderrücklage"),
                                 QStringLiteral("Entnahmen"), QStringLiteral("Sonstige Ausgaben")};
        Vars->SevEinnahmeArten = {QStringLiteral("Mietgutschrift"), QStringLiteral("Mehrerlös"), QStringLiteral("Mietzuschuss"),
                                  QStringLiteral("Garantiegeber"), QStringLiteral("Sonstige Einnahmen")};
    }

    /// The letting window on its transfers tab; null when the window does not open.
    static TSEVUebLastSeite* ueberweisungsSeite(TSEVDlg& sev)
    {
        if (!sev.Vorbereiten())
            return nullptr;
        // Both selections are needed: the first picks the page of the window, the second the
        // transfers tab within that page.
        sev.SeiteWaehlen(1);
        sev.VerarbeitungsTabWaehlen(1);
        return sev.uebLastSeite();
    }

    /// The manual dialog on house 1, contract S.001.01.
    std::unique_ptr<TSEVManSollDlg> manSoll()
    {
        auto dlg = std::make_unique<TSEVManSollDlg>();
        // Replaces the supplier chooser, so LieferantClick takes supplier 70001 at once and no
        // window waits for input.
        dlg->LieferantWaehlen = [](int, int) -> std::optional<std::pair<int, QString>> {
            return std::pair{70001, QStringLiteral("70001 Dachdecker Meier")};
        };
        dlg->Vorbereiten({QStringLiteral("001 Haus 1, Lindenweg 5")}, 0, 1);
        return dlg;
    }
    /// Fills and posts one line; returns its BNR (0 when none was made).
    int zeile(TSEVManSollDlg& dlg, int knr, const QString& betrag, bool lieferant, bool ruecklage, int antwort = mrNo)
    {
        (knr < 60 ? dlg.AusgabeRB : dlg.EinnahmeRB)->setChecked(true);
        // The kind must be switched before this line, since the box lists only the accounts of the
        // chosen kind. For 64 the income list is active and 64 % 10 = 4 selects "64 - Sonstige
        // Einnahmen"; with the expense list still active the same position would be 54.
        dlg.KontoCBox->setCurrentIndex(knr % 10);
        dlg.TextEdit->setText(QStringLiteral("Zeile %1").arg(knr));
        dlg.BetragEdit->setText(betrag);
        // A line without supplier has to untick the transfer box, which may still be ticked from
        // the previous line; on account 54 a ticked box without a supplier is refused and no row
        // is made.
        if (lieferant)
            dlg.LieferantClick();
        else
            dlg.UeberweisungCheck->setChecked(false);
        dlg.RuecklageCheck->setChecked(ruecklage);
        // A refused or failed posting leaves LetzteBnr as it was, so an unchanged number is
        // reported as 0. The answer goes to the question about a further line: mrNo ends the
        // dialog as accepted, mrYes keeps it open with cleared fields.
        const int vorher = dlg.LetzteBnr();
        messages->answer(antwort);
        dlg.SollstellenClick();
        return dlg.LetzteBnr() == vorher ? 0 : dlg.LetzteBnr();
    }
    // One row as KNR:STATUS:BUCHDATUM:LIEFKNR:BETRAG:MWST:SEVBANKNR. The nullable columns go
    // through coalesce because a single null would turn the whole concatenation into null. A
    // number without a row gives an empty string.
    static QString satz(int bnr)
    {
        return spalte(QStringLiteral("select KNR || ':' || STATUS || ':' || coalesce(cast(BUCHDATUM as varchar(12)), '-') || ':' || "
                                     "coalesce(LIEFKNR, 0) || ':' || BETRAG || ':' || MWST || ':' || SEVBANKNR from SEVMIETEN where BNR=%1")
                          .arg(bnr))
            .value(0);
    }
};

// Posts one line per combination of account and switches and compares the stored row. Status 0 or
// 1 is an open order, 2 or 3 one that needs no further order, and the odd number of each pair
// marks money taken from the reserve; 10 is posted at once and carries a posting date.
TEST_F(SevEinzelTest, ManualLineStatusByAccountAndSwitches)
{
    // Gives the contract a reserve of 500.00, so that the two lines of 10.00 taken out of it pass
    // the balance check.
    sql(QStringLiteral("insert into SEVMIETEN (BNR, ONR, SEVKNR, KNR, SEVBANKNR, BETRAG, STATUS) values (50, 1, 300101, 52, 1, 500, 10)"));
    mainConn().commitRetaining();
    auto dlg = manSoll();
    EXPECT_EQ(dlg->VertragCBox->currentText(), QStringLiteral("S.001.01 Schäfer Erben"));
    EXPECT_EQ(dlg->KontoCBox->currentText(), QStringLiteral("54 - Sonstige Ausgaben"));
    EXPECT_EQ(dlg->MwstCBox->currentIndex(), 2); // 19 % in Germany
    // This date shows up again as the posting date of the lines with status 10; the other lines
    // have none.
    dlg->DatumEdit->setText(QStringLiteral("15.03.2024"));

    struct Fall
    {
        int knr;
        bool lieferant, ruecklage;
        QString erwartet;
    };
    // The first four rows show the two switches: 54 as a transfer gives 0, from the reserve 1; 50
    // without a transfer gives 2, from the reserve 3. Accounts 53 and 63 stay open at 0 although
    // no transfer is ticked, and 52 and 61 go straight to 10.
    const Fall faelle[] = {
        {54, true, false, QStringLiteral("54:0:-:70001:10.00:19.00:1")},
        {54, true, true, QStringLiteral("54:1:-:70001:10.00:19.00:1")},
        {50, false, true, QStringLiteral("50:3:-:0:10.00:19.00:1")},
        {50, false, false, QStringLiteral("50:2:-:0:10.00:19.00:1")},
        {53, false, false, QStringLiteral("53:0:-:0:10.00:19.00:1")},
        {52, false, false, QStringLiteral("52:10:2024-03-15:0:10.00:19.00:1")},
        {61, false, false, QStringLiteral("61:10:2024-03-15:0:10.00:19.00:1")},
        {63, false, false, QStringLiteral("63:0:-:0:10.00:19.00:1")},
        {64, false, false, QStringLiteral("64:2:-:0:10.00:19.00:1")},
    };
    for (const Fall& f : faelle) {
        const int bnr = zeile(*dlg, f.knr, QStringLiteral("10,00"), f.lieferant, f.ruecklage);
        ASSERT_GT(bnr, 0) << f.knr << messages->texts().join(u'\n').toStdString();
        EXPECT_EQ(satz(bnr), f.erwartet) << f.knr;
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
        // Resets the result, since otherwise the Accepted of this line would satisfy the check for
        // the next one.
        dlg->setResult(0);
    }
    // The question names a line that needs no target posting.
    EXPECT_TRUE(messages->saw(QStringLiteral("Buchung für Konto \"52 - Sonderrücklage\" erstellt. Keine Sollstellung erforderlich.")));
    EXPECT_TRUE(messages->saw(QStringLiteral("Buchung für \"61 - Mehrerlös\" erstellt. Keine Sollstellung erforderlich.")));
    EXPECT_TRUE(messages->saw(QStringLiteral("Manuelle Sollstellung für Konto 64 - Sonstige Einnahmen erstellt.\n\n"
                                             "Möchten Sie eine weitere Sollstellung erzeugen?")));
    // The transfer panel is offered on 50, 51 and 54 only.
    dlg->AusgabeRB->setChecked(true);
    dlg->KontoCBox->setCurrentIndex(2);
    // isHidden is asked instead of isVisible because the dialog itself is never shown, and a child
    // of an unshown window is not visible in either case.
    EXPECT_TRUE(dlg->UeberweisungPanel->isHidden());
    dlg->KontoCBox->setCurrentIndex(1);
    EXPECT_FALSE(dlg->UeberweisungPanel->isHidden());
}

TEST_F(SevEinzelTest, ManualLineRefusalsReserveVoucherAndDates)
{
    // A reserve of exactly 80.00, below the 100.00 requested further down.
    sql(QStringLiteral("insert into SEVMIETEN (BNR, ONR, SEVKNR, KNR, SEVBANKNR, BETRAG, STATUS) values (50, 1, 300101, 52, 1, 80, 10)"));
    mainConn().commitRetaining();
    auto dlg = manSoll();
    EXPECT_EQ(dlg->BelegEdit->text(), QStringLiteral("1"));

    // The checks in their order.
    dlg->KontoCBox->setCurrentIndex(4);
    // Ticked without a supplier, with text and amount still empty. Each of the following clicks
    // cures one fault, so the three messages prove the order of the checks: text, amount,
    // supplier.
    dlg->UeberweisungCheck->setChecked(true);
    dlg->SollstellenClick();
    dlg->TextEdit->setText(QStringLiteral("Dach"));
    dlg->SollstellenClick();
    dlg->BetragEdit->setText(QStringLiteral("100,00"));
    dlg->SollstellenClick();
    EXPECT_EQ(messages->texts(), (QStringList{QStringLiteral("Bitte einen Text eingeben."), QStringLiteral("Bitte einen Betrag eingeben."),
                                              QStringLiteral("Sie möchten eine Überweisung erzeugen. Bitte einen Lieferanten auswählen.")}));

    // 100.00 out of a reserve of 80.00 is refused with the balance; the box is unticked.
    messages->clear();
    // The transfer has to be unticked, or the missing supplier would be reported and the balance
    // check not be reached.
    dlg->UeberweisungCheck->setChecked(false);
    dlg->RuecklageCheck->setChecked(true);
    dlg->SollstellenClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Der Stand des Sonderrücklage-Kontos beträgt 80,00 €\n\n"
                                                            "Betrag kann nicht aus der Sonderrücklage entnommen werden.")});
    EXPECT_FALSE(dlg->RuecklageCheck->isChecked());
    // The six rows of the fixture and the reserve row inserted above: none of the refused attempts
    // has written anything.
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVMIETEN")), 7);

    // Voucher 0 leaves the counter; 17 sets it and the next line proposes 18, the rest cleared.
    dlg->BelegEdit->setText(QStringLiteral("0"));
    // The answer mrYes keeps the dialog open for the next line, which the checks on cleared fields
    // and the proposed voucher number depend on.
    EXPECT_GT(zeile(*dlg, 54, QStringLiteral("5"), true, false, mrYes), 0);
    EXPECT_EQ(zahl(QStringLiteral("select BELEGNR from SEVERTRAG where SEVKNR=300101")), 0);
    dlg->BelegEdit->setText(QStringLiteral("17"));
    EXPECT_GT(zeile(*dlg, 54, QStringLiteral("5"), true, false, mrYes), 0);
    EXPECT_EQ(zahl(QStringLiteral("select BELEGNR from SEVERTRAG where SEVKNR=300101")), 17);
    EXPECT_EQ(dlg->BelegEdit->text(), QStringLiteral("18"));
    EXPECT_EQ(dlg->TextEdit->text(), QString());
    EXPECT_EQ(dlg->BetragEdit->text(), QString());
    EXPECT_EQ(dlg->LieferantLabel->text(), QStringLiteral("<Schalter Lieferant auswählen klicken >"));
    EXPECT_EQ(dlg->KontoCBox->currentText(), QStringLiteral("54 - Sonstige Ausgaben"));
    dlg->BelegEdit->setText(QStringLiteral("1"));
    // Stepping down stops at 1, although 0 can be typed in and then means a line that leaves the
    // counter alone.
    dlg->BelegSchritt(-1);
    EXPECT_EQ(dlg->BelegEdit->text(), QStringLiteral("1"));

    // Dates: 1.1.1882 and no date are refused, 2.1.2100 taken.
    messages->clear();
    dlg->DatumEdit->setText(QStringLiteral("01.01.1882"));
    EXPECT_FALSE(dlg->DatumPruefen());
    // A day that does not exist is reported with the format message, while a real date outside the
    // accepted range gets the message that names it.
    dlg->DatumEdit->setText(QStringLiteral("31.02.2024"));
    EXPECT_FALSE(dlg->DatumPruefen());
    EXPECT_EQ(messages->texts(), (QStringList{QStringLiteral("Das Datum 01.01.1882 ist kein gültiges Datum. Bitte ein gültiges Datum eingeben."),
                                              QStringLiteral("Bitte geben Sie ein gültiges Datum in der Form \"TT.MM.JJJJ\" ein.")}));
    dlg->DatumEdit->setText(QStringLiteral("02.01.2100"));
    EXPECT_TRUE(dlg->DatumPruefen());
    EXPECT_EQ(dlg->Datum(), QDate(2100, 1, 2));

    // The VAT label.
    dlg->BetragEdit->setText(QStringLiteral("119,00"));
    // The box goes to another rate and back because it signals a change only when its position
    // really changes; position 2 may already be selected. The label shows the tax contained in the
    // gross amount: 119.00 * 0.19 / 1.19 = 19.00.
    dlg->MwstCBox->setCurrentIndex(2);
    dlg->MwstCBox->setCurrentIndex(0);
    dlg->MwstCBox->setCurrentIndex(2);
    EXPECT_EQ(dlg->MwstLabel->text(), QStringLiteral(" 19,00 €"));
}

// A database error while the line is written: what it wrote is rolled back, the dialog stays.
TEST_F(SevEinzelTest, ManualLineDatabaseErrorRollsBack)
{
    auto dlg = manSoll();
    // The voucher must not be 0: only another number makes the posting update the contract's
    // counter, the row that the second connection holds with its uncommitted update.
    dlg->BelegEdit->setText(QStringLiteral("5"));
    execSql(conn(), QStringLiteral("update SEVERTRAG set BELEGNR=BELEGNR where SEVKNR=300101")); // another workstation holds it
    EXPECT_EQ(zeile(*dlg, 50, QStringLiteral("10"), false, false), 0);
    // Releases the row again, so that the lock does not outlive the attempt.
    conn().rollback();
    EXPECT_EQ(messages->texts().size(), 1);
    EXPECT_NE(dlg->result(), QDialog::Accepted);
    // Committing before the count is what proves the rollback: a ledger row left behind in the
    // open transaction would become permanent here and the count would be 7.
    mainConn().commitRetaining();
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVMIETEN")), 6);
    EXPECT_EQ(dlg->TextEdit->text(), QStringLiteral("Zeile 50")); // the input stays for another try
}

// One dialog object serves several rows and modes in turn, so Vorbereiten has to set every title,
// box and field anew and not rely on what the previous row left.
TEST_F(SevEinzelTest, ChangeDialogUsesStatusRateAndDates)
{
    // Status 3 makes the reserve box start ticked, and the posting date makes this a row whose
    // posting date has to move along with its date.
    sql(QStringLiteral("update SEVMIETEN set STATUS=3, MWST=19, BELEGNR=4, BUCHDATUM='2024-03-01' where BNR=1"));
    mainConn().commitRetaining();
    TSEVSollBuchenDlg dlg;
    ASSERT_TRUE(dlg.Vorbereiten(1, TSEVSollBuchenDlg::SollAendern, QDate(2024, 3, 20)));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Sollstellung ändern"));
    EXPECT_EQ(dlg.OKBtn->text(), QStringLiteral("&Speichern"));
    EXPECT_EQ(dlg.Gruppe->title(), QStringLiteral("Sollstellung:"));
    EXPECT_EQ(dlg.VertragLabel->text(), QStringLiteral("S.001.01 Schäfer Erben, Whg 1"));
    EXPECT_EQ(dlg.BankLabel->text(), QStringLiteral("SEV1 -> Kto. 1234567, BLZ 370 501 98, Sparkasse KölnBonn"));
    EXPECT_EQ(dlg.KontoLabel->text(), QStringLiteral("50 - Verwaltervergütung"));
    EXPECT_EQ(dlg.MwstCBox->currentIndex(), 2);
    EXPECT_FALSE(dlg.RuecklageCheck->isHidden());
    EXPECT_TRUE(dlg.RuecklageCheck->isChecked());

    // Unticking the reserve on status 3 stores 2; a 0 % rate keeps the row's rate; the posting
    // date follows the date because the row has one.
    dlg.RuecklageCheck->setChecked(false);
    dlg.MwstCBox->setCurrentIndex(1);
    dlg.TextEdit->setText(QStringLiteral("geändert"));
    dlg.OKClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    mainConn().commitRetaining();
    // Status 3 less the reserve gives 2, and JAHRMONAT is derived from the new date as 2024 * 100
    // + 3 = 202403.
    EXPECT_EQ(spalte(QStringLiteral("select STATUS || ':' || MWST || ':' || BUCHDATUM || ':' || DATUM || ':' || TEXT || ':' || "
                                    "JAHRMONAT from SEVMIETEN where BNR=1")),
              QStringList{QStringLiteral("2:19.00:2024-03-20:2024-03-20:geändert:202403")});
    EXPECT_EQ(dlg.Datum(), QDate(2024, 3, 20));

    // A row without posting date keeps none; status 0 shows no reserve box; a 7 % rate is taken.
    ASSERT_TRUE(dlg.Vorbereiten(4, TSEVSollBuchenDlg::Buchen, QDate(2024, 4, 2)));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Sollstellung buchen"));
    EXPECT_EQ(dlg.OKBtn->text(), QStringLiteral("&Buchen"));
    EXPECT_TRUE(dlg.RuecklageCheck->isHidden());
    dlg.MwstCBox->setCurrentIndex(0);
    dlg.BetragEdit->clear();
    messages->clear();
    dlg.OKClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Bitte einen Betrag eingeben.")});
    // This dialog takes the sign as typed: "-25,00" is stored as -25.00. The order edit dialog
    // differs, as it shows and returns amounts without sign.
    dlg.BetragEdit->setText(QStringLiteral("-25,00"));
    dlg.OKClick();
    mainConn().commitRetaining();
    EXPECT_EQ(spalte(QStringLiteral("select STATUS || ':' || MWST || ':' || coalesce(cast(BUCHDATUM as varchar(12)), '-') || ':' || "
                                    "BETRAG from SEVMIETEN where BNR=4")),
              QStringList{QStringLiteral("0:7.00:-:-25.00")});
    ASSERT_TRUE(dlg.Vorbereiten(4, TSEVSollBuchenDlg::BuchungAendern, QDate(2024, 4, 2)));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Buchung ändern"));
    EXPECT_EQ(dlg.Gruppe->title(), QStringLiteral("Buchung:"));
}

TEST_F(SevEinzelTest, OrderEditDialog)
{
    TSEVUebLastEditDlg dlg;
    const sev::Gegenkonto verwalter = sev::GetGegenkonto(mainConn(), 1, 300101, 50, 0);
    // The first argument false selects the wording of a direct debit. The amount of -50.00 appears
    // as 50,00.
    dlg.Setze(false, sev::auftraggeberText(mainConn(), 1), verwalter, Money::fromCents(-5000), QStringLiteral("Hausgeld"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Lastschrift"));
    EXPECT_EQ(dlg.EmpfGroup->title(), QStringLiteral("Zahlungspflichtiger ( = Verwalter)"));
    EXPECT_EQ(dlg.NameLabel->text(), QStringLiteral("Hausverwaltung Muster GmbH")); // no holder: name and company
    EXPECT_EQ(dlg.BetragEdit->text(), QStringLiteral("50,00"));

    // A purpose takes 56 characters and no 57th.
    dlg.ZweckEdit->clear();
    // Typed as key events, the way a user enters it, so the limit on input applies and the last of
    // the 57 characters is dropped.
    QTest::keyClicks(dlg.ZweckEdit, QString(57, u'x'));
    EXPECT_EQ(dlg.ZweckEdit->text().size(), 56);

    // Each click meets one fault only: first the zero amount with a purpose still present, then an
    // empty purpose with a valid amount.
    dlg.BetragEdit->setText(QStringLiteral("0"));
    dlg.SpeichernClick();
    dlg.BetragEdit->setText(QStringLiteral("60,00"));
    dlg.ZweckEdit->clear();
    dlg.SpeichernClick();
    EXPECT_EQ(messages->texts(), (QStringList{QStringLiteral("Bitte einen Betrag größer Null eingeben"),
                                              QStringLiteral("Bitte einen Verwendungszweck eingeben")}));
    dlg.ZweckEdit->setText(QStringLiteral("Hausgeld April"));
    dlg.SpeichernClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The dialog returns the amount as entered, without sign; restoring the minus of a negative
    // row is left to the code that saves it.
    EXPECT_EQ(dlg.Betrag(), Money::fromCents(6000));

    // The master data: a changed holder shows at once; a cancelled dialog changes nothing.
    dlg.StammdatenBearbeiten = [](int art, int& id) {
        EXPECT_EQ(art, sev::GkVerwalter);
        EXPECT_EQ(id, 71);
        execSql(mainConn(), QStringLiteral("update VERWALTER set KONTOINH='Treuhand Muster' where NR=71"));
        return true;
    };
    dlg.StammdatenClick();
    EXPECT_EQ(dlg.NameLabel->text(), QStringLiteral("Treuhand Muster"));
    dlg.Setze(true, QString(), sev::GetGegenkonto(mainConn(), 1, 300101, 54, 70001), Money::fromCents(100), QStringLiteral("x"));
    EXPECT_EQ(dlg.EmpfGroup->title(), QStringLiteral("Empfänger ( = Lieferant)"));
    // Writes a different id and then reports a cancel. The dialog has to keep supplier 70001, so
    // an id written by the callback may count only when the callback returns true.
    dlg.StammdatenBearbeiten = [](int, int& id) {
        id = 12345;
        return false;
    };
    dlg.StammdatenClick();
    EXPECT_EQ(dlg.Empfaenger().id, 70001);
    EXPECT_TRUE(textsFit(&dlg, QStringLiteral("sev_ueb_last_edit_dlg")));
}

TEST_F(SevEinzelTest, CollectorSumCountAndPrint)
{
    // Three rows under collector 900, dated 1 to 3 March by bnr - 20. The negative row counts with
    // its sign: 100.00 - 20.00 + 5.00 = 85.00.
    for (const auto& [bnr, betrag] : {std::pair{21, "100.00"}, std::pair{22, "-20.00"}, std::pair{23, "5.00"}})
        sql(QStringLiteral("insert into SEVMIETEN (BNR, ONR, SEVKNR, KNR, SEVBANKNR, BETRAG, TEXT, STATUS, DATUM, LBNR) values "
                           "(%1, 1, 300101, 51, 1, %2, 'Hausgeld', 2, '2024-03-0%3', 900)")
                .arg(bnr)
                .arg(QString::fromLatin1(betrag))
                .arg(bnr - 20));
    mainConn().commitRetaining();
    QueryDataset& liste = u1->SEVSollstellungenIBQuery;
    // The list the window is opened from stands on row 21 alone, one of the collector's three
    // rows.
    liste.setSql(QStringLiteral("select DATUM, ONR, SEVKNR, TEXT, BETRAG from SEVMIETEN where BNR=21"));
    liste.open();
    TSEVSammlerDlg dlg(liste, u1->SEVSammlerIBQuery);
    reports::BerichtKopf gedruckt;
    QString typ;
    // Catches the report type and heading, so that DruckenClick prints nothing.
    dlg.BerichtDrucken = [&](const QString& t, const reports::BerichtKopf& k) {
        typ = t;
        gedruckt = k;
    };
    dlg.Oeffnen(900, TSEVSammlerDlg::ZumLoeschen);
    EXPECT_EQ(dlg.AnzahlLabel->text(), QStringLiteral("Anzahl: 3"));
    EXPECT_EQ(dlg.SummeLabel->text(), QStringLiteral("85,00 €"));
    EXPECT_EQ(dlg.OKBtn->text(), QStringLiteral("&Löschen"));
    EXPECT_TRUE(dlg.HinweisLabel->isHidden());
    EXPECT_EQ(dlg.Modus(), 0);
    dlg.Oeffnen(900, TSEVSammlerDlg::ZumAnsehen);
    EXPECT_EQ(dlg.OKBtn->text(), QStringLiteral("&Zurück"));
    EXPECT_FALSE(dlg.HinweisLabel->isHidden());
    dlg.Oeffnen(900, TSEVSammlerDlg::ZumBuchen);
    EXPECT_EQ(dlg.Modus(), 1);
    dlg.DruckenClick();
    EXPECT_EQ(typ, QStringLiteral("TSEVSammlerDlg"));
    EXPECT_EQ(gedruckt.erg[0], QStringLiteral("01.03.2024"));
    // The heading carries the 100,00 € of row 21, not the collector's sum of 85,00 €.
    EXPECT_EQ(gedruckt.erg[3], QStringLiteral("100,00 €"));
    EXPECT_TRUE(textsFit(&dlg, QStringLiteral("sev_sammler_dlg")));
}

TEST_F(SevEinzelTest, TransfersTabCommands)
{
    TSEVDlg sev;
    TSEVUebLastSeite* seite = ueberweisungsSeite(sev);
    ASSERT_TRUE(seite);
    EXPECT_TRUE(sev.VerarbeitungTabs->isTabEnabled(1));
    EXPECT_TRUE(sev.sollstellungSeite()->EinzelkontoBtn->isEnabled());
    EXPECT_EQ(seite->ListenTabs->tabText(0), QStringLiteral("Überweisungen (4)"));
    EXPECT_EQ(seite->ListenTabs->tabText(1), QStringLiteral("Lastschriften (2)"));
    // Per sort code both banks form one entry with four transfers; per account the first entry is
    // bank 1 alone, which leaves rows 1 to 3.
    seite->UebLastArtCBox->setCurrentIndex(1); // per account
    EXPECT_EQ(seite->BankUebLastCBox->count(), 2);
    EXPECT_EQ(seite->ListenTabs->tabText(0), QStringLiteral("Überweisungen (3)"));
    seite->KontoUebCBox->setCurrentIndex(2);
    EXPECT_EQ(seite->ListenTabs->tabText(0), QStringLiteral("Überweisungen (1)"));
    // Position 0 lifts the account filter again; the steps below need the unfiltered list.
    seite->KontoUebCBox->setCurrentIndex(0);
    seite->ListenTabs->setCurrentIndex(1);
    EXPECT_EQ(seite->ErstellenBtn->text(), QStringLiteral("&Lastschriften erstellen"));
    EXPECT_TRUE(seite->KontoUebCBox->isHidden());
    seite->ListenTabs->setCurrentIndex(0);
    seite->UebLastArtDTAPapierCBox->setCurrentIndex(1);
    EXPECT_TRUE(seite->ZielBtn->isHidden());
    seite->UebLastArtDTAPapierCBox->setCurrentIndex(0);
    // Back to both banks, because the row edited below belongs to bank 2 and would be missing from
    // the list of bank 1.
    seite->UebLastArtCBox->setCurrentIndex(0); // per sort code: both banks
    seite->ListenTabs->setCurrentIndex(1);
    sev.resize(1024, 700);
    EXPECT_TRUE(textsFit(&sev, QStringLiteral("sev_ueb_last_seite")));
    seite->ListenTabs->setCurrentIndex(0);

    // A negative row is edited as a positive amount and stays negative.
    seite->UebGrid->setCurrentSourceRow(3);
    // Replaces the edit dialog. It changes only the purpose and leaves the positive 25.00 as
    // handed over, yet the row must still hold -25.00 after saving.
    seite->Bearbeiten = [](bool ueberweisung, const QString& auftraggeber, sev::Gegenkonto& empf, Money& betrag, QString& zweck) {
        EXPECT_TRUE(ueberweisung);
        EXPECT_EQ(auftraggeber, QStringLiteral("Sparkasse Anders, BLZ 37050198, Kto. 7654321, SEV Anderkonto Beispiel"));
        EXPECT_EQ(empf.art, sev::GkEigentuemer);
        EXPECT_EQ(betrag, Money::fromCents(2500));
        zweck = QStringLiteral("Erstattung NK");
        return true;
    };
    seite->EditUebLast(true, u1->SEVUebIBDataSet);
    EXPECT_EQ(spalte(QStringLiteral("select BETRAG || ':' || TEXT from SEVMIETEN where BNR=4")),
              QStringList{QStringLiteral("-25.00:Erstattung NK")});

    // "&Löschen" on a row with status 1 sets 3 and the row leaves the list.
    seite->UebGrid->setCurrentSourceRow(1);
    messages->answer(mrYes);
    seite->MarkUebLastErledigt(true, u1->SEVUebIBDataSet);
    EXPECT_TRUE(messages->saw(QStringLiteral("Markierte Überweisung wirklich löschen?")));
    EXPECT_EQ(zahl(QStringLiteral("select STATUS from SEVMIETEN where BNR=2")), 3);
    EXPECT_EQ(seite->ListenTabs->tabText(0), QStringLiteral("Überweisungen (3)"));

    // Printed forms: the statuses change only after the confirmation.
    seite->Drucker = std::make_unique<PdfDrucker>(pdfs.path());
    seite->ListeFragen = [](bool) { return false; };
    seite->UebLastArtDTAPapierCBox->setCurrentIndex(1);
    messages->answer(mrOk);
    // The second answer is the confirmation that the forms came out. With no, rows 1, 3 and 4 stay
    // open and can be printed again; row 2 is already done and not counted.
    messages->answer(mrNo);
    seite->ErstellenClick();
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVMIETEN where STATUS<2 and BNR<5")), 3);
    messages->answer(mrOk);
    messages->answer(mrYes);
    seite->ErstellenClick();
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVMIETEN where STATUS<2 and BNR<5")), 0);
    EXPECT_EQ(seite->ListenTabs->tabText(0), QStringLiteral("Überweisungen (0)"));
    // Both rounds printed, the declined one too: the confirmation decides on the statuses, not on
    // the printing.
    EXPECT_EQ(static_cast<PdfDrucker*>(seite->Drucker.get())->count, 2);

    // The direct debits as a file, with the list offered afterwards.
    QString liste;
    sev.BerichtDrucken = [&](const QString& typ, const reports::BerichtKopf& kopf) { liste = typ + u'|' + kopf.erg[0]; };
    // Says yes for direct debits only, so the list request caught above can come only from this
    // run.
    seite->ListeFragen = [](bool ueberweisung) { return !ueberweisung; };
    seite->UebLastArtDTAPapierCBox->setCurrentIndex(0);
    seite->ListenTabs->setCurrentIndex(1);
    seite->LSUebDatumEdit->setText(QStringLiteral("15.03.2024"));
    messages->answer(mrNo);
    seite->ErstellenClick();
    EXPECT_EQ(dateien().size(), 1);
    // Only the start of the name is compared, because the rest is a date.
    EXPECT_TRUE(dateien().value(0).startsWith(QStringLiteral("DTAUS1_LASTSCHR_")));
    EXPECT_EQ(liste, QStringLiteral("TSEVLastListe|Sparkasse KölnBonn (370 501 98)"));
    EXPECT_EQ(seite->ListenTabs->tabText(1), QStringLiteral("Lastschriften (0)"));
    messages->clear();
    // With the list now empty, the command stops at its notice that there is no entry.
    seite->ErstellenClick();
    EXPECT_EQ(messages->texts(), QStringList{Vars->MsgKeinEintrag});
}

// "Liste drucken" of the transfers tab, for the open transfers and the open direct debits: the letting
// window's report selection, its "Drucken" and the print dialog's PDF file carry the listed rows.
TEST_F(SevEinzelTest, TheOpenListsPrintThroughTheReportSelectionAndThePrintDialog)
{
    TSEVDlg sev;
    TSEVUebLastSeite* seite = ueberweisungsSeite(sev);
    ASSERT_TRUE(seite);
    sev.show();
    DruckBefehl druck({QStringLiteral("SEVUebListe"), QStringLiteral("SEVLastListe")});
    QTemporaryDir ordner(workDir() + QStringLiteral("/sevlisteXXXXXX"));
    // Each case names texts that must be printed and one from the other tab that must not, so
    // printing the wrong list cannot pass.
    const struct
    {
        int tab;
        const char* datei;
        QStringList erwartet, nicht;
    } faelle[] = {
        {0, "ueberweisungen.pdf", {QStringLiteral("Hausgeld 03/2024 WEG"), QStringLiteral("250,00"), QStringLiteral("Erstattung Nebenkosten")},
         {QStringLiteral("Garantie März")}},
        {1, "lastschriften.pdf", {QStringLiteral("Garantie März"), QStringLiteral("50,00")}, {QStringLiteral("Hausgeld 03/2024 WEG")}},
    };
    auto* knopf = seite->findChild<QAbstractButton*>(QStringLiteral("ListeBtn"));
    ASSERT_NE(knopf, nullptr);
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.datei);
        seite->ListenTabs->setCurrentIndex(f.tab);
        ModalDriver fahrer;
        // The click is handed over as a function because it opens modal windows and returns only
        // after they are closed; the driver has to be ready before it runs.
        const Druckergebnis e = druck.drucke(fahrer, [&] { knopf->click(); }, ordner.filePath(QString::fromLatin1(f.datei)));
        EXPECT_EQ(e.offen, 0);
        EXPECT_TRUE(e.unerwartet.isEmpty()) << e.unerwartet.join(u',').toStdString();
        for (const QString& t : f.erwartet)
            EXPECT_TRUE(e.text.contains(t)) << t.toStdString() << "\n" << e.text.toStdString();
        for (const QString& t : f.nicht)
            EXPECT_FALSE(e.text.contains(t)) << t.toStdString();
    }
}

TEST_F(SevEinzelTest, ManualDialogFromTheMonthlyTab)
{
    TSEVDlg sev;
    ASSERT_TRUE(sev.Vorbereiten());
    TSEVManSollDlg* offen = nullptr;
    // Must be queued before the click: the dialog runs modally inside it, and the timer fires in
    // the dialog's own event loop. The reject there ends that loop and lets the click return.
    QTimer::singleShot(0, [&] {
        offen = sev.findChild<TSEVManSollDlg*>();
        if (offen) {
            EXPECT_EQ(offen->Haus(), 1);
            EXPECT_TRUE(textsFit(offen, QStringLiteral("sev_man_soll_dlg")));
            offen->reject();
        }
    });
    sev.sollstellungSeite()->EinzelkontoBtn->click();
    // Only tested for not being null; the dialog may already be destroyed by now, so the pointer
    // must not be followed.
    EXPECT_TRUE(offen);
    TSEVSollBuchenDlg buchen;
    ASSERT_TRUE(buchen.Vorbereiten(1, TSEVSollBuchenDlg::Buchen, QDate(2024, 3, 1)));
    EXPECT_TRUE(textsFit(&buchen, QStringLiteral("sev_soll_buchen_dlg")));
}

} // namespace
} // namespace kovaro::test
