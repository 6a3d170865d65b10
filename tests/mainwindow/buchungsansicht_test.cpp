/*
 * Checks the posting view on three levels: the functions that turn toolbar choices into
 * parameters, popup captions and account jumps, then the list widget on real books, then the
 * bookkeeping page that hosts the list. The first group gets its date, reader and row as arguments
 * and so needs no database. The list tests swap the widget's clock and callbacks for their own and
 * collect the jumps and collector calls in vectors. The widgets also work through globals such as
 * BuchNurAktHaus, BuchAnsicht and Vars, so the fixture sets a starting state before each test.
 * Tests whose deletions are committed use a derived fixture that empties the tables afterwards.
 */
#include "bookkeeping/books_fixture.h"

#include "bookkeeping/buchen_formular.h"
#include "foundation/haus_auswahl.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "mainwindow/buchungsansicht_parameter.h"
#include "mainwindow/ui/buchhaltung_form.h"
#include "mainwindow/ui/buchungs_liste.h"
#include "mainwindow/ui/buchungsansicht_seite.h"

#include <QAction>
#include <QComboBox>
#include <QToolButton>

namespace kovaro::test {

using namespace buchungsansicht;

namespace {

// Fields that are not passed keep their defaults. Ordinary postings pass an empty lbnr, the
// collector rows below pass a number.
Zeile zeile(int bnr, std::optional<int> lbnr, const QString& soll, const QString& haben, const QString& bemerkung = {})
{
    Zeile z;
    z.bnr = bnr;
    z.lbnr = lbnr;
    z.ksollStr = soll;
    z.khabenStr = haben;
    z.bemerkung = bemerkung;
    return z;
}

// Only slot 0 differs from the empty array, so b[0] alone tells a test which read the numbers came
// from.
std::array<int, 20> nummern(int first)
{
    std::array<int, 20> b = Parameter::leer();
    b[0] = first;
    return b;
}

} // namespace

// --- Parameters and texts (no database) ---------------------------------------------------------------

TEST(BuchungsansichtParameter, PeriodsScopeAndPostingNumbers)
{
    const QDate heute(2024, 3, 15);
    std::vector<int> sections;
    // The result encodes the section: section 0 gives 1, section 7 gives 71. Recording the calls
    // also shows when no read takes place.
    const Letzte20Leser leser = [&](int section) {
        sections.push_back(section);
        return nummern(section * 10 + 1);
    };

    // The last 20 postings of all houses: section "0", today, the numbers read.
    Parameter p = Berechnen({1, 0, false}, 7, heute, Parameter{}, leser);
    // The three values in the braces are display mode, period index and "current house only". With
    // false in the third, house 7 is ignored and -1 stands for all houses.
    EXPECT_EQ(p.aktHaus, -1);
    EXPECT_EQ(p.abDatum, heute);
    EXPECT_EQ(p.letzt20, 0);
    EXPECT_EQ(p.anzeige, 1);
    EXPECT_EQ(p.b[0], 1);
    // Of the current house: its own section.
    p = Berechnen({0, 0, true}, 7, heute, p, leser);
    EXPECT_EQ(p.aktHaus, 7);
    EXPECT_EQ(p.b[0], 71);
    EXPECT_EQ(sections, (std::vector<int>{0, 7}));

    // 7 days, then 90: the start date moves back, the numbers stay, nothing more is read.
    p = Berechnen({2, 1, true}, 7, heute, p, leser);
    // Period index 1 means seven days: 15 March less 7 is 8 March.
    EXPECT_EQ(p.abDatum, QDate(2024, 3, 8));
    p = Berechnen({2, 4, true}, 7, heute, p, leser);
    // Period index 4 means 90 days. 2024 is a leap year, so 15 days lead back to 29 February, 44
    // to 31 January, 75 to 31 December and 90 to 16 December.
    EXPECT_EQ(p.abDatum, QDate(2023, 12, 16));
    EXPECT_EQ(p.letzt20, 4);
    // The numbers survive because the previous parameters are passed in and carried over. Without
    // that, b[0] would lose its 71.
    EXPECT_EQ(p.b[0], 71);
    EXPECT_EQ(sections.size(), 2u);

    // Mode 0 names the columns account and contra account, modes 1 and 2 name them by debit and
    // credit.
    EXPECT_EQ(KontoSpalten(0), std::make_pair(QStringLiteral("Konto"), QStringLiteral("B-Konto")));
    for (int anzeige : {1, 2})
        EXPECT_EQ(KontoSpalten(anzeige), std::make_pair(QStringLiteral("Konto (S)"), QStringLiteral("Konto (H)")));
}

TEST(BuchungsansichtParameter, PopupCaptionsFollowTheRow)
{
    struct Case
    {
        const char* name;
        Zeile zeile;
        const char* aendern;
        const char* offenePosten;
    };
    // The open-items caption names an account when one side is a resident (B.), an owner (E.) or a
    // posting flagged OP; otherwise it stays bare. The collector's remark ends in blanks, which
    // must not disturb its captions.
    const Case cases[] = {
        {"collector", zeile(1, 1, QStringLiteral("(Sammler)"), QStringLiteral("Giro"), QStringLiteral("SLE  ")), "Sammler anzeigen",
         "Offene Posten Übersicht"},
        {"resident debit", zeile(2, {}, QStringLiteral("B.001.00 Mustermann"), QStringLiteral("1200 Girokonto")),
         "Buchung ändern", "Offene Posten Übersicht:    B.001.00 Mustermann"},
        {"owner credit", zeile(3, {}, QStringLiteral("1200 Girokonto"), QStringLiteral("E.001.00 Huber")), "Buchung ändern",
         "Offene Posten Übersicht:    E.001.00 Huber"},
        {"open item flag", zeile(4, {}, QStringLiteral("4000 Hausmeister"), QStringLiteral("70001 Meier"), QStringLiteral("OP")),
         "Buchung ändern", "Offene Posten Übersicht:    70001 Meier"},
        {"ledger only", zeile(5, {}, QStringLiteral("4000 Hausmeister"), QStringLiteral("1200 Girokonto")), "Buchung ändern",
         "Offene Posten Übersicht"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PopupTexte t = PopupBeschriftung(c.zeile);
        EXPECT_EQ(t.aendern, QString::fromUtf8(c.aendern));
        // The expected text follows the row's own sammler(), so this also ties the delete caption
        // to the same test that the code offers to others.
        EXPECT_EQ(t.loeschen, c.zeile.sammler() ? QStringLiteral("Sammler löschen") : QStringLiteral("Buchung löschen"));
        EXPECT_EQ(t.offenePosten, QString::fromUtf8(c.offenePosten));
        // The two statement captions are fixed to the sides: debit is the account, credit the
        // contra account, whatever kind of row it is. The run of blanks is part of the text.
        EXPECT_EQ(t.konto, QStringLiteral("Kontoauszug Konto:            ") + c.zeile.ksollStr);
        EXPECT_EQ(t.gegenkonto, QStringLiteral("Kontoauszug Gegenkonto:  ") + c.zeile.khabenStr);
    }
}

// The tag says which jump was asked for: 1 the debit side, 2 the credit side, 3 the open items, 4
// the payment overview or statement. The result holds the collector flag, the command and the
// account.
TEST(BuchungsansichtParameter, AccountJumps)
{
    struct Case
    {
        const char* name;
        int tag;
        Zeile zeile;
        BuchungSeiten seiten;
        Sprung erwartet;
    };
    const Zeile bankZuBewohner = zeile(1, {}, QStringLiteral("1200 Girokonto"), QStringLiteral("B.001.00 Mustermann"));
    // The first two values are the debit and credit accounts, the last two the bank on each side,
    // with 0 for none. Here bank 1 is on the debit side.
    const BuchungSeiten bewohnerBank{1200, 100100, 20, 60, 1, 0};
    const Zeile kreditorZuBank = zeile(2, {}, QStringLiteral("70001 Meier"), QStringLiteral("1200 Girokonto"));
    const BuchungSeiten kreditorBank{70001, 1200, 71, 20, 0, 1};
    // The row text "Giro" carries no account number, and the sides put 4000 on debit and the bank
    // on credit. The jump then has to take the bank from the other side.
    const Zeile bankText = zeile(3, {}, QStringLiteral("Giro"), QStringLiteral("4000 Hausmeister"));
    const BuchungSeiten aufwandBank{4000, 1200, 1, 20, 0, 1};
    // Command 33 is the payment overview, 2 the statement, 30 the open items and 17 the bank
    // overview. A bank jump carries the bank's number, so account 1200 leads to 1 and not to 1200.
    const Case cases[] = {
        {"payment overview of the resident", 4, bankZuBewohner, bewohnerBank, {false, 33, 100100}},
        {"statement of the creditor", 4, kreditorZuBank, kreditorBank, {false, 2, 70001}},
        {"open items of the resident", 3, bankZuBewohner, bewohnerBank, {false, 30, 100100}},
        {"open items of nobody", 3, bankText, aufwandBank, {false, 30, -1}},
        {"debit bank account: bank overview", 1, bankZuBewohner, bewohnerBank, {false, 17, 1}},
        {"credit resident: statement", 2, bankZuBewohner, bewohnerBank, {false, 2, 100100}},
        {"debit text no account: bank of the other side", 1, bankText, aufwandBank, {false, 17, 1}},
        {"collector row: its viewer", 1, zeile(4, 4, QStringLiteral("(Sammler)"), QStringLiteral("Giro"), QStringLiteral("SLE")), {},
         {true, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 555 plays the account chosen before. It occurs in no row, so a result of 555 can only be
        // the fallback.
        const Sprung s = KontoSprung(c.tag, c.zeile, c.seiten, 555);
        EXPECT_EQ(s.sammlerZeigen, c.erwartet.sammlerZeigen);
        // A collector row opens its viewer instead of jumping, so its command and account have no
        // meaning here.
        if (!s.sammlerZeigen) {
            EXPECT_EQ(s.befehl, c.erwartet.befehl);
            EXPECT_EQ(s.knr, c.erwartet.knr);
        }
    }
    // Neither side a bank: the previous account stays.
    EXPECT_EQ(KontoSprung(1, zeile(5, {}, QStringLiteral("Kasse"), QStringLiteral("xyz")), {}, 555).knr, 555);
}

// --- The list on real books -----------------------------------------------------------------------------

class BuchungsListeTest : public BooksTest
{
protected:
    // The globals are set after the base fixture, so these values are the ones the test starts
    // with.
    void SetUp() override
    {
        BooksTest::SetUp();
        KlassikStil = false;
        Vars->Auswahl().Aendern({.objekt = 1});
        Vars->AnzObjekte = 2;
        BuchNurAktHaus = true;
    }
    void TearDown() override
    {
        BuchNurAktHaus = true;
        BooksTest::TearDown();
    }

    /// A list of all postings of the last seven days of the fixture's today.
    std::unique_ptr<TBuchungsListe> liste(bool nurAktHaus = true)
    {
        auto l = std::make_unique<TBuchungsListe>(true, QStringLiteral("TestGrid"));
        // Clock and callbacks are in place before the first load. The fixed date keeps the
        // seven-day window on the fixture's postings, whatever day the test runs.
        l->heute = [] { return kHeute; };
        l->aufrufe.ExecuteGotoCommand = [this] { gotos.emplace_back(Vars->GotoBefehl, Vars->GotoKNR); };
        l->aufrufe.SammlerZeigen = [this](int lbnr) { sammler.push_back(lbnr); };
        l->Neuladen({1, 1, nurAktHaus}, 1);
        return l;
    }
    // Has a side effect: the row stays current afterwards, and the deletion test relies on that.
    // The row must exist, since the current row is dereferenced.
    static int bnrAt(TBuchungsListe& l, int row)
    {
        l.grid()->setCurrentSourceRow(row);
        return l.aktuelleZeile()->bnr;
    }

    std::vector<std::pair<int, int>> gotos;
    std::vector<int> sammler;
};

TEST_F(BuchungsListeTest, PaymentOverviewOfAResidentAndStatementOfACreditor)
{
    const int bewohner = post(1, 1200, 20, 100100, 60, "50,00", 1, nullptr, 1, -1);
    const int kreditor = post(1, 70001, 71, 1200, 20, "80,00", 1, nullptr, -1, 1);
    auto l = liste();
    ASSERT_TRUE(l->grid()->locate(QStringLiteral("BNR"), QVariant(qlonglong(bewohner))));
    // The same tag gives two results: the resident's row leads to command 33, the creditor's to
    // command 2. The jump works on the current row, hence the locate before each call.
    l->KontoSprung(4);
    ASSERT_TRUE(l->grid()->locate(QStringLiteral("BNR"), QVariant(qlonglong(kreditor))));
    l->KontoSprung(4);
    EXPECT_EQ(gotos, (std::vector<std::pair<int, int>>{{33, 100100}, {2, 70001}}));

    // The popup names the resident for the open items.
    ASSERT_TRUE(l->grid()->locate(QStringLiteral("BNR"), QVariant(qlonglong(bewohner))));
    // The captions are set when the popup opens, so the texts are read only after this call.
    l->PopupOeffnet();
    EXPECT_TRUE(l->popupItem(5)->text().startsWith(QStringLiteral("Offene Posten Übersicht:    B")));
    EXPECT_EQ(l->popupItem(1)->text(), QStringLiteral("Buchung ändern"));
}

/// The deletion commits its unit of work: the test empties the database again.
class BuchungsListeLoeschenTest : public BuchungsListeTest
{
protected:
    void TearDown() override
    {
        // The rollback first drops whatever the test left open; the deletes and their commit then
        // remove what the test had committed.
        mainConn().rollback();
        for (const char* sql : {"DELETE FROM BUCHZAHL", "DELETE FROM SLEVBUCH", "DELETE FROM SPLITBUCH", "DELETE FROM BUCHUNG",
                                "DELETE FROM OBJEKTE WHERE ONR > 0", "DELETE FROM VERWALTER", "DELETE FROM LIEFERAN",
                                "DELETE FROM KONTEN", "DELETE FROM BANKEN"})
            exec(QString::fromLatin1(sql));
        mainConn().commit();
        BuchungsListeTest::TearDown();
    }
};

TEST_F(BuchungsListeLoeschenTest, DeletingMovesToThePostingThatFollowed)
{
    post(1, 4000, 1, 1200, 20, "10,00", 1, nullptr, -1, 1);
    const int second = post(1, 4000, 1, 1200, 20, "20,00", 1, nullptr, -1, 1);
    const int third = post(1, 4000, 1, 1200, 20, "30,00", 1, nullptr, -1, 1);
    auto l = liste();
    ASSERT_EQ(l->zeilen(), 3);
    // Newest first: the row after the newest is the second posting.
    ASSERT_EQ(bnrAt(*l, 0), third);
    // The answer is queued before the call, because the question is asked and answered inside
    // BuchungLoeschen.
    messages->answer(mrYes);
    l->BuchungLoeschen();
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE BNR = %1").arg(third)), 0);
    ASSERT_EQ(l->zeilen(), 2);
    EXPECT_EQ(l->aktuelleZeile()->bnr, second);
    EXPECT_BALANCES_RIGHT();

    // At the end of the list the row before it takes over.
    l->grid()->setCurrentSourceRow(1);
    // Row 1 is now the 10,00 posting, the oldest. With nothing after it, the 20,00 posting must
    // become current.
    const int last = l->aktuelleZeile()->bnr;
    messages->answer(mrYes);
    l->BuchungLoeschen();
    EXPECT_EQ(l->zeilen(), 1);
    EXPECT_NE(l->aktuelleZeile()->bnr, last);
    EXPECT_EQ(l->aktuelleZeile()->bnr, second);
}

TEST_F(BuchungsListeTest, EmptyViewRefusesToDeleteAndKeepsThePositionAcrossAReload)
{
    auto l = liste();
    EXPECT_EQ(l->zeilen(), 0);
    messages->clear();
    l->BuchungLoeschen();
    // Exactly one message means that the refusal came without a confirmation question.
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_EQ(messages->texts().first(), Vars->MsgKeinEintrag);

    const int a = post(1, 4000, 1, 1200, 20, "10,00", 1, nullptr, -1, 1);
    post(1, 4000, 1, 1200, 20, "20,00", 1, nullptr, -1, 1);
    l->Neuladen({1, 1, true}, 1);
    ASSERT_TRUE(l->grid()->locate(QStringLiteral("BNR"), QVariant(qlonglong(a))));
    // Newest first, posting a moves from row 1 to row 2 after this insert. Keeping the row index
    // would land on the 20,00 posting, so the position has to follow BNR.
    post(1, 4000, 1, 1200, 20, "30,00", 1, nullptr, -1, 1);
    l->Neuladen({1, 1, true}, 1);
    EXPECT_EQ(l->zeilen(), 3);
    EXPECT_EQ(l->aktuelleZeile()->bnr, a);
}

TEST_F(BuchungsListeTest, ChangeGoesThroughThePostingDialogAndCollectorsThroughTheirViewer)
{
    const int a = post(1, 4000, 1, 1200, 20, "10,00", 1, nullptr, -1, 1);
    auto l = liste();
    std::vector<int> edited;
    // Stands in for the dialog: it notes which posting was opened and returns the number of a new
    // one, on which the list must position itself. The old posting stays, hence two rows
    // afterwards.
    l->aufrufe.EditBuchung = [&](int bnr) {
        edited.push_back(bnr);
        return post(1, 4000, 1, 1200, 20, "11,00", 1, nullptr, -1, 1);
    };
    l->BuchungAendern();
    EXPECT_EQ(edited, std::vector<int>{a});
    EXPECT_EQ(l->zeilen(), 2);
    EXPECT_GT(l->aktuelleZeile()->bnr, a); // positioned on the changed posting
    EXPECT_TRUE(sammler.empty());
}

// --- The bookkeeping page -----------------------------------------------------------------------------

TEST_F(BuchungsListeTest, BookkeepingPageReloadsOnAHouseChangeOnlyForTheCurrentHouse)
{
    post(1, 4000, 1, 1200, 20, "10,00", 1, nullptr, -1, 1);
    post(2, 4000, 1, 1200, 20, "20,00", 1, nullptr, -1, 1);
    IniFile ini = kovaIni();
    // Stored choices that the page must take over: period index 3 becomes 30 days, EinfBuch 1 the
    // display mode, and EinHaus false gives house -1.
    ini.WriteInteger(QStringLiteral("MainBuchansicht"), QStringLiteral("LetztTage"), 3);
    ini.WriteInteger(QStringLiteral("MainBuchansicht"), QStringLiteral("EinfBuch"), 1);
    ini.WriteBool(QStringLiteral("MainBuchansicht"), QStringLiteral("EinHaus"), false);
    std::vector<int> gewaehlt;
    {
        TBuchhaltungForm page;
        page.liste()->heute = [] { return kHeute; };
        page.HausGewaehlt = [&](int onr) { gewaehlt.push_back(onr); };
        page.FillHausList();
        ASSERT_EQ(page.HausCBox()->count(), 2);
        // Filling the house list alone must not load any postings; that waits for ShowPage.
        EXPECT_FALSE(page.loaded());
        page.ShowPage();
        EXPECT_TRUE(page.loaded());
        EXPECT_EQ(page.liste()->parameter().abDatum, kHeute.addDays(-30));
        EXPECT_EQ(page.liste()->parameter().aktHaus, -1);
        EXPECT_EQ(BuchAnsicht, 1);
        EXPECT_EQ(page.liste()->zeilen(), 2);

        // All houses: a new house does not reload (the new posting stays unseen).
        post(2, 4000, 1, 1200, 20, "30,00", 1, nullptr, -1, 1);
        page.HausCBox()->setCurrentIndex(1);
        EXPECT_EQ(Vars->AktObjekt, 2);
        // Three postings exist by now, so two rows prove that the list was not reloaded.
        EXPECT_EQ(page.liste()->zeilen(), 2);
        // The current house: the list follows the house.
        page.leiste()->AktHausSpeedButton->click();
        EXPECT_EQ(page.liste()->zeilen(), 2); // house 2's two postings
        // House 1 has a single posting, so the drop from two rows to one shows both the reload and
        // the filter.
        page.HausCBox()->setCurrentIndex(0);
        EXPECT_EQ(page.liste()->parameter().aktHaus, 1);
        EXPECT_EQ(page.liste()->zeilen(), 1);
        page.leiste()->BuchAnsichtComboBox->setCurrentIndex(0);
        EXPECT_EQ(BuchAnsicht, 0);
        EXPECT_EQ(page.liste()->grid()->model()->headerData(page.liste()->grid()->columnIndex(QStringLiteral("KHABENSTR")),
                                                            Qt::Horizontal),
                  QStringLiteral("B-Konto"));
    }
    // The callback runs for both house changes, with and without the house filter, but not while
    // the list is filled or the button clicked.
    EXPECT_EQ(gewaehlt, (std::vector<int>{2, 1}));
    // Destroying the page stores its choice.
    const IniFile after = kovaIni();
    // Both values differ from those written at the start and from the defaults given here, so an
    // unwritten or missing entry fails.
    EXPECT_EQ(after.ReadInteger(QStringLiteral("MainBuchansicht"), QStringLiteral("EinfBuch"), -1), 0);
    EXPECT_TRUE(after.ReadBool(QStringLiteral("MainBuchansicht"), QStringLiteral("EinHaus"), false));
}

TEST_F(BuchungsListeTest, WithoutAnyHouseTheSelectorDoesNothing)
{
    TBuchhaltungForm page;
    page.FillHausList();
    page.ShowPage();
    // Set to zero only after the list is filled, so that there is still an entry to select and the
    // change really fires.
    Vars->AnzObjekte = 0;
    int calls = 0;
    page.HausGewaehlt = [&](int) { ++calls; };
    page.HausCBox()->setCurrentIndex(1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Vars->AktObjekt, 1);
}

} // namespace kovaro::test
