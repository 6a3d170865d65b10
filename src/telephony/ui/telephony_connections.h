#pragma once

#include <QPointer>

#include <memory>

class QToolButton;
class QWidget;

namespace kovaro {
class MainStartup;
class MemoryDataset;
class TMain;
} // namespace kovaro

namespace kovaro::telephony {

class TAnrufForm;
class TTAPILASTCALLForm;
class TTelefonieDlg;
class TelefonieDemoDlg;

/// The telephony windows of the program: the incoming-call window, the host window installed as the
/// telephony layer, the missed-calls window and the main window's missed-calls button. Uninstalls
/// the layer when it goes.
class TelephonyWindows
{
public:
    TelephonyWindows(TMain& main, MainStartup& startup, MemoryDataset& missedCalls);
    ~TelephonyWindows();

    /// Shows the missed-calls window at the bottom right: flush with the right screen edge and 60
    /// pixels above the bottom edge when the main window is maximized, else flush with the main
    /// window's bottom-right corner.
    void btnLastCallMainClick();
    /// The developers' demo: telephony on with the simulated provider, and the demo window.
    void StartDemo();

    [[nodiscard]] TAnrufForm* anrufForm() const;
    [[nodiscard]] TTelefonieDlg* host() const;
    [[nodiscard]] TTAPILASTCALLForm* lastCallForm() const;
    [[nodiscard]] QToolButton* lastCallButton() const;
    [[nodiscard]] TelefonieDemoDlg* demo() const;

private:
    TMain& m_main;
    MemoryDataset& m_missedCalls;
    QPointer<TAnrufForm> m_anruf;
    QPointer<TTelefonieDlg> m_host;
    QPointer<TTAPILASTCALLForm> m_lastCall;
    QPointer<QToolButton> m_button;
    QPointer<TelefonieDemoDlg> m_demo;
};

/// Connects the telephony windows to the main window, its start and exit and the preferences.
[[nodiscard]] std::unique_ptr<TelephonyWindows> ConnectTelephony(TMain& main, MainStartup& startup,
                                                                 MemoryDataset& missedCalls);

} // namespace kovaro::telephony
