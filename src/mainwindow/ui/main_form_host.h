#pragma once

#include "mainwindow/ui/main_window_host.h"

namespace kovaro {

class MainStartup;
class TMain;

/// The main window as the start-up sequence and the exit see it: forwards to `TMain` and hands the
/// window's close and show events to the sequence.
class TMainStartupHost : public MainWindowHost
{
public:
    explicit TMainStartupHost(TMain& main) : m_main(main) {}

    /// Connects the window's close query and activation to `startup` (nullptr disconnects).
    void attach(MainStartup* startup);

    [[nodiscard]] QWidget* mainWidget() override;
    void RestoreWindowSettings(const StartupSettings& settings) override;
    void SelectHaus(int onr, int enr, bool force) override;
    void CountHaeuser() override;
    void ShowVerwalter(const QString& name) override;
    void ApplyLoadedSettings() override;
    void ShowStartPage(bool terminfenster) override;
    void PrepareClose() override;
    void SaveWindowSettings() override;

private:
    TMain& m_main;
    bool m_terminfenster = false;
};

} // namespace kovaro
