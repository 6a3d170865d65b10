/*
 * Drives the global search of the main window through its real widgets and checks the hits,
 * captions, hit menu and the state left in the globals. A test types a text and ticks options,
 * SuchF4EditChange runs the search through U1_DM, and the results are read from SuchIBDataSet and
 * the grid. BuildSuchPopup then builds the menu for a result row, and SuchPopupClick carries out
 * an entry. The window reaches its data through the global U1_DM, so that has to be set before the
 * window is created and stay set until it is gone.
 */
#include "mainwindow_fixture.h"

#include "foundation/db/db_error.h"
#include "foundation/haus_auswahl.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/main_suche.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "reports/u1_dm.h"
#include "support/layout_check.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace kovaro::test {
namespace {

/// The main window with its search, on the houses of the fixture.
class MainSucheTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        u1 = std::make_unique<TU1_DM>(dm());
        U1_DM = u1.get();
        // Replaces the town and caretaker phone that addHouse gives the houses, so searches cannot
        // hit those fixture values.
        exec(QStringLiteral("UPDATE OBJEKTE SET OPLZORT = '50667 Köln', HMTEL = NULL"));
        main = std::make_unique<TMain>();
        main->resize(1024, 768);
        suche = new TMainSuche(*main);
        // These handlers only note the command's name, so a test can check which command a menu
        // entry starts without opening the master data forms.
        main->commands().setHandler(QStringLiteral("WStammdatenClick"), [this] { ausgefuehrt << QStringLiteral("WStammdaten"); });
        main->commands().setHandler(QStringLiteral("HStammdatenClick"), [this] { ausgefuehrt << QStringLiteral("HStammdaten"); });
    }
    void TearDown() override
    {
        // The window goes first, while U1_DM still points to a living object. The pointer is
        // cleared before the module is destroyed, so it never dangles.
        main.reset();
        U1_DM = nullptr;
        u1.reset();
        MainWindowTest::TearDown();
    }

    /// Types the text into the search box with the options ticked and leaves the box.
    void suchen(const QString& text, bool objekte, bool wohnungen)
    {
        // KontaktSuchCBox is not set here and keeps its state, so a test that depends on it has to
        // set it itself. The options are set before the text, so they already apply when the
        // search starts.
        suche->Fokussieren();
        suche->ObjSuchCBox->setChecked(objekte);
        suche->WhgSuchCBox->setChecked(wohnungen);
        suche->SuchF4Edit->setText(text);
        suche->SuchF4EditChange();
    }

    /// The entries of the hit menu of result row `row`.
    QStringList menue(int row)
    {
        // Separators are left out, so positions in this list can differ from those of the menu's
        // actions.
        QStringList texte;
        for (QAction* a : suche->BuildSuchPopup(row)->actions())
            if (!a->isSeparator())
                texte << a->text();
        return texte;
    }

    // Declared before main, so that plain member destruction would also release the window first.
    std::unique_ptr<TU1_DM> u1;
    std::unique_ptr<TMain> main;
    TMainSuche* suche = nullptr;
    QStringList ausgefuehrt;
};

TEST_F(MainSucheTest, ShortTextsAndThePlaceholderStartNoSearch)
{
    // SuchLauf is compared before and after, so an unchanged value shows that no search began. An
    // empty result alone would not prove that.
    const int vorher = U1_DM->SuchLauf();
    for (const QString& text : {QStringLiteral("ab"), TMainSuche::Platzhalter}) {
        suchen(text, true, true);
        EXPECT_EQ(U1_DM->SuchLauf(), vorher) << text.toStdString();
    }
    EXPECT_EQ(suche->SuchF4Edit->placeholderText(), QStringLiteral("Suche starten... (Hier klicken oder F4)"));
    EXPECT_EQ(suche->cxGroupBoxSuchen->title(), QStringLiteral("Suchergebnisse"));
    // The panel opens on focus, even though neither text led to a search.
    EXPECT_TRUE(main->SuchePanelOffen);

    suche->CloseSearchPanel();
    EXPECT_FALSE(main->SuchePanelOffen);
    EXPECT_FALSE(suche->cxGroupBoxSuchen->isVisibleTo(main.get()));
    EXPECT_TRUE(suche->SuchF4Edit->text().isEmpty());
}

TEST_F(MainSucheTest, NoOptionTickedAsksForOne)
{
    suche->Fokussieren();
    // The helper calls Fokussieren again, and the contact box must stay unticked through that call
    // for the message to appear.
    suche->KontaktSuchCBox->setChecked(false);
    suchen(QStringLiteral("Sonnenhof"), false, false);
    EXPECT_TRUE(messages->saw(QStringLiteral("Bitte mindestens ein Klickfeld in \"Suchen in\" anklicken.")));
}

TEST_F(MainSucheTest, AResidentIsFoundWithTheDefaultOptionsAndTheHitIsCaptionedInWords)
{
    IniFile ini = kovaIni();
    // Removes the stored search options, so that Fokussieren comes up with the defaults whatever
    // was saved before.
    ini.EraseSection(QStringLiteral("MAINSUCHE"));
    suche->Fokussieren();
    suche->SuchF4Edit->setText(QStringLiteral("Mustermann"));
    suche->SuchF4EditChange();
    ASSERT_EQ(U1_DM->SuchIBDataSet.rowCount(), 1);
    EXPECT_EQ(suche->SuchDBCtrlGrid->art(0)->text(), QStringLiteral("Bewohner"));
    EXPECT_EQ(suche->SuchDBCtrlGrid->feld(0)->text(), QStringLiteral("Name"));
    EXPECT_EQ(U1_DM->SuchTrefferText(), QStringLiteral("Treffer 1 von 1 für \"Mustermann\"")) << "the box while moving through the hits";
    main->show();
    // Lets pending layout and paint events run before the window is grabbed.
    QApplication::processEvents();
    EXPECT_TRUE(main->grab().save(screenshotDir() + QStringLiteral("/suche_treffer.png")));
    main->hide();

    // Every column the searches look in has a caption in words.
    const QStringList spalten = {QStringLiteral("OBEZ"),     QStringLiteral("HMTEL2"),  QStringLiteral("FRINH12"),
                                 QStringLiteral("ZAEHLNAM3"), QStringLiteral("ZAEHLNR10"), QStringLiteral("BVNAME2"),
                                 QStringLiteral("EKONTOINH"), QStringLiteral("VZWECK1"),  QStringLiteral("GEAENDERTVON"),
                                 QStringLiteral("KAUSZUGBLATT"), QStringLiteral("VERWEMAIL"), QStringLiteral("TEXT")};
    // Both checks are needed: a column without a caption could come back as an empty text or as
    // its own raw name.
    for (const QString& spalte : spalten) {
        const QString wort = TSuchTrefferGrid::FeldText(spalte);
        EXPECT_FALSE(wort.isEmpty()) << spalte.toStdString();
        EXPECT_NE(wort, spalte) << spalte.toStdString();
    }
}

TEST_F(MainSucheTest, NoHitSaysSoInTheCaption)
{
    // With no hits, the caption carries the message and the grid is hidden.
    suchen(QStringLiteral("Gibtsnicht"), true, true);
    EXPECT_EQ(suche->cxGroupBoxSuchen->title(), QStringLiteral("0 Treffer für \"Gibtsnicht\""));
    EXPECT_FALSE(suche->SuchDBCtrlGrid->isVisibleTo(main.get()));
}

TEST_F(MainSucheTest, ChangeHouseEntryOnlyForAnotherHouseOrUnit)
{
    suchen(QStringLiteral("Becker"), false, true);
    ASSERT_EQ(U1_DM->SuchIBDataSet.rowCount(), 1);
    // The current house is 1 and the hit is unit 3 of house 7, so the entry for changing over
    // comes first.
    EXPECT_EQ(menue(0).value(0), QStringLiteral("Wechseln zu Haus 007 Whg. 003"));
    EXPECT_EQ(menue(0).mid(1), (QStringList{QStringLiteral("Stammdaten Bewohner"), QStringLiteral("Kontoauszug"),
                                            QStringLiteral("Offene Posten Übersicht"), QStringLiteral("Zahlungsübersicht"),
                                            QStringLiteral("Einzelkontoauszug")}));
    // addUnit numbers the resident's account 100000 + 100 * 3.
    EXPECT_EQ(Vars->GotoKNR, 100300);

    // Once the hit's own house and unit are selected, the rebuilt menu drops that entry. The
    // search itself is not repeated.
    Vars->Auswahl().Aendern({.objekt = 7, .einheit = 3});
    EXPECT_EQ(menue(0).value(0), QStringLiteral("Stammdaten Bewohner"));
}

TEST_F(MainSucheTest, BalanceListsFollowTheKindOfTheHouse)
{
    struct Fall
    {
        QString haus;
        QStringList salden;
    };
    const QString bew = QStringLiteral("Saldenliste (Bew.)"), eig = QStringLiteral("Saldenliste (Eig.)");
    // House 1 is the current one and is treated no differently.
    for (const Fall& f : {Fall{QStringLiteral("Sonnenhof"), {bew}}, Fall{QStringLiteral("Parkblick"), {eig}},
                          Fall{QStringLiteral("Mühlenweg"), {bew, eig}}}) {
        suchen(f.haus, true, false);
        // Mühlenweg occurs in both the name and the street of house 7, yet must give a single row.
        ASSERT_EQ(U1_DM->SuchIBDataSet.rowCount(), 1) << f.haus.toStdString();
        const QStringList texte = menue(0);
        // Compares everything after Mahnliste up to the end of the menu. If that entry were
        // missing, indexOf would give -1 and mid(0) the whole list, so the check would fail.
        EXPECT_EQ(texte.mid(texte.indexOf(QStringLiteral("Mahnliste")) + 1), f.salden) << f.haus.toStdString();
    }
}

TEST_F(MainSucheTest, UnitMasterDataOfARentalHouseOpensWithTheResidentsAccount)
{
    suchen(QStringLiteral("EG rechts"), false, true);
    ASSERT_EQ(U1_DM->SuchIBDataSet.rowCount(), 1);
    // SuchPopupClick is given no row, so the menu for row 0 is built first.
    suche->BuildSuchPopup(0);
    suche->SuchPopupClick(2);
    EXPECT_EQ(ausgefuehrt, QStringList{QStringLiteral("WStammdaten")});
    EXPECT_EQ(Vars->GotoBefehl, 14);
    // Unit 2 has the resident account 100000 + 100 * 2. The click also moves the selection from
    // unit 0 to unit 2 and closes the panel.
    EXPECT_EQ(Vars->GotoKNR, 100200);
    EXPECT_EQ(Vars->AktObjekt, 1);
    EXPECT_EQ(Vars->AktEinheit, 2);
    EXPECT_FALSE(main->SuchePanelOffen);
}

TEST_F(MainSucheTest, AFailedSearchSaysSoAndKeepsItsHits)
{
    // The connection fails while the rows after the first hit are read.
    auto status = U1_DM->ShowSuchStatus;
    // The wrapper holds a copy of the previous callback, so the status still reaches the window
    // before the error is thrown. Only the exact text "Treffer 1" triggers it, which leaves one
    // hit already read.
    U1_DM->ShowSuchStatus = [status](const QString& text) {
        status(text);
        if (text == QStringLiteral("Treffer 1"))
            throw db::DbError(QStringLiteral("Verbindung zum Server unterbrochen"));
    };
    suche->Fokussieren();
    suche->KontaktSuchCBox->setChecked(true);
    suche->SuchF4Edit->setText(QStringLiteral("Sonnenhof"));
    suche->SuchF4EditChange();
    EXPECT_EQ(suche->cxGroupBoxSuchen->title(),
              QStringLiteral("Suche wegen eines Fehlers abgebrochen (1 Treffer): Verbindung zum Server unterbrochen"));
    EXPECT_TRUE(suche->SuchDBCtrlGrid->isVisibleTo(main.get()));
    // The error is shown in the caption alone, and no message box may appear as well.
    EXPECT_TRUE(messages->messages().isEmpty());
}

TEST_F(MainSucheTest, Screenshot)
{
    // Adds eight suppliers, numbered 900 to 907. One arg fills both %1 places, so the first
    // becomes 'Rosenbaum 900'.
    for (int i = 0; i < 8; ++i)
        exec(QStringLiteral("INSERT INTO LIEFERAN (KNR, NAME, VORNAME, TEL1, ORT) VALUES (%1, 'Rosenbaum %1', 'Anna', '0221 4711', 'Köln')")
                 .arg(900 + i));
    main->show();
    suche->Fokussieren();
    suche->KontaktSuchCBox->setChecked(true);
    suche->WhgSuchCBox->setChecked(true);
    suche->SuchF4Edit->setText(QStringLiteral("Rosen"));
    suche->SuchF4EditChange();
    ASSERT_GT(U1_DM->SuchIBDataSet.rowCount(), 6);
    const QString dir = QDir::tempPath() + QStringLiteral("/kovaro_screens");
    // save does not create folders, so the target has to exist first. mkpath also succeeds if it
    // is already there.
    QDir().mkpath(dir);
    EXPECT_TRUE(main->grab().save(dir + QStringLiteral("/globale_suche.png")));
}

} // namespace
} // namespace kovaro::test
