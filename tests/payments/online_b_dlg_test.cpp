// The banking window over a posting dialog in statement mode: import, the posting page, posting by
// status one by one and in a batch, setting aside and back, the cash transfers, the bank choice,
// the printout and what closing leaves behind. The books are checked after each posting.

#include "payment_fixture.h"

#include "bookkeeping/buchungs_zustand.h"
#include "bookkeeping/ui/buchen_dlg.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "foundation/datasets/dataset_registry.h"
#include "foundation/datasets/query_dataset.h"
#include "foundation/help.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ini_file.h"
#include "foundation/result_table_model.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "mainwindow/main_selection.h"
#include "payments/umsatz_buchen.h"
#include "payments/ui/onl_bank_ausw_dlg.h"
#include "payments/ui/onl_bank_kasse_dlg.h"
#include "payments/ui/onl_bonrknr_zu_dlg.h"
#include "payments/ui/onl_split_betrag_dlg.h"
#include "payments/ui/online_b_dlg.h"
#include "foundation/ui/number_edit.h"
#include "support/layout_check.h"
#include "support/modal_driver.h"
#include "payments/ui/umsatz_status_modell.h"
#include "support/pdf_text.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace kovaro::test {
namespace {

// Holds a posting dialog and the banking window built on top of it, with test rows in the real
// tables. The display hooks of the modal dialogs are replaced, so a click runs to its end without
// waiting for a user. A test overrides a hook only where it wants a different answer.
class OnlineBDlgTest : public PaymentTest
{
protected:
    // The order counts: the rows are committed and the INI values written before the dialogs are
    // built, and BankingModus is set before the posting dialog exists. The window comes last
    // because it takes a reference to the posting dialog.
    void SetUp() override
    {
        PaymentTest::SetUp();
        // Bank 1 gets the bank code and account number that stand in the :25: field of kMt940, so
        // the import can find it. Banks 5 and 6 are the cash boxes of houses 1 and 2, each tied to
        // its house by account 1000 and a row in OBJBANKEN.
        for (const char* sql : {
                 "UPDATE BANKEN SET BLZ = '12345678', KONTO = '1234567' WHERE NR = 1",
                 "INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG) VALUES (5, 1, 'Kasse', 'Hauskasse')",
                 "INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG) VALUES (6, 1, 'Kasse 2', 'Kasse Haus 2')",
                 "INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, BANKNR) VALUES (1, 1000, 'Kasse', 20, 5)",
                 "INSERT INTO OBJBANKEN (ONR, BANKNR, KNR) VALUES (1, 5, 1000)",
                 "INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, BANKNR) VALUES (2, 1000, 'Kasse 2', 20, 6)",
                 "INSERT INTO OBJBANKEN (ONR, BANKNR, KNR) VALUES (2, 6, 1000)",
                 "INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (1, 70001, 'Heizöl Meier', 71)",
             })
            exec(QString::fromUtf8(sql));
        mainConn().commitRetaining();
        IniFile ini(iniPath(ini::KovaIni));
        ini.WriteBool(QStringLiteral("Voreinstellungen"), QStringLiteral("Buch-Auto-BEL"), true);
        // Points the file list at the test's own temporary directory. It stays empty unless a test
        // writes a .sta file into it, so most tests start with nothing to import.
        ini.WriteString(QStringLiteral("ONLBANKING"), QStringLiteral("Verzeichnis"), ordner.path());
        ini.WriteString(QStringLiteral("ONLBANKING"), QStringLiteral("EXT"), QStringLiteral(".sta"));
        // Entries of an earlier run would otherwise stand in the list of last postings, and the
        // test that reads its slots by number would see them.
        QFile::remove(iniPath(ini::Letzte20Ini));
        Vars->Auswahl().Aendern({.objekt = 1});
        Vars->AlleObjekteZeigen = true;
        KtoAuswDlg = new TKtoAuswDlg;
        BankingModus = true;
        buchen = std::make_unique<TBuchenDlg>();
        buchen->BuchenVorbereiten();
        buchen->OnlineLaufBeginnen();
        dlg = std::make_unique<TOnlineBDlg>(*buchen);
        // Execute returns at once instead of entering a modal loop. The tests then drive the
        // window by calling its click handlers directly.
        dlg->Anzeigen = [](TOnlineBDlg&) { return int(QDialog::Accepted); };
        dlg->Zuordnung().Anzeigen = [](TOnlBONRKNRZuDlg&) { return int(QDialog::Rejected); };
        // A cash dialog is an error by default. A test that expects one must replace this hook; in
        // the others it proves that a transfer was booked without asking.
        dlg->Kasse().Anzeigen = [](TOnlBankKasseDlg&) {
            ADD_FAILURE() << "cash dialog shown";
            return int(QDialog::Rejected);
        };
        // Confirms the entry page as if the user pressed OK. The result is read from the dialog
        // afterwards, so a posting refused by OKBtnClick is not reported as accepted.
        buchen->OnlineAnzeigen = [](TBuchenDlg& d) {
            d.OKBtnClick();
            return d.result();
        };
    }
    // Undoes SetUp in reverse: first the objects that use the connection, then the globals, then
    // the rows.
    void TearDown() override
    {
        // The window refers to the posting dialog, so it has to go first.
        dlg.reset();
        buchen.reset();
        delete KtoAuswDlg;
        KtoAuswDlg = nullptr;
        BankingModus = false;
        Vars->AlleObjekteZeigen = false;
        // The shared datasets outlive the dialogs. They are closed before the transaction under
        // them is rolled back.
        dm2().MT940IBDataSet.close();
        dm2().SollBuchIBQuery.close();
        // Drops whatever a test left uncommitted, so that the deletes below are the only changes
        // the commit makes permanent.
        mainConn().rollback();
        for (const char* sql : {"DELETE FROM BAUSZUG940", "DELETE FROM UEBDTA", "DELETE FROM KOVALOCK", "DELETE FROM ONLBLERN",
                                "DELETE FROM OBJBANKEN"})
            exec(QString::fromLatin1(sql));
        mainConn().commit();
        PaymentTest::TearDown();
    }

    // The defaults describe a credit of 100.00 to account 8000 of house 1, at bank 1, with a
    // status that can be posted straight away. Tests name only what differs; designated
    // initializers must follow the order of declaration, so a new field belongs where existing
    // calls still compile.
    struct Zeile
    {
        int status = 8;
        const char* betrag = "100.00";
        const char* sh = "H";
        int onr = 1;
        int knr = 8000;
        const char* vzweck = "Miete";
        int bank = 1;
        std::optional<int> opbnr{};
        int gvc = 166;
    };
    /// A statement line as the import and the matching run leave it.
    int zeile(const Zeile& z)
    {
        // Numbers start at 1 in each test, since gtest builds a new fixture object for each one.
        // They also give the order in which lines are posted and compared.
        const int nr = ++m_nr;
        // The amount goes into the SQL unquoted and needs a decimal point, unlike the comma used
        // with m(). The purpose is pasted into a quoted literal, so it must hold no single quote,
        // and no %1 style marker either, because the later arg calls would fill it. A missing
        // opbnr becomes NULL.
        exec(QStringLiteral("INSERT INTO BAUSZUG940 (NR, STATUS, DATUM, BETRAG, SH, NAMEKUNDE, VZWECK1, UMSINFO, GVC, BKONTOC, ONR, KNR, "
                            "KNRSTR, KBEZ, OPBNR, GEBUCHT) VALUES (%1, %2, '%3', %4, '%5', 'Max Mustermann', '%6', '166 GUTSCHRIFT', "
                            "%7, %8, %9, %10, '%11', 'Konto', %12, 'N')")
                 .arg(nr)
                 .arg(z.status)
                 .arg(kHeute.toString(Qt::ISODate))
                 .arg(QString::fromLatin1(z.betrag))
                 .arg(QString::fromLatin1(z.sh))
                 .arg(QString::fromUtf8(z.vzweck))
                 .arg(z.gvc)
                 .arg(z.bank)
                 .arg(z.onr)
                 .arg(z.knr)
                 .arg(KnrToKnrStr(z.knr))
                 .arg(z.opbnr ? QString::number(*z.opbnr) : QStringLiteral("NULL")));
        exec(QStringLiteral("UPDATE BANKEN SET ONLUMS = 1 WHERE NR = %1").arg(z.bank));
        mainConn().commitRetaining();
        return nr;
    }
    // The column text is pasted in as an SQL expression, so one call can compare several fields
    // joined with ||. In SQL one NULL makes the whole joined text NULL, which is why callers wrap
    // fields that may be empty in COALESCE.
    QString wert(int nr, const char* spalten)
    {
        return text(QStringLiteral("SELECT %1 FROM BAUSZUG940 WHERE NR = %2").arg(QString::fromLatin1(spalten)).arg(nr));
    }
    /// Opens the window on the posting page for bank 1 (no files listed). The matching run does not
    /// touch lines it has searched already: the fixture's lines keep their statuses.
    void verbuchen()
    {
        dlg->Vorbereiten();
        // Has to come before WeiterClick, which starts the matching run for a bank that has not
        // been searched yet and would replace the statuses under test.
        gesucht({1});
        dlg->BankListeWaehlen(1);
        dlg->WeiterClick();
        // A fatal assertion in a helper leaves only the helper. The calling test goes on after it,
        // so its later failures may just be the consequence of this one.
        ASSERT_EQ(dlg->seite(), TOnlineBDlg::SeiteVerbuchen);
    }
    /// The banks count as searched, their lines keep the statuses the test gave them.
    void gesucht(const QList<int>& banken)
    {
        // Parks the open lines under a mark the run does not look for. The run then finds nothing
        // to match but still notes the bank as searched; afterwards the mark is turned back. Lines
        // already posted carry 'J' and are not touched by either update.
        exec(QStringLiteral("UPDATE BAUSZUG940 SET GEBUCHT = 'X' WHERE GEBUCHT = 'N'"));
        for (int b : banken)
            dlg->Suchlauf().Suchlauf(mainConn(), b, {});
        exec(QStringLiteral("UPDATE BAUSZUG940 SET GEBUCHT = 'N' WHERE GEBUCHT = 'X'"));
        mainConn().commitRetaining();
    }
    // Counts the whole table. A test that makes postings during its preparation has to compare
    // with a count taken after them.
    int buchungen() { return int(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG"))); }

    QTemporaryDir ordner;
    // Declared before the window that refers to it, so that even without TearDown the members
    // would be destroyed in the right order.
    std::unique_ptr<TBuchenDlg> buchen;
    std::unique_ptr<TOnlineBDlg> dlg;
    int m_nr = 0;
};

// The closing balance follows from the lines: 1000,00 plus the credit of 120,00 minus the debit of
// 35,50 gives 1084,50. The tests expect this figure and two lines, so a change to an amount here
// has to be carried into :62F: and into the expectations.
const char* kMt940 = ":20:STARTUMS\r\n:25:12345678/1234567\r\n:60F:C240301EUR1000,00\r\n"
                     ":61:2403050305C120,00NTRFNONREF\r\n:86:166?00GUTSCHRIFT?20Nebenkosten?32Max Mustermann\r\n"
                     ":61:2403060306D35,50NTRFNONREF\r\n:86:805?00ENTGELT?20Kontogebuehr\r\n"
                     ":62F:C240306EUR1084,50\r\n-\r\n";

// Follows one file through both pages: listing, import, matching, lock, and the way back.
TEST_F(OnlineBDlgTest, ImportOpensThePostingPageWithItsBankLockedUntilGoingBack)
{
    QFile f(QDir(ordner.path()).filePath(QStringLiteral("auszug.sta")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kMt940);
    // Closed before the window prepares itself, because the written bytes may still sit in the
    // buffer and the file would be read short.
    f.close();
    dlg->Vorbereiten();
    EXPECT_EQ(dlg->MarkierteDateien().size(), 1);
    ASSERT_EQ(dlg->BankZeilen().size(), 1);
    // Comes from the closing balance in the file. At this point nothing has been imported; the
    // bank row is built from scanning the ticked file.
    EXPECT_EQ(dlg->BankZeilen()[0].onlStand, QStringLiteral("1.084,50 €"));
    EXPECT_FALSE(dlg->ZurueckBtn->isEnabled());
    EXPECT_TRUE(dlg->DruckenBtn->isHidden());

    dlg->WeiterClick();
    EXPECT_TRUE(messages->texts().join(u'|').contains(QStringLiteral("Davon wurden 2 Umsätze importiert"))) << messages->texts().join(u'|').toStdString();
    ASSERT_EQ(dlg->seite(), TOnlineBDlg::SeiteVerbuchen);
    EXPECT_EQ(dlg->Anzahl(), 2);
    EXPECT_EQ(dlg->AnzahlLabel->text(), QStringLiteral("2 Umsätze"));
    // The program's balance counts postings, and an import posts nothing. It therefore stays at
    // zero while the online balance already shows the statement's closing figure.
    EXPECT_EQ(dlg->KovaroStandLabel->text(), QStringLiteral("0,00 €"));
    EXPECT_EQ(dlg->OnlineStandLabel->text(), QStringLiteral("1.084,50 €"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BAUSZUG940 WHERE STATUS = 0")), 0) << "the matching ran";
    // The bank is locked for as long as its lines are shown. Going back must release the lock,
    // which is checked further down.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KOVALOCK WHERE SATZ = 1")), 1);
    EXPECT_TRUE(dlg->ZurueckBtn->isEnabled());
    EXPECT_FALSE(dlg->WeiterBtn->isEnabled());
    EXPECT_FALSE(dlg->DruckenBtn->isHidden());

    // Back and forward again: the bank is not searched a second time.
    exec(QStringLiteral("UPDATE BAUSZUG940 SET STATUS = 8888"));
    mainConn().commitRetaining();
    dlg->ZurueckClick();
    EXPECT_EQ(dlg->seite(), TOnlineBDlg::SeiteAuswahl);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KOVALOCK")), 0);
    // With the files unticked the next step has nothing to import, so only the lines already in
    // the table are shown and their statuses can be compared.
    dlg->DateienMarkieren(false);
    dlg->WeiterClick();
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BAUSZUG940 WHERE STATUS = 8888")), 2);
}

// Unticking an item emits the list's change signal from inside setCheckState. Rebuilding the list
// there would pull the item from under the running call, so the scan is put off until the event
// loop turns.
TEST_F(OnlineBDlgTest, ATickedFileIsScannedAfterTheListsChangeNotInsideIt)
{
    QFile f(QDir(ordner.path()).filePath(QStringLiteral("auszug.sta")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kMt940);
    f.close();
    dlg->Vorbereiten();
    ASSERT_EQ(dlg->BankZeilen().size(), 1);
    dlg->DateiListe->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(dlg->BankZeilen().size(), 1) << "scanned inside the list's data change";
    // Delivers the postponed scan. The bank row was still there one step earlier and has to be
    // gone after this call.
    QCoreApplication::processEvents();
    EXPECT_TRUE(dlg->BankZeilen().isEmpty()) << "the unticked file still counts";
    EXPECT_TRUE(dlg->MarkierteDateien().isEmpty());
}

// Takes one line of each kind through BuchenClick and then closes the window. The steps build on
// each other: the refused line must use up no voucher number, so that the next one still gets 10.
TEST_F(OnlineBDlgTest, SinglePostingsByStatus)
{
    // This local name hides the fixture's method of the same name within the test; verbuchen still
    // reaches the method. The line keeps status 0 although its bank counts as searched, which is
    // the case the last step needs.
    const int gesucht = zeile({.status = 0});
    const int slev = zeile({.status = 2222, .sh = "S"});
    const int eintrag = zeile({.status = 8, .betrag = "120.00", .knr = 8000});
    verbuchen();
    // 2222: refused with its explanation.
    ASSERT_TRUE(dlg->ZeileWaehlen(slev));
    dlg->BuchenClick();
    // value(0) yields an empty string when no message came, so a missing message fails the check
    // instead of reading past the end of the list.
    EXPECT_TRUE(messages->texts().value(0).startsWith(QStringLiteral("Dieser Umsatz ist eine Sammellastschrift (SLEV)")));
    EXPECT_EQ(buchungen(), 0);

    // 8: the entry page, confirmed; the line records the posting and the window's balance moves.
    messages->clear();
    ASSERT_TRUE(dlg->ZeileWaehlen(eintrag));
    dlg->BuchenClick();
    EXPECT_EQ(messages->texts(), QStringList());
    // Read in order: posted, voucher 10, bank 1, the bank's short name, account 8000, house 1.
    // TRIM takes off padding that would otherwise show up in the joined text.
    EXPECT_EQ(wert(eintrag, "GEBUCHT || ' ' || BELNR || ' ' || GKTOAKT || ' ' || TRIM(BKONTOSTRC) || ' ' || KNRSTR || ' ' || ONR"),
              QStringLiteral("J 10 1 Giro 8000 1"));
    // The line keeps the number of its posting. As there is just one posting so far, the highest
    // number must be the one it produced.
    EXPECT_EQ(num(QStringLiteral("SELECT BNR FROM BAUSZUG940 WHERE NR = %1").arg(eintrag)),
              num(QStringLiteral("SELECT MAX(BNR) FROM BUCHUNG")));
    // Voucher 10 was used by the posting, so the counter now stands at 11.
    EXPECT_EQ(buchen->Beleg().wert(), 11);
    EXPECT_EQ(dlg->Programmstand(1), m("120,00"));
    EXPECT_EQ(dlg->Gebuchte().rowCount(), 1);
    // Three lines were created and one has moved to the posted list.
    EXPECT_EQ(dlg->Anzahl(), 2);
    EXPECT_BOOKS_RIGHT();

    // 0: the matching run starts; nothing is posted.
    messages->clear();
    ASSERT_TRUE(dlg->ZeileWaehlen(gesucht));
    dlg->BuchenClick();
    EXPECT_TRUE(messages->texts().value(0).startsWith(QStringLiteral("Für diesen Umsatz wurde noch kein Suchlauf durchgeführt.")));
    EXPECT_NE(wert(gesucht, "STATUS"), QStringLiteral("0"));
    EXPECT_EQ(wert(gesucht, "GEBUCHT"), QStringLiteral("N"));
    EXPECT_EQ(buchungen(), 1);

    // BUCHLETZT20.INI takes the posting in front of its house and of all houses.
    dlg->Schliessen();
    // Opened after closing, because the list of last postings is checked as closing leaves it.
    // Section 1 belongs to house 1 and section 0 to all houses; key 1 is the newest entry.
    const IniFile letzte(iniPath(ini::Letzte20Ini));
    const int bnr = int(num(QStringLiteral("SELECT BNR FROM BAUSZUG940 WHERE NR = %1").arg(eintrag)));
    EXPECT_EQ(letzte.ReadInteger(QStringLiteral("1"), QStringLiteral("1"), -1), bnr);
    EXPECT_EQ(letzte.ReadInteger(QStringLiteral("0"), QStringLiteral("1"), -1), bnr);
    // The default passed here is 0, so reading -1 shows that the unused slot is really written to
    // the file and not merely absent.
    EXPECT_EQ(letzte.ReadInteger(QStringLiteral("0"), QStringLiteral("2"), 0), -1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KOVALOCK")), 0);
}

// Five lines of which three have a status the batch takes: 10.00, 20.00 and 30.00. The withdrawal
// of 20.00 needs a cash box that nobody picks, so 10.00 + 30.00 = 40,00 remains. The refusal must
// not end the batch, since the third line comes after it.
TEST_F(OnlineBDlgTest, ABatchPostsTheGreenLinesAndSkipsOneThatCannotBePosted)
{
    const int a = zeile({.status = 8, .betrag = "10.00"});
    const int b = zeile({.status = 5, .betrag = "20.00", .sh = "S", .onr = 2, .knr = 0}); // no cash box remembered
    const int c = zeile({.status = 8, .betrag = "30.00"});
    const int einzahlung = zeile({.status = 4, .betrag = "40.00"});
    const int sonst = zeile({.status = 7, .betrag = "50.00"});
    verbuchen();
    int gezeigt = 0;
    // Replaces the hook that reports an error. The counter proves that the batch asked once, for
    // the withdrawal, and did not ask for the deposit of status 4.
    dlg->Kasse().Anzeigen = [&](TOnlBankKasseDlg&) {
        ++gezeigt;
        return int(QDialog::Rejected);
    };
    messages->answer(mrYes);
    dlg->StapelBuchenClick();
    EXPECT_EQ(gezeigt, 1);
    EXPECT_EQ(messages->texts().last(), QStringLiteral("Es wurden insgesamt\n\n2 Umsätze ( 40,00 €)\n\nim Stapel gebucht."));
    for (const auto& [nr, erwartet] : {std::pair{a, "J"}, {b, "N"}, {c, "J"}, {einzahlung, "N"}, {sonst, "N"}})
        EXPECT_EQ(wert(nr, "GEBUCHT"), QString::fromLatin1(erwartet)) << nr;
    // The numbers follow each other without a gap: the skipped line between them did not consume
    // one.
    EXPECT_EQ(column(QStringLiteral("SELECT BELNR FROM BAUSZUG940 WHERE GEBUCHT = 'J' ORDER BY NR")),
              (QStringList{QStringLiteral("10"), QStringLiteral("11")}));
    EXPECT_EQ(buchungen(), 2);
    EXPECT_BOOKS_RIGHT();

    // Nothing green is left.
    messages->clear();
    // The skipped withdrawal still has a status the batch accepts, so it has to be removed. What
    // stays open has statuses 4 and 7, which the batch leaves alone.
    exec(QStringLiteral("DELETE FROM BAUSZUG940 WHERE NR = %1").arg(b));
    mainConn().commitRetaining();
    dlg->StapelBuchenClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Es gibt keine grün markierten Umsätze die im Stapel gebucht werden können.")});
}

// Posting and flag have to stand or fall together. A trigger rejects the step from 'N' to 'J',
// which comes after the posting was written, so a posting that survives would show up here as a
// second one on the next attempt.
TEST_F(OnlineBDlgTest, AFailureAfterThePostingLeavesNeitherPostingNorFlag)
{
    const int nr = zeile({.status = 8, .betrag = "75.00"});
    verbuchen();
    exec(QStringLiteral("CREATE EXCEPTION KT_FLAG_FEHLER 'Flag abgelehnt'"));
    // The exception is committed on its own, so that it exists when the trigger naming it is
    // created.
    mainConn().commitRetaining();
    exec(QStringLiteral("CREATE TRIGGER KT_FLAG FOR BAUSZUG940 BEFORE UPDATE AS BEGIN IF (NEW.GEBUCHT = 'J' AND OLD.GEBUCHT = 'N') "
                        "THEN EXCEPTION KT_FLAG_FEHLER; END"));
    mainConn().commitRetaining();
    messages->answer(mrYes);
    dlg->StapelBuchenClick();
    // The trigger depends on the exception and has to be dropped before it. Both must be gone
    // before the second attempt.
    exec(QStringLiteral("DROP TRIGGER KT_FLAG"));
    exec(QStringLiteral("DROP EXCEPTION KT_FLAG_FEHLER"));
    mainConn().commitRetaining();
    EXPECT_EQ(buchungen(), 0);
    EXPECT_EQ(wert(nr, "GEBUCHT"), QStringLiteral("N"));
    EXPECT_FALSE(messages->texts().join(u'|').contains(QStringLiteral("im Stapel gebucht"))) << "the batch stopped";
    // The balance shown in the window is kept apart from the table, so it is checked separately:
    // the rolled back amount must not have been added to it.
    EXPECT_EQ(dlg->Programmstand(1), Money());
    EXPECT_BOOKS_RIGHT();
    // The line can be posted again.
    messages->clear();
    messages->answer(mrYes);
    dlg->StapelBuchenClick();
    EXPECT_EQ(wert(nr, "GEBUCHT"), QStringLiteral("J"));
    // Exactly one posting after two attempts: the first left nothing behind.
    EXPECT_EQ(buchungen(), 1);
}

// Setting aside marks a line as done without a posting, and has to be fully reversible. The status
// survives because 10000 is added to it and not written over it.
TEST_F(OnlineBDlgTest, ASetAsideLineComesBackWithItsStatus)
{
    const int nr = zeile({.status = 6, .betrag = "12.50", .sh = "S", .vzweck = "  Gebühren März  "});
    verbuchen();
    dlg->SpaeterClick();
    // 6 becomes 10006, and the text is stored without the blanks around it. The original purpose
    // stays as it was, which the deletion message below shows with its blanks.
    EXPECT_EQ(wert(nr, "GEBUCHT || ' ' || STATUS || ' ' || GKTOAKT || ' ' || TEXT"), QStringLiteral("J 10006 1 Gebühren März"));
    EXPECT_EQ(dlg->Gebuchte().rowCount(), 1);
    // A debit counts negative. The amount also moves the displayed balance, although the books
    // contain nothing for it.
    EXPECT_EQ(dlg->Zurueckgestellt(), m("-12,50"));
    EXPECT_EQ(dlg->KovaroStandLabel->text(), QStringLiteral("-12,50 €"));
    EXPECT_EQ(dlg->Anzahl(), 0);

    messages->answer(mrYes);
    dlg->BuchungAendernClick(nr);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Dieser Umsatz wurde als \"Später manuell buchen\" markiert. Status zurücksetzen?")});
    // The way back takes the 10000 off again and clears the bank number to NULL, shown here as -1.
    EXPECT_EQ(wert(nr, "GEBUCHT || ' ' || STATUS || ' ' || COALESCE(GKTOAKT, -1)"), QStringLiteral("N 6 -1"));
    EXPECT_EQ(dlg->Gebuchte().rowCount(), 0);
    EXPECT_EQ(dlg->Zurueckgestellt(), Money());
    EXPECT_EQ(dlg->Anzahl(), 1);

    // Deleting the unposted line asks first.
    messages->clear();
    messages->answer(mrYes);
    dlg->UmsatzLoeschenClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Wollen Sie den noch nicht gebuchten Umsatz\n\n12,50 €\n\n  Gebühren März  \n\nwirklich löschen?")});
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BAUSZUG940")), 0);
    EXPECT_EQ(buchungen(), 0);
}

/// The colour a status picture shows in its middle; "keines" without a picture.
QString bildFarbe(const QVariant& bild)
{
    // An invalid variant means the model offers no picture at all. That is a different result from
    // a picture that turns out empty, which is reported as "kein Bild".
    if (!bild.isValid())
        return QStringLiteral("keines");
    const QImage i = bild.value<QPixmap>().toImage();
    if (i.isNull())
        return QStringLiteral("kein Bild");
    // The middle is away from the rim, where smoothing mixes the colour with the background.
    const QColor c = i.pixelColor(i.width() / 2, i.height() / 2);
    // The tests run from narrow to wide and the order matters. Nearly equal channels are grey. A
    // colour of 220, 200, 40 fails the green test because 200 is not above 260, and then counts as
    // yellow; with a green channel of 40 it would fall through to red.
    if (std::abs(c.red() - c.green()) < 20 && std::abs(c.green() - c.blue()) < 20)
        return QStringLiteral("grau");
    if (c.green() > c.red() + 40 && c.green() > c.blue())
        return QStringLiteral("grün");
    if (c.red() > 150 && c.green() > 150 && c.blue() < 100)
        return QStringLiteral("gelb");
    if (c.red() > c.green() + 80)
        return QStringLiteral("rot");
    // A colour outside these groups is returned by its hex name, so the failed comparison shows
    // what was painted.
    return c.name();
}

/// The grid column of a field.
int feldSpalte(const QAbstractItemModel& m, const char* feld)
{
    // Compares the field name from its own role and not the header text, which is shortened or
    // spans two lines in this grid. Upper and lower case do not matter.
    for (int c = 0; c < m.columnCount(); ++c)
        if (m.headerData(c, Qt::Horizontal, ColumnNameRole).toString().compare(QLatin1String(feld), Qt::CaseInsensitive) == 0)
            return c;
    // An index built with -1 is invalid and yields empty data, so callers that rely on the column
    // check the result first.
    return -1;
}

TEST_F(OnlineBDlgTest, StatusPicturesShowWhatALineNeedsAndWhichLinesABatchPosts)
{
    // One expected picture for each status. The colour alone does not tell whether the batch posts
    // a line: status 4 is green but has to be posted by hand.
    struct Fall
    {
        int status;
        const char* farbe;
        bool stapel;
    };
    const Fall faelle[] = {
        {1, "grün", true},    {4, "grün", false},   {8, "grün", true},     {111, "gelb", false}, {990, "gelb", false},
        {2222, "rot", false}, {8888, "rot", false}, {0, "grau", false},    {999, "keines", false},
    };
    // Maps the number of a line to its status. Each status appears once in the table, which lets
    // the reverse lookup with key(8) find a single line later on.
    QHash<int, int> zeilen; // line number -> status
    for (const Fall& f : faelle)
        zeilen.insert(zeile({.status = f.status, .betrag = "100.00", .knr = 8000}), f.status);
    const int beiseite = zeile({.status = 6, .sh = "S"});
    verbuchen();

    const QAbstractItemModel& offen = *dlg->UmsatzGrid->model();
    const int st = feldSpalte(offen, "STATUS");
    ASSERT_GE(st, 0);
    // The table's cases plus the one line that is set aside later.
    ASSERT_EQ(offen.rowCount(), int(std::size(faelle)) + 1);
    for (int r = 0; r < offen.rowCount(); ++r) {
        const QModelIndex i = offen.index(r, st);
        const int status = offen.data(i, Qt::EditRole).toInt();
        const auto f = std::find_if(std::begin(faelle), std::end(faelle), [&](const Fall& x) { return x.status == status; });
        if (f == std::end(faelle))
            continue; // the line set aside below
        SCOPED_TRACE(status);
        // The number stays available under the edit role, which is how the loop finds its case;
        // only the display role is blank.
        EXPECT_EQ(offen.data(i, Qt::DisplayRole).toString(), QString()) << "a picture, no number";
        EXPECT_EQ(bildFarbe(offen.data(i, Qt::DecorationRole)), QString::fromUtf8(f->farbe));
        const QString tipp = offen.data(i, Qt::ToolTipRole).toString();
        EXPECT_FALSE(tipp.isEmpty()) << "every status the run writes has its meaning";
        // The tooltip mentions the batch exactly for the statuses marked so in the table, which
        // covers the difference the colour cannot show.
        EXPECT_EQ(tipp.contains(QStringLiteral("Stapel buchen")), f->stapel) << tipp.toStdString();
    }
    EXPECT_EQ(offen.headerData(st, Qt::Horizontal).toString(), QStringLiteral("St."));

    // Posted and set-aside lines: green and grey.
    const int gebucht = zeilen.key(8);
    ASSERT_TRUE(dlg->ZeileWaehlen(gebucht));
    dlg->BuchenClick();
    ASSERT_EQ(wert(gebucht, "GEBUCHT"), QStringLiteral("J"));
    ASSERT_TRUE(dlg->ZeileWaehlen(beiseite));
    dlg->SpaeterClick();
    // The posted list holds both kinds of finished line. They differ only in picture and tooltip,
    // so the rows are told apart by their number and not by position.
    const QAbstractItemModel& fertig = *dlg->GebuchtGrid->model();
    const int gst = feldSpalte(fertig, "STATUS");
    const int gnr = feldSpalte(fertig, "NR");
    ASSERT_EQ(fertig.rowCount(), 2);
    for (int r = 0; r < fertig.rowCount(); ++r) {
        const int nr = fertig.data(fertig.index(r, gnr), Qt::EditRole).toInt();
        const QModelIndex i = fertig.index(r, gst);
        EXPECT_EQ(bildFarbe(fertig.data(i, Qt::DecorationRole)), nr == beiseite ? QStringLiteral("grau") : QStringLiteral("grün"));
        EXPECT_EQ(fertig.data(i, Qt::ToolTipRole).toString(),
                  nr == beiseite ? QStringLiteral("Als \"Später manuell buchen\" markiert") : QStringLiteral("Gebucht"));
        EXPECT_EQ(fertig.data(i, Qt::DisplayRole).toString(), QString());
    }

    // The help button opens the banking module's page.
    QList<int> themen;
    setHelpHandler([&themen](int thema) { themen << thema; });
    dlg->findChild<QPushButton*>(QStringLiteral("HelpBtn"))->click();
    // The handler refers to a local list, so it has to be removed before the test ends.
    setHelpHandler(nullptr);
    EXPECT_EQ(themen, QList<int>{364});

    dlg->resize(1024, 768);
    EXPECT_TRUE(textsFit(dlg.get(), QStringLiteral("online_b_statusbilder")));
}

// An assignment is written to the line before the posting dialog opens. Confirming keeps it,
// cancelling has to take it back.
TEST_F(OnlineBDlgTest, TheManualAssignmentPostsOrIsClearedAgain)
{
    const int erste = zeile({.status = 8888, .betrag = "60.00", .onr = 0, .knr = 0});
    const int zweite = zeile({.status = 8888, .betrag = "70.00", .onr = 0, .knr = 0});
    verbuchen();
    QList<int> seiten;
    // The same hook serves two calls: the first page assigns the account, the second offers to
    // remember it. The page number is noted each time, and everything but the assignment is
    // declined.
    dlg->Zuordnung().Anzeigen = [&](TOnlBONRKNRZuDlg& d) {
        seiten << d.seite();
        if (d.seite() != TOnlBONRKNRZuDlg::SeiteZuordnen)
            return int(QDialog::Rejected);
        d.BERadio->setChecked(true);
        d.BEEdit->setText(QStringLiteral("8000"));
        // Setting the text from code moves no focus, so the handler for leaving the field is
        // called by hand.
        d.BEKontoVerlassen();
        d.WeiterClick();
        return d.result();
    };
    ASSERT_TRUE(dlg->ZeileWaehlen(erste));
    dlg->BuchenClick();
    EXPECT_EQ(seiten, (QList<int>{TOnlBONRKNRZuDlg::SeiteZuordnen, TOnlBONRKNRZuDlg::SeiteLernen})) << "then offered to learn";
    EXPECT_EQ(wert(erste, "GEBUCHT || ' ' || ONR || ' ' || KNR || ' ' || STATUS"), QStringLiteral("J 1 8000 8888"));
    EXPECT_BOOKS_RIGHT();

    // The posting dialog is cancelled: the assignment goes again.
    buchen->OnlineAnzeigen = [](TBuchenDlg&) { return int(QDialog::Rejected); };
    ASSERT_TRUE(dlg->ZeileWaehlen(zweite));
    dlg->BuchenClick();
    // The line was created with 0 for house and account. After the cancelled posting both are
    // NULL, shown as -1, so the assignment was actively cleared.
    EXPECT_EQ(wert(zweite, "GEBUCHT || ' ' || COALESCE(ONR, -1) || ' ' || COALESCE(KNR, -1) || ' ' || STATUS"),
              QStringLiteral("N -1 -1 8888"));
    EXPECT_EQ(buchungen(), 1);
}

// The payment of 600.00 equals 300,00 for each of two units with the same owner. The choice
// between them belongs to the user, so the window offers both and posts to neither.
TEST_F(OnlineBDlgTest, APaymentForSeveralUnitsOfOneOwnerIsOfferedForAssignment)
{
    // One owner with both units of house 1 pays the house money of both.
    exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME, EBLZ, EKONTO) VALUES (60, 'Berger', 'Paul', '10020030', '4711')"));
    exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = 60 WHERE ONR = 1 AND KNR IN (200100, 200200)"));
    for (int knr : {200100, 200200})
        post(1, knr, 62, 8000, 19, "300,00", 4);
    const int nr = zeile({.status = 888, .betrag = "600.00", .onr = 0, .knr = 0, .vzweck = "Hausgeld"});
    // Same bank code and account as in the owner's address row, which ties the payer to the owner.
    exec(QStringLiteral("UPDATE BAUSZUG940 SET KUNDEBLZ = '10020030', KUNDEKONTO = '4711' WHERE NR = %1").arg(nr));
    mainConn().commitRetaining();
    // Taken after the two preparing postings, so that only what the window itself adds would
    // change the count.
    const int vorher = buchungen();
    verbuchen();
    QList<int> seiten;
    QStringList kandidaten;
    dlg->Zuordnung().Anzeigen = [&](TOnlBONRKNRZuDlg& d) {
        seiten << d.seite();
        kandidaten = d.ergebnis().kandidaten;
        return int(QDialog::Rejected);
    };
    ASSERT_TRUE(dlg->ZeileWaehlen(nr));
    dlg->BuchenClick();
    EXPECT_EQ(seiten, QList<int>{TOnlBONRKNRZuDlg::SeiteMehrere});
    // The order of the candidates is not part of what is checked.
    kandidaten.sort();
    EXPECT_EQ(kandidaten, QStringList({"1/200100", "1/200200"}));
    EXPECT_EQ(buchungen(), vorher) << "nothing posted to either unit unasked";
    EXPECT_EQ(wert(nr, "GEBUCHT || ' ' || STATUS"), QStringLiteral("N 888"));
}

// A line of status 6666 is assigned by hand once. Agreeing to the question stores house and
// account on the bank, and the line itself is posted in the same step.
TEST_F(OnlineBDlgTest, AFeeLineLearnsItsAccountForTheBank)
{
    const int nr = zeile({.status = 6666, .betrag = "9.90", .sh = "S", .onr = 0, .knr = 0, .vzweck = "Kontoführung"});
    verbuchen();
    dlg->Zuordnung().Anzeigen = [](TOnlBONRKNRZuDlg& d) {
        d.SachRadio->setChecked(true);
        d.SachEdit->setText(QStringLiteral("4000"));
        d.SachKontoVerlassen();
        d.WeiterClick();
        return d.result();
    };
    messages->answer(mrYes);
    ASSERT_TRUE(dlg->ZeileWaehlen(nr));
    dlg->BuchenClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Soll das Konto 4000 zukünftig immer zum Buchen von Kontoführungsgebühren verwendet werden?")});
    EXPECT_EQ(text(QStringLiteral("SELECT ONLGEBONR || ' ' || ONLGEBKNR FROM BANKEN WHERE NR = 1")), QStringLiteral("1 4000"));
    EXPECT_EQ(wert(nr, "GEBUCHT"), QStringLiteral("J"));
    // A debit lowers the balance from zero to -9,90.
    EXPECT_EQ(dlg->Programmstand(1), m("-9,90"));
    EXPECT_BOOKS_RIGHT();
}

// Covers both directions. The withdrawal finds its cash box on the bank row; the deposit has to
// ask for one and then remembers it.
TEST_F(OnlineBDlgTest, CashTransfersBetweenBankAndCashBox)
{
    // A withdrawal into the remembered cash box is booked without the dialog; an empty text is "Umbuchung".
    exec(QStringLiteral("UPDATE BANKEN SET ONLKASSE = 5 WHERE NR = 1"));
    // The hook that reports an error is still in place here, so a dialog would fail the test. The
    // purpose is a single blank, which counts as no text.
    const int abhebung = zeile({.status = 5, .betrag = "200.00", .sh = "S", .knr = 0, .vzweck = " "});
    verbuchen();
    messages->answer(mrYes);
    dlg->StapelBuchenClick();
    // For a withdrawal the cash account 1000 stands on the debit side with bank 5 and the bank
    // account 1200 on the credit side with bank 1. It carries no tax and uses voucher 10.
    EXPECT_EQ(column(QStringLiteral("SELECT KSOLL || ' ' || KHABEN || ' ' || ARTSOLL || ' ' || ARTHABEN || ' ' || BANKNRSOLL || ' ' || "
                                    "BANKNRHABEN || ' ' || BETRAG || ' ' || MWST || ' ' || TRIM(TEXT) || ' ' || BELEGNR FROM BUCHUNG")),
              QStringList{QStringLiteral("1000 1200 20 20 5 1 200.00 0.00 Umbuchung 10")});
    // The line takes over the cash account as its own account. Its bank account field holds the
    // number 1200 here, whereas a line posted through the entry page holds the bank's short name.
    EXPECT_EQ(wert(abhebung, "GEBUCHT || ' ' || KNR || ' ' || KNRSTR || ' ' || BKONTOSTRC || ' ' || ART || ' ' || GKTOAKT"),
              QStringLiteral("J 1000 1000 1200 20 1"));
    EXPECT_BOOKS_RIGHT();

    // Without a remembered cash box the dialog opens; a different house switches the voucher number.
    exec(QStringLiteral("UPDATE BANKEN SET ONLKASSE = NULL WHERE NR = 1"));
    const int einzahlung = zeile({.status = 4, .betrag = "80.00", .sh = "H", .knr = 0, .vzweck = "Einzahlung"});
    // Reloads the window by hand because the line was added after the first pass. The bank already
    // counts as searched, so the new line keeps its status 4.
    dlg->Vorbereiten();
    dlg->BankListeWaehlen(1);
    dlg->WeiterClick();
    QList<int> belege;
    QString titel;
    dlg->Kasse().Anzeigen = [&](TOnlBankKasseDlg& k) {
        titel = k.windowTitle();
        // Voucher 10 went to the withdrawal, so house 1 offers 11. House 2 has its own series and
        // offers 20, and switching back must give 11 again without using up a number.
        belege << k.BelegNr();
        k.HausCBox->setCurrentIndex(1); // house 2
        belege << k.BelegNr();
        k.HausCBox->setCurrentIndex(0);
        belege << k.BelegNr();
        k.BuchenClick();
        return k.result();
    };
    messages->clear();
    messages->answer(mrYes); // remember the cash box
    ASSERT_TRUE(dlg->ZeileWaehlen(einzahlung));
    dlg->BuchenClick();
    EXPECT_EQ(titel, QStringLiteral("Online-Umsatz buchen: Einzahlung (Kasse an Bank)"));
    EXPECT_EQ(belege, (QList<int>{11, 20, 11}));
    EXPECT_EQ(messages->texts().value(0).left(40), QStringLiteral("Sie haben das Bankkonto Giro und die Kas"));
    EXPECT_EQ(num(QStringLiteral("SELECT ONLKASSE FROM BANKEN WHERE NR = 1")), 5);
    // The sides are swapped against the withdrawal: the bank account is debited and the cash
    // account credited.
    EXPECT_EQ(text(QStringLiteral("SELECT KSOLL || ' ' || KHABEN || ' ' || TRIM(TEXT) FROM BUCHUNG WHERE BETRAG = 80")),
              QStringLiteral("1200 1000 Einzahlung"));
    EXPECT_EQ(wert(einzahlung, "GEBUCHT"), QStringLiteral("J"));
    EXPECT_BOOKS_RIGHT();
}

// House 2 loses the link to its cash box, so the dialog opens with nothing to choose. The refusal
// has to come from its posting button, before anything is written.
TEST_F(OnlineBDlgTest, CashDialogRefusesWithoutCashBox)
{
    exec(QStringLiteral("DELETE FROM OBJBANKEN WHERE BANKNR = 6"));
    const int nr = zeile({.status = 5, .betrag = "10.00", .sh = "S", .onr = 2, .knr = 0});
    verbuchen();
    dlg->Kasse().Anzeigen = [](TOnlBankKasseDlg& k) {
        k.BuchenClick();
        return int(QDialog::Rejected);
    };
    ASSERT_TRUE(dlg->ZeileWaehlen(nr));
    dlg->BuchenClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Dieser Umsatz kann nicht gebucht werden. Sie haben dem ausgewählten Haus noch "
                                                            "keine Kasse zugeordnet. Klicken Sie Hilfe für weitere Informationen.")});
    EXPECT_EQ(buchungen(), 0);
}

// With two banks shown at once, the current bank and the caption depend on the selected line. A
// caption left over from the other bank would name the wrong account.
TEST_F(OnlineBDlgTest, SeveralBanksSwitchTheCaptionWithTheLine)
{
    exec(QStringLiteral("UPDATE BANKEN SET BLZ = '12345678', KONTO = '2222' WHERE NR = 2"));
    const int eins = zeile({.status = 8, .betrag = "10.00"});
    const int zwei = zeile({.status = 8, .betrag = "20.00", .bank = 2});
    verbuchen();
    // Bank 2 has to count as searched before it is added to the view; verbuchen did this for bank
    // 1 only.
    gesucht({2});
    dlg->BankAuswahl().Anzeigen = [](TOnlBankAuswDlg& d) {
        d.Markieren({1, 2});
        d.AuswahlClick();
        return d.result();
    };
    dlg->BankWechselClick();
    EXPECT_EQ(dlg->GezeigteBanken(), (QList<int>{1, 2}));
    // One lock for each bank shown.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KOVALOCK")), 2);
    ASSERT_TRUE(dlg->ZeileWaehlen(zwei));
    EXPECT_EQ(dlg->AktBank(), 2);
    EXPECT_TRUE(dlg->BankCaptionLabel->text().startsWith(QStringLiteral("Rücklage")));
    ASSERT_TRUE(dlg->ZeileWaehlen(eins));
    EXPECT_EQ(dlg->AktBank(), 1);
    EXPECT_TRUE(dlg->BankCaptionLabel->text().startsWith(QStringLiteral("Giro")));
}

// The extended choice opens a modal dialog on top of the bank choice, and the house picked there
// has to arrive in the combo box.
TEST_F(OnlineBDlgTest, TheExtendedHouseChoiceOfTheBankChoicePicksTheHouse)
{
    zeile({.status = 8, .betrag = "10.00"});
    verbuchen();
    QString gewaehlt;
    dlg->BankAuswahl().Anzeigen = [&gewaehlt](TOnlBankAuswDlg& d) {
        ModalDriver driver;
        // Has to be set up before the click, since the click does not return until the house
        // dialog is closed.
        driver.then<THausAuswDlg>([](THausAuswDlg& h) {
            h.grid()->locate(QStringLiteral("ONR"), 1);
            h.AuswahlBtnClick();
        });
        d.PickBtn->click();
        gewaehlt = d.HausCBox->currentText();
        return int(QDialog::Rejected);
    };
    dlg->BankWechselClick();
    EXPECT_TRUE(gewaehlt.startsWith(QStringLiteral("001"))) << gewaehlt.toStdString();
}

// Bank 3 repeats the bank code and account number of bank 1. A statement could not be assigned to
// one of them, so Execute has to give up before the window appears.
TEST_F(OnlineBDlgTest, DuplicateBankAccountsStopTheModule)
{
    exec(QStringLiteral("INSERT INTO BANKEN (NR, ART, KURZBEZ, BLZ, KONTO) VALUES (3, 0, 'Doppelt', '12345678', '1234567')"));
    exec(QStringLiteral("INSERT INTO OBJBANKEN (ONR, BANKNR, KNR) VALUES (2, 3, 1230)"));
    // Puts all houses under the manager chosen below, so that the duplicate in house 2 is seen
    // together with the bank of house 1.
    exec(QStringLiteral("UPDATE OBJEKTE SET VERWNR = 1 WHERE ONR > 0"));
    mainConn().commitRetaining();
    Vars->AktVerwalter = 1;
    dlg->Anzeigen = [](TOnlineBDlg&) {
        ADD_FAILURE() << "shown";
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(dlg->Execute());
    EXPECT_EQ(messages->texts(), QStringList{DoppelteBankkontenText({QStringLiteral("BLZ 12345678, Konto 1234567")})});
    EXPECT_TRUE(messages->texts().value(0).startsWith(QStringLiteral("Verbuchen von Umsätzen nicht möglich.")));
}

// Checks the figures handed to the report first, then the text of the finished PDF.
TEST_F(OnlineBDlgTest, ThePrintoutListsThePostedLinesWithSumAndBalance)
{
    zeile({.status = 8, .betrag = "120.00", .vzweck = "Nebenkosten"});
    zeile({.status = 8, .betrag = "20.00", .sh = "S", .knr = 4000, .vzweck = "Porto"});
    verbuchen();
    messages->answer(mrYes);
    dlg->StapelBuchenClick();
    QString typ;
    reports::BerichtKopf kopf;
    // Catches the report's type and header instead of printing. The header is used again below to
    // render the layout.
    dlg->BerichtDrucken = [&](const QString& t, const reports::BerichtKopf& k) {
        typ = t;
        kopf = k;
    };
    dlg->DruckenClick();
    EXPECT_EQ(typ, QStringLiteral("TOnlBDlg"));
    // 120,00 minus 20,00 gives 100,00. The balance in the next field is the same because it
    // started at zero.
    EXPECT_EQ(kopf.erg[0], QStringLiteral("100,00 €"));
    EXPECT_EQ(kopf.erg[1], QStringLiteral("100,00 €"));

    QueryDataset liste(mainConn(), GebuchteSql({1}));
    liste.open();
    // The layout finds its data by this name. The list is a local object, so it has to be taken
    // out of the registry again before it is destroyed.
    dataModuleDatasets().add(QStringLiteral("MT940GebuchtIBQuery"), &liste);
    QTemporaryDir dir;
    const QString pdf = shippedLayoutText(QStringLiteral("825.qr2"), dir.path(), kopf);
    dataModuleDatasets().remove(QStringLiteral("MT940GebuchtIBQuery"));
    for (const char* e : {"Gebuchte Online-Umsätze", "Nebenkosten", "Porto", "120,00", "20,00", "Summe:", "100,00 €", "Kontostand Kovaro:"})
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(e))) << e << "\n" << pdf.toStdString();

    // Nothing posted: no printout.
    messages->clear();
    // Without a bank number the lines no longer belong to the posted list. Going back and forward
    // makes the window read it again.
    exec(QStringLiteral("UPDATE BAUSZUG940 SET GKTOAKT = NULL"));
    mainConn().commitRetaining();
    dlg->ZurueckClick();
    dlg->WeiterClick();
    // Cleared so that a value left from the first printout cannot hide a second one.
    typ.clear();
    dlg->DruckenClick();
    EXPECT_EQ(messages->texts().last(), QStringLiteral("Noch keine Umsätze gebucht. Ausdruck kann nicht gestartet werden"));
    EXPECT_TRUE(typ.isEmpty());
}

// Checks the plain functions behind the window, without database or dialogs.
TEST(UmsatzBuchenRegeln, StatusesDecideWhatHappens)
{
    EXPECT_EQ(ZeilenAktionFuer(0), ZeilenAktion::Suchlauf);
    for (int s : {1, 2, 3, 111, 222, 223})
        EXPECT_EQ(ZeilenAktionFuer(s), ZeilenAktion::OffenePosten) << s;
    for (int s : {4, 5, 444, 555})
        EXPECT_EQ(ZeilenAktionFuer(s), ZeilenAktion::Kasse) << s;
    for (int s : {6, 666, 8, 990, 991, 999})
        EXPECT_EQ(ZeilenAktionFuer(s), ZeilenAktion::Eintrag) << s;
    EXPECT_EQ(ZeilenAktionFuer(333), ZeilenAktion::SammlerWahl);
    EXPECT_EQ(ZeilenAktionFuer(888), ZeilenAktion::Mehrere);
    EXPECT_EQ(ZeilenAktionFuer(2222), ZeilenAktion::SlevAbgelehnt);
    EXPECT_EQ(ZeilenAktionFuer(6666), ZeilenAktion::Manuell);
    // 10008 is a line of status 8 that was set aside. It offers no action until it is taken back.
    EXPECT_EQ(ZeilenAktionFuer(10008), ZeilenAktion::Nichts);
    for (int s : {1, 2, 3, 5, 6, 8})
        EXPECT_TRUE(IstStapelStatus(s)) << s;
    // Status 4 is missing from the batch although its counterpart 5 belongs to it: deposits are
    // posted one by one.
    for (int s : {0, 4, 7, 111, 888, 8888})
        EXPECT_FALSE(IstStapelStatus(s)) << s;
    // The voucher number of a collective transfer is the one before the current one.
    EXPECT_EQ(VermerkBelegNr(3, -1, 15), 14);
    EXPECT_EQ(VermerkBelegNr(333, -1, 15), 14);
    EXPECT_EQ(VermerkBelegNr(1, -1, 15), 15);
    EXPECT_EQ(VermerkBelegNr(3, 12, 15), 12);
    struct Fall
    {
        int status, gvc, knr, klasse;
        bool ruecklage;
        int erwartet;
    };
    // Starting from 8888, the account's class decides together with the transaction code. Class 60
    // gives 111 with code 166 but 223 with code 9, while class 71 gives 111 with either. Class 1
    // keeps 8888, and a reserve account gives 990.
    for (const Fall& f : {Fall{8888, 166, 100100, 60, false, 111}, Fall{8888, 9, 100100, 60, false, 223},
                          Fall{8888, 9, 70001, 71, false, 111}, Fall{8888, 166, 4000, 1, false, 8888},
                          Fall{8888, 166, 70001, 71, false, 111}, Fall{8888, 166, 840, 27, true, 990}})
        EXPECT_EQ(StatusNachZuordnung(f.status, f.gvc, f.knr, f.klasse, f.ruecklage), f.erwartet) << f.knr << " " << f.gvc;
    EXPECT_EQ(UmsatzAnzahlText(1), QStringLiteral("1 Umsatz"));
    EXPECT_EQ(UmsatzAnzahlText(0), QStringLiteral("0 Umsätze"));
}

// The remainder is the online amount less what is already split off and the amount being entered:
// 100 - 40 = 60 at first, and 0 after entering 60,00.
TEST_F(OnlineBDlgTest, TheSplitAmountDialog)
{
    TOnlSplitBetragDlg d;
    d.OnlineBetrag = 100;
    d.SplitSumme = 40;
    d.Vorbereiten();
    EXPECT_EQ(d.VerbleibenLabel->text(), QStringLiteral("60,00 €"));
    d.OKClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Bitte einen Betrag ungleich Null eingeben.")});
    EXPECT_NE(d.result(), QDialog::Accepted);
    d.BetragEdit->setText(QStringLiteral("60,00"));
    d.BetragVerlassen();
    EXPECT_EQ(d.VerbleibenLabel->text(), QStringLiteral("0,00 €"));
    // Negative parts are allowed; only zero is refused. The field is not left before the click, so
    // OKClick has to read the text itself.
    d.BetragEdit->setText(QStringLiteral("-25,50"));
    d.OKClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(d.Betrag(), -25.5);
}

} // namespace
} // namespace kovaro::test

namespace kovaro::test {
namespace {

// The module's lines in two rows, as it lays them out: below the amount the matched open item's,
// below the customer's name the matched account's, below the customer's account its house, account
// and bank. So a 1024 pixel wide window shows every column whole, the purpose in the rest.
TEST_F(OnlineBDlgTest, EachLineShowsItsMatchBelowItAndEveryColumnFitsA1024PixelWindow)
{
    // The values are long on purpose: the widest amount, name and account decide whether the
    // columns still fit.
    const int nr = zeile({.status = 1, .betrag = "1250.00", .knr = 100100, .vzweck = "Miete Dezember 2026 Whg. 3"});
    exec(QStringLiteral("UPDATE BAUSZUG940 SET NAMEKUNDE = 'Hoffmann-Schmidt, Jürgen A.', VERWKONTO = '0001234567890123', "
                        "BETRAGOPC = 1250, KBEZ = 'Hoffmann-Schmidt, Jürgen', KNRSTR = 'B.003.02', BKONTOSTRC = 'Giro' WHERE NR = %1")
             .arg(nr));
    mainConn().commitRetaining();
    verbuchen();
    const QAbstractItemModel& zeilen = *dlg->UmsatzGrid->model();
    ASSERT_EQ(zeilen.rowCount(), 1);
    // The second row of a cell comes through a role of its own, so the first row's text stays
    // unchanged for sorting and editing.
    const auto unten = [&](const char* feld) {
        return zeilen.index(0, feldSpalte(zeilen, feld)).data(UmsatzStatusModell::ZweiteZeileRole).toString();
    };
    EXPECT_EQ(unten("BETRAG"), QStringLiteral("1.250,00"));
    EXPECT_EQ(unten("NAMEKUNDE"), QStringLiteral("Hoffmann-Schmidt, Jürgen"));
    // House, account and bank are joined into one text from three fields. These fields, like the
    // others shown in a second row, are then hidden as columns of their own.
    EXPECT_EQ(unten("VERWKONTO"), QStringLiteral("1  B.003.02  Giro"));
    EXPECT_EQ(zeilen.headerData(feldSpalte(zeilen, "VERWKONTO"), Qt::Horizontal).toString(),
              QStringLiteral("Konto/BLZ Verw.\nHaus, Konto, Bank"));
    for (const char* feld : {"BETRAGOPC", "KBEZ", "ONR", "KNRSTR", "BKONTOSTRC"})
        EXPECT_TRUE(dlg->UmsatzGrid->isColumnHidden(feldSpalte(zeilen, feld))) << feld;

    dlg->resize(1024, 768);
    EXPECT_TRUE(textsFit(dlg.get(), QStringLiteral("online_b_zwei_zeilen")));
    // Column widths and the scroll bar's range are settled only once the window is shown and its
    // events have run.
    dlg->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg->UmsatzGrid->horizontalScrollBar()->maximum(), 0) << "no column lies beyond the window";
    const QFontMetrics fm = dlg->UmsatzGrid->fontMetrics();
    // Measured with the grid's own font. The comparison is strict, because a text as wide as its
    // column leaves no room for the cell's margins.
    for (const char* feld : {"BETRAG", "NAMEKUNDE", "VERWKONTO"})
        EXPECT_LT(fm.horizontalAdvance(unten(feld)), dlg->UmsatzGrid->columnWidth(feldSpalte(zeilen, feld))) << feld;
    dlg->hide();
}

TEST_F(OnlineBDlgTest, TheWindowsFitTheirTexts)
{
    QFile f(QDir(ordner.path()).filePath(QStringLiteral("auszug.sta")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kMt940);
    f.close();
    dlg->Vorbereiten();
    dlg->resize(1003, 700);
    EXPECT_TRUE(textsFit(dlg.get(), QStringLiteral("online_b_auswahl")));
    // Goes through the real import, so the posting page is measured with lines, balances and
    // caption filled in.
    dlg->WeiterClick();
    ASSERT_EQ(dlg->seite(), TOnlineBDlg::SeiteVerbuchen);
    dlg->resize(1003, 700);
    EXPECT_TRUE(textsFit(dlg.get(), QStringLiteral("online_b_verbuchen")));

    TOnlBankKasseDlg& k = dlg->Kasse();
    // Fills in by hand what the window would take from a statement line, so that the dialog is
    // measured with a house, an amount and a text.
    k.Abhebung = true;
    k.Haus = 1;
    k.BankNr = 1;
    k.BankName = QStringLiteral("Giro");
    k.Saldo = m("1000,00");
    k.Datum = kHeute;
    k.Betrag = m("200,00");
    k.SH = QStringLiteral("S");
    k.BuchungsText = QStringLiteral("Bargeld für die Hauskasse");
    // Measures while the dialog is prepared for display and then declines, so the transfer reports
    // false and books nothing.
    k.Anzeigen = [](TOnlBankKasseDlg& d) {
        EXPECT_TRUE(textsFit(&d, QStringLiteral("onl_bank_kasse")));
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(k.BookCashTransfer(false));

    // Only prepared, not shown: its layout can be measured without a modal loop.
    dlg->BankAuswahl().Vorbereiten({1}, 1);
    EXPECT_TRUE(textsFit(&dlg->BankAuswahl(), QStringLiteral("onl_bank_ausw")));
    TOnlSplitBetragDlg split;
    split.OnlineBetrag = 1234.5;
    split.SplitSumme = 200;
    EXPECT_TRUE(textsFit(&split, QStringLiteral("onl_split_betrag")));
}

} // namespace
} // namespace kovaro::test
