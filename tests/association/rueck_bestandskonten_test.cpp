// Reserve bank accounts: the list in its three modes, the editor with its save checks and the
// interest page, the class-22 account that follows each row, the postings procedure and the two
// shipped printouts.
#include "rueck_fixture.h"

#include "association/rueck_bestandskonten.h"
#include "association/ui/rueck_b_kto_dlg.h"
#include "association/ui/rueck_kto_ed_dlg.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "reports/bericht_kopf.h"
#include "foundation/main_dm.h"
#include "reports/u1_dm.h"
#include "support/pdf_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Sets up the global report module around each test, since the list's print command works on
// U1_DM's dataset. Tests build rows through the fixture's helpers, drive the dialogs by calling
// their click handlers directly, then compare the recorded messages and the database rows.
class RueckBestandskontoTest : public RueckTest
{
protected:
    /// The report data module whose dataset the printouts read.
    void SetUp() override
    {
        // The base set-up has to run first, because the report module is built on the fixture's
        // dm().
        RueckTest::SetUp();
        m_u1 = std::make_unique<TU1_DM>(dm());
        // U1_DM is only a plain pointer to the module; m_u1 keeps the ownership.
        U1_DM = m_u1.get();
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order: the global is cleared before its object dies, so it
        // never dangles, and the module goes before the base fixture it was built on.
        U1_DM = nullptr;
        m_u1.reset();
        RueckTest::TearDown();
    }
    /// The list of a position as showing prepares it.
    static std::unique_ptr<TRueckBKtoDlg> liste(int onr, int pos, bool auswahl = false, bool abrechnen = false)
    {
        auto dlg = std::make_unique<TRueckBKtoDlg>();
        dlg->Haus = onr;
        dlg->RueckPos = pos;
        dlg->AuswahlModus = auswahl;
        dlg->AbrechnenModus = abrechnen;
        // House, position and both modes must be set before this call, which prepares the list
        // from them.
        dlg->Vorbereiten();
        return dlg;
    }

private:
    std::unique_ptr<TU1_DM> m_u1;
};

// Runs one editor through five refused saves and then a good one. A refused save leaves the dialog
// usable, so the same object can be corrected field by field.
TEST_F(RueckBestandskontoTest, NewAccountChecksItsNumberAndBringsItsLedgerAccount)
{
    const int onr = wegHaus();
    const int pos = erstePosition(onr);
    TRueckKtoEdDlg ed;
    ed.Haus = onr;
    ed.RueckPos = pos;
    ed.BeginNew();
    // A new account has no row yet that interest could be posted to, so the second page stays
    // locked.
    EXPECT_FALSE(ed.Seiten->isTabEnabled(1));
    // Name and number are both empty here, yet only the name is reported: the checks stop at the
    // first failure.
    ed.SpeichernClick();
    ed.BezEdit->setText(QStringLiteral("Festgeld"));
    ed.SpeichernClick();
    // Any account of the house counts, not only a reserve bank account.
    for (const char* knr : {"1200", "30000", "840"}) {
        ed.KnrEdit->setText(QString::fromLatin1(knr));
        ed.SpeichernClick();
    }
    // Five clicks give exactly five messages in this order: missing name, missing number, then one
    // for each number already taken. An extra or missing message fails the comparison as well.
    EXPECT_EQ(messages->texts(), (QStringList{QStringLiteral("Geben Sie bitte eine Bezeichnung ein."),
                                              QStringLiteral("Geben Sie bitte die Konto-Nr. des Bestandskontos in der Buchhaltung ein."),
                                              QStringLiteral("Konto 1200 ist bereits vorhanden. Bitte geben Sie eine neue Konto-Nr. ein."),
                                              QStringLiteral("Konto 30000 ist bereits vorhanden. Bitte geben Sie eine neue Konto-Nr. ein."),
                                              QStringLiteral("Konto 840 ist bereits vorhanden. Bitte geben Sie eine neue Konto-Nr. ein.")}));
    EXPECT_NE(ed.result(), QDialog::Accepted);
    ed.KnrEdit->setText(QStringLiteral("1500"));
    ed.KontoEdit->setText(QStringLiteral("123456"));
    // Replaces the bank selection: the callback fills both references and returns true to say that
    // a bank was chosen.
    ed.BankWaehlen = [](QString& bank, QString& blz) {
        bank = QStringLiteral("Stadtsparkasse");
        blz = QStringLiteral("701 500 00");
        return true;
    };
    ed.BankAendernClick();
    ed.show();
    // The picture is taken before the successful save, because accepting a dialog hides it.
    // Nothing is asserted about the image.
    ed.grab().save(bilderOrdner() + QStringLiteral("/rueck_kto_ed_dlg_daten.png"));
    ed.SpeichernClick();
    EXPECT_EQ(ed.result(), QDialog::Accepted);
    // Satz().nr supplies the key of the row just saved. In SQL a single NULL turns the whole
    // concatenation into NULL, so this also proves that every column was filled, the two balances
    // with 0.00.
    EXPECT_EQ(text(QStringLiteral("SELECT BEZ || '|' || BANK || '|' || BLZ || '|' || KONTO || '|' || ANFSTAND || '|' || ENDSTAND FROM "
                                  "RUECKBKT WHERE NR = %1")
                       .arg(ed.Satz().nr)),
              QStringLiteral("Festgeld|Stadtsparkasse|701 500 00|123456|0.00|0.00"));
    // Saving the row must also have created ledger account 1500 with the same name, class 22 and
    // the position it belongs to.
    EXPECT_EQ(text(QStringLiteral("SELECT KBEZ || ' ' || KKLASSE || ' ' || RLPOS FROM KONTEN WHERE ONR = %1 AND KNR = 1500").arg(onr)),
              QStringLiteral("Festgeld 22 %1").arg(pos));
    rlposWieReparatur(onr);
}

// Editing must touch only the name and the bank details. The balance columns are read as one
// string before and after the save and have to match exactly.
TEST_F(RueckBestandskontoTest, ChangingNameAndBankKeepsTheBalancesAndRenamesTheAccount)
{
    const int onr = wegHaus();
    const int pos = erstePosition(onr);
    const int nr = bestandskonto(onr, pos, 1500, QStringLiteral("Festgeld"));
    // The figures agree with each other: 1000 + 200 - 50 + 5.5 = 1155.5. None of them is zero, so
    // a save that reset a balance would show up.
    exec(QStringLiteral("UPDATE RUECKBKT SET ANFSTAND = 1000, ZUF = 200, ENTN = -50, ENDSTAND = 1155.5, POS1 = 5.5, BLZ = '701 500 00', "
                        "BANK = 'Alt' WHERE NR = %1")
             .arg(nr));
    mainConn().commitRetaining();
    const QString stand = QStringLiteral("SELECT ANFSTAND || ' ' || ZUF || ' ' || ENTN || ' ' || ENDSTAND || ' ' || POS1 FROM RUECKBKT "
                                         "WHERE NR = %1")
                              .arg(nr);
    // Has to be read before the editor opens, as it is the reference for the comparison after
    // saving.
    const QString vorher = text(stand);
    TRueckKtoEdDlg ed;
    ed.Haus = onr;
    ed.RueckPos = pos;
    ASSERT_TRUE(ed.BeginEdit(nr));
    // The number ties the row to its ledger account, so it can be entered for a new account but
    // not changed afterwards.
    EXPECT_TRUE(ed.KnrEdit->isReadOnly());
    ed.BezEdit->setText(QStringLiteral("Sparbuch 2"));
    ed.BankZuruecksetzenClick();
    ed.SpeichernClick();
    EXPECT_EQ(ed.result(), QDialog::Accepted);
    EXPECT_EQ(text(stand), vorher);
    // COALESCE shows NULL as a dash. Resetting the bank must store NULL; an empty string would
    // give "Sparbuch 2||" and fail.
    EXPECT_EQ(text(QStringLiteral("SELECT BEZ || '|' || COALESCE(BANK, '-') || '|' || COALESCE(BLZ, '-') FROM RUECKBKT WHERE NR = %1")
                       .arg(nr)),
              QStringLiteral("Sparbuch 2|-|-"));
    EXPECT_EQ(text(QStringLiteral("SELECT KBEZ FROM KONTEN WHERE ONR = %1 AND KNR = 1500").arg(onr)), QStringLiteral("Sparbuch 2"));
}

// Goes through the deletion rules in turn: the last account of a position stays, an account with
// postings stays, and any other goes after a confirmed question.
TEST_F(RueckBestandskontoTest, DeleteRules)
{
    const int onr = wegHaus();
    const int pos = erstePosition(onr);
    (void)bestandskonto(onr, pos, 1500, QStringLiteral("Festgeld"));
    auto dlg = liste(onr, pos);
    EXPECT_EQ(dlg->StatusLabel->text(), QStringLiteral(" Anzahl: 1"));
    dlg->LoeschenClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Konto kann nicht gelöscht werden, da pro Rücklage mindestens ein "
                                                            "Bestandskonto vorhanden sein muss.")});
    (void)bestandskonto(onr, pos, 1600, QStringLiteral("Sparbuch"));
    // The second account was inserted behind the dialog's back, so the list has to be loaded again
    // to know about it.
    dlg->Vorbereiten();
    // Postings on either side keep an account, whatever the number of accounts.
    for (auto [soll, haben] : {std::pair{1500, 1200}, std::pair{1200, 1500}}) {
        messages->clear();
        const int bnr = buchung(onr, soll, haben, QStringLiteral("100"), QDate(2026, 2, 1));
        // Deletion acts on the current row, so the cursor is put on account 1500 before each
        // click.
        ASSERT_TRUE(dlg->grid()->locate(QStringLiteral("KNR"), 1500));
        dlg->LoeschenClick();
        EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Das Rücklagen-Bestandskonto Festgeld kann nicht gelöscht werden, da noch "
                                                                "Buchungen auf diesem Konto vorhanden sind.")});
        // Removes the posting again so that the next round tests the other side alone, and the
        // final deletion finds the account free.
        exec(QStringLiteral("DELETE FROM BUCHUNG WHERE BNR = %1").arg(bnr));
    }
    messages->clear();
    // The answer must be queued before the click, because the question is asked while
    // LoeschenClick is still running.
    messages->answer(mrYes);
    ASSERT_TRUE(dlg->grid()->locate(QStringLiteral("KNR"), 1500));
    dlg->LoeschenClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Rücklagen-Bestandskonto Festgeld wirklich löschen?")});
    EXPECT_EQ(dlg->model().rowCount(), 1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = %1 AND KNR = 1500").arg(onr)), 0)
        << "the class-22 account goes with its row";
    rlposWieReparatur(onr);
}

// Compares the list's three modes by their buttons and status text, and checks what selection mode
// hands back to its caller.
TEST_F(RueckBestandskontoTest, ModesAndSelection)
{
    const int onr = wegHaus();
    const int pos = erstePosition(onr);
    {
        auto dlg = liste(onr, pos, true);
        EXPECT_FALSE(dlg->NeuBtn->isVisibleTo(dlg.get()));
        EXPECT_TRUE(dlg->AbbruchBtn->isVisibleTo(dlg.get()));
        EXPECT_EQ(dlg->OkBtn->text(), QStringLiteral("&Auswahl"));
        // With an empty list there is nothing to choose, so the OK button reports this and the
        // dialog is not accepted.
        dlg->ZurueckClick();
        EXPECT_EQ(messages->texts(),
                  QStringList{QStringLiteral("Funktion nicht möglich. Legen Sie mindestens ein Rücklagen-Bestandskonto an.")});
        EXPECT_NE(dlg->result(), QDialog::Accepted);
        dlg->reject();
        // -1 is what a caller sees when no account was chosen.
        EXPECT_EQ(dlg->Nr, -1);
    }
    const int nr = bestandskonto(onr, pos, 1500, QStringLiteral("Festgeld"));
    exec(QStringLiteral("UPDATE RUECKBKT SET BANK = 'Sparkasse', KONTO = '987', BLZ = '701 500 00' WHERE NR = %1").arg(nr));
    mainConn().commitRetaining();
    auto dlg = liste(onr, pos, true);
    EXPECT_TRUE(dlg->StatusLabel->text().startsWith(QStringLiteral(" Sie buchen Rücklagen.")));
    // No row is picked beforehand: with a single account, the row the list stands on after loading
    // is the one handed over.
    dlg->ZurueckClick();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(QStringList({QString::number(dlg->Nr), QString::number(dlg->Knr), dlg->Bank, dlg->Konto, dlg->Blz}),
              (QStringList{QString::number(nr), QStringLiteral("1500"), QStringLiteral("Sparkasse"), QStringLiteral("987"),
                           QStringLiteral("701 500 00")}));

    auto plain = liste(onr, pos);
    EXPECT_FALSE(plain->AbbruchBtn->isVisibleTo(plain.get()));
    EXPECT_EQ(plain->OkBtn->text(), QStringLiteral("&Zurück"));
    auto abr = liste(onr, pos, false, true);
    EXPECT_TRUE(abr->StatusLabel->text().startsWith(QStringLiteral(" Klicken Sie auf den Schalter Bearbeiten")));
    abr->resize(1024, 768);
    abr->show();
    abr->grab().save(bilderOrdner() + QStringLiteral("/rueck_b_kto_dlg.png"));
    abr->hide();
}

// Of four postings on the account, only the two for interest and its tax in 2026 belong on the
// page. The transfer of 500 and the interest of 2025 must stay out of both list and total.
TEST_F(RueckBestandskontoTest, InterestPageListsOnlyInterestPostingsAndDeletesWithTheirSplits)
{
    const int onr = wegHaus();
    const int pos = erstePosition(onr);
    const int nr = bestandskonto(onr, pos, 1500, QStringLiteral("Festgeld"));
    exec(QStringLiteral("UPDATE RUECKBKT SET ANFSTAND = 1000, ZUF = 200, ENTN = -50 WHERE NR = %1").arg(nr));
    const int zins = buchung(onr, 1500, 840, QStringLiteral("12.5"), QDate(2026, 12, 31), 1, QStringLiteral("Zinsen 2026"));
    (void)buchung(onr, 1500, 840, QStringLiteral("-3.3"), QDate(2026, 12, 31), 2, QStringLiteral("ZASt 2026"));
    (void)buchung(onr, 1500, 1200, QStringLiteral("500"), QDate(2026, 6, 1), 0, QStringLiteral("Umbuchung"));
    (void)buchung(onr, 1500, 840, QStringLiteral("7"), QDate(2025, 12, 31), 1, QStringLiteral("Zinsen 2025"));
    // Gives the interest posting a split row, so that the later deletion can be seen to clear
    // BUCHZAHL too.
    exec(QStringLiteral("INSERT INTO BUCHZAHL (NR, BNR, KNR, BETRAG, ARTOP) VALUES (GEN_ID(BUCHZAHL_NR_GEN, 1), %1, 840, 12.5, 1)").arg(zins));
    mainConn().commitRetaining();

    TRueckKtoEdDlg ed;
    ed.Haus = onr;
    ed.RueckPos = pos;
    ed.AbrechnenModus = true;
    // The period and the mode are set before BeginEdit, which already loads the interest page and
    // opens the editor on it.
    ed.Zeitraum = QStringLiteral("01.01.2026 bis 31.12.2026");
    ASSERT_TRUE(ed.BeginEdit(nr));
    EXPECT_EQ(ed.Seiten->currentIndex(), 1);
    ASSERT_EQ(ed.zinsen().rowCount(), 2);
    EXPECT_EQ(db::toString(ed.zinsen().value(0, QStringLiteral("TEXT"))), QStringLiteral("Zinsen 2026"));
    // 12.50 - 3.30 = 9.20.
    EXPECT_EQ(ed.SummeLabel->text(), QStringLiteral("9,20 €"));
    // Opening balance, additions and withdrawals plus the interest total: 1000 + 200 - 50 + 9.20 =
    // 1159.20.
    EXPECT_EQ(ed.EndstandLabel->text(), QStringLiteral("1.159,20 €"));
    EXPECT_TRUE(ed.ZinsNeuBtn->isEnabled()) << "the interest dialog is connected";
    EXPECT_TRUE(ed.ZinsBearbeitenBtn->isEnabled());

    messages->answer(mrYes);
    ed.zinsGrid()->setCurrentSourceRow(0);
    ed.ZinsLoeschenClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("12,50 Zinsen 2026\n\nwirklich löschen")});
    EXPECT_EQ(ed.zinsen().rowCount(), 1);
    EXPECT_TRUE(ed.Geaendert);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHZAHL WHERE BNR = %1").arg(zins)), 0);
    // With the 12.50 gone, only the -3.30 remains: 1150 - 3.30 = 1146.70. The label must follow
    // the deletion without a reload by the caller.
    EXPECT_EQ(ed.EndstandLabel->text(), QStringLiteral("1.146,70 €"));

    // By value date the posting of 31 December lies in the next year.
    ed.WertDatum = true;
    // Setting the flag alone changes nothing on the page; the postings have to be loaded again.
    // The same shift that drops the tax posting of 2026 brings in the interest of 31 December
    // 2025.
    ed.ZinsenLaden();
    EXPECT_EQ(ed.zinsen().rowCount(), 1);
    EXPECT_EQ(db::toString(ed.zinsen().value(0, QStringLiteral("TEXT"))), QStringLiteral("Zinsen 2025"));
    ed.show();
    ed.grab().save(bilderOrdner() + QStringLiteral("/rueck_kto_ed_dlg.png"));
    ed.hide();
}

// Checks the postings query on its own first, then both printouts fed from the same postings.
TEST_F(RueckBestandskontoTest, PostingsProcedureAndPrintouts)
{
    const int onr = wegHaus();
    const int pos = erstePosition(onr);
    (void)bestandskonto(onr, pos, 1500, QStringLiteral("Festgeld"));
    (void)bestandskonto(onr, pos, 1600, QStringLiteral("Sparbuch"));
    // A second position with its own account and posting shows that the query and the printouts
    // keep to the requested position.
    const int andere = position(onr, QStringLiteral("Andere"), 0, 0, 0);
    (void)bestandskonto(onr, andere, 1700, QStringLiteral("Fremd"));
    (void)buchung(onr, 1500, 1200, QStringLiteral("1000"), QDate(2026, 3, 1), 0, QStringLiteral("Zuführung März"));
    (void)buchung(onr, 1600, 1500, QStringLiteral("250.75"), QDate(2026, 2, 1), 0, QStringLiteral("Umbuchung Sparbuch"));
    (void)buchung(onr, 1700, 1200, QStringLiteral("99"), QDate(2026, 2, 1), 0, QStringLiteral("Andere Position"));
    (void)buchung(onr, 1500, 840, QStringLiteral("5"), QDate(2026, 12, 31), 1, QStringLiteral("Zinsen"));

    db::Query q(mainConn(), RueckBuchungenDruckSql());
    // Runs the one prepared query for either date basis and turns each row into a string. Closing
    // it at the end lets the next call bind and execute it again.
    auto zeilen = [&](int wert) {
        q.bind("IONR", onr).bind("DVON", QDate(2026, 1, 1)).bind("DBIS", QDate(2026, 12, 31)).bind("IRUECKPOS", pos).bind("ISWDATUM", wert);
        QStringList l;
        for (q.exec(); q.next();)
            l << q.asString(QStringLiteral("TEXT")) + u' ' + q.asDecimal(QStringLiteral("BETRAG")).toString() + u' ' +
                     q.asString(QStringLiteral("KNR")) + u' ' + q.asString(QStringLiteral("KBEZ"));
        q.close();
        return l;
    };
    // A transfer between two accounts of the position appears twice, once per account with
    // opposite signs. Rows come by date, not in the order of insertion: February before March, and
    // 1500 before 1600 on the same day.
    EXPECT_EQ(zeilen(0), (QStringList{QStringLiteral("Umbuchung Sparbuch -250.75 1500 Festgeld"),
                                      QStringLiteral("Umbuchung Sparbuch 250.75 1600 Sparbuch"),
                                      QStringLiteral("Zuführung März 1000.00 1500 Festgeld"), QStringLiteral("Zinsen 5.00 1500 Festgeld")}));
    EXPECT_EQ(zeilen(1).size(), 3) << "by value date the interest of 31 December falls out";

    // Both printouts, through the list's print command on the report dataset.
    auto dlg = liste(onr, pos);
    QTemporaryDir dir;
    for (bool abrechnen : {false, true}) {
        dlg->AbrechnenModus = abrechnen;
        // Emptied for each pass, so that the text left by the first printout cannot satisfy the
        // check on the second.
        dlg->BerichtErg2.clear();
        QString typ, gedruckt;
        // The layout is rendered inside the callback, while the print command is still running;
        // the dataset is closed once the command is done, as the last check confirms.
        dlg->BerichtDrucken = [&](const QString& t, const reports::BerichtKopf& kopf) {
            typ = t;
            gedruckt = shippedLayoutText(abrechnen ? QStringLiteral("861.qr2") : QStringLiteral("860.qr2"), dir.path(), kopf);
        };
        dlg->DruckenClick();
        EXPECT_EQ(typ, abrechnen ? QStringLiteral("TRueckBktoBuch") : QStringLiteral("TRueckBKto"));
        EXPECT_TRUE(dlg->BerichtErg2.startsWith(QStringLiteral("Abgerechnet am ")));
        // The expected total is 1000 + 5 - 250.75 + 250.75 = 1005.00: the internal transfer
        // cancels out, though both its rows count towards the four.
        for (const char* erwartet : {"Zuführung März", "Umbuchung Sparbuch", "-250,75", "1.000,00", "Festgeld", "1.005,00", "Anzahl: 4",
                                     "Abgerechnet am"})
            EXPECT_TRUE(gedruckt.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << gedruckt.toStdString();
        EXPECT_FALSE(gedruckt.contains(QStringLiteral("Andere Position")));
    }
    EXPECT_FALSE(U1_DM->RLBuchIBQuery.isOpen());
}

} // namespace
} // namespace kovaro::test
