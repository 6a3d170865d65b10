/*
 * Drives the commands of a connected main window and checks which list, dialog or data change
 * follows. The fixture connects the window as the program does and then puts a recorder in place
 * of the lists window. A command starts either from the menu through trigger() or as a jump, where
 * GotoBefehl and GotoKNR in Vars carry the request and ExecuteGotoCommand() carries it out.
 * Dialogs are modal and run inside the call that opens them, so the ModalDriver has to be loaded
 * beforehand. Vars, the call sites and the connections outlive a single window, which is why
 * SetUp() and TearDown() reset them.
 */
#include "mainwindow_fixture.h"

#include "connections_reset.h"

#include "foundation/haus_auswahl.h"
#include "foundation/help.h"
#include "foundation/ini_file.h"
#include "foundation/installation.h"
#include "foundation/tvars.h"
#include "foundation/ui/druck_system.h"
#include "documents/ui/tx_drucker_qt.h"
#include "mainwindow/main_befehle.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "mainwindow/ui/chart_connections.h"
#include "mainwindow/ui/command_connections.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_connections.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "mainwindow/ui/masterdata_connections.h"
#include "mainwindow/ui/sollstellung_connections.h"
#include "mainwindow/ui/unit_connections.h"
#include "masterdata/einheit_stammdaten.h"
#include "masterdata/haus_stammdaten.h"
#include "foundation/ui/num_aus_dlg.h"
#include "masterdata/ui/e_stamm_dlg.h"
#include "masterdata/ui/lief_ed_dlg.h"
#include "support/cups_test_server.h"
#include "support/druck_dialog.h"
#include "support/modal_driver.h"
#include "support/sql_helpers.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>

namespace kovaro::test {

namespace {

/// What the lists window was asked to show.
struct ListenAufruf
{
    // A konto or bank of -1 means that the list opens without a preset for it.
    int gruppe, index, haus, konto, bank;
    bool operator==(const ListenAufruf&) const = default;
};

// GoogleTest finds this by argument lookup, so it has to stand in the same namespace as
// ListenAufruf. A failing comparison then prints, for example, {0,8,7,100300,-1}.
void PrintTo(const ListenAufruf& a, std::ostream* os)
{
    *os << '{' << a.gruppe << ',' << a.index << ',' << a.haus << ',' << a.konto << ',' << a.bank << '}';
}

} // namespace

/// The main window with every command connected as the program connects them, and a lists window
/// that records what it was asked for.
class BefehleTest : public MainWindowTest
{
protected:
    // The recorder is set after ConnectMainWindow(), which fills the call sites itself and would
    // replace it. Availability is worked out again last, and a request left by an earlier test is
    // cleared.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        main = std::make_unique<TMain>();
        main->setStartupComplete(true);
        ConnectMainWindow(*main);
        main->callSites.ShowListenDialog = [this](int g, int i, int h, int k, int b) {
            listen.push_back({g, i, h, k, b});
            // Remembers the current house at the moment of the call, so a test can tell whether
            // the house was changed before the list opened or only afterwards.
            hausBeimAufruf = Vars->AktObjekt;
        };
        main->commands().updateAvailability();
        Vars->GotoBefehl = 0;
        Vars->GotoKNR = 0;
    }
    void TearDown() override
    {
        // The window goes first, while the connections it may still use exist. KlassikStil is
        // global and goes back to false for the tests that follow.
        main.reset();
        VerbindungenLoesen();
        KlassikStil = false;
        MainWindowTest::TearDown();
    }
    // Leaves the request in Vars just as a list or dialog does when it asks for a jump, and then
    // has the main window carry it out.
    void gehezu(int code, int knr)
    {
        Vars->GotoBefehl = code;
        Vars->GotoKNR = knr;
        main->ExecuteGotoCommand();
    }

    std::unique_ptr<TMain> main;
    std::vector<ListenAufruf> listen;
    int hausBeimAufruf = -1;
};

TEST_F(BefehleTest, EveryCommandNeedingAHouseRefusesOnAnEmptyDatabase)
{
    Vars->AktVerwalter = 3; // sees no house
    ASSERT_EQ(main->CountHaeuser(), 0);
    ModalDriver driver; // a dialog that opened anyway would be noted here
    MainCommands& c = main->commands();
    int geprueft = 0;
    for (const QString& id : c.ids()) {
        // Commands that need neither a house nor a unit are passed over, as they may well run on
        // an empty database.
        if (c.need(id) != CommandNeed::House && c.need(id) != CommandNeed::Unit)
            continue;
        messages->clear();
        c.trigger(id);
        // The whole list is compared, so a second message after the refusal would fail too.
        EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Noch kein Haus angelegt.")}) << id.toStdString();
        ++geprueft;
    }
    // Guards the loop itself: if hardly any command asked for a house any more, the checks above
    // would pass without testing much.
    EXPECT_GT(geprueft, 50);
    messages->clear();
    // A list asked for directly, without a command, is refused in the same way and does not reach
    // the recorder.
    main->ShowListenDialog(0, 1, 0, -1, -1);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Noch kein Haus angelegt.")});
    EXPECT_TRUE(listen.empty());
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u',').toStdString();
}

TEST_F(BefehleTest, NewHousesAndUnitsAreNumberedAfterTheHighest)
{
    // Units 3 and 5: the next is 6 although 1, 2 and 4 are free; a house without units starts at 1.
    EXPECT_EQ(VorschlagEinheitNr(mainConn(), 7), 6);
    EXPECT_EQ(VorschlagEinheitNr(mainConn(), 4), 1);
    // The highest house has the number 9, so 10 is proposed. With the table emptied below,
    // counting starts at 1.
    EXPECT_EQ(VorschlagHausNr(mainConn()), 10);
    exec(QStringLiteral("DELETE FROM OBJEKTE"));
    EXPECT_EQ(VorschlagHausNr(mainConn()), 1);
}

TEST_F(BefehleTest, GotoCodesOpenTheirListPresetToTheRequest)
{
    // One jump: the code, the account or bank number that goes with it, and the call the lists
    // window should get.
    struct Fall
    {
        int code;
        int knr;
        ListenAufruf erwartet;
    };
    // Several codes share a list: 2 and 8, 3 and 9, 4 and 10. Code 17 passes its number as the
    // bank, {0, 0, 1, -1, 4}, and not as an account. Codes 31 and 32 open list 10 without passing
    // the account on.
    const Fall faelle[] = {
        {2, 100100, {0, 1, 1, 100100, -1}},  {8, 100100, {0, 1, 1, 100100, -1}},  {3, 100200, {0, 8, 1, 100200, -1}},
        {9, 100200, {0, 8, 1, 100200, -1}},  {4, 100100, {0, 9, 1, 100100, -1}},  {10, 100100, {0, 9, 1, 100100, -1}},
        {16, 4400, {0, 2, 1, 4400, -1}},     {17, 4, {0, 0, 1, -1, 4}},            {30, 100200, {0, 5, 1, 100200, -1}},
        {31, 100100, {0, 10, 1, -1, -1}},    {32, 200100, {0, 10, 1, -1, -1}},     {33, 100100, {0, 7, 1, 100100, -1}},
        {34, 100100, {0, 11, 1, 100100, -1}}, {35, 200100, {0, 11, 1, 200100, -1}},
    };
    for (const Fall& f : faelle) {
        listen.clear();
        gehezu(f.code, f.knr);
        EXPECT_EQ(listen, std::vector<ListenAufruf>{f.erwartet}) << "code " << f.code;
        // The flag is set only while the jump runs and has to be off again after each code.
        EXPECT_FALSE(main->GotoAktiv());
    }
    // Codes without a command do nothing, and say nothing.
    listen.clear();
    messages->clear();
    for (int code : {0, 6, 23, 26, 29, 36, 8888, -1})
        gehezu(code, 100100);
    EXPECT_TRUE(listen.empty());
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u'|').toStdString();

    // From the menu the same lists open without a preset, whatever request was left behind.
    Vars->GotoBefehl = 17;
    Vars->GotoKNR = 4;
    // The request for bank 4 is still in Vars, but a menu command does not read it: bank and
    // account both arrive as -1.
    main->commands().trigger(QStringLiteral("BankkontoListClick"));
    main->commands().trigger(QStringLiteral("Journal1Click"));
    EXPECT_EQ(listen, (std::vector<ListenAufruf>{{0, 0, 1, -1, -1}, {0, 2, 1, -1, -1}}));
}

TEST_F(BefehleTest, TheGotoFlagEndsAlsoWhenTheCommandFails)
{
    bool imGehezu = false;
    // Fails in the middle of the jump, after noting the flag. This shows that the flag was set at
    // that time and is taken back on the way out of the exception as well.
    main->callSites.ShowListenDialog = [&](int, int, int, int, int) {
        imGehezu = main->GotoAktiv();
        throw std::runtime_error("kaputt");
    };
    EXPECT_THROW(gehezu(16, 4400), std::runtime_error);
    EXPECT_TRUE(imGehezu);
    EXPECT_FALSE(main->GotoAktiv());
}

TEST_F(BefehleTest, ADunningLineOfAnotherHouseMakesItCurrentBeforeItsAccountSheet)
{
    // Stands in for the dunning list closed with a request: the code and account go into Vars, and
    // the first number of the pair names the house of the chosen line.
    main->callSites.ShowMahnliste = [](int) {
        Vars->GotoBefehl = 3; // "Kontenblatt"
        Vars->GotoKNR = 100300;
        return std::pair{7, 3};
    };
    // The call site was exchanged, so the command's availability has to be worked out again before
    // it is triggered.
    main->commands().updateAvailability();
    main->commands().trigger(QStringLiteral("Mahnliste1Click"));
    EXPECT_EQ(listen, std::vector<ListenAufruf>({{0, 8, 7, 100300, -1}}));
    // The recorder already saw house 7, so the house was changed before the account sheet opened
    // and not after it.
    EXPECT_EQ(hausBeimAufruf, 7);
    EXPECT_EQ(Vars->AktObjekt, 7);

    // Closed without a jump: the current house stays.
    listen.clear();
    main->callSites.ShowMahnliste = [](int) {
        // With the code -1 there is no jump, and the house 1 in the returned pair is not used.
        Vars->GotoBefehl = -1;
        return std::pair{1, 1};
    };
    main->commands().trigger(QStringLiteral("Mahnliste1Click"));
    EXPECT_TRUE(listen.empty());
    EXPECT_EQ(Vars->AktObjekt, 7);
}

TEST_F(BefehleTest, Code14OpensTheFormerOccupantsOfASubAccountAndTheUnitOfAMainAccount)
{
    // Account 100501 is a sub-account of unit 5, whose main account is 100500. The end date makes
    // Karl a former occupant.
    exec(QStringLiteral("INSERT INTO BEWOHNER (ONR, KNR, ENR, ID, BNAME, BVNAME, VBEGINN, VENDE) "
                        "VALUES (7, 100501, 5, 990001, 'Vormieter', 'Karl', '2020-01-01', '2023-12-31')"));
    // The request holds an account but no house, so it is looked up in the current one.
    main->SelectHaus(7, true);
    QList<FruehererBewohner> gezeigt;
    int gezeigtKonto = 0;
    bool bewohnerSeite = false;
    main->callSites.OpenFormerOccupant = [&](const QList<FruehererBewohner>& rows, int knr, bool bewohner) {
        gezeigt = rows;
        gezeigtKonto = knr;
        bewohnerSeite = bewohner;
    };
    gehezu(14, 100501);
    ASSERT_EQ(gezeigt.size(), 1);
    EXPECT_EQ(gezeigt[0].name, QStringLiteral("Vormieter"));
    EXPECT_EQ(gezeigt[0].vorname, QStringLiteral("Karl"));
    EXPECT_EQ(gezeigt[0].ende, QDate(2023, 12, 31));
    EXPECT_EQ(gezeigt[0].enr, 5);
    EXPECT_EQ(gezeigtKonto, 100501);
    EXPECT_TRUE(bewohnerSeite);

    // An owner's sub-account reads the owners with their address-book names.
    exec(QStringLiteral("UPDATE EIGENTUEMER SET KNR = 200301 WHERE ONR = 7 AND KNR = 200300"));
    gehezu(15, 200301);
    ASSERT_EQ(gezeigt.size(), 1);
    EXPECT_EQ(gezeigt[0].name, QStringLiteral("Huber"));
    // The variable still holds true from the first jump, so false shows that this call passed the
    // owners' side.
    EXPECT_FALSE(bewohnerSeite);

    // A main account opens the unit.
    int einheit = 0;
    // Starts as true so that the check below can hold only if the dialog really opened and
    // reported false.
    bool ehemalig = true;
    ModalDriver driver;
    driver.then<TEStammDlg>([&](TEStammDlg& d) {
        einheit = d.EinheitNr;
        ehemalig = d.Ehemalig;
        d.reject();
    });
    gehezu(14, 100500);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(einheit, 5);
    EXPECT_FALSE(ehemalig);
}

TEST_F(BefehleTest, AUnitOfAnotherHouseOpensOnItsOwnDataWithoutMakingItCurrent)
{
    // Both houses lose their own keys and payment kinds, so that the entry 1 read below is sure to
    // be the one inserted here, with a different name in each house.
    exec(QStringLiteral("DELETE FROM BUSCHLU WHERE ONR IN (1, 7)"));
    exec(QStringLiteral("DELETE FROM VORAUSZ WHERE ONR IN (1, 7)"));
    exec(QStringLiteral("INSERT INTO BUSCHLU (NR, ONR, BEZ) VALUES (1, 1, 'Wohnfläche')"));
    exec(QStringLiteral("INSERT INTO BUSCHLU (NR, ONR, BEZ) VALUES (1, 7, 'Nutzfläche')"));
    exec(QStringLiteral("INSERT INTO VORAUSZ (NR, ONR, BEZ, KKLASSE, KNR) VALUES (901, 1, 'Miete', 10, 60000)"));
    exec(QStringLiteral("INSERT INTO VORAUSZ (NR, ONR, BEZ, KKLASSE, KNR) VALUES (907, 7, 'Pacht', 10, 60000)"));
    exec(QStringLiteral("INSERT INTO BEWOHNER (ONR, KNR, ENR, ID, BNAME, BVNAME, VBEGINN, VENDE) "
                        "VALUES (7, 100501, 5, 990001, 'Vormieter', 'Karl', '2020-01-01', '2023-12-31')"));
    main->SelectHaus(1, true);
    // The test means something only if house 1's names are loaded at this point; otherwise finding
    // them unchanged at the end would prove nothing.
    ASSERT_EQ(Vars->Schluessel[1].Bez, QStringLiteral("Wohnfläche"));
    ASSERT_EQ(Vars->Auswahl().Kontext().vzArtenBew().Bez[1], QStringLiteral("Miete"));
    int meldungen = 0;
    // Counts both signals, a change of the house and a reload of its data. Opening a unit of house
    // 7 must send neither.
    QObject::connect(&Vars->Auswahl(), &HausAuswahl::Geaendert, main.get(), [&] { ++meldungen; });
    QObject::connect(&Vars->Auswahl(), &HausAuswahl::KontextGeaendert, main.get(), [&] { ++meldungen; });

    struct Gesehen
    {
        int objekt = 0, einheit = 0, aktObjekt = 0;
        QString titel, schluessel, zahlart;
    };
    std::vector<Gesehen> gesehen;
    ModalDriver driver;
    // Takes down the values while the dialog is open and closes it at once. AktObjekt is read here
    // too, so a change of house that was undone after closing would still be noticed.
    const auto merken = [&](TEStammDlg& d) {
        gesehen.push_back({d.Objekt, d.EinheitNr, Vars->AktObjekt, d.windowTitle(), d.Schluessel()[1].Bez, d.BZahlCaption[1]->text()});
        d.reject();
    };
    // Queued twice because each of the two calls below opens a dialog of its own.
    driver.then<TEStammDlg>(merken).then<TEStammDlg>(merken);
    EinheitOeffnen(*main, 7, 100500); // the unit of a main account
    EinheitOeffnen(*main, 7, 100501); // the former resident of a sub-account
    EXPECT_EQ(driver.pending(), 0);
    ASSERT_EQ(gesehen.size(), 2u);
    for (const Gesehen& g : gesehen) {
        EXPECT_EQ(g.objekt, 7);
        EXPECT_EQ(g.einheit, 5);
        EXPECT_EQ(g.aktObjekt, 1);
        EXPECT_TRUE(g.titel.contains(QStringLiteral("Mühlenweg"))) << g.titel.toStdString();
        // The dialog works with the names of house 7, while the global key 1 still says
        // 'Wohnfläche', as the checks after the loop confirm.
        EXPECT_EQ(g.schluessel, QStringLiteral("Nutzfläche"));
        EXPECT_EQ(g.zahlart, QStringLiteral("Pacht"));
    }
    EXPECT_EQ(Vars->AktObjekt, 1);
    EXPECT_EQ(Vars->Schluessel[1].Bez, QStringLiteral("Wohnfläche"));
    EXPECT_EQ(Vars->Auswahl().Kontext().vzArtenBew().Bez[1], QStringLiteral("Miete"));
    EXPECT_EQ(meldungen, 0) << "the current house was not touched";
}

TEST_F(BefehleTest, TheUnitDialogOfAGotoOpensTheAccountsUnitAndNeverThatWayFromTheMenu)
{
    main->SelectHaus(7, true); // mixed house, current unit 3
    // Unit 3 has to be the current one, so that unit 5 in the jump can come only from the account
    // number.
    ASSERT_EQ(Vars->AktEinheit, 3);
    std::vector<BriefAufruf> briefe;
    main->callSites.Textverarbeitung = [&](const BriefAufruf& b) { briefe.push_back(b); };
    main->commands().updateAvailability();
    struct Gesehen
    {
        int einheit = 0, bew = 0, eig = 0, seite = -1;
        bool ehemalig = false;
    };
    std::vector<Gesehen> gesehen;
    ModalDriver driver;
    // The dialog's page is taken from Vars->EStammSeite while the dialog is open, as it is kept
    // there and not in the dialog.
    const auto merken = [&](TEStammDlg& d) {
        gesehen.push_back({d.EinheitNr, d.BewKNR, d.EigKNR, Vars->EStammSeite, d.Ehemalig});
        d.reject();
    };
    driver.then<TEStammDlg>(merken).then<TEStammDlg>(merken);

    // Code 21: the letter, then the unit of the owner account 200512.
    gehezu(21, 200512);
    ASSERT_EQ(briefe.size(), 1u);
    EXPECT_EQ(briefe[0].einheit, 5);
    EXPECT_EQ(briefe[0].eigKnr, 200512);
    // From 200512 the letter takes unit 5 and the owner's account as it stands, but the main
    // account 100500 for the resident. The dialog below carries the 12 over to both sides: 200512
    // and 100512.
    EXPECT_EQ(briefe[0].bewKnr, 100500);
    EXPECT_EQ(briefe[0].seite, 2);
    // The request stays behind; the menu opens the current unit all the same.
    main->commands().trigger(QStringLiteral("WStammdatenClick"));
    ASSERT_EQ(gesehen.size(), 2u);
    EXPECT_EQ(gesehen[0].einheit, 5);
    EXPECT_EQ(gesehen[0].eig, 200512);
    EXPECT_EQ(gesehen[0].bew, 100512);
    EXPECT_EQ(gesehen[0].seite, 1);
    // The sub-account 12 makes the dialog open as that of a former occupant, unlike the unit
    // opened from the menu, which uses the main accounts 100300 and 200300.
    EXPECT_TRUE(gesehen[0].ehemalig);
    EXPECT_EQ(gesehen[1].einheit, 3);
    EXPECT_EQ(gesehen[1].bew, 100300);
    EXPECT_EQ(gesehen[1].eig, 200300);
    EXPECT_FALSE(gesehen[1].ehemalig);
    // Looking at unit 5 through the jump has not changed the current unit.
    EXPECT_EQ(Vars->AktEinheit, 3);

    // A letter from the menu goes to the current unit, on the residents' side outside an association.
    main->commands().trigger(QStringLiteral("Textverarbeitung1Click"));
    ASSERT_EQ(briefe.size(), 2u);
    EXPECT_EQ(briefe[1].einheit, 3);
    EXPECT_EQ(briefe[1].bewKnr, 100300);
    EXPECT_EQ(briefe[1].eigKnr, 200300);
    EXPECT_EQ(briefe[1].seite, 1);
}

TEST_F(BefehleTest, CopyingAHouseRunsTheRepairForTheProposalAlsoWhenCancelled)
{
    QList<int> repariert;
    // Only notes the house number, so the repair does not run here and its call can be counted.
    masterDataCallSites().ReparaturLauf = [&](int onr) { repariert << onr; };
    // Answers the question of the copy command. The driver below then cancels the dialog that asks
    // for the number of the copy.
    messages->answer(mrYes);
    ModalDriver driver;
    driver.then<TNumAusDlg>([](TNumAusDlg& d) { d.reject(); }); // the number of the copy
    main->commands().trigger(QStringLiteral("Kopieren1Click"));
    EXPECT_EQ(driver.pending(), 0);
    // The repair runs for the proposed number 10 before that number is confirmed, so it has run
    // once although no house 10 exists afterwards.
    EXPECT_EQ(repariert, QList<int>{10});
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM OBJEKTE WHERE ONR = 10")), 0);

    // Not confirmed: nothing at all.
    messages->answer(mrNo);
    main->commands().trigger(QStringLiteral("Kopieren1Click"));
    // Still the single entry from the first attempt: answering no ends the command before the
    // repair.
    EXPECT_EQ(repariert, QList<int>{10});
}

// Carrying the readings and converting the categories commit: each has a database of its own.
using ZaehlerVortragTest = BefehleTest;
using ArchivOrdnerTest = BefehleTest;

TEST_F(ZaehlerVortragTest, MeterReadingsAreCarriedOnlyAfterBothQuestions)
{
    // A no to the first question ends the command, so the second question is not asked and one
    // text is all there is.
    messages->answer(mrNo);
    main->commands().trigger(QStringLiteral("Zhlerstndevortragen1Click"));
    EXPECT_EQ(messages->texts().size(), 1);

    messages->clear();
    // Two answers for the two questions. The third text is the closing note, which comes only
    // after both were answered with yes.
    messages->answer(mrYes);
    messages->answer(mrYes);
    main->commands().trigger(QStringLiteral("Zhlerstndevortragen1Click"));
    ASSERT_EQ(messages->texts().size(), 3);
    EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("Sie sollten die Zählerstände")));
    EXPECT_TRUE(messages->texts()[1].startsWith(QStringLiteral("Diese Funktion setzt den Zähler-Endstand")));
    EXPECT_EQ(messages->texts()[2], QStringLiteral("Zählerstände wurden vorgetragen."));
}

TEST_F(ArchivOrdnerTest, ArchiveCategoriesBecomeFoldersOfANewGroup)
{
    exec(QStringLiteral("DELETE FROM ARCHIV_TREE WHERE NR >= 20000")); // the new database's groups but the first
    exec(QStringLiteral("INSERT INTO ARCHIV_TREE (NR, BEZ, ICON) VALUES (20005, 'Alt', 1)"));
    exec(QStringLiteral("INSERT INTO NACHWEIS (NR, KATEGORIE) VALUES (1, 'Rechnung')"));
    exec(QStringLiteral("INSERT INTO NACHWEIS (NR, KATEGORIE) VALUES (2, ' Vertrag')"));
    exec(QStringLiteral("INSERT INTO NACHWEIS (NR, KATEGORIE) VALUES (3, 'Rechnung')"));
    exec(QStringLiteral("INSERT INTO NACHWEIS (NR) VALUES (4)"));
    main->commands().trigger(QStringLiteral("dxBarButtonNWOrdnerC7Click"));
    // The new group takes 30000 although the highest number so far is 20005, and its folders
    // follow from 30001. The two 'Rechnung' records share one folder, and ' Vertrag' loses its
    // leading space in the folder's name.
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT NR || ' ' || BEZ || ' ' || ICON FROM ARCHIV_TREE WHERE NR >= 30000 ORDER BY NR")),
              QStringList({"30000 Nachweise 0", "30001 Vertrag 1", "30002 Rechnung 1"}));
    // Record 4 has no category and stays without a folder; COALESCE turns its missing number into
    // 0 for the comparison.
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT NR || ' ' || COALESCE(ARCHIV_TREE_NR, 0) FROM NACHWEIS ORDER BY NR")),
              QStringList({"1 30002", "2 30001", "3 30002", "4 0"}));
}

TEST_F(BefehleTest, CommandsOfMissingDialogsStayDisabledAndWebLinksHiddenWithoutAnAddress)
{
    MainCommands& c = main->commands();
    EXPECT_FALSE(c.isAvailable(QStringLiteral("Voreinstellungen2Click")));
    EXPECT_TRUE(c.isAvailable(QStringLiteral("Termine1Click"))) << "the appointment list is connected";
    EXPECT_TRUE(c.isAvailable(QStringLiteral("Heizkostenabrechnung1Click"))) << "the heating-cost dialog is connected";
    EXPECT_TRUE(c.isAvailable(QStringLiteral("dxBarButtonSEVClick"))) << "the letting management is connected";
    EXPECT_TRUE(c.isAvailable(QStringLiteral("Hausabechnung1Click"))) << "the house statements are connected";
    EXPECT_TRUE(c.isAvailable(QStringLiteral("Datensicherung1Click"))) << "the backup page is connected";
    EXPECT_TRUE(c.isAvailable(QStringLiteral("Mahnliste1Click"))) << "the dunning list is connected";
    EXPECT_TRUE(c.isAvailable(QStringLiteral("LastDTADisketteClick"))) << "the direct-debit run is connected";
    // The comparison with VerwalterClick gives the expected value: it is false for that id and
    // true for the other two.
    for (const char* id : {"KontenClick", "Netzwerk1Click", "VerwalterClick" /* set by the start */})
        EXPECT_EQ(c.isAvailable(QString::fromLatin1(id)), qstrcmp(id, "VerwalterClick") != 0) << id;

    int sev = 0;
    main->callSites.Sondereigentumsverwaltung = [&] { ++sev; };
    c.updateAvailability();
    EXPECT_TRUE(c.isAvailable(QStringLiteral("dxBarButtonSEVClick")));

    const QString blog = QStringLiteral("dxBarButtonHilfeBlogClick");
    // Without an address in the settings no handler is set, and the actions in the ribbon are
    // hidden instead of greyed out.
    EXPECT_FALSE(c.hasHandler(blog));
    for (QAction* a : c.links(blog, CommandPlace::Ribbon))
        EXPECT_FALSE(a->isVisible());

    QTemporaryDir dir;
    const QString progDir = Vars->ProgDir;
    // Points the program directory to a temporary one, so that the addresses come from the
    // settings written below. The old value goes back as soon as the second window is connected.
    Vars->ProgDir = dir.path() + u'/';
    {
        // The block ends the IniFile's life before WebVerweis() reads the same settings.
        IniFile conf(Installation::settingsFile(Vars->ProgDir));
        conf.WriteString(QStringLiteral("Verweise"), QStringLiteral("Blog"), QStringLiteral("https://blog.example.org/"));
        conf.WriteString(QStringLiteral("Verweise"), QStringLiteral("FAQ"), QStringLiteral("file:///etc/passwd"));
    }
    EXPECT_EQ(WebVerweis(blog), QStringLiteral("https://blog.example.org/"));
    // Only a web address counts as a link: the file: entry gives the same result as no entry, and
    // the command gets no handler below.
    EXPECT_EQ(WebVerweis(QStringLiteral("dxBarButtonHilfeLinkFAQClick")), QString());
    // A second window is needed because the handlers for the links are set while the window is
    // being connected; the fixture's window was connected before these settings existed.
    TMain zweites;
    ConnectBefehle(zweites);
    Vars->ProgDir = progDir;
    EXPECT_TRUE(zweites.commands().hasHandler(blog));
    EXPECT_FALSE(zweites.commands().hasHandler(QStringLiteral("dxBarButtonHilfeLinkFAQClick")));
    for (QAction* a : zweites.commands().links(blog, CommandPlace::Ribbon))
        EXPECT_TRUE(a->isVisible());
    // Takes the connections back while zweites still exists. TearDown() calls the same function
    // again for the fixture's window.
    VerbindungenLoesen();
}

// The help menu's module and tutorial entries each open their own topic from the classic menu.
TEST_F(BefehleTest, TheHelpMenusModuleAndTutorialEntriesOpenTheirTopics)
{
    QList<int> themen;
    // Records the topic instead of opening the help. The handler is global and captures a local
    // variable, so it is removed again at the end of the test.
    setHelpHandler([&themen](int thema) { themen << thema; });
    const struct
    {
        const char* text;
        int thema;
    } eintraege[] = {{"     Banking Modul", 364},       {"     Berichtsdesigner Modul", 73},
                     {"     DATEV Modul", 310},         {"     KOVAHK Modul", 344},
                     {"&Lernprogramm/Tutorial", 77},     {"     Erste Schritte", 76},
                     {"Aufzugskosten umlegen", 277},     {"Dachsanierung per Sonderumlage (WEG)", 284},
                     {"     Wie funktioniert die Buchhaltung in Kovaro?", 441}};
    QList<QAction*> alle;
    for (QAction* a : main->findChildren<QAction*>())
        alle << a;
    for (const auto& e : eintraege) {
        // Cleared for each entry, so the comparison also shows that one click opens exactly one
        // topic.
        themen.clear();
        QAction* gefunden = nullptr;
        // The text has to match in full, with its leading blanks and the & of the shortcut.
        // Entries that only open a submenu are passed over.
        for (QAction* a : alle)
            if (a->text() == QString::fromUtf8(e.text) && !a->menu())
                gefunden = a;
        ASSERT_NE(gefunden, nullptr) << e.text;
        gefunden->trigger();
        EXPECT_EQ(themen, QList<int>{e.thema}) << e.text;
    }
    // The special booking cases stand in their own submenu, all seventeen of them.
    int besondere = 0;
    // actions() would count separators as well, so the number covers everything that stands in the
    // submenu.
    for (QAction* a : alle)
        if (a->menu() && a->text().trimmed() == QStringLiteral("Besondere Buchungsfälle u. Umlageverfahren"))
            besondere = int(a->menu()->actions().size());
    EXPECT_EQ(besondere, 17);
    setHelpHandler(nullptr);
}

// The platform's printer set-up: the printer chosen there is where prints without a dialog go for
// the rest of the session, and the one the print dialogs offer first; a cancelled set-up keeps it.
TEST_F(BefehleTest, ThePrinterSetUpChoosesThePrinterOfTheSession)
{
    QString fehler;
    // The second argument makes this queue the system's default; the other queue is added with
    // false, so it can become the current printer only through the dialog.
    const QString standard = CupsTestServer::neueWarteschlange(QStringLiteral("Standard"), true, &fehler);
    ASSERT_FALSE(standard.isEmpty()) << fehler.toStdString();
    const QString gewaehlt = CupsTestServer::neueWarteschlange(QStringLiteral("Sitzung"), false, &fehler);
    ASSERT_FALSE(gewaehlt.isEmpty()) << fehler.toStdString();
    // Starting point: without a choice for the session the system's default printer is used.
    EXPECT_EQ(druck::standardDrucker(), standard);

    {
        ModalDriver fahrer;
        fahrer.then<QPrintDialog>([&](QPrintDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Drucker einrichten"));
            druckDialogAufDrucker(d, gewaehlt);
        });
        main->commands().trigger(QStringLiteral("Druckereinrichten1Click"));
        EXPECT_EQ(fahrer.pending(), 0) << "the printer set-up opened";
    }
    // The choice changes the answer for the session at once, and a print object made afterwards
    // without a dialog takes the same printer.
    EXPECT_EQ(druck::standardDrucker(), gewaehlt);
    EXPECT_TRUE(druck::bereit(QString()));
    EXPECT_EQ(TxDruckerQt(nullptr).Name(), gewaehlt);

    {
        ModalDriver fahrer;
        fahrer.then<QPrintDialog>([&](QPrintDialog& d) {
            // Read before the dialog is cancelled: the printer chosen the first time is already
            // set, not the system's default.
            EXPECT_EQ(d.printer()->printerName(), gewaehlt) << "offered first";
            d.reject();
        });
        main->commands().trigger(QStringLiteral("Druckereinrichten1Click"));
    }
    EXPECT_EQ(druck::standardDrucker(), gewaehlt);
    // Takes the session's choice back, as it is kept outside the window and would also hold for
    // later tests. The system's default applies again.
    druck::setzeSitzungsDrucker(QString());
    EXPECT_EQ(druck::standardDrucker(), standard);
}

// The supplier dialog saves through its own unit of work, which commits the fixture's rows as well:
// this test stays the last of the suite.
TEST_F(BefehleTest, NewInTheChartOfAccountsOnSuppliersOpensTheSupplierDialog)
{
    auto picker = std::make_unique<TKtoAuswDlg>();
    // The global pointer leads to the test's own picker before the chart of accounts is connected.
    // It is cleared after the click, because the picker is gone when the test ends.
    KtoAuswDlg = picker.get();
    ConnectKontenrahmen(*main);
    picker->Haus = 1;
    picker->AuswahlArt = 0;
    picker->SetBaumAnsicht(true);
    picker->Vorbereiten(0);
    // The selected node decides what the New button creates: on the suppliers' node it opens the
    // supplier dialog.
    picker->WaehleKnoten(QStringLiteral("Kreditoren (Lieferanten)"));
    messages->clear();
    ModalDriver driver;
    driver.then<TLiefEdDlg>([](TLiefEdDlg& dlg) {
        dlg.edit(QStringLiteral("NAME"))->setText(QStringLiteral("Gärtnerei Grün"));
        // setCurrentText() on a list that cannot be edited selects only entries that exist, so a
        // missing trade is added first.
        QComboBox* branche = dlg.combo(QStringLiteral("BRANCHE"));
        if (branche->findText(QStringLiteral("Handwerker")) < 0)
            branche->addItem(QStringLiteral("Handwerker"));
        branche->setCurrentText(QStringLiteral("Handwerker"));
        dlg.SpeichernClick();
    });
    picker->NeuBtn->click();
    KtoAuswDlg = nullptr;
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u'|').toStdString();
    // After saving, the picker stands on the new supplier's account, whose number is read back
    // from the stored row by its name.
    EXPECT_EQ(picker->KontoNr, num(QStringLiteral("SELECT LIEFKNR FROM LIEFERAN WHERE NAME = 'Gärtnerei Grün'")));
}

} // namespace kovaro::test
