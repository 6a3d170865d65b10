#pragma once
// The telephony host: the one place where the program holds telephony. It owns the components of the
// configured line and phone, opens them, dials, answers and drops calls, drives the incoming-call
// window through the call states and logs every unanswered incoming call as missed. Its controls are
// plain state (the window shows them): the caption of the dial button decides what a click does.

#include "telephony/incoming_call.h"
#include "telephony/tapi_calls.h"
#include "telephony/tapi_lines.h"
#include "telephony/tapi_phone.h"
#include "telephony/tapi_services.h"

#include <QObject>
#include <QStringList>

#include <array>
#include <functional>

namespace kovaro {
class MemoryDataset;
}

namespace kovaro::telephony {

/// The ring-out sound of an outgoing call: played looped until stopped.
class RingOutSound
{
public:
    virtual ~RingOutSound() = default;
    virtual void play(const QString& alias) = 0;
    virtual void stop() = 0;
};

/// One level control of the phone (handset, speaker, headset; volume or gain).
struct LevelControl
{
    bool visible = false, enabled = false;
    quint32 level = 0; ///< 0..65535
    int percent = 0;   ///< the up-down, 0..100
};

/// The state of the host window's controls.
struct HostControls
{
    QString dialCaption = QStringLiteral("Dial");
    bool dialEnabled = false, clearEnabled = true, holdEnabled = false;
    bool spkEnabled = false, spkChecked = false, hdsEnabled = false, hdsChecked = false;
    QString label1;     ///< the English status
    QStringList memo;   ///< the number or the phone's display
    QString statusBar;
    QStringList lines;  ///< the line devices (ComboBox1)
    int lineIndex = -1;
    QStringList phones; ///< "Phone Support disabled" and the phone devices (ComboBox2)
    int phoneIndex = -1;
    QString origin, callerId, calledId, name; ///< the call information (Label5, Label6, Label8, Label9)
    /// handset volume, handset gain, speaker volume, speaker gain, headset volume, headset gain
    std::array<LevelControl, 6> levels;
    bool avmSupportOff = false, dialWithNumber = false, lookKeypad = false;
};

/// The telephony host (`TTelefonieDlg` without its widgets). The components are children of `owner`,
/// which must be one of the forms the telephony messages reach.
class TelefonieHost : public QObject
{
public:
    TelefonieHost(QObject* owner, IncomingCallWindow& window, MemoryDataset& missedCalls);
    ~TelefonieHost() override;

    static constexpr const char* NoPhone = "Phone Support disabled";

    /// Creation: version check, device lists, the configured line `lineIndex` opened. Errors of the
    /// line opening leave (as ETAPIError); phone errors are shown as a warning and passed.
    void Create(int lineIndex);
    /// Destruction: the phone closed, the sound stopped, lines and services shut down.
    void Destroy();
    /// False when the layer was too old: the host closed itself at creation.
    [[nodiscard]] bool Usable() const { return m_usable; }

    // --- Operations from outside and from the controls ---
    void ClearButtonClick();
    [[nodiscard]] bool CanDial();
    void TAPIPhone1StateDisplay();
    void DialButtonClick();
    /// Puts a dial string into the memo and the address, as the contact action does before dialling.
    void SetNumber(const QString& number);
    /// The contact action's whole sequence; true when the outgoing call was started.
    bool Dial(const QString& number);
    void KeypadClick(QChar digit);
    void HoldButtonClick();
    void SpkCheckBoxClick(bool checked);
    void HdsCheckBoxClick(bool checked);
    void CallInfoClear(); ///< "CL"
    void ComboBox1Change(int index);
    void ComboBox2Change(int index);
    /// Sets an up-down (0..5 as in HostControls::levels) to `percent`.
    void LevelChanged(int control, int percent);
    void AvmSupportOffClick();
    /// Closes and restarts services and line after one second on a timer; `done` is called then.
    void ReInitClick(std::function<void()> done = {});
    /// Shows the selection of the configured devices without change events (display only).
    void ShowDevices(int lineIndex, int phoneIndex);

    [[nodiscard]] bool CallActive(int which) const;
    [[nodiscard]] bool PhoneUsable() const;
    [[nodiscard]] bool PhoneLineKnown() const;
    void RefreshCallInfo();
    void CallEnded(bool outgoing);
    [[nodiscard]] bool GetHandsetOffHook();
    void SetHandsetOffHook(bool on);
    [[nodiscard]] static quint32 PercentToLevel(int percent) { return quint32(percent / 100.0 * 65535); }
    [[nodiscard]] static int LevelToPercent(quint32 level) { return int(level / 65535.0 * 100); }

    [[nodiscard]] const HostControls& Controls() const { return m_controls; }
    [[nodiscard]] bool MonitorMode() const { return m_monitorMode; }
    [[nodiscard]] const QList<int>& PhoneLineIDs() const { return m_phoneLineIds; }

    /// The components, for the window and the demo.
    [[nodiscard]] TTAPILine* Line1() const { return TAPILine1; }
    [[nodiscard]] TTAPIPhone* Phone1() const { return TAPIPhone1; }
    [[nodiscard]] TTAPICall* Inbound() const { return InboundCall; }
    [[nodiscard]] TTAPICall* Outbound() const { return OutboundCall; }
    [[nodiscard]] TTAPIAddress* Address1() const { return TAPIAddress1; }
    [[nodiscard]] TTAPILineDevice* LineDevice1() const { return TAPILineDevice1; }

    /// Called after every change of the controls.
    std::function<void()> OnChanged;
    /// Called after an unanswered incoming call was added to the missed calls.
    std::function<void()> OnMissedCall;
    /// The line-selection form "Supported Lines": the index of the chosen name (the first preselected).
    std::function<int(const QStringList& names)> ChooseLine;
    /// Plays and stops the ring-out sound; none: silent.
    RingOutSound* Sound = nullptr;

private:
    void build();
    void wireInbound();
    void wireOutbound();
    void wireMonitorAndModem();
    void wireAvm();
    void wirePhone();
    void line1AfterOpen();
    void phone1AfterOpen();
    void refreshLevels(bool moveUpDowns);
    void stopSound();
    void setLabels(const QString& english, const QString& german);
    void setOnHold();
    /// An ended call given back: deallocated, or dropped first when the telephone system still holds
    /// it as its only owner (it is deallocated when it reaches idle).
    static void releaseCall(TTAPICall* call);
    void inboundAccepted(TTAPICall* call);
    void inboundConnected(TTAPIAddress* address, bool setAnswered);
    void inboundIdle(TTAPICall* call);
    void changed();
    [[nodiscard]] QString lineName(quint32 id);

    IncomingCallWindow& m_window;
    MemoryDataset& m_missedCalls;
    QObject* m_owner;
    HostControls m_controls;
    bool m_usable = true;
    bool m_monitorMode = false;
    quint32 m_dialRequest = 0; ///< the request id of the last dialling
    QList<int> m_phoneLineIds{0, 0, 0, 0};
    bool m_handsetOffHook = false, m_speakerOffHook = false, m_headsetOffHook = false;
    /// The incoming call whose end was handled (disconnected), so that its idle does not end it again.
    HCALL m_endedInbound = TTAPICallObject::NoCall, m_endedAvm = TTAPICallObject::NoCall;

    TTAPILineService* TAPILineService1 = nullptr;
    TTAPIPhoneService* TAPIPhoneService1 = nullptr;
    TTAPILineDevice* TAPILineDevice1 = nullptr;
    TTAPIPhoneDevice* TAPIPhoneDevice1 = nullptr;
    TTAPILineDevice* AVMSecondDevice = nullptr;
    TTAPILine *TAPILine1 = nullptr, *TAPILine2 = nullptr, *AVMSecondLine = nullptr;
    TTAPIAddress *TAPIAddress1 = nullptr, *TAPIAddress2 = nullptr, *AVMAddress = nullptr;
    TTAPICall *OutboundCall = nullptr, *InboundCall = nullptr, *MonitorCall = nullptr, *InboundModemCall = nullptr,
              *AVMInboundCall = nullptr;
    TTAPIDigits *InboundDigits = nullptr, *OutboundDigits = nullptr;
    TTAPIPhone* TAPIPhone1 = nullptr;
    TTAPICallList* TAPICallList1 = nullptr;
    TCallParams* CallParams1 = nullptr;
    TTAPILineDeviceConfig* TAPILineDeviceConfig1 = nullptr;
};

} // namespace kovaro::telephony
