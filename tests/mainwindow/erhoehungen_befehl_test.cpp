// "Erhöhungen (Miete, Hausgeld...)" opens the increase dialog on the current house, and "Neue
// Umsatzsteuer 19% ab 2007" below it opens the VAT changeover wizard.

#include "mainwindow_fixture.h"

#include "connections_reset.h"

#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_connections.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "payments/ui/miet_erh_dlg.h"
#include "payments/ui/ustneu_step_dlg.h"
#include "reports/u1_dm.h"
#include "support/modal_driver.h"

#include <QComboBox>
#include <QMenu>
#include <QPushButton>

namespace kovaro::test {

using ErhoehungenBefehl = MainWindowTest;

namespace {

/// The command ids of a menu's items in order ("-" for a separator).
QStringList erhoehungenMenueIds(const QMenu& menu, const MainCommands& befehle, CommandPlace ort)
{
    QStringList ids;
    for (QAction* a : menu.actions()) {
        if (a->isSeparator()) {
            ids << QStringLiteral("-");
            continue;
        }
        // Items of other commands leave no trace in the result, while separators do. A separator
        // between or before the two commands would therefore show up in the comparison.
        for (const char* id : {"Mieterhhung1Click", "NeueUmsatzsteuerClick"})
            if (befehle.links(QString::fromLatin1(id), ort).contains(a))
                ids << QString::fromLatin1(id);
    }
    return ids;
}

} // namespace

TEST_F(ErhoehungenBefehl, OpenTheIncreaseDialogAndTheWizard)
{
    TU1_DM u1(dm());
    // The global points at an object on this test's stack, so it has to be cleared before the test
    // returns.
    U1_DM = &u1;
    TMain main;
    main.setStartupComplete(true);
    ConnectMainWindow(main);
    main.CountHaeuser();
    main.SelectHaus(7, true);
    EXPECT_TRUE(main.commands().registry().isAvailable(QStringLiteral("Mieterhhung1Click")));
    EXPECT_TRUE(main.commands().registry().isAvailable(QStringLiteral("NeueUmsatzsteuerClick")));

    // Both menus list the wizard right below the increases.
    std::unique_ptr<QMenu> haus(main.commands().buildMenu(QStringLiteral("Hausmenue"), CommandPlace::Ribbon, nullptr));
    const QStringList hausIds = erhoehungenMenueIds(*haus, main.commands(), CommandPlace::Ribbon);
    // mid(0, 2) looks at the first two entries, so the increases have to come first, with no
    // separator ahead of them or between the two.
    EXPECT_EQ(hausIds.mid(0, 2), (QStringList{"Mieterhhung1Click", "NeueUmsatzsteuerClick"}));
    const QList<QAction*> klassisch = main.commands().links(QStringLiteral("NeueUmsatzsteuerClick"), CommandPlace::Classic);
    ASSERT_EQ(klassisch.size(), 1);
    // The classic menu is reached through the parent of its action, which has to be the QMenu
    // itself. The ASSERT stops the test if it is something else.
    auto* menue = qobject_cast<QMenu*>(klassisch.first()->parent());
    ASSERT_TRUE(menue);
    const QList<QAction*> eintraege = menue->actions();
    const qsizetype i = eintraege.indexOf(klassisch.first());
    // Rules out both -1 (not in the menu) and 0 (nothing above it), so that reading entry i - 1
    // below stays inside the list.
    ASSERT_GT(i, 0);
    EXPECT_TRUE(main.commands().links(QStringLiteral("Mieterhhung1Click"), CommandPlace::Classic).contains(eintraege[i - 1]));

    QString hausText;
    bool wizard = false;
    // A modal dialog keeps trigger() from returning until it closes, so the handlers are
    // registered before the commands run, in the order in which the dialogs are going to open.
    // Each handler ends its dialog with ZurueckBtn.
    ModalDriver driver;
    driver.then<TMietErhDlg>([&](TMietErhDlg& d) {
        hausText = d.HausCBox->currentText();
        d.ZurueckBtn->click();
    });
    driver.then<TUstneuStepDlg>([&](TUstneuStepDlg& d) {
        wizard = true;
        d.ZurueckBtn->click();
    });
    main.commands().trigger(QStringLiteral("Mieterhhung1Click"));
    main.commands().trigger(QStringLiteral("NeueUmsatzsteuerClick"));
    // House 7 was chosen above and the box lists houses with three digits, hence "007 ".
    EXPECT_TRUE(hausText.startsWith(QStringLiteral("007 ")));
    EXPECT_TRUE(wizard);
    // A dialog without a handler, such as an error message, would be listed here by name.
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u',').toStdString();
    // Both clean-up steps run while main and u1 still exist. At the closing brace main is
    // destroyed first and u1 last.
    VerbindungenLoesen();
    U1_DM = nullptr;
}

} // namespace kovaro::test
