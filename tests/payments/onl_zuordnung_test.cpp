// The manual assignment of a statement line on the payments fixture book: taking the payer's bank
// details over into contact, resident and owner rows, the choice among linked accounts, the list of
// learned texts, and the four pages of the assignment dialog with what they leave in ONLBLERN,
// LIEFONRKNR and LIEFERAN; also the posting dialog's "Lernen" reaching the learn page.

#include "payment_fixture.h"

#include "bookkeeping/ui/buchen_befehle.h"
#include "bookkeeping/ui/buchen_dlg.h"
#include "foundation/db/query.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "masterdata/lieferanten.h"
#include "masterdata/ui/lief_ed_dlg.h"
#include "payments/mt940_suchlauf.h"
#include "payments/onl_zuordnung.h"
#include "payments/ui/onl_bonrknr_zu_dlg.h"
#include "payments/ui/onl_lern_list_dlg.h"
#include "payments/ui/onl_lief_knr_dlg.h"
#include "payments/ui/onlb_kb_speichern_dlg.h"
#include "reports/u1_dm.h"
#include "support/layout_check.h"
#include "support/modal_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTextCursor>

#include <deque>

namespace kovaro::test {
namespace {

// Drives the windows for assigning a bank statement line by hand and checks the rows they leave in
// the database. umsatz is the line under test and lauf the search run whose learned texts the
// dialog updates; dialog() hands both to a new window and replaces its sub-dialogs with hooks that
// record their arguments and give scripted answers. A typical test prepares one page, fills its
// fields, calls the click handler, and then reads result(), ergebnis() and the tables. Since one
// window often serves several cases, its result is set back to Rejected between them.
class OnlZuordnungTest : public PaymentTest
{
protected:
    void SetUp() override
    {
        PaymentTest::SetUp();
        u1 = std::make_unique<TU1_DM>(dm());
        // The dialogs reach the bank-code lookup through this global pointer, so it has to be set
        // before a test builds one. u1 keeps the ownership.
        U1_DM = u1.get();
        Vars->AktObjekt = 1;
        Vars->AktVerwalter = 1;
        Vars->AlleObjekteZeigen = true;
        // Bank code 10020030 gets a name and 99988877 is removed, so the tests have one known and
        // one unknown code. Contact 1 receives a grouped code and one linked account, 4100, and
        // owner 200100 an address row with number 60.
        for (const char* sql : {
                 "UPDATE OR INSERT INTO ONLBBLZ (BLZ, BANK) VALUES (10020030, 'Testbank Nord') MATCHING (BLZ)",
                 "DELETE FROM ONLBBLZ WHERE BLZ = 99988877",
                 "UPDATE LIEFERAN SET BRANCHE = 'Heizöl', BLZ = '100 200 30', KONTO = '8001' WHERE KNR = 1",
                 "INSERT INTO LIEFONRKNR (LNR, ONR, KNR, LIEFKNR) VALUES (1, 1, 4100, 70001)",
                 "INSERT INTO EIGADR (EIGNR, ENAME, EVNAME, ESTR, EPLZORT) VALUES (60, 'Berger', 'Paul', 'Ring 2', "
                 "'12345 Musterstadt')",
                 "UPDATE EIGENTUEMER SET EIGNR = 60 WHERE ONR = 1 AND KNR = 200100",
             })
            exec(QString::fromUtf8(sql));
        // Committing keeps these rows when a test rolls back between its cases; only the changes
        // of the case are then undone.
        mainConn().commitRetaining();
        // The line is a credit of 640,00 whose bank code and account differ from what contact 1
        // has stored. The tests rely on the first ten characters of the purpose text and on the
        // payer's name.
        umsatz.Nr = 1;
        umsatz.Datum = QDate(2024, 3, 1);
        umsatz.Betrag = m("640,00");
        umsatz.SH = QStringLiteral("H");
        umsatz.NameKunde = QStringLiteral("Max Mustermann");
        umsatz.VZweck1 = QStringLiteral("Miete März Whg 1 Hauptstraße 1");
        umsatz.KundeBlz = QStringLiteral("10020030");
        umsatz.KundeKonto = QStringLiteral("4711");
        umsatz.BKontoC = 1;
    }
    void TearDown() override
    {
        // The rollback first drops whatever a test left open. The deletes then remove what was
        // committed, and the owners' EIGNR links are cleared before the address rows they point
        // to.
        mainConn().rollback();
        for (const char* sql : {"DELETE FROM SEVMIETEN", "DELETE FROM SEVERTRAG", "DELETE FROM ONLBLERN", "DELETE FROM UEBDTA",
                                "DELETE FROM RUECKBKT", "DELETE FROM LIEFONRKNR", "UPDATE EIGENTUEMER SET EIGNR = NULL",
                                "DELETE FROM EIGADR WHERE EIGNR >= 50"})
            exec(QString::fromLatin1(sql));
        mainConn().commit();
        // The global pointer is cleared before its object is destroyed, so it never points to a
        // deleted lookup.
        U1_DM = nullptr;
        u1.reset();
        PaymentTest::TearDown();
    }

    /// The dialog for the fixture's line, with the sub-dialogs recorded and answered from scripts.
    std::unique_ptr<TOnlBONRKNRZuDlg> dialog()
    {
        auto d = std::make_unique<TOnlBONRKNRZuDlg>();
        d->Umsatz = umsatz;
        d->BankNr = 1;
        d->Suchlauf = &lauf;
        // The window is not run modally: the hook returns the current result at once, and the
        // tests call the handlers themselves.
        d->Anzeigen = [](TOnlBONRKNRZuDlg& x) { return x.result(); };
        // The hook receives account before bank code but records them as code/account, for example
        // "B 1 100100 10020030/4711". The answers are used up from the front, and an empty queue
        // answers 7, not taken over, so a test queues only the answers that matter to it.
        d->BankdatenSpeichern = [this](QChar art, int onr, int knr, const QString& konto, const QString& blz) {
            angeboten << QStringLiteral("%1 %2 %3 %4/%5").arg(art).arg(onr).arg(knr).arg(blz, konto);
            const int r = bankAntworten.empty() ? 7 : bankAntworten.front();
            if (!bankAntworten.empty())
                bankAntworten.pop_front();
            return r;
        };
        // The offered accounts are recorded as house/account and the first one is chosen. An empty
        // list gives no choice, like a cancelled window.
        d->VerknuepftesKontoWaehlen = [this](const QString&, int onr, const QList<int>& konten) -> std::optional<int> {
            for (int k : konten)
                gewaehlteListe << QStringLiteral("%1/%2").arg(onr).arg(k);
            return konten.isEmpty() ? std::nullopt : std::optional(konten.first());
        };
        // gepickt is read when the hook runs, so a test may set it after the dialog was made.
        d->KontoWaehlen = [this](int, int) { return gepickt; };
        return d;
    }

    // setText does not emit editingFinished, so after this the tests call the handler for leaving
    // the field themselves.
    static void tippen(QLineEdit* e, const QString& text) { e->setText(text); }

    std::unique_ptr<TU1_DM> u1; ///< the bank-code lookup the dialogs use
    OnlineUmsatzZeile umsatz;
    OnlineSuchlauf lauf;
    // One entry for each offer to store bank details; a test that expects no question checks that
    // the list stays empty.
    QStringList angeboten;
    QStringList gewaehlteListe;
    std::deque<int> bankAntworten;
    std::optional<KontoDaten> gepickt;
};

// --- Taking over payer bank data --------------------------------------------------------------------

struct KBFall
{
    const char* name;
    QChar art;
    int onr, knr;
    const char* vorher; ///< SQL that stores the master row's bank details beforehand (or "")
    const char* blz;
    const char* konto;
    int antwort;        ///< 6 Übernehmen, 7 Nicht übernehmen, 2 closed otherwise
    // The value Execute returns. It can differ from the answer: 1 when the stored details already
    // match, 7 when there is no row to write to.
    int ergebnis;
    // Whether the window came up at all. With false the answer in the case is never used.
    bool gezeigt;
    const char* nachher; ///< SQL reading "bank|konto|blz" afterwards
    const char* erwartet;
};

// Art chooses the table: L writes the contact, B the resident, except that an owner account such
// as 200100 goes to the address row its EIGNR points to.
TEST_F(OnlZuordnungTest, BankDataIsTakenOverIntoTheRowOfItsKind)
{
    // Eight-digit codes are stored in groups, 10020030 as 100 200 30, while a seven-character code
    // stays as it came. Only the grouped form counts as already stored: the same digits without
    // grouping still bring up the window and are then rewritten. The bank name is looked up by the
    // code, and an unknown code clears the old name, so that it cannot stand beside a foreign
    // code.
    const KBFall faelle[] = {
        {"grouped code stored, same eight digits", u'L', 0, 1, "", "10020030", "8001", 6, 1, false,
         "SELECT COALESCE(BANK, '') || '|' || KONTO || '|' || BLZ FROM LIEFERAN WHERE KNR = 1", "|8001|100 200 30"},
        {"ungrouped code stored is shown and stored grouped", u'B', 1, 100100,
         "UPDATE BEWOHNER SET BBLZ = '10020030', BKONTO = '4711' WHERE ONR = 1 AND KNR = 100100", "10020030", "4711", 6, 6,
         true, "SELECT BBANK || '|' || BKONTO || '|' || BBLZ FROM BEWOHNER WHERE ONR = 1 AND KNR = 100100",
         "Testbank Nord|4711|100 200 30"},
        {"seven characters stay as transmitted", u'B', 1, 100200, "", "1002003", "0815", 6, 6, true,
         "SELECT COALESCE(BBANK, '') || '|' || BKONTO || '|' || BBLZ FROM BEWOHNER WHERE ONR = 1 AND KNR = 100200",
         "|0815|1002003"},
        {"an owner's account works on the address row", u'B', 1, 200100, "", "10020030", "555", 6, 6, true,
         "SELECT EBANK || '|' || EKONTO || '|' || EBLZ || '|' || (SELECT COUNT(*) FROM BEWOHNER WHERE BKONTO = '555') "
         "FROM EIGADR WHERE EIGNR = 60",
         "Testbank Nord|555|100 200 30|0"},
        {"declined", u'L', 0, 1, "", "10020030", "9999", 7, 7, true,
         "SELECT KONTO || '|' || BLZ FROM LIEFERAN WHERE KNR = 1", "8001|100 200 30"},
        {"closed another way", u'L', 0, 1, "", "10020030", "9999", 2, 2, true,
         "SELECT KONTO || '|' || BLZ FROM LIEFERAN WHERE KNR = 1", "8001|100 200 30"},
        {"a missing contact writes nothing", u'L', 0, 999, "", "10020030", "9999", 6, 7, false,
         "SELECT COUNT(*) FROM LIEFERAN WHERE KONTO = '9999'", "0"},
        {"an owner without address link writes nothing", u'B', 1, 200200,
         "UPDATE EIGENTUEMER SET EIGNR = NULL WHERE ONR = 1 AND KNR = 200200", "10020030", "9999", 6, 7, false,
         "SELECT COUNT(*) FROM EIGADR WHERE EKONTO = '9999'", "0"},
        {"a code missing from the sort-code table stores no bank name", u'L', 0, 1,
         "UPDATE LIEFERAN SET BANK = 'Alte Bank' WHERE KNR = 1", "99988877", "8001", 6, 6, true,
         "SELECT COALESCE(BANK, '') || '|' || KONTO || '|' || BLZ FROM LIEFERAN WHERE KNR = 1", "|8001|999 888 77"},
    };
    for (const KBFall& f : faelle) {
        SCOPED_TRACE(f.name);
        if (*f.vorher)
            exec(QString::fromUtf8(f.vorher));
        TOnlbKBSpeichernDlg d;
        d.Art = f.art;
        d.Onr = f.onr;
        d.Knr = f.knr;
        d.NeuBlz = QString::fromLatin1(f.blz);
        d.NeuKonto = QString::fromLatin1(f.konto);
        bool gezeigt = false;
        // The window is replaced by one click. Closing it without either button must yield a
        // result of its own, 2, because the assignment dialog treats that differently from a
        // refusal.
        d.Anzeigen = [&](TOnlbKBSpeichernDlg& x) {
            gezeigt = true;
            if (f.antwort == 6)
                x.UebernehmenClick();
            else if (f.antwort == 7)
                x.NichtUebernehmenClick();
            else
                x.close();
            return x.result();
        };
        EXPECT_EQ(d.Execute(), f.ergebnis);
        EXPECT_EQ(gezeigt, f.gezeigt);
        EXPECT_EQ(text(QString::fromUtf8(f.nachher)), QString::fromUtf8(f.erwartet));
        // Each case must find the fixture's rows again: the declined case expects 8001 and 100 200
        // 30 at contact 1, whatever an earlier case wrote.
        mainConn().rollback();
    }
}

TEST_F(OnlZuordnungTest, BankDataWindowShowsBothConnections)
{
    // The old connection is stored ungrouped on purpose. The window shows it as stored, 10020030,
    // and the new one as it would be written, 100 200 30.
    exec(QStringLiteral("UPDATE BEWOHNER SET BBANK = 'Sparkasse', BBLZ = '10020030', BKONTO = '12' WHERE ONR = 1 AND KNR = 100100"));
    TOnlbKBSpeichernDlg d;
    d.Art = u'B';
    d.Onr = 1;
    d.Knr = 100100;
    d.NeuBlz = QStringLiteral("10020030");
    d.NeuKonto = QStringLiteral("4711");
    // The labels can be read after Execute because the window object outlives it. The hook's 7
    // comes back as the result without a button being pressed.
    d.Anzeigen = [](TOnlbKBSpeichernDlg& x) {
        EXPECT_TRUE(textsFit(&x, QStringLiteral("onlb_kb_speichern_dlg")));
        return 7;
    };
    EXPECT_EQ(d.Execute(), 7);
    EXPECT_EQ(d.UeberschriftLabel->text(), QStringLiteral("Bewohner"));
    EXPECT_EQ(d.NameLabel->text(), QStringLiteral("Mustermann Max, Hauptstraße 1, 12345 Musterstadt"));
    EXPECT_EQ(QStringList({d.AltBankLabel->text(), d.AltKontoLabel->text(), d.AltBlzLabel->text()}),
              QStringList({"Sparkasse", "12", "10020030"}));
    EXPECT_EQ(QStringList({d.NeuBankLabel->text(), d.NeuKontoLabel->text(), d.NeuBlzLabel->text()}),
              QStringList({"Testbank Nord", "4711", "100 200 30"}));
}

TEST_F(OnlZuordnungTest, LinkedAccountChoicePadsNumbersToFiveDigits)
{
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (1, 4711, 'Reparaturen', 1)"));
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (1, 820, 'Wartung', 1)"));
    TOnlLiefKNRDlg d;
    // The accounts keep the order in which they are passed, 4711 before 820; the list does not
    // sort them.
    d.Setzen(QStringLiteral("Heizöl Meier, Heizöl, Musterstadt"), 1, {4711, 820});
    d.Vorbereiten();
    ASSERT_EQ(d.Liste->count(), 2);
    EXPECT_EQ(d.Liste->item(0)->text(), QStringLiteral("04711 Reparaturen"));
    EXPECT_EQ(d.Liste->item(1)->text(), QStringLiteral("00820 Wartung"));
    EXPECT_EQ(d.LieferantLabel->text(), QStringLiteral("Heizöl Meier, Heizöl, Musterstadt"));
    EXPECT_TRUE(textsFit(&d, QStringLiteral("onl_lief_knr_dlg")));
    // Without a current row the button only shows the message, and the window keeps its Rejected
    // result.
    d.Liste->setCurrentRow(-1);
    d.AuswahlClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Bitte einen Eintrag auswählen.")));
    EXPECT_EQ(d.result(), int(QDialog::Rejected));
    d.Liste->setCurrentRow(1);
    d.AuswahlClick();
    // The choice is handed back as the padded text, 00820, and not as the number 820.
    EXPECT_EQ(d.Auswahl, QStringLiteral("00820"));
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
}

// --- The learned texts list ---------------------------------------------------------------------------

class OnlLernListTest : public OnlZuordnungTest
{
protected:
    void SetUp() override
    {
        OnlZuordnungTest::SetUp();
        // Row numbers and text order differ on purpose: by text the rows come as 3, 2, 1. Account
        // 5555 does not exist in house 1, which gives the list one entry without an account name.
        for (const char* sql : {"INSERT INTO ONLBLERN (NR, ONR, KNR, LERNTEXT) VALUES (1, 1, 8000, 'Parkplatz Nord')",
                                "INSERT INTO ONLBLERN (NR, ONR, KNR, LERNTEXT) VALUES (2, 1, 4000, 'Hausmeister Huber')",
                                "INSERT INTO ONLBLERN (NR, ONR, KNR, LERNTEXT) VALUES (3, 1, 5555, 'Alte Zuordnung')"})
            exec(QString::fromLatin1(sql));
        mainConn().commitRetaining();
    }
    static void markieren(TOnlLernListDlg& d, std::initializer_list<int> zeilen)
    {
        QItemSelectionModel* s = d.grid()->view()->selectionModel();
        // Moving the current row also changes the selection in the view, so this is done first.
        // clearSelection then empties the selection but leaves the current row on the last one
        // given, and the second loop marks exactly the wanted rows.
        for (int z : zeilen)
            d.grid()->view()->setCurrentIndex(d.grid()->view()->model()->index(z, 0));
        s->clearSelection();
        for (int z : zeilen)
            s->select(d.grid()->view()->model()->index(z, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

TEST_F(OnlLernListTest, ListShowsTextsByTextWithTheirAccounts)
{
    TOnlLernListDlg d;
    EXPECT_EQ(d.StatusLabel->text(), QStringLiteral(" Einträge: 3"));
    QStringList zeilen;
    for (int r = 0; r < d.model().rowCount(); ++r)
        zeilen << db::toString(d.model().value(r, QStringLiteral("LERNTEXT"))) + u'|'
                      + db::toString(d.model().value(r, QStringLiteral("KBEZ")));
    // The account that no longer exists leaves its columns empty.
    EXPECT_EQ(zeilen, QStringList({"Alte Zuordnung|", "Hausmeister Huber|Hausmeister", "Parkplatz Nord|Sonstige Einnahmen"}));
    EXPECT_TRUE(textsFit(&d, QStringLiteral("onl_lern_list_dlg")));
}

TEST_F(OnlLernListTest, DeletingAsksOnceAndRemovesTheMarkedRows)
{
    TOnlLernListDlg d;
    markieren(d, {0});
    // With no answer queued the question counts as No, so all three rows must remain. One marked
    // row is named in the question.
    d.LoeschenClick(); // answered No
    EXPECT_TRUE(messages->saw(QStringLiteral("Lerntext \"Alte Zuordnung\" wirklich löschen?")));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ONLBLERN")), 3);

    // Rows 0 and 2 are "Alte Zuordnung" and "Parkplatz Nord". Several marked rows bring one common
    // question, so one queued answer is enough for both.
    markieren(d, {0, 2});
    messages->answer(mrYes);
    d.LoeschenClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Wollen Sie alle markierten Lerntexte wirklich löschen?")));
    EXPECT_EQ(column(QStringLiteral("SELECT LERNTEXT FROM ONLBLERN")), QStringList({"Hausmeister Huber"}));
    EXPECT_EQ(d.model().rowCount(), 1);

    exec(QStringLiteral("DELETE FROM ONLBLERN"));
    // The rows were deleted behind the window's back, so the list has to be read again before it
    // knows that it is empty.
    d.Laden();
    messages->clear();
    d.LoeschenClick();
    d.BearbeitenClick();
    EXPECT_EQ(messages->texts(), QStringList({"Kein Eintrag in der Liste. Funktion nicht möglich.",
                                              "Kein Eintrag in der Liste. Funktion nicht möglich."}));
}

TEST_F(OnlLernListTest, EditingAsksAgainUntilTheTextIsAccepted)
{
    struct Fall
    {
        const char* name;
        std::vector<QString> eingaben;
        std::vector<QString> meldungen;
        const char* gespeichert; ///< text of row 1 afterwards
    };
    // One character more than the 100 the column holds.
    const QString lang(101, u'x');
    // The cases build on each other, as all of them edit row 1: the cancelled one expects
    // "Parkplatz 3" from the case before it. The unchanged text passes because the row's own text
    // does not count as a duplicate.
    const Fall faelle[] = {
        {"unchanged text is accepted", {QStringLiteral("Parkplatz Nord")}, {}, "Parkplatz Nord"},
        {"four characters are refused",
         {QStringLiteral("Park"), QStringLiteral("Parkplatz Süd")},
         {QStringLiteral("Geben Sie bitte als Lerntext mindestens 5 Zeichen ein.")},
         "Parkplatz Süd"},
        {"another row's text is refused",
         {QStringLiteral("Hausmeister Huber"), QStringLiteral("Parkplatz 2")},
         {QStringLiteral("Der Lerntext \"Hausmeister Huber\" ist bereits in der Lerndatei vorhanden. Geben Sie bitte einen "
                         "neuen Lerntext ein.")},
         "Parkplatz 2"},
        {"more than the column holds is refused",
         {lang, QStringLiteral("Parkplatz 3")},
         {QStringLiteral("Geben Sie bitte als Lerntext höchstens 100 Zeichen ein.")},
         "Parkplatz 3"},
        {"cancel changes nothing", {}, {}, "Parkplatz 3"},
    };
    TOnlLernListDlg d;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        messages->clear();
        // The list is sorted by text and each accepted edit can move the row, so it is found by
        // its number and not by its position.
        ASSERT_TRUE(d.grid()->locate(QStringLiteral("NR"), QVariant::fromValue(qlonglong(1))));
        std::deque<QString> eingaben(f.eingaben.begin(), f.eingaben.end());
        QStringList angeboten;
        // t comes in with the text the box would show and goes out with what was typed. When the
        // script has run out, the hook returns false, which means cancel and also ends the
        // repeated asking.
        d.TextEingabe = [&](QString& t) {
            angeboten << t;
            if (eingaben.empty())
                return false;
            t = eingaben.front();
            eingaben.pop_front();
            return true;
        };
        d.BearbeitenClick();
        QStringList erwartet;
        for (const QString& m : f.meldungen)
            erwartet << m;
        EXPECT_EQ(messages->texts(), erwartet);
        EXPECT_EQ(text(QStringLiteral("SELECT LERNTEXT FROM ONLBLERN WHERE NR = 1")), QString::fromUtf8(f.gespeichert));
        // The box asks again with what was typed.
        if (f.eingaben.size() > 1) {
            EXPECT_EQ(angeboten.value(1), f.eingaben[0]);
        }
        // After the edit the current row is still the edited one, even though its new text may
        // have changed its place in the list.
        EXPECT_EQ(d.grid()->currentValue(QStringLiteral("NR")).toLongLong(), 1);
    }
}

// --- The assignment dialog, first page ----------------------------------------------------------------

TEST_F(OnlZuordnungTest, TypedAccountsAreCheckedAgainstTheirField)
{
    struct Fall
    {
        const char* eingabe;
        bool sachkonto;
        int knr; ///< -1: refused
        const char* meldung;
    };
    // A leading b adds 100000 and a leading e 200000 to the digits, and dots and blanks are
    // skipped: B.001.00 reads as 00100 and gives 100100, e 0100 gives 200100. The first field
    // takes residents, owners and income accounts, the second expense and creditor accounts, so
    // 4000 and 8000 each pass in one field and fail in the other.
    const Fall faelle[] = {
        {"b00100", false, 100100, ""},
        {"B.001.00", false, 100100, ""},
        {"e 0100", false, 200100, ""},
        {"8000", false, 8000, ""},
        {"4000", false, -1, "Kein Einnahme-Konto mit dieser Nummer gefunden!"},
        {"7777", false, -1, "Kein Einnahme-Konto mit dieser Nummer gefunden!"},
        {"xyz", false, -1, "Kein Einnahme-Konto mit dieser Nummer gefunden!"},
        {"4000", true, 4000, ""},
        {"70001", true, 70001, ""},
        {"8000", true, -1, "Kein Ausgabe-Konto mit dieser Nummer gefunden!"},
        {"b00100", true, -1, "Kein Ausgabe-Konto mit dieser Nummer gefunden!"},
    };
    auto d = dialog();
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.eingabe);
        // Preparing the page again clears the entries of the previous case.
        d->ZuordnenVorbereiten();
        messages->clear();
        tippen(f.sachkonto ? d->SachEdit : d->BEEdit, QString::fromUtf8(f.eingabe));
        f.sachkonto ? d->SachKontoVerlassen() : d->BEKontoVerlassen();
        EXPECT_EQ(messages->texts().join(u'/'), QString::fromUtf8(f.meldung));
        d->WeiterClick();
        // A refused account is not kept, so the next button finds no account and asks for one; the
        // window stays open.
        if (f.knr < 0) {
            EXPECT_TRUE(messages->saw(QStringLiteral("Geben Sie bitte eine Kontonummer ein.")));
            EXPECT_EQ(d->result(), int(QDialog::Rejected));
        } else {
            EXPECT_EQ(d->ergebnis().knr, f.knr);
            EXPECT_EQ(d->result(), int(QDialog::Accepted));
        }
        // The window is used again, and an Accepted left over from this case would hide a refusal
        // in the next.
        d->setResult(QDialog::Rejected);
    }
    // A valid account chooses its field.
    d->ZuordnenVorbereiten();
    tippen(d->BEEdit, QStringLiteral("b00100"));
    d->BEKontoVerlassen();
    EXPECT_TRUE(d->BERadio->isChecked());
}

TEST_F(OnlZuordnungTest, ATypedAccountIsTakenWhicheverControlTheFocusGoesTo)
{
    // As a user types: the account into its field, then Tab, which lands on the field's picker button.
    struct Fall
    {
        const char* eingabe;
        bool sachkonto;
        int knr; ///< -1: refused
        const char* meldung; ///< what "&Weiter" says then
    };
    const Fall faelle[] = {
        {"B.001.00", false, 100100, ""},
        {"4000", true, 4000, ""},
        {"4000", false, -1, "Kein Einnahme-Konto mit dieser Nummer gefunden!"},
    };
    auto d = dialog();
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.eingabe);
        d->ZuordnenVorbereiten();
        d->show();
        // Keyboard focus needs an active window, and the checks below depend on hasFocus.
        QApplication::setActiveWindow(d.get());
        messages->clear();
        QLineEdit* feld = f.sachkonto ? d->SachEdit : d->BEEdit;
        feld->setFocus();
        QTest::keyClicks(feld, QString::fromUtf8(f.eingabe));
        // Tab goes to the picker button beside the field. An accepted account moves the focus on
        // to the next button, a refused one leaves it on the picker, so the user can choose from
        // the list without first closing a message.
        QTest::keyClick(feld, Qt::Key_Tab);
        // On the way to the picker nothing is said: a typed account is taken (and "&Weiter" is next),
        // one that does not convert leaves the focus on the picker.
        EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u'/').toStdString();
        // The name label is filled only when the account was accepted, which shows that the entry
        // was converted on leaving the field and not later by the button.
        EXPECT_EQ((f.sachkonto ? d->SachNameLabel : d->BENameLabel)->text().isEmpty(), f.knr < 0);
        EXPECT_TRUE((f.knr < 0 ? (f.sachkonto ? d->SachKBtn : d->BEKBtn) : d->WeiterBtn)->hasFocus());
        d->WeiterClick();
        // The message held back on leaving the field comes now, and it is the only one: the
        // refused account is named, without the general request for a number.
        EXPECT_EQ(messages->texts().join(u'/'), QString::fromUtf8(f.meldung));
        EXPECT_EQ(d->result(), int(f.knr < 0 ? QDialog::Rejected : QDialog::Accepted));
        if (f.knr >= 0) {
            EXPECT_EQ(d->ergebnis().knr, f.knr);
        }
        d->setResult(QDialog::Rejected);
    }
}

TEST_F(OnlZuordnungTest, ResidentAccountOffersTheBankDataOfTheLine)
{
    auto d = dialog();
    // The first answer, 2, means the bank data window was closed without a decision, and the
    // assignment does not go on. The second, 6, takes the details over and lets it finish.
    bankAntworten = {2, 6};
    d->ZuordnenVorbereiten();
    tippen(d->BEEdit, QStringLiteral("B.001.00"));
    d->BEKontoVerlassen();
    d->WeiterClick(); // closed another way: the dialog stays
    EXPECT_EQ(d->result(), int(QDialog::Rejected));
    d->WeiterClick();
    EXPECT_EQ(angeboten, QStringList({"B 1 100100 10020030/4711", "B 1 100100 10020030/4711"}));
    EXPECT_EQ(d->result(), int(QDialog::Accepted));
    EXPECT_EQ(d->ergebnis().onr, 1);
    EXPECT_EQ(d->ergebnis().klasse, 60);
    // Once the bank details are stored with the resident there is no need to learn a text for this
    // payer, so none is offered.
    EXPECT_FALSE(d->ergebnis().lernAngebot);
}

TEST_F(OnlZuordnungTest, SupplierLinksAreProposedAndAdded)
{
    auto d = dialog();
    // One link fills the field.
    d->ZuordnenVorbereiten();
    ASSERT_EQ(d->KontaktCBox->count(), 1);
    EXPECT_EQ(d->KontaktCBox->itemText(0), QStringLiteral("Heizöl Meier, Heizöl, Musterstadt, Kto. 8001, BLZ 100 200 30"));
    // Ticking the box looks up the contact's linked accounts in this house. With a single link,
    // 4100, the field is filled without asking.
    d->ZuordnenCheck->setChecked(true);
    EXPECT_EQ(d->SachEdit->text(), QStringLiteral("4100"));
    EXPECT_EQ(d->SachNameLabel->text(), QStringLiteral("Heizöl"));
    EXPECT_TRUE(gewaehlteListe.isEmpty());
    d->WeiterClick(); // bank data declined; the link exists already
    EXPECT_EQ(angeboten, QStringList({"L 0 1 10020030/4711"}));
    EXPECT_EQ(d->ergebnis().knr, 4100);
    // Learning a text is offered here because the bank details were declined; further down, where
    // they are taken over, it is not.
    EXPECT_TRUE(d->ergebnis().lernAngebot);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM LIEFONRKNR")), 1);

    // Several links open the choice; a new account of the contact is linked with its creditor account.
    exec(QStringLiteral("INSERT INTO LIEFONRKNR (LNR, ONR, KNR, LIEFKNR) VALUES (1, 1, 4000, 70001)"));
    d->ZuordnenVorbereiten();
    d->ZuordnenCheck->setChecked(true);
    EXPECT_EQ(gewaehlteListe, QStringList({"1/4000", "1/4100"}));
    EXPECT_EQ(d->SachEdit->text(), QStringLiteral("4000"));
    // The link that led to the choice is removed while 4000 stays in the field. The next click
    // therefore has to create it anew, with the contact's creditor account 70001.
    exec(QStringLiteral("DELETE FROM LIEFONRKNR WHERE KNR = 4000"));
    bankAntworten = {6};
    d->WeiterClick();
    EXPECT_EQ(column(QStringLiteral("SELECT KNR || ':' || LIEFKNR FROM LIEFONRKNR ORDER BY KNR")),
              QStringList({"4000:70001", "4100:70001"}));
    EXPECT_FALSE(d->ergebnis().lernAngebot);

    // A creditor account: house 0, the bank data offered for its contact, no learning.
    angeboten.clear();
    umsatz.KundeKonto.clear();
    // The dialog got the line when it was made, so the changed one has to be assigned again before
    // the page is prepared.
    d->Umsatz = umsatz;
    d->ZuordnenVorbereiten();
    tippen(d->SachEdit, QStringLiteral("70001"));
    d->SachKontoVerlassen();
    // A creditor account already stands for one contact, so the group for choosing a contact is
    // hidden.
    EXPECT_FALSE(d->KontaktGroup->isVisibleTo(d.get()));
    d->WeiterClick();
    // The offer is made even though the line carries no account number; the part after the slash
    // stays empty.
    EXPECT_EQ(angeboten, QStringList({"L 0 1 10020030/"}));
    EXPECT_EQ(d->ergebnis().onr, 0);
    EXPECT_EQ(d->ergebnis().klasse, 71);
    EXPECT_FALSE(d->ergebnis().lernAngebot);
}

TEST_F(OnlZuordnungTest, NewContactIsMadeFromTheLineAndLinked)
{
    auto d = dialog();
    // This part stops before any contact window is needed. The dialog made further down has its
    // own hook again and opens the real one.
    d->KontaktBearbeiten = nullptr;
    d->ZuordnenVorbereiten();
    d->ZuordnenCheck->setChecked(false);
    d->NeuAnlegenClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Geben Sie bitte zuerst die Kontonummer ein")));

    // The real contact dialog, prefilled and with bank code and account locked. The fixture's contact
    // was written with its number given, past the generator.
    (void)num(QStringLiteral("SELECT GEN_ID(LIEFERAN_KNR_GEN, 10) FROM RDB$DATABASE"));
    d = dialog();
    d->ZuordnenVorbereiten();
    tippen(d->SachEdit, QStringLiteral("4000"));
    d->SachKontoVerlassen();
    d->ZuordnenCheck->setChecked(true);
    QString blz, konto, name, inhaber, bank;
    bool gesperrt = false;
    ModalDriver driver;
    // The step has to be registered before NeuAnlegenClick, because that call does not return
    // until the contact window has closed. The fields are copied out here and compared later, when
    // the window is gone.
    driver.then<TLiefEdDlg>([&](TLiefEdDlg& l) {
        blz = l.edit(QStringLiteral("BLZ"))->text();
        konto = l.edit(QStringLiteral("KONTO"))->text();
        name = l.edit(QStringLiteral("NAME"))->text();
        inhaber = l.edit(QStringLiteral("KONTOINH"))->text();
        bank = l.edit(QStringLiteral("BANK"))->text();
        // Bank code and account come from the statement line and must stay as they are, otherwise
        // later lines of this payer would not match the new contact.
        gesperrt = l.edit(QStringLiteral("BLZ"))->isReadOnly() && l.edit(QStringLiteral("KONTO"))->isReadOnly();
        QComboBox* kategorie = l.combo(QStringLiteral("BRANCHE"));
        kategorie->addItem(QStringLiteral("Mieter"));
        kategorie->setCurrentIndex(kategorie->count() - 1);
        l.SpeichernClick();
    });
    d->NeuAnlegenClick();
    // Zero pending steps prove that the contact window really opened; without this check the
    // copied fields would just be empty.
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(driver.unexpected().isEmpty());
    EXPECT_EQ(QStringList({blz, konto, name, inhaber, bank}),
              QStringList({"100 200 30", "4711", "Max Mustermann", "Max Mustermann", "Testbank Nord"}));
    EXPECT_TRUE(gesperrt);
    EXPECT_EQ(text(QStringLiteral("SELECT NAME || '|' || BLZ || '|' || KONTO || '|' || KONTOINH FROM LIEFERAN WHERE KNR <> 1")),
              QStringLiteral("Max Mustermann|100 200 30|4711|Max Mustermann"));
    // The join compares the creditor account in the link with the one in the new contact's own
    // row, and the account 4000 typed before must be the linked one.
    EXPECT_EQ(text(QStringLiteral("SELECT L.KNR || ':' || L.LIEFKNR FROM LIEFONRKNR L JOIN LIEFERAN F ON F.KNR = L.LNR "
                                  "WHERE L.LNR <> 1 AND L.LIEFKNR = F.LIEFKNR AND L.ONR = 1")),
              QStringLiteral("4000:") + text(QStringLiteral("SELECT LIEFKNR FROM LIEFERAN WHERE KNR <> 1")));
    EXPECT_TRUE(messages->saw(QStringLiteral("wurde neu angelegt. Zukünftige Umsätze können automatisch zugeordnet werden.")));
    EXPECT_EQ(d->KontaktCBox->currentText().left(16), QStringLiteral("Max Mustermann, "));
    // Created here: no bank data offered, no learning, no second link.
    d->WeiterClick();
    EXPECT_TRUE(angeboten.isEmpty());
    EXPECT_FALSE(d->ergebnis().lernAngebot);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM LIEFONRKNR WHERE LNR <> 1")), 1);
}

TEST_F(OnlZuordnungTest, ReserveAccountsOfAnAssociationHouse)
{
    auto d = dialog();
    d->ZuordnenVorbereiten();
    EXPECT_FALSE(d->RueckRadio->isEnabled());
    EXPECT_TRUE(d->SachRadio->isChecked());

    // With BSONST = 1 the reserve choice is enabled, but only when the page is prepared again.
    // There are no reserve accounts yet, so the choice ends in a message.
    exec(QStringLiteral("UPDATE OBJEKTE SET BSONST = 1 WHERE ONR = 1"));
    d->ZuordnenVorbereiten();
    d->RueckRadio->setChecked(true);
    d->WeiterClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Rücklage kann nicht gebucht werden.")));

    exec(QStringLiteral("INSERT INTO RUECKBKT (NR, ONR, KNR, BEZ, BEZ2, KONTO, BLZ) VALUES (7, 1, 1810, 'Festgeld', 'Bank', "
                        "'5555', '10020030')"));
    // The second account has no bank code, and its entry leaves that part out instead of showing
    // an empty one.
    exec(QStringLiteral("INSERT INTO RUECKBKT (NR, ONR, KNR, BEZ, BEZ2, KONTO) VALUES (8, 1, 1811, 'Girokonto', 'Rücklage', "
                        "'7777')"));
    d->ZuordnenVorbereiten();
    ASSERT_EQ(d->RueckCBox->count(), 2);
    EXPECT_EQ(d->RueckCBox->itemText(0), QStringLiteral("01810  Festgeld Bank (Konto-Nr. 5555 BLZ 10020030)"));
    EXPECT_EQ(d->RueckCBox->itemText(1), QStringLiteral("01811  Girokonto Rücklage (Konto-Nr. 7777)"));
    d->RueckRadio->setChecked(true);
    messages->clear();
    // No entry is chosen in advance, so the first click must ask for one and not take the first in
    // the list.
    d->WeiterClick();
    EXPECT_EQ(messages->texts(), QStringList({"Bitte wählen Sie ein Konto aus."}));
    d->RueckCBox->setCurrentIndex(1);
    d->WeiterClick();
    EXPECT_EQ(d->result(), int(QDialog::Accepted));
    EXPECT_EQ(d->ergebnis().knr, 1811);
    // rueckBkt is the NR of the chosen RUECKBKT row, 8, while knr is its account, 1811. Both are
    // needed to tell apart the bank account and the account it is booked on.
    EXPECT_EQ(d->ergebnis().rueckBkt, 8);
    EXPECT_EQ(d->ergebnis().klasse, num(QStringLiteral("SELECT KKLASSE FROM KONTEN WHERE ONR = 1 AND KNR = 1811")));
}

// --- The learn page -------------------------------------------------------------------------------------

TEST_F(OnlZuordnungTest, LearnPageStoresTheMarkedText)
{
    auto d = dialog();
    d->LernenVorbereiten(1, 8000);
    EXPECT_EQ(d->seite(), int(TOnlBONRKNRZuDlg::SeiteLernen));
    // The pages share one button, whose caption changes with the page.
    EXPECT_EQ(d->WeiterBtn->text(), QStringLiteral("&Lernen"));
    EXPECT_TRUE(d->NameCheck->isEnabled());
    // Marking with the mouse copies the selection into the field.
    QTextCursor c = d->ZweckMemo->textCursor();
    c.setPosition(0);
    // Positions 0 to 10 cover "Miete März", exactly ten characters with the blank. The anchor
    // stays at 0, so the second call extends the selection instead of moving the cursor.
    c.setPosition(10, QTextCursor::KeepAnchor);
    d->ZweckMemo->setTextCursor(c);
    d->ZweckAuswahlUebernehmen();
    EXPECT_EQ(d->LernEdit->text(), QStringLiteral("Miete März"));

    // Four characters are one too few; nothing is stored and the window stays open.
    d->LernEdit->setText(QStringLiteral("Miet"));
    d->LernenClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("(mindestens 5 Zeichen)")));
    EXPECT_EQ(d->result(), int(QDialog::Rejected));

    // 150 characters are cut to the first 100 without a message, unlike the list's edit box, which
    // refuses a text that is too long.
    const QString lang = QString(150, u'a');
    d->LernEdit->setText(lang);
    d->LernenClick();
    EXPECT_EQ(d->result(), int(QDialog::Accepted));
    EXPECT_EQ(column(QStringLiteral("SELECT ONR || '/' || KNR || ':' || LERNTEXT FROM ONLBLERN")),
              QStringList({QStringLiteral("1/8000:") + lang.left(100)}));
    // The search run's own list gets the cut text as well, so it matches the table without being
    // loaded again.
    ASSERT_EQ(lauf.Lerntexte().size(), 1);
    EXPECT_EQ(lauf.Lerntexte().first().text, lang.left(100));

    // With the payer's name.
    d->LernenVorbereiten(1, 8000);
    d->LernEdit->setText(QStringLiteral("Stellplatz"));
    d->NameCheck->setChecked(true);
    d->LernenClick();
    // The payer's name is stored in the same column, after the text and two bars.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ONLBLERN WHERE LERNTEXT = 'Stellplatz||Max Mustermann'")), 1);
}

TEST_F(OnlZuordnungTest, LearnPageAsksBeforeMovingAStoredText)
{
    exec(QStringLiteral("INSERT INTO ONLBLERN (NR, ONR, KNR, LERNTEXT) VALUES (40, 1, 8000, 'Parkplatz Nord')"));
    auto d = dialog();
    // The same account: nothing is written and the dialog closes.
    d->LernenVorbereiten(1, 8000);
    d->LernEdit->setText(QStringLiteral("Parkplatz Nord"));
    d->LernenClick();
    EXPECT_EQ(d->result(), int(QDialog::Accepted));
    EXPECT_TRUE(messages->texts().isEmpty());
    // The list of the search run stays empty because it was never loaded here and nothing new was
    // stored.
    EXPECT_TRUE(lauf.Lerntexte().isEmpty());

    // Another account, answered No: the dialog stays, the row is unchanged.
    d->setResult(QDialog::Rejected);
    d->LernenVorbereiten(2, 4000);
    d->LernEdit->setText(QStringLiteral("Parkplatz Nord"));
    // No answer is queued, so the question counts as No. It names the old and the new place, house
    // 1 with 8000 and house 2 with 4000.
    d->LernenClick();
    EXPECT_EQ(messages->texts(),
              QStringList({"Der Lerntext \"Parkplatz Nord\" wurde bereits dem Haus 1, Konto 8000 zugeordnet.\n\n"
                           "Wollen Sie den Lerntext dem Haus 2, Konto 4000 zuordnen?"}));
    EXPECT_EQ(d->result(), int(QDialog::Rejected));
    EXPECT_EQ(text(QStringLiteral("SELECT ONR || '/' || KNR FROM ONLBLERN")), QStringLiteral("1/8000"));

    // Answered Yes: the row moves.
    messages->answer(mrYes);
    // The page is not prepared again; text and target are still those of the refused attempt.
    d->LernenClick();
    EXPECT_EQ(d->result(), int(QDialog::Accepted));
    // NR is still 40, so the existing row was changed and no second one with the same text was
    // added.
    EXPECT_EQ(column(QStringLiteral("SELECT NR || ':' || ONR || '/' || KNR FROM ONLBLERN")), QStringList({"40:2/4000"}));
    EXPECT_EQ(lauf.Lerntexte().size(), 1);
}

TEST_F(OnlZuordnungTest, PostingDialogsLernenReachesTheLearnPage)
{
    // The extension is set only while the posting dialog is being built and removed right after,
    // because it is global and would otherwise reach the posting dialogs of other tests.
    BuchenDlgErweitern() = [](TBuchenDlg& b) { OnlineLernenEinrichten(b); };
    TBuchenDlg buchen;
    BuchenDlgErweitern() = nullptr;
    ASSERT_TRUE(bool(buchen.LernDialog));
    ASSERT_TRUE(bool(buchen.LernListe));
    int seite = -1;
    ModalDriver driver;
    // LernDialog runs the assignment window modally, so the entry and the click have to be
    // registered before the call. The page number shows that it opens directly on the learn page.
    driver.then<TOnlBONRKNRZuDlg>([&](TOnlBONRKNRZuDlg& d) {
        seite = d.seite();
        d.LernEdit->setText(QStringLiteral("Hausgeld Januar"));
        d.LernenClick();
    });
    EXPECT_TRUE(buchen.LernDialog(buchen, 1, 8000));
    EXPECT_EQ(seite, int(TOnlBONRKNRZuDlg::SeiteLernen));
    EXPECT_EQ(column(QStringLiteral("SELECT ONR || '/' || KNR || ':' || LERNTEXT FROM ONLBLERN")),
              QStringList({"1/8000:Hausgeld Januar"}));
    // The list window is expected to show the one text that was just learned.
    driver.then<TOnlLernListDlg>([](TOnlLernListDlg& l) {
        EXPECT_EQ(l.StatusLabel->text(), QStringLiteral(" Einträge: 1"));
        l.accept();
    });
    buchen.LernListe(buchen);
    EXPECT_EQ(driver.pending(), 0);
}

// --- Candidates and batches ------------------------------------------------------------------------------

TEST_F(OnlZuordnungTest, CandidatesOfOnePayer)
{
    // Two residents with the line's bank details in houses 1 and 2.
    exec(QStringLiteral("UPDATE BEWOHNER SET BBLZ = '10020030', BKONTO = '4711' WHERE KNR = 100100"));
    mainConn().commitRetaining();
    // The search run finds payers through bank details it has loaded, so it has to load them again
    // after each change to the tables.
    lauf.LoadBankverbindungen(mainConn(), 1);
    auto d = dialog();
    ASSERT_TRUE(d->PrepareMehrere());
    QStringList kandidaten = d->ergebnis().kandidaten;
    // The order of the candidates is not part of what is checked, so they are sorted first.
    kandidaten.sort();
    EXPECT_EQ(kandidaten, QStringList({"1/100100", "2/100100"}));
    EXPECT_FALSE(d->ergebnis().alleEigentuemer);
    EXPECT_TRUE(d->KandidatRadio->isChecked());
    EXPECT_FALSE(d->LieferantGroup->isVisibleTo(d.get()));
    // Column 0 holds the house. The row is looked up by it because both candidates have the same
    // account number.
    for (int r = 0; r < d->KandidatenGrid->rowCount(); ++r)
        if (d->KandidatenGrid->item(r, 0)->text() == QStringLiteral("1"))
            d->KandidatenGrid->selectRow(r);
    d->MehrereWeiterClick();
    EXPECT_EQ(d->result(), int(QDialog::Accepted));
    EXPECT_EQ(d->ergebnis().onr, 1);
    EXPECT_EQ(d->ergebnis().knr, 100100);

    // Owners only; a contact with the same details: both parts, the contact chosen.
    exec(QStringLiteral("UPDATE BEWOHNER SET BBLZ = NULL, BKONTO = NULL"));
    // Address 60 belongs to owner 200100 of house 1, so that is the only candidate left and
    // alleEigentuemer becomes true.
    exec(QStringLiteral("UPDATE EIGADR SET EBLZ = '10020030', EKONTO = '4711' WHERE EIGNR = 60"));
    exec(QStringLiteral("UPDATE LIEFERAN SET BLZ = '10020030', KONTO = '4711' WHERE KNR = 1"));
    mainConn().commitRetaining();
    lauf.LoadBankverbindungen(mainConn(), 1);
    d->setResult(QDialog::Rejected);
    ASSERT_TRUE(d->PrepareMehrere());
    EXPECT_EQ(d->ergebnis().kandidaten, QStringList({"1/200100"}));
    EXPECT_TRUE(d->ergebnis().alleEigentuemer);
    EXPECT_TRUE(d->LieferantRadio->isChecked());
    EXPECT_EQ(d->KandidatenGrid->maximumHeight(), 89);
    // The account already linked to the contact is proposed.
    EXPECT_EQ(d->MKontoCBox->currentText(), QStringLiteral("4100"));
    EXPECT_EQ(d->MKontoNameLabel->text(), QStringLiteral("Heizöl"));
    // "&K" adds an expense account, which becomes a link of the contact.
    EXPECT_TRUE(textsFit(d.get(), QStringLiteral("onl_bonrknr_zu_seite3")));
    // The picker hook hands out this account. It is added to the choice and selected, and the next
    // click stores it as a second link of contact 1 with the same creditor account.
    gepickt = KontoDaten{4000, QStringLiteral("4000"), QStringLiteral("Hausmeister"), 1};
    d->MehrereKontoHinzu();
    d->MehrereWeiterClick();
    EXPECT_EQ(d->ergebnis().knr, 4000);
    EXPECT_EQ(d->ergebnis().klasse, 71);
    EXPECT_EQ(column(QStringLiteral("SELECT KNR || ':' || LIEFKNR FROM LIEFONRKNR ORDER BY KNR")),
              QStringList({"4000:70001", "4100:70001"}));

    // Nothing found.
    exec(QStringLiteral("UPDATE EIGADR SET EBLZ = NULL, EKONTO = NULL"));
    exec(QStringLiteral("UPDATE LIEFERAN SET BLZ = NULL, KONTO = NULL"));
    mainConn().commitRetaining();
    lauf.LoadBankverbindungen(mainConn(), 1);
    // With no match at all the page reports false, so the caller can leave it out.
    EXPECT_FALSE(d->PrepareMehrere());
}

TEST_F(OnlZuordnungTest, BatchesPageWithALettingCollector)
{
    // Of the three collectors one fits the line of 640.00: 640.01 is a cent off and still listed,
    // 640.02 is not, and the one with ART 9 is left out despite its exact amount. In SEVMIETEN
    // batch 950 fits as the sum of two rows, 320 + 320 = 640, while 951 has the right amount but
    // STATUS 1.
    for (const char* sql : {
             "INSERT INTO UEBDTA (NR, GKONTO, TEXT, BETRAG, LBNR, ART) VALUES (1, 1, 'Sammler März', 640.01, 900, 3)",
             "INSERT INTO UEBDTA (NR, GKONTO, TEXT, BETRAG, LBNR, ART) VALUES (2, 1, 'Einzeln', 640, 900, 9)",
             "INSERT INTO UEBDTA (NR, GKONTO, TEXT, BETRAG, LBNR, ART) VALUES (3, 1, 'Zu hoch', 640.02, 901, 3)",
             "INSERT INTO EIGADR (EIGNR, ENAME) VALUES (50, 'Vermieter')",
             "INSERT INTO SEVERTRAG (ONR, SEVKNR, EIGNR) VALUES (1, 300001, 50)",
             "INSERT INTO SEVMIETEN (BNR, ONR, SEVKNR, KNR, DATUM, BETRAG, STATUS, SEVBANKNR, LBNR) "
             "VALUES (1, 1, 300001, 1, '2024-02-03', 320, 2, 1, 950)",
             "INSERT INTO SEVMIETEN (BNR, ONR, SEVKNR, KNR, DATUM, BETRAG, STATUS, SEVBANKNR, LBNR) "
             "VALUES (2, 1, 300001, 1, '2024-02-01', 320, 2, 1, 950)",
             "INSERT INTO SEVMIETEN (BNR, ONR, SEVKNR, KNR, DATUM, BETRAG, STATUS, SEVBANKNR, LBNR) "
             "VALUES (3, 1, 300001, 1, '2024-02-01', 640, 1, 1, 951)",
         })
        exec(QString::fromUtf8(sql));
    auto d = dialog();
    d->SammlerVorbereiten();
    EXPECT_EQ(d->WeiterBtn->text(), QStringLiteral("A&uswahl"));
    ASSERT_EQ(d->SammlerGrid->rowCount(), 1);
    EXPECT_EQ(d->SammlerGrid->item(0, 1)->text(), QStringLiteral("640,01"));
    ASSERT_EQ(d->SevGrid->rowCount(), 1);
    // The two rows of batch 950 appear as one line with the earlier of their dates, although the
    // later one was inserted first.
    EXPECT_EQ(d->SevGrid->item(0, 0)->text(), QStringLiteral("01.02.2024"));
    EXPECT_TRUE(textsFit(d.get(), QStringLiteral("onl_bonrknr_zu_seite4")));
    // The check box decides which grid the choice is taken from: ticked gives the letting batch
    // 950, not ticked the collector 900.
    d->SevCheck->setChecked(true);
    d->SammlerAuswahlClick();
    EXPECT_EQ(d->ergebnis().lbnr, 950);
    d->setResult(QDialog::Rejected);
    d->SevCheck->setChecked(false);
    d->SammlerAuswahlClick();
    EXPECT_EQ(d->ergebnis().lbnr, 900);

    exec(QStringLiteral("DELETE FROM UEBDTA"));
    // Preparing the page again also resets the number chosen before, so an empty list ends with -1
    // and not with the old 900.
    d->SammlerVorbereiten();
    d->SammlerAuswahlClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.")));
    EXPECT_EQ(d->ergebnis().lbnr, -1);
}

TEST_F(OnlZuordnungTest, FirstAndLearnPagesFitTheScreen)
{
    // Pages 3 and 4 are measured in the tests above, where their grids hold rows; these two need
    // no further data.
    auto d = dialog();
    d->ZuordnenVorbereiten();
    EXPECT_TRUE(textsFit(d.get(), QStringLiteral("onl_bonrknr_zu_seite1")));
    d->LernenVorbereiten(1, 8000);
    EXPECT_TRUE(textsFit(d.get(), QStringLiteral("onl_bonrknr_zu_seite2")));
}

} // namespace
} // namespace kovaro::test
