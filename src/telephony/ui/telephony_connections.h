#pragma once

#include <QPointer>

class QLabel;
class QStatusBar;
class QToolButton;
class QWidget;

namespace kovaro {
class MemoryDataset;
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
    /// The windows open over `fenster` (the main window); the missed-calls button goes into
    /// `statusLeiste`, hidden until telephony is on.
    TelephonyWindows(QWidget& fenster, QStatusBar& statusLeiste, MemoryDataset& missedCalls);
    ~TelephonyWindows();

    /// The start's line and phone devices (TAPITreiber, TAPITelefon): shown in the host, and the
    /// missed-calls button shows as telephony is on.
    void SelectDevices(int treiber, int telefon);
    /// The start's missed-calls window, made afresh; `ReleaseMissedCallsWindow` lets it go at the exit.
    void CreateMissedCallsWindow();
    void ReleaseMissedCallsWindow();

    /// Shows the missed-calls window at the bottom right: flush with the right screen edge and 60
    /// pixels above the bottom edge when the main window is maximized, else flush with the main
    /// window's bottom-right corner.
    void btnLastCallMainClick();
    /// The developers' demo: telephony on with the simulated provider, and the demo window; only with
    /// the developers' switch (TelephonyDeveloperSwitch), else nothing.
    void StartDemo();

    [[nodiscard]] TAnrufForm* anrufForm() const;
    [[nodiscard]] TTelefonieDlg* host() const;
    [[nodiscard]] TTAPILASTCALLForm* lastCallForm() const;
    [[nodiscard]] QToolButton* lastCallButton() const;
    [[nodiscard]] TelefonieDemoDlg* demo() const;
    /// "Telefonleitung außer Betrieb" in the status bar, shown while the SIP line is out of service.
    [[nodiscard]] QLabel* lineStateLabel() const;

private:
    QWidget& m_fenster;
    MemoryDataset& m_missedCalls;
    QPointer<TAnrufForm> m_anruf;
    QPointer<TTelefonieDlg> m_host;
    QPointer<TTAPILASTCALLForm> m_lastCall;
    QPointer<QToolButton> m_button;
    QPointer<TelefonieDemoDlg> m_demo;
    QPointer<QLabel> m_lineState;
};

} // namespace kovaro::telephony
