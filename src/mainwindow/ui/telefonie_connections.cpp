/*
 * Builds the telephony windows and hands their ownership to the caller, while three call sites of
 * the start keep a raw pointer to them.
 */
#include "mainwindow/ui/telefonie_connections.h"

#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/main_startup.h"

#include <QStatusBar>

namespace kovaro {

std::unique_ptr<telephony::TelephonyWindows> ConnectTelephony(TMain& main, MainStartup& startup, MemoryDataset& missedCalls)
{
    auto fenster = std::make_unique<telephony::TelephonyWindows>(main, *main.statusBar(), missedCalls);
    // The caller must keep the returned object alive as long as these calls can still run.
    telephony::TelephonyWindows* t = fenster.get();
    StartupCallSites& calls = startup.callSites();
    calls.SelectTelephonyDevices = [t](int treiber, int telefon) { t->SelectDevices(treiber, telefon); };
    calls.CreateMissedCallsWindow = [t] { t->CreateMissedCallsWindow(); };
    calls.ReleaseMissedCallsWindow = [t] { t->ReleaseMissedCallsWindow(); };
    return fenster;
}

} // namespace kovaro
