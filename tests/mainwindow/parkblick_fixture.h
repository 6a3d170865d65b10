/*
 * Prepares a started main window with house 2 already selected for the tests that derive from it.
 * The selection goes into Vars before the window exists, and the availability of the commands is
 * worked out last, once everything is connected.
 */
#pragma once

#include "mainwindow_fixture.h"

#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_connections.h"
#include "mainwindow/ui/main_form.h"

#include <memory>

namespace kovaro::test {

/// The main window, connected and started, on house 2 "Parkblick" (an owners' association).
class ParkblickHauptfensterTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Vars->Auswahl().Aendern({.objekt = 2, .hausText = QStringLiteral("002 Parkblick")});
        Vars->AnzObjekte = 1;
        main = std::make_unique<TMain>();
        main->setStartupComplete(true);
        ConnectMainWindow(*main);
        main->commands().updateAvailability();
    }
    void TearDown() override
    {
        // The window goes first, while the objects of the base fixture still exist.
        main.reset();
        MainWindowTest::TearDown();
    }
    std::unique_ptr<TMain> main;
};

} // namespace kovaro::test
