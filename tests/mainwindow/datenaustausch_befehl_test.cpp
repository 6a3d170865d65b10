// The main window's data-exchange entries: the ribbon's "Aus Fremddatenbanken" imports contacts, the
// owners' menu entry owner addresses, and "DATEV-Export" opens the client list.
#include "mainwindow_fixture.h"

#include "connections_reset.h"

#include "exchange/ui/data_import.h"
#include "exchange/ui/dman_list_dlg.h"
#include "foundation/tvars.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_connections.h"
#include "mainwindow/ui/main_form.h"
#include "support/modal_driver.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>

namespace kovaro::test {

class DatenaustauschBefehl : public MainWindowTest
{
protected:
    // Cleaning up here rather than in the test also covers an ASSERT that leaves the test early,
    // when the window is gone but the global call sites still refer to it.
    void TearDown() override
    {
        VerbindungenLoesen();
        KlassikStil = false;
        MainWindowTest::TearDown();
    }
};

TEST_F(DatenaustauschBefehl, RibbonAndMenuOpenTheirWindows)
{
    TMain main;
    main.setStartupComplete(true);
    ConnectMainWindow(main);
    main.ApplyOberflaeche();
    // The enabled state is computed here, so it must run before isEnabled is checked.
    main.commands().updateAvailability();

    QAction* fremd = nullptr;
    // Several ribbon entries may share one handler; the caption picks the one meant.
    for (QAction* a : main.commands().links(QStringLiteral("DatenimportKontakteClick"), CommandPlace::Ribbon))
        if (a->text() == QStringLiteral("Aus Fremddatenbanken"))
            fremd = a;
    ASSERT_NE(fremd, nullptr);
    ASSERT_TRUE(fremd->isEnabled());

    ModalDriver driver;
    int target = -1;
    // The handler is registered before the trigger, because the window is modal and trigger
    // returns only once it is closed. A target still at -1 would mean that no window opened.
    driver.then<TDataImport>([&](TDataImport& w) {
        target = w.Target;
        w.AbbruchBtn->click();
    });
    fremd->trigger();
    EXPECT_EQ(target, 0);

    const QList<QAction*> eigentuemer = main.commands().links(QStringLiteral("DAtenimportindieEigentmerliste1Click"), CommandPlace::Classic);
    ASSERT_FALSE(eigentuemer.isEmpty());
    EXPECT_TRUE(eigentuemer.first()->isEnabled());
    driver.then<TDataImport>([&](TDataImport& w) {
        // The target has to change from the 0 of the first window to 1, which tells owner
        // addresses from contacts.
        target = w.Target;
        w.AbbruchBtn->click();
    });
    eigentuemer.first()->trigger();
    EXPECT_EQ(target, 1);

    bool liste = false;
    driver.then<TDManListDlg>([&](TDManListDlg& d) {
        liste = true;
        d.ZurueckBtn->click();
    });
    main.commands().trigger(QStringLiteral("DATEVSchnittstelle1Click"));
    EXPECT_TRUE(liste);
    // A window that no handler was waiting for would be listed here by name.
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u',').toStdString();
}

} // namespace kovaro::test
