#pragma once

#include "foundation/telephony_layer.h"
#include "telephony/telefonie_host.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTimer;

namespace kovaro {
class MemoryDataset;
}

namespace kovaro::telephony {

class TelephonyProvider;
class SimulatedTelephonyProvider;
class BaresipTelephonyProvider;

/// The ring-out sound of the program: the system beep, repeated until stopped.
class BeepRingOutSound : public RingOutSound
{
public:
    BeepRingOutSound();
    ~BeepRingOutSound() override;
    void play(const QString& alias) override;
    void stop() override;

private:
    std::unique_ptr<QTimer> m_timer;
};

/// The telephony host window (`TTelefonieDlg`): the telephony layer of the program. Starting it sets
/// the configured provider and creates the host with its components (children of this window);
/// the program never shows it, the developers' demo does.
class TTelefonieDlg : public QDialog, public TelephonyLayer
{
    Q_OBJECT
public:
    TTelefonieDlg(IncomingCallWindow& window, MemoryDataset& missedCalls, QWidget* parent = nullptr);
    ~TTelefonieDlg() override;

    // TelephonyLayer
    void start() override;
    void stop() override;
    bool dial(const QString& number, const QString& calledName) override;
    [[nodiscard]] QStringList drivers() const override;
    [[nodiscard]] QStringList phones() const override;
    void selectDevices(int driver, int phone) override;

    /// The provider a start installs; by default the one KOVA.INI [Voreinstellungen] TAPIAnbieter names.
    std::function<std::shared_ptr<TelephonyProvider>()> ProviderFactory;
    /// The line device a start opens; by default `TVars.TapiTreiber`.
    std::function<int()> ConfiguredLine;
    /// The provider in use while started, when it is the simulated one (the demo drives it).
    [[nodiscard]] SimulatedTelephonyProvider* Simulation() const;
    /// The SIP line while started with it, else nullptr.
    [[nodiscard]] BaresipTelephonyProvider* Sip() const;
    /// Told when the SIP line goes out of service (with the reason, once per outage) or back.
    std::function<void(bool inService, const QString& reason)> ServiceChanged;
    /// Told when the SIP line ended a call for a reason the user should hear of (the agent ended it
    /// itself, or the other side refused it), with that reason.
    std::function<void(const QString& reason)> CallEndedWithReason;
    /// Told after an unanswered incoming call was added to the missed calls.
    std::function<void()> MissedCall;
    /// The host while started, else nullptr.
    [[nodiscard]] TelefonieHost* Host() const { return m_host.get(); }
    /// The ring-out sound; the program's beep unless a caller sets another before starting.
    RingOutSound* Sound = nullptr;

    QPlainTextEdit* Memo1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* DialButton = nullptr;
    QPushButton* ClearButton = nullptr;
    QPushButton* HoldButton = nullptr;
    QCheckBox* SpkCheckBox = nullptr;
    QCheckBox* HdsCheckBox = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QStatusBar* StatusBar1 = nullptr;

private:
    void buildMenu();
    QWidget* buildKeypad();
    QWidget* buildLevels();
    QWidget* buildCallInfo();
    void refresh();

    IncomingCallWindow& m_window;
    MemoryDataset& m_missedCalls;
    std::shared_ptr<TelephonyProvider> m_provider;
    std::unique_ptr<TelefonieHost> m_host;
    BeepRingOutSound m_beep;
    bool m_refreshing = false;
    QWidget* m_keypad = nullptr;
    std::array<QProgressBar*, 6> m_bars{};
    std::array<QSpinBox*, 6> m_upDowns{};
    QLabel *Label5 = nullptr, *Label6 = nullptr, *Label8 = nullptr, *Label9 = nullptr;
    QAction *m_dialWithNumber = nullptr, *m_lookKeypad = nullptr, *m_avmOff = nullptr;
};

} // namespace kovaro::telephony
