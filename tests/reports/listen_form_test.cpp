// The lists page in both hostings over a small book: houses of each kind, a bank list longer than
// the old 512 entries, residents, owners and postings. Every link of the three groups is walked and
// its page, grid view, panels and ribbon items are checked against the set-up table.
#include "reports_fixture.h"

#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/help.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/look.h"
#include "mainwindow/ui/listen_connections.h"
#include "mainwindow/ui/main_form.h"
#include "foundation/ui/ribbon_bar.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "reports/bericht_kopf.h"
#include "reports/listen_katalog.h"
#include "reports/ui/listen_form.h"
#include "reports/ui/listen_widgets.h"
#include "reports/ui/zeitraum_dlg.h"
#include "support/layout_check.h"
#include "support/sql_helpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <iostream>

namespace kovaro::reports::test {
namespace {

using kovaro::test::execSql;

/// What the set-up table asks, against what the page shows.
void pruefeSetup(const TListenForm& page, int gruppe, int index)
{
    // Failures below are tagged with group and list, since the same checks run for every link in a
    // walk and the line number alone would not tell which one broke.
    SCOPED_TRACE(testing::Message() << "group " << gruppe << " list " << index);
    // The expected row is looked up from the state the page has now, so call this only after the
    // switch to the list is complete. The house kind, the class text and the choice in
    // einzelBewEig all feed the lookup; only combo index 1 counts as the single owner.
    ListenSetupKontext k;
    k.hausArt = page.HausArt;
    k.klasse = page.items().klassen->currentText();
    k.einzelEigentuemer = page.einzelBewEig()->currentIndex() == 1;
    const ListenSetup s = ListenSetupFuer(gruppe, index, k);
    EXPECT_EQ(page.Gruppe, gruppe);
    EXPECT_EQ(page.ListIndex, index);
    EXPECT_EQ(page.notebook()->currentIndex(), s.seite);
    EXPECT_EQ(page.gridView(), s.gridView);
    EXPECT_EQ(page.hilfe(), s.hilfe);
    EXPECT_EQ(page.listenName()->text(), ListenLinks(gruppe)[index].caption);
    // isHidden() reads the widget's own flag, while isVisible() would also be false whenever a
    // parent is not shown. That lets these checks work on a page that never came up on the screen.
    EXPECT_EQ(page.panelBuchung()->isHidden(), !s.buchungsPanel);
    EXPECT_EQ(page.panelOptionenTop()->isHidden(), !s.optionenTop);
    EXPECT_EQ(page.negZeitraum()->isHidden(), !s.negZeitraum);
    // The journals hide their sums for "Alle Kontenklassen" as well.
    if (!(gruppe == 0 && (index == 2 || index == 3))) {
        EXPECT_EQ(page.notebookSaldo()->isHidden(), s.saldoSeite < 0);
    }
    // A negative saldoSeite means that the list has no sums page. The notebook's index then says
    // nothing and is not compared.
    if (s.saldoSeite >= 0) {
        EXPECT_EQ(page.notebookSaldo()->currentIndex(), s.saldoSeite);
    }
    EXPECT_EQ(page.notebookOptionen()->isHidden(), s.optionenSeite < 0);
    if (s.optionenSeite >= 0) {
        EXPECT_EQ(page.notebookOptionen()->currentIndex(), s.optionenSeite);
    }
    EXPECT_EQ(page.einAuszug()->isHidden(), !s.einAuszug);

    const ListenBedienelemente& it = page.items();
    // The hosting may wrap an item in another widget, and then it is the wrapper that gets hidden.
    // behaelter maps the item to that widget; where it is not set, the item itself is asked.
    auto hidden = [&it](QWidget* w) { return (it.behaelter ? it.behaelter(w) : w)->isHidden(); };
    EXPECT_EQ(hidden(it.kontoBar), !s.kontoBar);
    EXPECT_EQ(hidden(it.zeitBar), !s.zeitBar);
    EXPECT_EQ(hidden(it.hausBar), !s.hausBar);
    EXPECT_EQ(hidden(it.alle), !s.alleObjekte);
    EXPECT_EQ(hidden(it.klassen), !s.klassenCombo);
    EXPECT_EQ(hidden(it.ansicht), !s.ansichtCombo);
    EXPECT_EQ(hidden(it.kontoVon), !s.kontoVon);
    EXPECT_EQ(hidden(it.kontoBis), !s.kontoBis);
    EXPECT_EQ(hidden(it.bank), !s.bankCombo);
    // The button may be null, so it is checked only when the page has one.
    if (it.auswaehlen) {
        EXPECT_EQ(hidden(it.auswaehlen), !s.auswaehlen);
    }
    // Only the first entry is compared. value(0) yields an empty string for an empty list instead
    // of asserting as an index access would.
    if (s.ansichtCombo) {
        EXPECT_EQ(it.ansicht->itemText(0), s.ansichtEintraege.value(0));
    }
    // Counted from the end, so the check holds for any length of the class list: with 12 entries
    // it expects index 9.
    if (s.klasseDrittletzte) {
        EXPECT_EQ(it.klassen->currentIndex(), it.klassen->count() - 3);
    }
}

/// Walks every link of every group the house kind allows.
void walkEveryLink(TListenForm& page)
{
    // Groups the house kind hides are skipped, since GruppeWaehlen refuses them. GruppeWaehlen is
    // called only for a real change. A failed ASSERT leaves this helper alone; the calling test
    // goes on.
    for (int g = 0; g < 3; ++g) {
        if (!ListenGruppeSichtbar(g, page.HausArt))
            continue;
        if (page.Gruppe != g) {
            ASSERT_TRUE(page.GruppeWaehlen(g));
        }
        // The set-up is checked straight after the click with no event loop in between, so
        // LinkWaehlen has to finish its work before it returns.
        for (int i = 0; i < int(ListenLinks(g).size()); ++i) {
            page.LinkWaehlen(i);
            pruefeSetup(page, g, i);
        }
    }
}

// The tests share this book and rely on its exact dates, amounts and numbers. Changing a row here
// shifts expectations further down, so look for the value in the tests first.
class ListenFormTest : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        // "update or insert ... matching" overwrites a row that already has this number, where a
        // plain insert would fail on the duplicate key.
        exec("update or insert into VERWALTER (NR, VERWNAME) values (1, 'Petra Hausmann') matching (NR)");
        // BSONST runs through 0, 1 and 2 for houses 1, 2 and 3, and the page's HausArt is expected
        // to follow it. The three billing periods differ on purpose-built dates, so a test can
        // tell from the first day alone which house a period came from: 1 January, 1 July or 1
        // April.
        exec("insert into OBJEKTE (ONR, OBEZ, OSTRASSE, BSONST, LEVBANKNR, BKVON, BKBIS, VERWNR) values "
             "(1, 'Sonnenhof', 'Sonnenweg 1', 0, 100, '2024-01-01', '2024-12-31', 1)");
        exec("insert into OBJEKTE (ONR, OBEZ, OSTRASSE, BSONST, BKVON, BKBIS, VERWNR) values "
             "(2, 'Parkblick', 'Parkweg 2', 1, '2023-07-01', '2024-06-30', 1)");
        exec("insert into OBJEKTE (ONR, OBEZ, OSTRASSE, BSONST, BKVON, BKBIS, VERWNR) values "
             "(3, 'Mühlenweg', 'Mühlenweg 3', 2, '2024-04-01', '2025-03-31', 1)");
        // More banks than the combo once held.
        for (int i = 0; i < 600; ++i) {
            // Banks get the numbers 100 to 699, and all of them are linked to house 1 under the
            // accounts 10000 to 10599. Bank 100 is also the LEVBANKNR of house 1, which puts it
            // first in the combo.
            exec(QStringLiteral("insert into BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG, KONTO, BLZ) values "
                                "(%1, 0, 'Bank %1', 'Girokonto', '%1', '86055592')")
                     .arg(100 + i));
            exec(QStringLiteral("insert into OBJBANKEN (ONR, BANKNR, KNR) values (1, %1, %2)").arg(100 + i).arg(10000 + i));
        }
        // Each of the three houses has an account 1200. The personal accounts differ: house 1 has
        // only 100xxx accounts, house 2 only a 200xxx one, and house 3 has both.
        const char* konten[] = {"(1, 1200, 'Girokonto', 20)",      "(1, 4000, 'Hausmeister', 1)",
                                "(1, 8000, 'Mieteinnahmen', 19)",  "(1, 100100, 'Anna Müller', 60)",
                                "(1, 100200, 'Bernd Schulz', 60)", "(1, 100300, 'Carla Weber', 60)",
                                "(0, 70001, 'Dach & Fach GmbH', 71)", "(2, 1200, 'Girokonto', 20)",
                                "(2, 200100, 'Olga Adler', 62)",   "(3, 1200, 'Girokonto', 20)",
                                "(3, 100100, 'Uwe Becker', 60)",   "(3, 200100, 'Hanna Huber', 62)"};
        for (const char* k : konten)
            exec(QStringLiteral("update or insert into KONTEN (ONR, KNR, KBEZ, KKLASSE) values %1 matching (ONR, KNR)")
                     .arg(QString::fromUtf8(k)));
        // The two VENDE dates, 30 April and 15 May 2025, lie in different houses but both within
        // April and May. The reminder test counts on exactly these two rows.
        exec("insert into BEWOHNER (ONR, KNR, ENR, ID, BNAME, BVNAME, VBEGINN, VENDE) values "
             "(1, 100100, 1, 9001, 'Müller', 'Anna', '2020-01-01', '2025-04-30')");
        exec("insert into BEWOHNER (ONR, KNR, ENR, ID, BNAME, BVNAME, VBEGINN, VENDE) values "
             "(3, 100100, 1, 9002, 'Becker', 'Uwe', '2019-01-01', '2025-05-15')");
        // The claim is wholly open, as OPBETRAG equals BETRAG. Its date, 1 January 2024, is the
        // start of the debt that the payment overview has to find.
        exec("insert into BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, WDATUM, BETRAG, OPBETRAG, TEXT, BELEGNR, "
             "MWST, OPNR) values (901, 1, 1, 100100, 8000, '2024-01-01', '2024-01-01', 500, 500, 'Miete Januar', 1, 0, 901)");
        // This posting gives bank 100 its 119,00, the amount the financial status test searches
        // for. The other banks stay at zero.
        exec("insert into BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, WDATUM, BETRAG, TEXT, BELEGNR, MWST, "
             "BANKNRSOLL) values (902, 1, 1, 1200, 8000, '2024-02-01', '2024-02-01', 119, 'Stellplatz', 2, 0, 100)");
        // These globals outlive a single test, so they are set afresh each time.
        // ListenAusStammdaten has to start as false, or the first page of a test would open over
        // the reminder period.
        Vars->AktObjekt = 1;
        Vars->AnzObjekte = 3;
        Vars->AlleObjekteZeigen = true;
        Vars->ListenAusStammdaten = false;
        ListenCallSites() = ListenAufrufe{};
        InstallListenDienste();
        // The page stores its last list and options in this section. Without erasing it, what one
        // test chose would show up in the next.
        IniFile(iniPath(ini::KovaIni)).EraseSection(QStringLiteral("LISTENFORM"));
    }
    void TearDown() override
    {
        // Tests put lambdas here that hold references to their local variables. They have to be
        // dropped before anything could call them after the test has ended.
        ListenCallSites() = ListenAufrufe{};
        ReportsTest::TearDown();
    }
    // Literals are decoded as UTF-8 so that names such as "Mühlenweg" reach the database intact.
    // The QString overload takes the statements built with arg().
    static void exec(const char* sql) { execSql(mainConn(), QString::fromUtf8(sql)); }
    static void exec(const QString& sql) { execSql(mainConn(), sql); }

    /// The stand-alone window as ShowListenDialog prepares it, shown without its modal loop.
    static std::unique_ptr<TListenForm> standalone(int gruppe, int index, int haus, int konto = -1)
    {
        // Group, list, house and account are set before Anzeigen(), which brings up the page from
        // them. A konto of -1 means that no account is preset. The caller owns the page, and
        // destroying it is the way the tests close it.
        auto page = std::make_unique<TListenForm>(nullptr);
        page->Gruppe = gruppe;
        page->ListIndex = index;
        page->Haus = haus;
        page->KontoNr = konto;
        page->AnzeigeAufgeschoben = false;
        page->Anzeigen();
        return page;
    }
};

// Covers all three house kinds with a new page for each, so no state of one house carries over to
// the next.
TEST_F(ListenFormTest, StandAloneWalksEveryLinkOfEveryHouseKind)
{
    for (int haus : {1, 2, 3}) {
        SCOPED_TRACE(haus);
        auto page = standalone(0, 0, haus);
        EXPECT_EQ(page->HausArt, haus == 1 ? 0 : haus == 2 ? 1 : 2);
        // Group 1 is missing for house 2 and group 2 for house 1; house 3 shows both.
        // walkEveryLink therefore covers two groups for the first two houses and all three for the
        // last.
        EXPECT_EQ(page->navigation()->isGroupVisible(1), haus != 2);
        EXPECT_EQ(page->navigation()->isGroupVisible(2), haus != 1);
        walkEveryLink(*page);
        page.reset();
        // The closed page can no longer be asked, so a temporary one answers for it. Destroying
        // the page has to be enough to close the datasets; no explicit call precedes it.
        EXPECT_FALSE(TListenForm(nullptr).anyDatasetOpen()) << "closing the page closes its datasets";
    }
    // Only lists without accounts of their kind speak up (the owners' association has no residents).
    for (const QString& text : messages->texts())
        EXPECT_EQ(text, QStringLiteral("Noch keine Konten angelegt. Ausdruck nicht möglich."));
}

// A refusal must leave the group as it was and give exactly one message. A house change is
// different: it moves the page to a permitted group without asking.
TEST_F(ListenFormTest, GroupChangesAreRefusedByHouseKindAndFollowAHouseChange)
{
    auto page = standalone(0, 0, 1);
    EXPECT_FALSE(page->GruppeWaehlen(2));
    EXPECT_EQ(messages->texts(),
              QStringList({"Das aktuelle Haus ist ein Mietshaus. Wechsel auf Eigentümer nicht möglich."}));
    EXPECT_EQ(page->Gruppe, 0);
    ASSERT_TRUE(page->GruppeWaehlen(1));
    page->LinkWaehlen(11);

    // The owners' association hides the residents: list 11 becomes the owners' list 0.
    QComboBox* haus = page->items().haus;
    // The combo entries begin with the three-digit house number, so the prefix is enough to find
    // one. Setting the index runs the page's change handler at once, and the results can be read
    // on the next line.
    haus->setCurrentIndex(haus->findText(QStringLiteral("002"), Qt::MatchStartsWith));
    EXPECT_EQ(page->HausArt, 1);
    EXPECT_EQ(page->Gruppe, 2);
    EXPECT_EQ(page->ListIndex, 0);
    pruefeSetup(*page, 2, 0);
    EXPECT_FALSE(page->GruppeWaehlen(1));
    EXPECT_EQ(messages->texts().last(),
              QStringLiteral("Das aktuelle Haus ist ein WEG-Haus. Wechsel auf Bewohner nicht möglich."));
}

TEST_F(ListenFormTest, BillingPeriodFollowsTheHouse)
{
    auto page = standalone(0, 1, 1);
    // Index 4 is the billing period of the house, which is read from BKVON and BKBIS. For house 1
    // that gives 1 January 2024.
    page->items().zeit->setCurrentIndex(4);
    EXPECT_EQ(Vars->ZeitraumVon.date(), QDate(2024, 1, 1));
    QComboBox* haus = page->items().haus;
    haus->setCurrentIndex(haus->findText(QStringLiteral("003"), Qt::MatchStartsWith));
    EXPECT_EQ(page->Haus, 3);
    // The kind of period stays at 4 while the house changes, so the dates have to be read again.
    // Both the shared Vars and the page's own date field must show the period of house 3.
    EXPECT_EQ(Vars->ZeitraumVon.date(), QDate(2024, 4, 1));
    EXPECT_EQ(Vars->ZeitraumBis.date(), QDate(2025, 3, 31));
    EXPECT_EQ(page->items().dtVon->date(), QDate(2024, 4, 1));
}

TEST_F(ListenFormTest, PaymentOverviewMovesThePeriodToTheDebt)
{
    // List 7 opens with account 100100, the one that owes the rent of posting 901.
    auto page = standalone(0, 7, 1, 100100);
    page->zahlungNachZahlung()->setChecked(true); // "Datum Zahlung"
    // The period starts out wide, so the new start date can only come from the check box below and
    // not from what was already set.
    page->items().zeit->setCurrentIndex(8);
    ASSERT_FALSE(page->negZeitraum()->isHidden());
    page->negZeitraum()->setChecked(true);
    EXPECT_EQ(Vars->ZeitraumVon.date(), QDate(2024, 1, 1)) << "the debt began with January's rent";
    // The computed start fits none of the fixed periods, so the combo moves from 8 to 7, the entry
    // that shows the date fields.
    EXPECT_EQ(page->items().zeit->currentIndex(), 7);
    EXPECT_EQ(page->items().dtVon->date(), QDate(2024, 1, 1));
    EXPECT_FALSE(page->items().dtVon->isHidden());
}

TEST_F(ListenFormTest, AccountStepsStopAtBothEnds)
{
    auto page = standalone(0, 8, 1);
    QComboBox* von = page->items().kontoVon;
    ASSERT_GT(von->count(), 1);
    von->setCurrentIndex(0);
    // A step beyond either end leaves the index alone and gives a message. The list of messages is
    // compared as a whole at the end, which also proves that the step from 0 to 1 was silent.
    page->KontoSchrittKlick(-1);
    EXPECT_EQ(von->currentIndex(), 0);
    page->KontoSchrittKlick(1);
    EXPECT_EQ(von->currentIndex(), 1);
    von->setCurrentIndex(von->count() - 1);
    page->KontoSchrittKlick(1);
    EXPECT_EQ(von->currentIndex(), von->count() - 1);
    EXPECT_EQ(messages->texts(),
              QStringList({"Erstes Konto wird angezeigt.", "Letztes Konto wird angezeigt."}));
}

TEST_F(ListenFormTest, AuswaehlenFindsEveryBankAndTheChosenAccount)
{
    int chosen = 100 + 599;
    // chosen is captured by reference, so the second call below returns another bank without a new
    // lambda being installed.
    ListenCallSites().BankAuswaehlen = [&chosen](int) { return std::optional<int>(chosen); };
    // The expectations inside the lambda check what the page passes on: its own house and the kind
    // 9. The result stands for the user picking account 100200.
    ListenCallSites().KontoAuswaehlen = [](int onr, int, int art) {
        EXPECT_EQ(onr, 1);
        EXPECT_EQ(art, 9);
        return std::optional<int>(100200);
    };
    auto page = standalone(0, 0, 1);
    // 600 banks, numbered 100 to 699. BankNummern runs parallel to the combo, so a combo index can
    // be used directly as an index into it.
    ASSERT_EQ(page->BankNummern.size(), 600);
    EXPECT_EQ(page->BankNummern.first(), 100) << "the house's direct-debit bank first";
    page->Auswaehlen();
    // Bank 699 has to lie beyond the old limit, otherwise the test would pass without touching the
    // part of the list it is about.
    EXPECT_GT(page->items().bank->currentIndex(), 512);
    EXPECT_EQ(page->BankNummern[page->items().bank->currentIndex()], chosen);
    EXPECT_TRUE(messages->texts().isEmpty());

    const int before = page->items().bank->currentIndex();
    // Bank 5 is outside 100 to 699. The page must report it and keep the previous choice rather
    // than empty the combo.
    chosen = 5; // linked to no house
    page->Auswaehlen();
    EXPECT_EQ(messages->texts(),
              QStringList({"Die ausgewählte Bank ist noch keinem Haus zugeordnet und kann nicht eingestellt werden."}));
    EXPECT_EQ(page->items().bank->currentIndex(), before);

    // Auswaehlen depends on the list shown: the bank list asks for a bank, while list 7 asks for
    // an account.
    page->LinkWaehlen(7);
    page->Auswaehlen();
    EXPECT_EQ(page->KontoNr, 100200);
    EXPECT_TRUE(page->items().kontoVon->currentText().endsWith(QStringLiteral("Bernd Schulz")))
        << page->items().kontoVon->currentText().toStdString();
}

TEST_F(ListenFormTest, ReminderListsShowAllHousesOverTheReminderPeriodOnce)
{
    // The flag and the two dates must be set before the page is built, because showing the page
    // uses them up.
    Vars->ListenAusStammdaten = true;
    Vars->ErinnerungVon = QDate(2025, 4, 1);
    Vars->ErinnerungBis = QDate(2025, 5, 31);
    auto page = standalone(1, 9, 1);
    EXPECT_FALSE(Vars->ListenAusStammdaten) << "the reminder period is used once";
    EXPECT_EQ(page->items().dtVon->date(), QDate(2025, 4, 1));
    EXPECT_TRUE(page->items().alle->isChecked());
    EXPECT_EQ(page->einAuszug()->currentIndex(), 2);
    // Mr or Ms names aside, the move-outs of 30 April in house 1 and 15 May in house 3 both fall
    // between 1 April and 31 May, which makes two rows.
    EXPECT_EQ(page->grid()->dataRowCount(), 2) << "both houses' move-outs";
    EXPECT_EQ(Vars->ZeitraumVon.date(), QDate(2025, 4, 1));
    // The flag is spent, so the same list now covers house 1 alone and keeps only the move-out of
    // 30 April.
    page->RefreshListe();
    EXPECT_EQ(page->grid()->dataRowCount(), 1) << "then the page's own house";
    // The column is looked up by its field name, so the check does not depend on the order of the
    // columns.
    EXPECT_EQ(page->grid()->model()->headerData(page->grid()->columnIndex(QStringLiteral("AUSDATUM")), Qt::Horizontal)
                  .toString(),
              QStringLiteral("Auszug am"));

    // The flag is set again because the first page cleared it. List 8 has to use it up in the same
    // way as list 9.
    Vars->ListenAusStammdaten = true;
    auto staffel = standalone(1, 8, 1);
    EXPECT_FALSE(Vars->ListenAusStammdaten);
    EXPECT_EQ(staffel->gridView(), QStringLiteral("cxGridListenDBTableViewStaffMietListe"));
}

TEST_F(ListenFormTest, F5OnTheIncomeListRunsTheIncomeOfTheChosenHouses)
{
    // Three states: -1 means that the report was never called, 0 that it was called with the query
    // closed, and 1 that the query was open as it should be.
    int geoeffnet = -1;
    // The labels carry a three-digit house number in front, as in the house list. The third one
    // does not name a house, and the report still has to run with it among the choices.
    ListenCallSites().HausExtAuswahl = [] {
        return std::optional<std::pair<QStringList, bool>>(
            {{QStringLiteral("003 Mühlenweg"), QStringLiteral("001 Sonnenhof"), QStringLiteral("1) or (1=1")}, false});
    };
    BerichtKopf kopf;
    // The header is copied because the checks come after the call has returned. The query is
    // looked at here since this is the only moment at which it should be open.
    ListenCallSites().EinnahmenObjBericht = [&geoeffnet, &kopf](TListenForm&, const BerichtKopf& k) {
        geoeffnet = U1_DM->ListenIBQuery.isOpen();
        kopf = k;
    };
    auto page = standalone(0, 9, 1);
    page->items().zeit->setCurrentIndex(3);
    // The event is sent straight to the page, so the test needs neither focus nor a visible
    // window. sendEvent returns after the handling and does not take ownership, so the same event
    // can be sent again below.
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(page.get(), &f5);
    EXPECT_EQ(geoeffnet, 1);
    EXPECT_FALSE(U1_DM->ListenIBQuery.isOpen()) << "closed after the report";
    EXPECT_EQ(kopf.zeitraum, QStringLiteral("Datum von %1 bis %2")
                                   .arg(Vars->ZeitraumVon.date().toString(QStringLiteral("dd.MM.yyyy")),
                                        Vars->ZeitraumBis.date().toString(QStringLiteral("dd.MM.yyyy"))));
    // Back to the "not called" state, so that a report started from list 8 would be noticed.
    geoeffnet = -1;
    page->LinkWaehlen(8);
    QApplication::sendEvent(page.get(), &f5);
    EXPECT_EQ(geoeffnet, -1) << "F5 belongs to the income list";
}

TEST_F(ListenFormTest, SettingsAreKeptAcrossTwoRuns)
{
    {
        // The inner block is the first run. The page is destroyed at its end, before the settings
        // file is read and the second page is built.
        auto page = standalone(0, 10, 1);
        page->keineSplits()->setChecked(true);
        page->saldoAltCBox()->setChecked(true);
        EXPECT_EQ(page->saldenPanels()->panelHeight(), 24);
        // The list chosen last is the one to be remembered, so INDEX is expected to be 7 and not
        // the 10 the page opened with.
        page->LinkWaehlen(7);
        page->zahlungNachZahlung()->setChecked(true);
        page->items().zeit->setCurrentIndex(3);
    }
    const IniFile ini(iniPath(ini::KovaIni));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("LISTENFORM"), QStringLiteral("INDEX"), -1), 7);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Zeit_Auswahl"), QStringLiteral("1"), -1), 3);
    // The list is given explicitly and differs from the stored 7. The options of both lists have
    // to come back all the same, including the payment choice that belongs to list 7.
    auto page = standalone(0, 10, 1);
    EXPECT_TRUE(page->keineSplits()->isChecked());
    EXPECT_TRUE(page->SaldoAltNichtAuswerten);
    EXPECT_FALSE(page->zahlungNachSoll()->isChecked());
    EXPECT_EQ(page->items().zeit->currentIndex(), 3);
}

TEST_F(ListenFormTest, PeriodDialogChoosesAKindForTheHouse)
{
    TZeitraumDlg dlg;
    dlg.ONR = 3;
    // exec() blocks until the dialog closes, so the input is queued beforehand and runs once the
    // dialog's event loop starts. Without it the test would hang.
    QTimer::singleShot(0, &dlg, [&dlg] {
        dlg.artCombo()->setCurrentIndex(4);
        dlg.accept();
    });
    ASSERT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Auswahl Zeitraum"));
    // Kind 4 takes the billing period of the house in ONR, here 1 April 2024 to 31 March 2025 for
    // house 3.
    EXPECT_EQ(dlg.Von(), QDate(2024, 4, 1));
    EXPECT_EQ(dlg.Bis(), QDate(2025, 3, 31));
    EXPECT_EQ(BEZeitraumText(dlg.Art(), dlg.ArtText(), dlg.Von(), dlg.Bis()),
              QStringLiteral("Zeitraum: Abrechnungszeitraum von 01.04.2024 bis 31.03.2025"));
}

// The captions of the lists: the agreed payments, the open items' filter and the balance list's rent line.
TEST_F(ListenFormTest, CaptionsReadAsWords)
{
    EXPECT_EQ(ListenLinks(1)[4].caption, QStringLiteral("Vereinbarte Zahlungen"));
    EXPECT_EQ(ListenLinks(2)[3].caption, QStringLiteral("Vereinbarte Zahlungen"));
    auto page = standalone(1, 4, 1);
    EXPECT_EQ(page->listenName()->text(), QStringLiteral("Vereinbarte Zahlungen")) << "the page and its print title";
    // The new page is built before the assignment destroys the old one, so two pages exist for a
    // moment.
    page = standalone(0, 5, 1);
    // All buttons of the page are searched, so the caption is found wherever it sits in the
    // layout. On failure the joined texts show what was there instead.
    QStringList texte;
    for (const QAbstractButton* b : page->findChildren<QAbstractButton*>())
        texte << b->text();
    EXPECT_TRUE(texte.contains(QStringLiteral("OPs kleiner"))) << texte.join(u'|').toStdString();
    page = standalone(0, 10, 1);
    // The postings are from early 2024, so the period has to be opened up before the refresh or
    // the sums would have nothing to show.
    page->items().zeit->setCurrentIndex(8);
    page->keineSplits()->setChecked(false); // the lines of the payment groups
    page->RefreshListe();
    QStringList zeilen;
    for (int i = 0; i < page->saldenPanels()->panelCount(); ++i)
        for (const QLabel* l : page->saldenPanels()->panel(i)->findChildren<QLabel*>())
            zeilen << l->text();
    EXPECT_TRUE(zeilen.contains(QStringLiteral("Davon Miete:"))) << zeilen.join(u'|').toStdString();
}

// The money columns of the bookkeeping lists read with two decimals, as the printed lists do:
// an item of 800,00 with 690,50 still open after a payment of 109,50.
TEST_F(ListenFormTest, MoneyColumnsShowTwoDecimals)
{
    // The open amount is stored, not computed here: 800 less 109.5 leaves 690.5. Posting 904 is
    // tied to this item by its OPNR 903.
    exec("insert into BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, WDATUM, BETRAG, OPBETRAG, TEXT, BELEGNR, "
         "MWST, OPNR, LASTBANK) values (903, 1, 1, 100100, 8000, '2024-03-01', '2024-03-01', 800, 690.5, 'Miete März', 3, 0, 903, 100)");
    exec("insert into BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, WDATUM, BETRAG, TEXT, BELEGNR, MWST, "
         "BANKNRSOLL, OPNR) values (904, 1, 1, 1200, 100100, '2024-03-05', '2024-03-05', 109.5, 'Zahlung März', 4, 0, 100, 903)");
    struct Fall
    {
        int liste;
        int konto;
    };
    // Lists 1 and 11 show a single account and need one preset; the others run without, marked by
    // -1.
    const Fall faelle[] = {{0, -1}, {1, 100100}, {2, -1}, {5, -1}, {10, -1}, {11, 100100}};
    // These are the amounts of the book as a plain number conversion would print them. One of them
    // in a cell means that the column missed its format.
    const QStringList kurz = {"800", "690,5", "109,5", "-800", "-690,5", "-109,5", "500", "119"};
    // Accepts an optional minus, groups of three digits split by dots, a comma with exactly two
    // decimals and an optional euro sign. "1.250,50 €" matches, "690,5" and "1250,50" do not.
    const QRegularExpression betrag(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*,\\d\\d( €)?$"));
    for (const Fall& f : faelle) {
        SCOPED_TRACE(ListenLinks(0)[f.liste].caption.toStdString());
        auto page = standalone(0, f.liste, 1, f.konto);
        if (!page->items().zeit->isHidden())
            page->items().zeit->setCurrentIndex(8); // the whole period
        QStringList texte;
        // Gathers the text of each cell and checks the alignment of those that read as an amount.
        // A null model gathers nothing, which the count at the end then reports.
        const auto sammle = [&texte, &betrag](const QAbstractItemModel* m) {
            for (int r = 0; m && r < m->rowCount(); ++r)
                for (int c = 0; c < m->columnCount(); ++c) {
                    const QModelIndex i = m->index(r, c);
                    texte << i.data().toString().trimmed();
                    if (betrag.match(texte.last()).hasMatch()) {
                        EXPECT_TRUE(i.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight)
                            << "amounts stand right-aligned: " << texte.last().toStdString();
                    }
                }
        };
        // The balance list shows labels in panels instead of a grid. Only the part after the last
        // colon is kept, so "Davon Miete: 500,00" is tested as "500,00".
        if (f.liste == 10) {
            for (int i = 0; i < page->saldenPanels()->panelCount(); ++i)
                for (const QLabel* l : page->saldenPanels()->panel(i)->findChildren<QLabel*>())
                    texte << l->text().section(u':', -1).trimmed();
        } else {
            // List 11 fills a grid of its own; the other lists share the common one.
            sammle(f.liste == 11 ? page->einzelGrid()->model() : page->grid()->model());
        }
        int betraege = 0;
        for (const QString& t : texte) {
            EXPECT_FALSE(kurz.contains(t)) << t.toStdString();
            betraege += betrag.match(t).hasMatch() ? 1 : 0;
        }
        // Without this an empty list would pass, since there would be no badly formatted cell to
        // find.
        EXPECT_GT(betraege, 0) << texte.join(u'|').toStdString();
    }
}

// The financial status sums the rows chosen in its grid: one row, several, "&A" (all) and "&K" (none).
TEST_F(ListenFormTest, FinancialStatusSumsTheSelectedRows)
{
    auto page = standalone(0, 6, 1);
    QTableView* view = page->grid()->view();
    const int stand = page->grid()->columnIndex(QStringLiteral("KONTOSTAND"));
    ASSERT_GE(stand, 0);
    int mitBetrag = -1;
    // The row is searched by its displayed amount, so the test does not depend on how the 600
    // banks are sorted. The loop ends at the first match.
    for (int r = 0; r < view->model()->rowCount() && mitBetrag < 0; ++r)
        if (view->model()->index(r, stand).data().toString() == QStringLiteral("119,00 H"))
            mitBetrag = r;
    ASSERT_GE(mitBetrag, 0) << "the bank with the posting";
    const QString gesamt = page->umsatz()->text();
    EXPECT_EQ(gesamt, QString(Vars->GeldSymbol + QStringLiteral(" 119,00 H"))) << "the total until rows are chosen";
    // Select without Clear adds the row to the ones already chosen, which is how several rows come
    // together below.
    const auto waehle = [view](int zeile) {
        view->selectionModel()->select(view->model()->index(zeile, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    // Picks a row other than the one with the amount: row 1 if that is row 0, otherwise row 0. Its
    // bank has no posting, so the sum must drop from the total to zero.
    waehle(mitBetrag == 0 ? 1 : 0);
    EXPECT_EQ(page->umsatz()->text(), QString(Vars->GeldSymbol + QStringLiteral(" 0,00 H")));
    waehle(mitBetrag);
    EXPECT_EQ(view->selectionModel()->selectedRows().size(), 2) << "several rows can be chosen";
    // 0,00 from the first row and 119,00 from the second.
    EXPECT_EQ(page->umsatz()->text(), QString(Vars->GeldSymbol + QStringLiteral(" 119,00 H")));
    QAbstractButton* keine = nullptr;
    QAbstractButton* alle = nullptr;
    // The search is limited to the options page of this list, so a button with the same short text
    // elsewhere cannot be picked up.
    QWidget* optionen = page->findChild<QWidget*>(QStringLiteral("FINANZSTATUS"));
    ASSERT_NE(optionen, nullptr);
    for (QAbstractButton* b : optionen->findChildren<QAbstractButton*>()) {
        // The conditional keeps an earlier find when a later button does not match.
        keine = b->text() == QStringLiteral("&K") ? b : keine;
        alle = b->text() == QStringLiteral("&A") ? b : alle;
    }
    ASSERT_TRUE(keine && alle);
    keine->click();
    EXPECT_EQ(page->umsatz()->text(), QString(Vars->GeldSymbol + QStringLiteral(" 0,00 H")));
    alle->click();
    EXPECT_EQ(page->umsatz()->text(), gesamt);
    // Another list chooses one row at a time again.
    page->LinkWaehlen(1);
    // view still points to the same grid, since the lists share it. The multiple selection
    // therefore has to be taken back when the list changes.
    EXPECT_EQ(view->selectionMode(), QAbstractItemView::SingleSelection);
}

// Enter in the page's combos moves to the next control; F1 opens the help topic of the list shown.
TEST_F(ListenFormTest, EnterMovesOnAndF1OpensTheListsHelp)
{
    auto page = standalone(0, 1, 1);
    page->show();
    // Qt gives keyboard focus only within the active window, so the test waits for activation
    // before it sets the focus.
    QApplication::setActiveWindow(page.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    for (QComboBox* combo : {page->items().klassen, page->items().zeit}) {
        combo->setFocus();
        // The combo must really hold the focus before the key is sent, otherwise the check that
        // the focus has left it would prove nothing.
        ASSERT_EQ(QApplication::focusWidget(), combo);
        QTest::keyClick(combo, Qt::Key_Return);
        EXPECT_NE(QApplication::focusWidget(), combo) << combo->objectName().toStdString();
        EXPECT_TRUE(page->isVisible()) << "Enter does not close the window";
    }
    QList<int> themen;
    // The handler is global and refers to a local list, so it is removed again before the results
    // are checked.
    setHelpHandler([&themen](int thema) { themen << thema; });
    for (const int liste : {1, 6}) {
        page->LinkWaehlen(liste);
        // The key goes to the widget a user would be typing in. If the change of list left nothing
        // focused, the page itself receives it.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : page.get(), Qt::Key_F1);
    }
    setHelpHandler(nullptr);
    EXPECT_EQ(themen, (QList<int>{ListenSetupFuer(0, 1, {}).hilfe, ListenSetupFuer(0, 6, {}).hilfe}));
    // Two missing topics would be equal as well; this makes sure that there is a topic at all.
    EXPECT_NE(themen.value(0), 0);
}

// On a screen finer than 96 dpi the window grows with its texts, and none of them is cut: 144 dpi
// makes the texts half as large again and every size laid out in pixels too.
TEST_F(ListenFormTest, AFinerScreenScalesTheWindowWithoutCutTexts)
{
    // The font belongs to the whole application, so the old one is kept and put back at the end
    // for the tests that follow.
    const QFont schrift = QApplication::font();
    QFont gross = schrift;
    gross.setPointSizeF(schrift.pointSizeF() * 1.5);
    QApplication::setFont(gross);
    // 144 / 96 = 1.5, the same factor as for the font. Both have to be in place before the page is
    // built, since it is laid out with them.
    SkalierungAb96Vorgeben(1.5);
    {
        // The block destroys the page before the scale and the font are put back, so it is never
        // laid out with mixed values.
        auto page = standalone(0, 10, 1);
        for (const auto& [gruppe, liste] : {std::pair{0, 10}, std::pair{0, 6}, std::pair{1, 1}}) {
            SCOPED_TRACE(testing::Message() << gruppe << "/" << liste);
            if (page->Gruppe != gruppe) {
                ASSERT_TRUE(page->GruppeWaehlen(gruppe));
            }
            page->LinkWaehlen(liste);
            // At a factor of 1.5 this corresponds to 948 by 716 pixels on a 96 dpi screen.
            page->resize(1422, 1074);
            EXPECT_TRUE(kovaro::test::textsFit(page.get(), QStringLiteral("listen_144dpi_%1_%2").arg(gruppe).arg(liste)));
        }
    }
    SkalierungAb96Vorgeben(std::nullopt);
    QApplication::setFont(schrift);
}

// Uses the same book, but the page sits on a ribbon tab of the main window and is driven by that
// window's items instead of its own.
class ListenEmbeddedTest : public ListenFormTest
{
protected:
    void SetUp() override
    {
        // The book and the globals have to exist before the main window is built, because
        // CountHaeuser works on them. ConnectListen comes before any tab is opened, so that the
        // tab can create the page.
        ListenFormTest::SetUp();
        main = std::make_unique<TMain>();
        main->setStartupComplete(true);
        ConnectListen(*main);
        main->CountHaeuser();
        main->ApplyOberflaeche();
    }
    void TearDown() override
    {
        // The main window goes first, and the page with it, while the data of the base fixture is
        // still there.
        main.reset();
        ListenFormTest::TearDown();
    }
    [[nodiscard]] TListenForm* page() const
    {
        // Null while the lists tab is not open. The main window owns the page, so fetch the
        // pointer again after each change of tab.
        return main->listenPage() ? qobject_cast<TListenForm*>(main->listenPage()->widget()) : nullptr;
    }
    std::unique_ptr<TMain> main;
};

TEST_F(ListenEmbeddedTest, TheRibbonTabHostsThePageOnTheMainWindowsItems)
{
    // Written before the tab is opened, since the page reads the list last shown while it is being
    // created.
    IniFile(iniPath(ini::KovaIni)).WriteInteger(QStringLiteral("LISTENFORM"), QStringLiteral("INDEX"), 1);
    main->SetRibbonTab(2);
    TListenForm* p = page();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->Eingebettet);
    EXPECT_EQ(p->ownRibbon(), nullptr);
    // Compares the pointers: the page must use the main window's widget itself, not a copy kept in
    // step with it.
    EXPECT_EQ(p->items().kontoVon, main->ListenKontoVon());
    EXPECT_EQ(p->ListIndex, 1) << "the list last shown";
    EXPECT_EQ(main->ribbon()->group(2, QStringLiteral("Konto auswählen")) != nullptr, true);
    EXPECT_TRUE(main->ListenEreignisse());
    walkEveryLink(*p);

    // The main window's items drive the page: the bank overview's bank combo.
    ASSERT_TRUE(p->GruppeWaehlen(0));
    p->LinkWaehlen(0);
    EXPECT_NE(main->ribbon()->group(2, QStringLiteral("Bankkonto auswählen")), nullptr);
    ASSERT_EQ(main->ListenBank()->count(), 600);
    // Embedded, the selection runs through the main window's own call sites, so the replacement is
    // installed there and not in ListenCallSites().
    main->callSites.BankAuswaehlen = [](int) { return std::optional<int>(100 + 550); };
    main->dxBarButtonListenAuswahlClick();
    EXPECT_EQ(p->BankNummern[main->ListenBank()->currentIndex()], 650);
    EXPECT_TRUE(messages->texts().isEmpty());
    p->LinkWaehlen(1);
    EXPECT_TRUE(p->grid()->isColumnVisible(QStringLiteral("TEXT"))) << "the bank overview's hidden columns stay behind";

    // "Auswählen" of the payment overview finds the personal account shown in its display form.
    main->callSites.KontoAuswaehlen = [](int, int, int) { return std::optional<int>(100200); };
    p->LinkWaehlen(7);
    main->dxBarButtonListenAuswahlClick();
    EXPECT_EQ(p->KontoNr, 100200);
    EXPECT_TRUE(main->ListenKontoVon()->currentText().endsWith(QStringLiteral("Bernd Schulz")))
        << main->ListenKontoVon()->currentText().toStdString();

    // A house change through the main window's combo reaches the page.
    ASSERT_TRUE(p->GruppeWaehlen(1));
    p->LinkWaehlen(11);
    // House 2 has no group 1, so the page must leave list 11 for list 0 of group 2, just as the
    // stand-alone window does.
    main->ListenHausAuswahl()->setCurrentIndex(main->ListenHausAuswahl()->findText(QStringLiteral("002"), Qt::MatchStartsWith));
    EXPECT_EQ(p->Haus, 2);
    EXPECT_EQ(p->Gruppe, 2);
    EXPECT_EQ(p->ListIndex, 0);

    // Period kind 4 follows the house on the embedded page too.
    ASSERT_TRUE(p->GruppeWaehlen(0));
    p->LinkWaehlen(1);
    // House 2 is still chosen here, so its billing period starts on 1 July 2023. Changing to house
    // 3 must then move it to 1 April 2024.
    main->ZeitCBox()->setCurrentIndex(4);
    EXPECT_EQ(Vars->ZeitraumVon.date(), QDate(2023, 7, 1));
    main->ListenHausAuswahl()->setCurrentIndex(main->ListenHausAuswahl()->findText(QStringLiteral("003"), Qt::MatchStartsWith));
    EXPECT_EQ(Vars->ZeitraumVon.date(), QDate(2024, 4, 1));

    // Leaving the tab destroys the page, so p must not be used from here on. The stored list is 1,
    // the last one chosen, which matches only by way of the final LinkWaehlen(1) above.
    main->SetRibbonTab(0);
    EXPECT_EQ(main->listenPage(), nullptr);
    EXPECT_EQ(IniFile(iniPath(ini::KovaIni)).ReadInteger(QStringLiteral("LISTENFORM"), QStringLiteral("INDEX"), -1), 1);
}

// On the ribbon tab the page's F1 opens the list's topic, not the main window's help command.
TEST_F(ListenEmbeddedTest, F1OnThePageOpensTheListsTopic)
{
    main->resize(1024, 768);
    main->show();
    main->SetRibbonTab(2);
    TListenForm* p = page();
    ASSERT_NE(p, nullptr);
    QApplication::setActiveWindow(main.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    QList<int> themen;
    setHelpHandler([&themen](int thema) { themen << thema; });
    // Both possible receivers write to the same list, the main window's command as -1. A result of
    // just the page's topic shows that the key was handled once and by the page.
    main->commands().setHandler(QStringLiteral("Inhalt1Click"), [&themen] { themen << -1; });
    p->grid()->view()->setFocus();
    QTest::keyClick(p->grid()->view(), Qt::Key_F1);
    setHelpHandler(nullptr);
    EXPECT_EQ(themen, QList<int>{p->hilfe()});
    main->hide();
}

TEST_F(ListenEmbeddedTest, TheBankOverviewsHiddenColumnsStayBehindIt)
{
    main->resize(1024, 768);
    main->show();
    main->SetRibbonTab(2);
    TListenForm* p = page();
    ASSERT_NE(p, nullptr);
    p->LinkWaehlen(0);
    // The window is visible here and pending events run between the two changes, so work that Qt
    // puts off until then is covered too.
    QApplication::processEvents();
    p->LinkWaehlen(1);
    QApplication::processEvents();
    EXPECT_TRUE(p->grid()->isColumnVisible(QStringLiteral("TEXT"))) << "the bank overview's hidden columns stay behind";
    main->hide();
}

TEST_F(ListenEmbeddedTest, Screenshots)
{
    // Produces pictures for viewing and compares nothing, so it is skipped unless the variable
    // names a folder.
    const QString folder = qEnvironmentVariable("KOVARO_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "KOVARO_SCREENSHOTS names the folder for the pictures";
    main->resize(1024, 768);
    main->show();
    const int ohneSeite = main->width();
    main->SetRibbonTab(2);
    QApplication::processEvents();
    std::cout << "width without the page " << ohneSeite << ", with it " << main->width() << std::endl;
    TListenForm* p = page();
    ASSERT_NE(p, nullptr);
    // Pending layout and paint events run first, otherwise the picture could still show the
    // previous list.
    auto shot = [&](const char* name) {
        QApplication::processEvents();
        main->grab().save(QDir(folder).filePath(QString::fromLatin1(name)));
    };
    p->LinkWaehlen(0);
    shot("listen_bankkonto.png");
    p->LinkWaehlen(1);
    shot("listen_kontoauszug.png");
    p->LinkWaehlen(10);
    shot("listen_saldenliste.png");
    ASSERT_TRUE(p->GruppeWaehlen(1));
    p->LinkWaehlen(2);
    shot("listen_bankverbindungen.png");

    // The stand-alone page is built next to the embedded one, which stays open on its tab.
    TListenForm stand(nullptr);
    stand.Haus = 1;
    stand.AnzeigeAufgeschoben = false;
    stand.resize(1024, 768);
    stand.show();
    stand.LinkWaehlen(5);
    QApplication::processEvents();
    stand.grab().save(QDir(folder).filePath(QStringLiteral("listen_standalone_op.png")));
    TZeitraumDlg dlg;
    // show() instead of exec() returns at once, so the dialog can be captured without a nested
    // event loop.
    dlg.show();
    QApplication::processEvents();
    dlg.grab().save(QDir(folder).filePath(QStringLiteral("zeitraum_dlg.png")));
}

} // namespace
} // namespace kovaro::reports::test

namespace kovaro::reports::test {
namespace {

// The open items of the lists page in the main window of a 1024×768 screen: the account, the date,
// the voucher number and the amounts show whole beside a text too long for the room; only that text
// is shortened.
TEST_F(ListenFormTest, TheOpenItemsShowTheirShortColumnsWholeBesideALongTextAt1024Pixels)
{
    // The posting is dated with the current day, so it falls into a period around today whenever
    // the test runs. The voucher number and amounts are long enough to put their columns under
    // pressure.
    exec("insert into BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, WDATUM, BETRAG, OPBETRAG, TEXT, BELEGNR, "
         "MWST, OPNR) values (903, 1, 1, 100100, 8000, current_date, current_date, 1500, 1250.5, "
         "'Nebenkostenvorauszahlung Dezember 2026 und Heizkostenvorauszahlung', 12345, 0, 903)");
    auto page = standalone(0, 5, 1);
    page->LinkWaehlen(5);
    page->resize(1024, 740);
    // checkWindow returns the texts it found cut. An empty result passes as well; what fails is
    // any cut text other than the long posting text.
    const QStringList cut = kovaro::test::checkWindow(page.get(), QStringLiteral("listen_offene_posten_1024"));
    for (const QString& c : cut)
        EXPECT_TRUE(c.contains(QStringLiteral("Nebenkostenvorauszahlung"))) << c.toStdString();
}

} // namespace
} // namespace kovaro::reports::test
