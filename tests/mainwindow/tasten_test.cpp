/*
 * Checks which keys the main window handles itself and which it leaves to the focused control, in
 * the ribbon and in the classic style. Most keys go straight to TMain::FormShortCut, whose result
 * says whether the key was used; the effect is then read from the tab index, a combo's index or
 * counters put in place of the window's callbacks. Where Qt's own delivery matters, QTest or
 * sendEvent is used instead. KlassikStil is global and has to be set before zeigen(), which
 * applies the interface and makes the window active.
 */
#include "mainwindow_fixture.h"

#include "connections_reset.h"

#include "foundation/haus_auswahl.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_connections.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "mainwindow/ui/masterdata_connections.h"
#include "mainwindow/ui/sollstellung_connections.h"
#include "mainwindow/ui/unit_connections.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QTest>
#include <QWheelEvent>

namespace kovaro::test {

class TastenTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        main = std::make_unique<TMain>();
        main->setStartupComplete(true);
    }
    void TearDown() override
    {
        // The window goes first, while its connections and the base fixture's data still exist.
        main.reset();
        VerbindungenLoesen();
        // Reset here and not in the test, so a failed ASSERT cannot leave the classic style on for
        // the next test.
        KlassikStil = false;
        MainWindowTest::TearDown();
    }
    bool taste(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The event never reaches the focused control, so false only means that the window would
        // leave the key to it.
        const QKeyEvent e(QEvent::KeyPress, key, mods);
        return main->FormShortCut(e);
    }
    /// The window shown and active, so that its controls can take the focus.
    void zeigen()
    {
        main->ApplyOberflaeche();
        main->show();
        // Without an active window, setFocus() would not change QApplication::focusWidget().
        QApplication::setActiveWindow(main.get());
    }
    std::unique_ptr<TMain> main;
};

TEST_F(TastenTest, CursorAndFunctionKeysOfTheRibbonWalkItsTabs)
{
    zeigen();
    struct Fall
    {
        int tab;
        int key;
        bool benutzt;
        int danach;
    };
    // Left and Right go round tabs 0 to 3 (0 left gives 3, 3 right gives 0), while tabs 4 and 5
    // stay out of it. F5 to F8 jump to tabs 0 to 3.
    const Fall faelle[] = {
        {0, Qt::Key_Left, true, 3},  {3, Qt::Key_Right, true, 0}, {1, Qt::Key_Right, true, 2}, {2, Qt::Key_Left, true, 1},
        {4, Qt::Key_Left, false, 4}, {5, Qt::Key_Right, false, 5}, {3, Qt::Key_F5, true, 0},  {0, Qt::Key_F6, true, 1},
        {0, Qt::Key_F7, true, 2},    {0, Qt::Key_F8, true, 3},     {0, Qt::Key_F3, false, 0}, {2, Qt::Key_F4, false, 2},
        {1, Qt::Key_Up, false, 1},
    };
    for (const Fall& f : faelle) {
        main->SetRibbonTab(f.tab);
        ASSERT_EQ(main->RibbonPageIndex(), f.tab);
        EXPECT_EQ(taste(f.key), f.benutzt) << "tab " << f.tab << " key " << f.key;
        EXPECT_EQ(main->RibbonPageIndex(), f.danach) << "tab " << f.tab << " key " << f.key;
    }
    // With Alt the keys belong to the menus.
    main->SetRibbonTab(1);
    EXPECT_FALSE(taste(Qt::Key_Left, Qt::AltModifier));
    EXPECT_EQ(main->RibbonPageIndex(), 1);
}

TEST_F(TastenTest, TheClassicStyleKeepsCursorKeysAndShowsThePostingsViewsOnF5ToF7)
{
    KlassikStil = true;
    zeigen();
    std::vector<int> ansichten;
    main->callSites.ZeigeBuchungsansicht = [&](int a) { ansichten.push_back(a); };
    int suche = 0;
    main->callSites.SucheFokussieren = [&] { ++suche; };
    EXPECT_FALSE(taste(Qt::Key_Left));
    EXPECT_FALSE(taste(Qt::Key_Down));
    EXPECT_FALSE(taste(Qt::Key_F8));
    // F3 and F4 both count as used, yet the search counter ends at 1, so just one of them focuses
    // the search.
    EXPECT_TRUE(taste(Qt::Key_F3));
    EXPECT_TRUE(taste(Qt::Key_F4));
    for (int key : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7})
        EXPECT_TRUE(taste(key));
    EXPECT_EQ(ansichten, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(suche, 1);
}

TEST_F(TastenTest, OnTheListsTabThePeriodDateKeepsItsCursorAndTheFocusedComboMoves)
{
    zeigen();
    main->SetRibbonTab(2);
    QComboBox* haus = main->ListenHausAuswahl();
    QComboBox* zeit = main->ZeitCBox();
    main->SetListenEreignisse(false);
    haus->clear();
    haus->addItems({QStringLiteral("001 Sonnenhof"), QStringLiteral("002 Parkblick"), QStringLiteral("007 Mühlenweg")});
    haus->setCurrentIndex(0);
    // Remembered to show later that the combo without the focus has not moved.
    const int zeitVorher = zeit->currentIndex();

    main->cxBardtVon()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), main->cxBardtVon());
    EXPECT_FALSE(taste(Qt::Key_Left));
    QTest::keyClick(main->cxBardtVon(), Qt::Key_Right);
    QTest::keyClick(main->cxBardtVon(), Qt::Key_Left);
    EXPECT_EQ(main->RibbonPageIndex(), 2);

    haus->setFocus();
    // A key at either end counts as used although nothing moves; otherwise it would go on to walk
    // the tabs. The index runs 0, 0, 1, 2, 2.
    EXPECT_TRUE(taste(Qt::Key_Up)); // on its first item: stays
    EXPECT_EQ(haus->currentIndex(), 0);
    EXPECT_TRUE(taste(Qt::Key_Down));
    EXPECT_TRUE(taste(Qt::Key_Down));
    EXPECT_TRUE(taste(Qt::Key_Down)); // on its last item: stays
    EXPECT_EQ(haus->currentIndex(), 2);
    EXPECT_EQ(zeit->currentIndex(), zeitVorher);

    // The wheel, wherever the mouse is, moves the focused combo as the cursor keys do.
    QWheelEvent hoch(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                     false);
    // An angle of 120 is one notch upwards, so the index goes from 2 to 1. It is sent to the page
    // area, not to the combo.
    QApplication::sendEvent(main->pageHost(), &hoch);
    EXPECT_EQ(haus->currentIndex(), 1);
    EXPECT_EQ(zeit->currentIndex(), zeitVorher);

    // Elsewhere the cursor keys walk the tabs again.
    main->pageHost()->setFocus();
    EXPECT_TRUE(taste(Qt::Key_Left));
    EXPECT_EQ(main->RibbonPageIndex(), 1);
}

TEST_F(TastenTest, CtrlKeysRunTheirCommandsAndCtrlERunsTheLettingManagement)
{
    ConnectMainWindow(*main);
    zeigen();
    int sev = 0;
    // Replaced after ConnectMainWindow, so that connecting cannot overwrite the counter.
    main->callSites.Sondereigentumsverwaltung = [&] { ++sev; };
    // Qt does not fire the shortcut of a disabled action, so availability is brought up to date
    // before the key is sent.
    main->commands().updateAvailability();
    QTest::keyClick(main.get(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(sev, 1);
    EXPECT_TRUE(Main_DM->TableExists(QStringLiteral("SEVERTRAG")));
    // The manual target posting shows no Ctrl+E of its own.
    for (CommandPlace place : {CommandPlace::Ribbon, CommandPlace::Classic})
        for (QAction* a : main->commands().links(QStringLiteral("NormaleVorauszahlung1Click"), place))
            EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();

    std::vector<QString> gelaufen;
    for (const char* id : {"BEinAusClick", "HStammdatenClick", "Nachweise1Click"}) {
        const QString name = QString::fromLatin1(id);
        // The name is captured by value because the loop variable is gone by the time the handler
        // runs.
        main->commands().setHandler(name, [&gelaufen, name] { gelaufen.push_back(name); });
    }
    EXPECT_TRUE(taste(Qt::Key_B, Qt::ControlModifier));
    EXPECT_TRUE(taste(Qt::Key_H, Qt::ControlModifier));
    EXPECT_TRUE(taste(Qt::Key_N, Qt::ControlModifier));
    EXPECT_FALSE(taste(Qt::Key_Q, Qt::ControlModifier));
    // Ctrl with Alt must not count as Ctrl alone; Windows reports AltGr as that pair.
    EXPECT_FALSE(taste(Qt::Key_B, Qt::ControlModifier | Qt::AltModifier));
    EXPECT_EQ(gelaufen, (std::vector<QString>{"BEinAusClick", "HStammdatenClick", "Nachweise1Click"}));
}

} // namespace kovaro::test
