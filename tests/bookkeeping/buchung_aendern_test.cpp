// Changing stored postings through the posting dialog: the refusals, a plain posting updated in
// place, locked open items, payments rewritten under a new number, the parts of split target
// postings and of split supplier invoices, the VAT carried to the payments, the fuel quantity and
// the household-services shares. After each save the posting store, the stored balances and the
// open amounts are checked against independent sums.
#include "payment_fixture.h"
#include "support/modal_driver.h"

#include "bookkeeping/buchen_speichern.h"
#include "bookkeeping/buchungs_zustand.h"
#include "bookkeeping/ui/brenn_m_dlg.h"
#include "bookkeeping/ui/buchen_dlg.h"
#include "bookkeeping/ui/hd_betrag_edit_dlg.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "bookkeeping/ui/man_soll_b_dlg.h"
#include "foundation/haus_auswahl.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/number_edit.h"
#include "bookkeeping/ui/buchen_befehle.h"
#include "reports/u1_dm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// The tests share one scheme: store postings with the helpers of PaymentTest, commit, open a
// posting with dlg->EditBuchung and let a ModalDriver play the user. The returned number tells
// what the save did: the same number means an update in place, a different positive one means the
// posting was written again, and -1 means refused or cancelled. EXPECT_BOOKS_RIGHT then checks the
// books as a whole.
class AendernTest : public PaymentTest
{
protected:
    void SetUp() override
    {
        PaymentTest::SetUp();
        // Account 4000 is prepared here because most tests post to it; the commit makes the change
        // survive a later rollback.
        exec(QStringLiteral("UPDATE KONTEN SET KKSTNR = 1, BFREI1 = 'J' WHERE KNR = 4000"));
        mainConn().commitRetaining();
        // Explicit values for the settings, so that no test depends on defaults or on what an
        // earlier test wrote into the file.
        IniFile ini(iniPath(ini::KovaIni));
        for (const char* key : {"KauszugNr", "Buch-Datum", "BuchWarnDatum", "ClearBuchMask"})
            ini.WriteBool(QStringLiteral("Voreinstellungen"), QString::fromLatin1(key), false);
        ini.WriteBool(QStringLiteral("Voreinstellungen"), QStringLiteral("Buch-Auto-BEL"), true);
        // The list of recent postings lives outside the database and would otherwise carry over
        // from one test to the next.
        QFile::remove(iniPath(ini::Letzte20Ini));
        // These globals belong to the process and outlive a test, so they are put back here even
        // if a test stopped early on an ASSERT.
        BuchAnsicht = 0;
        BankingModus = false;
        Vars->Auswahl().Aendern({.objekt = 1});
        // The global dialog and data module are set up before the posting dialog is built, and
        // TearDown takes them down in the reverse order.
        KtoAuswDlg = new TKtoAuswDlg;
        u1 = std::make_unique<TU1_DM>(dm());
        U1_DM = u1.get();
        dlg = std::make_unique<TBuchenDlg>();
    }
    void TearDown() override
    {
        // The posting dialog goes first, while the globals are still valid. U1_DM is only a
        // borrowed pointer to the object u1 owns, so it is cleared before that object is deleted.
        dlg.reset();
        U1_DM = nullptr;
        u1.reset();
        delete KtoAuswDlg;
        KtoAuswDlg = nullptr;
        PaymentTest::TearDown();
    }

    /// Changes `bnr` through the dialog: `aktion` runs on the change layout and closes it.
    int aendern(int bnr, const std::function<void(TBuchenDlg&)>& aktion)
    {
        // EditBuchung blocks until the dialog closes, so the action has to be queued beforehand.
        // Nothing pending afterwards proves that the dialog really opened, and an empty unexpected
        // list proves that no other modal window came up. An action that leaves the dialog open
        // would leave EditBuchung waiting. Tests that also expect a second dialog use a driver of
        // their own instead.
        ModalDriver driver;
        driver.then<TBuchenDlg>(aktion);
        const int r = dlg->EditBuchung(bnr);
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u',').toStdString();
        return r;
    }
    /// Pays `betrag` of item `bnr` through bank 1; for a split the anteile given.
    int zahlen(int bnr, const char* betrag, std::initializer_list<const char*> anteile = {})
    {
        // The item is read fresh from the store, so a second payment would see the open amount the
        // first one left.
        const OffenerPosten p = row(bnr);
        if (p.istSplit()) {
            // The parts of a split are loaded into the global OPTeile and the given shares are
            // laid over them from slot 1 on. With {"150", "0"} slot 1 pays 150 and slot 2 pays
            // nothing; without shares the slots stay as LoadSplitParts filled them.
            LoadSplitParts(mainConn(), OPTeile, p.SPLITNR);
            int n = 1;
            for (const char* s : anteile)
                OPTeile[n++].Zahlung = m(s);
        }
        SammlerZaehler sammler;
        int bankKonto = -1;
        // The result is the number of the payment posting, which tests use to open the payment
        // itself. The commit follows at once so that the dialog works on stored data.
        const int z = PayOpenItem(*ctx, p, 1, 2, sammler, QStringLiteral("Miete"), m(betrag), kHeute, bankKonto);
        mainConn().commitRetaining();
        return z;
    }
    // One line per posting keeps the comparisons short, for example "4000/1200 100.00/- 0.00
    // 2024-03-15 Buchung". COALESCE is needed because joining a NULL with || makes the whole line
    // NULL; a posting without an open amount therefore shows "-".
    static QString zeile(int bnr)
    {
        return text(QStringLiteral("SELECT KSOLL || '/' || KHABEN || ' ' || BETRAG || '/' || COALESCE(OPBETRAG, '-') || ' ' || "
                                   "COALESCE(MWST, '-') || ' ' || DATUM || ' ' || TEXT FROM BUCHUNG WHERE BNR = %1")
                        .arg(bnr));
    }
    // The condition is appended to the SQL as it stands, so callers must pass a complete WHERE
    // expression.
    static int64_t anzahl(const QString& where) { return num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE ") + where); }

    std::unique_ptr<TBuchenDlg> dlg;
    std::unique_ptr<TU1_DM> u1;
};

// One posting is built for each reason to refuse a change, then every number is tried against the
// exact message. The setup order matters where one posting refers to another through the item
// number.
TEST_F(AendernTest, RefusedKindsWithTheirMessages)
{
    int item = -1;
    const int eroeffnung = post(1, 1200, 20, 98000, 30, "1000", 1, nullptr, 1);
    const int sev = post(1, 4000, 1, 1200, 20, "10", 1, nullptr, -1, 1);
    exec(QStringLiteral("UPDATE BUCHUNG SET SEVKNR = 300001 WHERE BNR = %1").arg(sev));
    int gutschrift = -1;
    // Debit and credit are swapped against a normal target posting (100200 to 60000), which makes
    // this open item a credit for the tenant account.
    const int gutschriftBnr = post(1, 60000, 10, 100200, 60, "30", 7, &gutschrift);
    post(1, 100200, 60, 60000, 10, "50", 7, &item);
    // Uses the item number filled in by the line before, so this posting offsets 20 of that item's
    // 50. The next posting has the same accounts but no item, and must get a different message.
    const int verrechnung = post(1, 60000, 10, 100200, 60, "20", 6, &item);
    const int umbuchung = post(1, 60000, 10, 100200, 60, "10", 1);
    // A supplier invoice in two parts and its payment.
    int rechnung = -1;
    // Both parts are written with the same rechnung variable: the first call fills it and the
    // second joins the same invoice. SplitBetrag holds the total, 100 + 50 = 150, which is also
    // what the payment settles.
    dm2().SplitModus = 1;
    dm2().SplitBetrag = m("150");
    post(1, 4000, 1, 70001, 71, "100", 7, &rechnung);
    post(1, 4000, 1, 70001, 71, "50", 7, &rechnung);
    dm2().SplitModus = 1;
    const int lieferantenZahlung = post(1, 70001, 71, 1200, 20, "150", 5, &rechnung, -1, 1);
    dm2().SplitModus = 0;
    // A target posting paid beyond its amount whose credit has since been offset.
    const int voll = ziel(1, 100100, "80");
    const int ueberzahlung = zahlen(voll, "100");
    exec(QStringLiteral("UPDATE BUCHUNG SET OPBETRAG = 0 WHERE BNR = %1").arg(voll));
    mainConn().commitRetaining();

    // The texts are compared in full, so a change of wording in the dialog must be made here as
    // well. 999999 stands for a posting that does not exist.
    const std::pair<int, QString> faelle[] = {
        {999999, QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.")},
        {eroeffnung, QStringLiteral("Anfangsbestand/Saldovortrag darf nicht geändert werden. Sie können einen anderen Betrag für den "
                                    "Anfangsbestand/Saldovortrag unter Register Verwaltung - Konten -Anfangsbestand(EB-Wert) eingeben.")},
        {sev, QStringLiteral("Diese Buchung gehört zum Buchungskreis \"Sondereigentumsverwaltung\". Sie können die Buchung unter Register "
                             "Verwaltung - Weitere Funktionen -Sondereigentumsverwaltung ändern.")},
        {gutschriftBnr, QStringLiteral("Dieser OP kann nicht geändert werden. Löschen Sie den OP und geben Sie diesen neu ein.")},
        {verrechnung, QStringLiteral("Diese Buchung ist eine Verrechnung und kann nicht geändert werden. Wenn Sie die Verrechnung "
                                     "rückgängig machen möchten, dann löschen Sie die dazugehörige Sollstellung.")},
        {umbuchung, QStringLiteral("Diese Buchung kann nicht geändert werden. Löschen Sie die Buchung und geben Sie diese neu ein.")},
        {lieferantenZahlung, QStringLiteral("Diese Buchung kann nicht geändert werden, da sie Teil einer Splitbuchung ist. Löschen Sie "
                                            "die Buchung und geben Sie diese neu ein.")},
        {ueberzahlung, QStringLiteral("Überzahlungen können nicht nachträglich geändert werden. Löschen und neu buchen berichtigt die "
                                      "Überzahlung.")},
    };
    for (const auto& [bnr, meldung] : faelle) {
        SCOPED_TRACE(meldung.toStdString());
        // Cleared for each case, because the comparison below demands exactly one message and
        // would otherwise see those of the cases before.
        messages->clear();
        EXPECT_EQ(dlg->EditBuchung(bnr), -1);
        EXPECT_EQ(messages->texts(), QStringList{meldung});
        // A refusal must not leave the dialog half switched to the change layout, since the same
        // dialog object is used for the next case.
        EXPECT_FALSE(dlg->AenderungsModus());
    }
    // The same missing number gives a different text in banking mode. The check is called directly
    // here, so no dialog is involved, and the global flag is reset right after.
    BankingModus = true;
    EXPECT_EQ(PruefeAenderung(mainConn(), 999999, true).Ablehnung,
              QStringLiteral("Diese Buchung kann nicht bearbeitet werden, da sie in der Buchhaltung gelöscht wurde."));
    BankingModus = false;
}

// A posting without open item or payments keeps its number. The first half checks the change
// layout, the second half changes date, text, amount and VAT in one save.
TEST_F(AendernTest, APlainPostingIsUpdatedInPlace)
{
    const int bnr = post(1, 4000, 1, 1200, 20, "100", 1, nullptr, -1, 1);
    mainConn().commitRetaining();
    const int r = aendern(bnr, [](TBuchenDlg& d) {
        EXPECT_EQ(d.Ansicht(), 0);
        EXPECT_EQ(d.BuchGroupBox->title(), QStringLiteral("Buchung ändern:"));
        EXPECT_EQ(d.OKBtn->text(), QStringLiteral("&Speichern"));
        EXPECT_TRUE(d.GroupBoxHaus->isHidden());
        EXPECT_TRUE(d.TabSet1->isHidden());
        EXPECT_TRUE(d.KtoSMaskEdit->isReadOnly());
        EXPECT_EQ(d.Eingabe().Soll.Knr, 4000);
        EXPECT_EQ(d.Eingabe().Haben.Knr, 1200);
        EXPECT_TRUE(d.AenderungsPanel->isHidden());
        d.DatumBuchEdit->setText(QStringLiteral("20.03.2024"));
        // The apostrophe checks that the text reaches the database unharmed, as a quote would end
        // a string literal in SQL.
        d.BTextCBox->setEditText(QStringLiteral("Meier's Rechnung"));
        // Entered in German notation: "1.234,56" must be stored as 1234.56. VAT index 0 in the
        // next line is the 19 percent entry, index 1 in later tests the 7 percent one.
        d.BetragNumberEdit->setText(QStringLiteral("1.234,56"));
        d.BMwstCBox->setCurrentIndex(0);
        d.OKBtn->click();
    });
    EXPECT_EQ(r, bnr);
    EXPECT_EQ(zeile(bnr), QStringLiteral("4000/1200 1234.56/- 19.00 2024-03-20 Meier's Rechnung"));
    EXPECT_BOOKS_RIGHT();
}

// Each save attempt has exactly one thing wrong: first the text is empty while the amount is still
// 100, then the text is filled and the amount is 0. The stored row must be untouched after the
// cancel.
TEST_F(AendernTest, ValidationKeepsTheDialogOpenAndCancelReturnsMinusOne)
{
    const int bnr = post(1, 4000, 1, 1200, 20, "100", 1, nullptr, -1, 1);
    mainConn().commitRetaining();
    const int r = aendern(bnr, [this](TBuchenDlg& d) {
        d.BTextCBox->setEditText(QString());
        d.OKBtn->click();
        d.BTextCBox->setEditText(QStringLiteral("Text"));
        d.BetragNumberEdit->setText(QStringLiteral("0"));
        d.OKBtn->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(messages->texts(), (QStringList{QStringLiteral("Bitte geben Sie einen Buchungstext ein."),
                                                  QStringLiteral("Bitte geben Sie einen Buchungsbetrag ein.")}));
        d.AbbruchBtn->click();
    });
    EXPECT_EQ(r, -1);
    EXPECT_EQ(zeile(bnr), QStringLiteral("4000/1200 100.00/- 0.00 2024-03-15 Buchung"));
}

TEST_F(AendernTest, APartlyPaidOpenItemKeepsAccountAndAmount)
{
    const int item = ziel(1, 100100, "500");
    zahlen(item, "200");
    // The value date is set to a month other than that of the posting date, 5 March, so that a
    // value date derived again from the posting date would be noticed.
    exec(QStringLiteral("UPDATE BUCHUNG SET WDATUM = '2024-01-31' WHERE BNR = %1").arg(item));
    mainConn().commitRetaining();
    const int r = aendern(item, [](TBuchenDlg& d) {
        EXPECT_EQ(d.BuchGroupBox->title(), QStringLiteral("Sollstellung ändern:"));
        EXPECT_EQ(d.WertDatum(), QDate(2024, 1, 31));
        EXPECT_FALSE(d.AenderungsPanel->isHidden());
        EXPECT_EQ(d.AenderungsHinweisLabel->text(), QStringLiteral("Hinweis: Diese Sollstellung wurde bereits zum Teil gebucht. "
                                                                   "OP-Betrag kann unter Sollstellungen buchen gelöscht werden."));
        EXPECT_EQ(d.AenderungsOPLabel->text(), QStringLiteral("OP-Betrag: 300,00 €"));
        EXPECT_EQ(d.AenderungsSollLabel->text(), QStringLiteral("Soll: 500,00   Bezahlt: 200,00 "));
        EXPECT_FALSE(d.KtoSBtn->isEnabled());
        EXPECT_FALSE(d.KtoHBtn->isEnabled());
        EXPECT_TRUE(d.BetragNumberEdit->isReadOnly());
        // Read-only stops typing but not setText, so the field now really holds 999. The save must
        // still keep the stored 500.00 and the open 300.00.
        d.BetragNumberEdit->setText(QStringLiteral("999"));
        d.BTextCBox->setEditText(QStringLiteral("Miete März"));
        EXPECT_EQ(d.WertDatum(), QDate(2024, 1, 31));
        d.OKBtn->click();
    });
    EXPECT_EQ(r, item);
    EXPECT_EQ(zeile(item), QStringLiteral("100100/60000 500.00/300.00 0.00 2024-03-05 Miete März"));
    // The date was not touched: the stored value date stays.
    EXPECT_EQ(text(QStringLiteral("SELECT WDATUM FROM BUCHUNG WHERE BNR = %1").arg(item)), QStringLiteral("31.01.2024"));
    EXPECT_BOOKS_RIGHT();
}

// Changing a payment deletes the old posting and writes a new one, so everything that refers to
// its number has to follow, including the lists of recent postings.
TEST_F(AendernTest, APaymentIsRewrittenAndTheHistoryTakesTheNewNumber)
{
    const int item = ziel(1, 100100, "500");
    const int zahlung = zahlen(item, "200");
    // Fills the list of house 1 and the list under 0, which is read back as Alle. The unrelated 7
    // shows that other entries and their order are kept when the number is replaced.
    LetzteBuchungen::Speichern(1, {7, zahlung});
    LetzteBuchungen::Speichern(0, {zahlung});
    const int neu = aendern(zahlung, [](TBuchenDlg& d) {
        EXPECT_EQ(d.BuchGroupBox->title(), QStringLiteral("Zahlung ändern:"));
        EXPECT_EQ(d.Aenderung().Modus, AenderungsModus::Zahlung);
        EXPECT_FALSE(d.FrageBtn->isHidden());
        EXPECT_TRUE(d.BetragNumberEdit->isReadOnly());
        EXPECT_TRUE(d.WaehrungLabel->isHidden());
        EXPECT_EQ(d.AenderungsSlots()[1], Money::parse(QStringLiteral("200")));
        d.DatumBuchEdit->setText(QStringLiteral("18.03.2024"));
        d.BTextCBox->setEditText(QStringLiteral("Miete März"));
        d.OKBtn->click();
    });
    ASSERT_GT(neu, 0);
    EXPECT_NE(neu, zahlung);
    EXPECT_EQ(anzahl(QStringLiteral("BNR = %1").arg(zahlung)), 0);
    EXPECT_EQ(zeile(neu), QStringLiteral("1200/100100 200.00/- 0.00 2024-03-18 Miete März"));
    // Still 500 - 200 = 300: the old payment was taken back before the new one was counted.
    // Counting both would give 100.
    EXPECT_EQ(op(item), QStringLiteral("300.00"));
    LetzteBuchungen l;
    l.Laden(1);
    EXPECT_EQ(l.Haus, (QList<int>{7, neu}));
    EXPECT_EQ(l.Alle, QList<int>{neu});
    EXPECT_BOOKS_RIGHT();
}

TEST_F(AendernTest, AFullyPaidSplitTargetPostingChangesTheCommonFieldsOfAllParts)
{
    const int s = split(1, 100100, {"400", "100"});
    // No shares are given, so the whole 500 is paid with the parts as loaded, 400 and 100.
    zahlen(s, "500");
    const int r = aendern(s, [](TBuchenDlg& d) {
        EXPECT_EQ(d.Aenderung().Modus, AenderungsModus::SplitTeil);
        EXPECT_EQ(d.AenderungsHinweisLabel->text(),
                  QStringLiteral("Hinweis: Diese Sollstellung wurde bereits gebucht. Konto und Betrag kann nicht mehr geändert werden."));
        EXPECT_FALSE(d.FrageBtn->isHidden());
        EXPECT_EQ(d.Betrag(), Money::parse(QStringLiteral("500")));
        EXPECT_EQ(d.KtoHNameLabel->text(), QStringLiteral("Miete + Nebenkosten siehe \"?\""));
        EXPECT_FALSE(d.HDBitBtn->isEnabled());
        d.BTextCBox->setEditText(QStringLiteral("Miete April"));
        d.BMwstCBox->setCurrentIndex(1);
        d.OKBtn->click();
    });
    EXPECT_EQ(r, s);
    // Payments carry the same OPNR as the parts but have no open amount, so the test for NOT NULL
    // leaves just the two parts. Accounts and amounts are unchanged, VAT and text are new in both.
    EXPECT_EQ(column(QStringLiteral("SELECT KHABEN || ' ' || BETRAG || ' ' || MWST || ' ' || TEXT FROM BUCHUNG "
                                    "WHERE OPNR = %1 AND OPBETRAG IS NOT NULL ORDER BY KHABEN")
                         .arg(s)),
              (QStringList{QStringLiteral("60000 400.00 7.00 Miete April"), QStringLiteral("60010 100.00 7.00 Miete April")}));
    // The VAT of a split part goes to its first payment's spread.
    EXPECT_EQ(column(QStringLiteral("SELECT DISTINCT MWSTOP FROM BUCHZAHL")), QStringList{QStringLiteral("7.00")});
    EXPECT_BOOKS_RIGHT();
}

// Of 400 + 100, 150 is paid on the first part, leaving 250 and 100 open. The user lowers the 250
// to 200, so the first part shrinks by 50 to 350, the total becomes 450 and 300 stays open. The
// posting keeps its number because a payment hangs on it.
TEST_F(AendernTest, APartlyPaidSplitTargetPostingLowersItsOpenAmounts)
{
    const int s = split(1, 100100, {"400", "100"});
    zahlen(s, "150", {"150", "0"});
    ModalDriver driver;
    driver.then<TBuchenDlg>([](TBuchenDlg& d) {
        EXPECT_EQ(d.Aenderung().Modus, AenderungsModus::SplitOffen);
        EXPECT_EQ(d.AenderungsHinweisLabel->text(),
                  QStringLiteral("Hinweis: Diese Sollstellung wurde bereits zum Teil gebucht. OP-Betrag kann geändert werden."));
        EXPECT_EQ(d.AenderungsSlots()[1], Money::parse(QStringLiteral("250")));
        // The click opens the dialog for the parts and returns after it has closed, so the handler
        // queued second below runs in the middle of this one. That is why the new total, 150 paid
        // + 200 + 100 open = 450, can be checked on the next line.
        d.FrageBtn->click();
        EXPECT_EQ(d.Betrag(), Money::parse(QStringLiteral("450")));
        d.OKBtn->click();
    });
    driver.then<TManSollBDlg>([](TManSollBDlg& m) {
        EXPECT_EQ(m.windowTitle(), QStringLiteral("Sollstellung enthält noch folgende nicht bezahlte Beträge (OP):"));
        EXPECT_TRUE(m.BetragEdit[1]->isEnabled());
        EXPECT_FALSE(m.BetragEdit[3]->isEnabled()); // heating: nothing stored
        m.BetragEdit[1]->setText(QStringLiteral("200"));
        m.OkClick();
    });
    EXPECT_EQ(dlg->EditBuchung(s), s);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(teile(s), (QStringList{QStringLiteral("60000:200.00"), QStringLiteral("60010:100.00")}));
    EXPECT_EQ(splitOp(s), QStringLiteral("300.00"));
    EXPECT_EQ(text(QStringLiteral("SELECT BETRAG FROM SPLITBUCH WHERE BNR = %1").arg(s)), QStringLiteral("450.00"));
    EXPECT_EQ(text(QStringLiteral("SELECT BETRAG FROM BUCHUNG WHERE BNR = %1").arg(s)), QStringLiteral("350.00"));
    EXPECT_BOOKS_RIGHT();
}

// With nothing paid yet the split may change freely. It is deleted and written again, so the
// result is a new number and no row is left under the old one.
TEST_F(AendernTest, AnUnpaidSplitTargetPostingIsWrittenAgain)
{
    const int s = split(1, 100100, {"400", "100"});
    mainConn().commitRetaining();
    ModalDriver driver;
    driver.then<TBuchenDlg>([](TBuchenDlg& d) {
        EXPECT_TRUE(d.AenderungsPanel->isHidden());
        d.FrageBtn->click();
        d.OKBtn->click();
    });
    driver.then<TManSollBDlg>([](TManSollBDlg& m) {
        m.BetragEdit[1]->setText(QStringLiteral("420"));
        m.OkClick();
    });
    const int neu = dlg->EditBuchung(s);
    EXPECT_EQ(driver.pending(), 0);
    ASSERT_GT(neu, 0);
    EXPECT_NE(neu, s);
    // Searched by OPNR and not by BNR, so that a forgotten second part would be found too.
    EXPECT_EQ(anzahl(QStringLiteral("OPNR = %1").arg(s)), 0);
    EXPECT_EQ(teile(neu), (QStringList{QStringLiteral("60000:420.00"), QStringLiteral("60010:100.00")}));
    EXPECT_BOOKS_RIGHT();
}

// Opening one part brings up the whole invoice. Both parts are replaced together or not at all: a
// cancelled fuel question must stop the save before anything stored is touched.
TEST_F(AendernTest, ASplitSupplierInvoiceIsWrittenAgainAndACancelledFuelQuestionKeepsIt)
{
    int rechnung = -1;
    dm2().SplitModus = 1;
    dm2().SplitBetrag = m("150");
    const int teil = post(1, 4000, 1, 70001, 71, "100", 7, &rechnung);
    // Account 4100 is the fuel account, so this part alone triggers the quantity question.
    post(1, 4100, 1, 70001, 71, "50", 7, &rechnung);
    dm2().SplitModus = 0;
    mainConn().commitRetaining();

    // The fuel part asks its quantity; cancelling it leaves the invoice as it was.
    ModalDriver driver;
    driver.then<TBuchenDlg>([this, rechnung](TBuchenDlg& d) {
        EXPECT_TRUE(d.Aenderung().LieferantenSplit);
        EXPECT_TRUE(d.AenderungsPanel->isHidden());
        EXPECT_EQ(d.KtoSNameLabel->text(), QStringLiteral("Weitere Konten s. Split"));
        EXPECT_EQ(d.SplitGrid->rowCount(), 2);
        EXPECT_FALSE(d.BTextCBox->isEnabled());
        EXPECT_TRUE(d.MwstPanel->isHidden());
        d.DatumBuchEdit->setText(QStringLiteral("21.03.2024"));
        // The click runs the fuel question inside the save and returns once it is rejected. The
        // dialog must then still be open and both old parts must still be stored.
        d.OKBtn->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(anzahl(QStringLiteral("OPNR = %1").arg(rechnung)), 2);
        QTest::qWait(50); // the driver sees the fuel question hidden before it comes again
        d.OKBtn->click();
    });
    driver.then<TBrennMDlg>([](TBrennMDlg& b) { b.reject(); });
    driver.then<TBrennMDlg>([](TBrennMDlg& b) {
        EXPECT_EQ(b.EinheitLabel->text(), QStringLiteral("Liter"));
        EXPECT_EQ(b.BetragLabel->text(), QStringLiteral("Betrag: 50,00 €"));
        b.MengeEdit->SetValue(120);
        b.SpeichernClick();
    });
    const int neu = dlg->EditBuchung(teil);
    EXPECT_EQ(driver.pending(), 0);
    ASSERT_GT(neu, 0);
    EXPECT_EQ(anzahl(QStringLiteral("OPNR = %1").arg(rechnung)), 0);
    // The query has no filter, so it also proves that nothing but the two new parts is left in the
    // store. The cast to one decimal gives a fixed text for the quantity; the part on 4000 has
    // 0.0.
    EXPECT_EQ(column(QStringLiteral("SELECT KSOLL || ' ' || BETRAG || ' ' || DATUM || ' ' || CAST(BRENNSTMENGE AS NUMERIC(18,1)) FROM BUCHUNG ORDER BY KSOLL")),
              (QStringList{QStringLiteral("4000 100.00 2024-03-21 0.0"), QStringLiteral("4100 50.00 2024-03-21 120.0")}));
    EXPECT_BOOKS_RIGHT();
}

TEST_F(AendernTest, AVatChangeOfAnOpenItemReachesItsPayments)
{
    int rechnung = -1;
    TBuchungDaten b;
    // Written directly through WriteBuchung because the test needs a 19 percent rate on the
    // invoice: 119 gross, of which 50 is then paid.
    b.Onr = 1;
    b.KSoll = 4000, b.KlasseSoll = 1;
    b.KHaben = 70001, b.KlasseHaben = 71;
    b.Datum = b.WDatum = kHeute;
    b.Mwst = 19;
    b.Betrag = m("119");
    b.Text = QStringLiteral("Rechnung");
    b.Art = 7;
    dm2().WriteBuchung(b, rechnung);
    zahlen(rechnung, "50");
    const int r = aendern(rechnung, [](TBuchenDlg& d) {
        EXPECT_EQ(d.BMwstCBox->currentIndex(), 0);
        d.BMwstCBox->setCurrentIndex(1);
        d.OKBtn->click();
    });
    EXPECT_EQ(r, rechnung);
    // ARTOP > 0 picks the payment rows among those sharing the invoice's OPNR. They carry the
    // invoice's rate in MWSTOP, which must follow the change from 19 to 7.
    EXPECT_EQ(column(QStringLiteral("SELECT MWSTOP FROM BUCHUNG WHERE OPNR = %1 AND ARTOP > 0").arg(rechnung)),
              QStringList{QStringLiteral("7.00")});
    EXPECT_EQ(text(QStringLiteral("SELECT MWST FROM BUCHUNG WHERE BNR = %1").arg(rechnung)), QStringLiteral("7.00"));
    EXPECT_BOOKS_RIGHT();
}

// The question comes up both on the first save and on a later change. The first part drives the
// dialog's handlers directly without showing it, the second goes through EditBuchung as in the
// other tests.
TEST_F(AendernTest, TheFuelQuantityIsAskedForNewAndChangedPostings)
{
    // A new posting on the fuel account.
    int bnr = -1;
    {
        // This driver lives in its own block, so it is gone before the one for the change starts.
        ModalDriver driver;
        driver.then<TBrennMDlg>([](TBrennMDlg& b) {
            EXPECT_EQ(b.BetragLabel->text(), QStringLiteral("Betrag: 800,00 €"));
            b.MengeEdit->SetValue(1500);
            b.SpeichernClick();
        });
        dlg->BuchenVorbereiten();
        // The assistants of the state panel are connected.
        EXPECT_TRUE(dlg->RueckLastBtn->isEnabled());
        EXPECT_TRUE(dlg->KontoUmbuchenBtn->isEnabled());
        dlg->SetAnsicht(1);
        dlg->DatumBuchEdit->setText(kHeute.toString(QStringLiteral("dd.MM.yyyy")));
        // Without real focus changes the exit handlers do not run by themselves, so each field is
        // filled and its handler called in the order a user would leave the fields.
        ASSERT_TRUE(dlg->DatumBuchEditExit());
        dlg->KtoSMaskEdit->setText(QStringLiteral("4100"));
        dlg->KtoSMaskEditOnExit();
        dlg->KtoHMaskEdit->setText(QStringLiteral("1200"));
        dlg->KtoHMaskEditExit();
        dlg->BTextCBox->setEditText(QStringLiteral("Heizöl"));
        dlg->BetragNumberEdit->setText(QStringLiteral("800"));
        dlg->BetragExit();
        dlg->OKBtnClick();
        EXPECT_EQ(driver.pending(), 0);
        // The handler does not hand back a number here; the new posting is found as the highest
        // one in the store.
        bnr = int(num(QStringLiteral("SELECT MAX(BNR) FROM BUCHUNG")));
        EXPECT_EQ(text(QStringLiteral("SELECT CAST(BRENNSTMENGE AS NUMERIC(18,1)) FROM BUCHUNG WHERE BNR = %1").arg(bnr)), QStringLiteral("1500.0"));
    }
    // The dialog has just been used for a new posting, so it is put back to its initial state
    // before EditBuchung takes it over.
    dlg->ResetToNewBuchung(0);

    // Changing it shows the stored quantity; a refused negative quantity keeps the question open.
    ModalDriver aendernDriver;
    aendernDriver.then<TBuchenDlg>([](TBuchenDlg& d) { d.OKBtn->click(); });
    aendernDriver.then<TBrennMDlg>([this](TBrennMDlg& b) {
        EXPECT_DOUBLE_EQ(b.MengeEdit->Value(), 1500);
        // The negative value is refused with a message and the question stays open, so the same
        // handler can correct it to 1450.5 and save again.
        b.MengeEdit->SetValue(-1);
        b.SpeichernClick();
        EXPECT_TRUE(b.isVisible());
        EXPECT_TRUE(messages->saw(QStringLiteral("Bitte geben Sie einen Wert größer/gleich Null ein.")));
        b.MengeEdit->SetValue(1450.5);
        b.SpeichernClick();
    });
    EXPECT_EQ(dlg->EditBuchung(bnr), bnr) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(aendernDriver.pending(), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT CAST(BRENNSTMENGE AS NUMERIC(18,1)) FROM BUCHUNG WHERE BNR = %1").arg(bnr)), QStringLiteral("1450.5"));
    EXPECT_BOOKS_RIGHT();
}

TEST_F(AendernTest, StoredHouseholdSharesAreShownAndReplaced)
{
    const int bnr = post(1, 4000, 1, 1200, 20, "300", 1, nullptr, -1, 1);
    HDAnteile a;
    // Row 3 gets 120 of the 300, written straight to the store so that the dialog has to load it.
    a.Zeile[3].Betrag = m("120");
    a.Zeile[3].Text = QStringLiteral("Reinigung");
    WriteHDBuch(mainConn(), bnr, a);
    mainConn().commitRetaining();
    ModalDriver driver;
    driver.then<TBuchenDlg>([](TBuchenDlg& d) {
        EXPECT_TRUE(d.HDBitBtn->isEnabled());
        // Opens the shares dialog and waits for it, so the zeros are already taken over when the
        // save is clicked.
        d.HDBitBtn->click();
        d.OKBtn->click();
    });
    driver.then<THDBetragEditDlg>([](THDBetragEditDlg& h) {
        EXPECT_DOUBLE_EQ(h.BetragEdit[3]->Value(), 120);
        // All four rows are set to zero, which must remove the stored shares: HDBUCH has no row
        // left for this posting.
        for (int z = 1; z <= 4; ++z)
            h.BetragEdit[size_t(z)]->SetValue(0);
        h.accept();
    });
    EXPECT_EQ(dlg->EditBuchung(bnr), bnr);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM HDBUCH WHERE BNR = %1").arg(bnr)), 0);
}

// The dialog is shown three times by one call of the loop: normal, in change mode, and normal
// again after the save. Closing it the last time without setting an action ends the loop.
TEST_F(AendernTest, TheMainWindowLoopReachesTheChange)
{
    const int bnr = post(1, 4000, 1, 1200, 20, "100", 1, nullptr, -1, 1);
    mainConn().commitRetaining();
    int geoeffnet = 0;
    ModalDriver driver;
    driver.then<TBuchenDlg>([&](TBuchenDlg& d) {
        ++geoeffnet;
        // A change is requested by leaving the number and the action behind and closing the
        // dialog; the loop then shows it again in change mode.
        d.AenderungsBnr = bnr;
        BuchenAktion = BuchenAktionAendern;
        d.reject();
        QTest::qWait(50); // the driver sees the dialog hidden before the loop shows it again
    });
    driver.then<TBuchenDlg>([&](TBuchenDlg& d) {
        ++geoeffnet;
        EXPECT_TRUE(d.AenderungsModus());
        // Switching the tab is refused while a posting is being changed: page 0 stays in front and
        // the message is checked at the end.
        d.TabClick(1);
        EXPECT_EQ(d.Notebook1->currentIndex(), 0);
        d.BTextCBox->setEditText(QStringLiteral("Geändert"));
        d.OKBtn->click();
        EXPECT_FALSE(d.isVisible()) << messages->texts().join(u'|').toStdString();
        QTest::qWait(50);
    });
    driver.then<TBuchenDlg>([&](TBuchenDlg& d) {
        ++geoeffnet;
        EXPECT_FALSE(d.AenderungsModus());
        EXPECT_EQ(d.OKBtn->text(), QStringLiteral("&Buchen"));
        EXPECT_FALSE(d.GroupBoxHaus->isHidden());
        d.reject();
    });
    // Blocks until the third handler closes the dialog, so the checks below see the final state.
    BuchenDialogAusfuehren(*dlg, false);
    EXPECT_EQ(geoeffnet, 3);
    EXPECT_EQ(text(QStringLiteral("SELECT TEXT FROM BUCHUNG WHERE BNR = %1").arg(bnr)), QStringLiteral("Geändert"));
    EXPECT_TRUE(messages->saw(QStringLiteral("Sollstellung (OP) buchen nicht möglich. Sie sind im Modus \"Buchung ändern\".")));
}

// Renders the change layout for a look (run with --gtest_also_run_disabled_tests).
TEST_F(AendernTest, DISABLED_Screenshots)
{
    // The pictures go to the folder named in the environment variable, or to the temp folder if it
    // is not set. Both dialogs are rejected after the picture, so no change is saved.
    const QString ordner = qEnvironmentVariable("KOVARO_SCREENSHOTS", QDir::tempPath());
    const int item = ziel(1, 100100, "500");
    zahlen(item, "200");
    aendern(item, [&](TBuchenDlg& d) {
        d.grab().save(ordner + QStringLiteral("/aendern_op.png"));
        d.reject();
    });
    dlg->ResetToNewBuchung(0);
    const int s = split(1, 100100, {"400", "100"});
    aendern(s, [&](TBuchenDlg& d) {
        d.grab().save(ordner + QStringLiteral("/aendern_split.png"));
        d.reject();
    });
}

} // namespace
} // namespace kovaro::test
