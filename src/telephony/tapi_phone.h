#pragma once
// The phone: opens a phone device (handset with hookswitch, volume, gain, display and lamps) and
// reports its state changes.

#include "telephony/tapi_devices.h"
#include "telephony/tapi_system.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

namespace kovaro::telephony {

class TTAPIPhone;

/// The display of a phone: its size from the device's capabilities, its text on demand.
class TPhoneDisplay
{
public:
    explicit TPhoneDisplay(TTAPIPhone& phone);

    quint32 NumRows = 0, NumColumn = 0;
    [[nodiscard]] bool HasDisplay() const { return NumRows > 0 && NumColumn > 0; }
    /// The shown text; empty for a phone without display.
    [[nodiscard]] QString GetText() const;

private:
    TTAPIPhone& m_phone;
};

class TTAPIPhone : public TTAPIComponent
{
public:
    static constexpr quint32 AllPhoneStates = 0xFFFFFF;
    static constexpr quint32 AllButtonModes = 63;
    static constexpr quint32 AllButtonStates = 15;

    explicit TTAPIPhone(QObject* owner);
    ~TTAPIPhone() override;

    [[nodiscard]] TTAPIPhoneDevice* Device() const { return m_device.data(); }
    void SetDevice(TTAPIPhoneDevice* device) { m_device = device; }

    TPhonePrivilege Privilege = ppOwner;
    TPhoneButtonModes ButtonModeMessages;
    TPhoneButtonStates ButtonStateMessages;

    using Notify = std::function<void(TTAPIComponent* sender)>;
    using CountNotify = std::function<void(TTAPIComponent* sender, quint32 value)>;
    Notify BeforeOpen, AfterOpen, OnClose;
    std::function<void(TTAPIComponent* sender, TAsyncFunc kind, quint32 error)> OnReply;
    Notify OnStateOther, OnStateConnected, OnStateDisConnected;
    CountNotify OnStateOwner, OnStateMonitor;
    Notify OnStateDisplay;
    CountNotify OnStateLamp;
    Notify OnStateRingMode, OnStateRingVolume, OnStateHandSetHookSwitch, OnStateHandSetVolume, OnStateHandSetGain,
        OnStateSpeakerHookSwitch, OnStateSpeakerVolume, OnStateSpeakerGain, OnStateHeadSetHookSwich,
        OnStateHeadSetVolume, OnStateHeadSetGain, OnStateSuspend, OnStateResume, OnStateDevSpecific, OnStateReInit,
        OnStateCapsChange, OnStateRemoved;
    std::function<void(TTAPIComponent* sender, quint32, quint32, quint32)> OnDevSpecific;
    std::function<void(TTAPIComponent* sender, quint32 buttonOrLampId, TPhoneButtonMode mode, TPhoneButtonState state)>
        OnButton;

    [[nodiscard]] bool Active() const { return m_active; }
    void SetActive(bool active);
    [[nodiscard]] HPHONE Handle() const { return m_handle; }

    /// Levels 0..65535 of the open phone; 0 when closed or when the telephone system fails.
    [[nodiscard]] quint32 GetGain(TPhoneHookSwitchDev device) const;
    [[nodiscard]] quint32 GetVolume(TPhoneHookSwitchDev device) const;
    /// Request ids; 0 when the phone is closed.
    quint32 SetGain(TPhoneHookSwitchDev device, quint32 level);
    quint32 SetVolume(TPhoneHookSwitchDev device, quint32 level);
    quint32 SetHookSwitch(TPhoneHookSwitchDev device, TPhoneHookSwitchMode mode);
    /// The line device ids of the phone: count + 1 entries, -1 where the phone names none.
    [[nodiscard]] QList<int> GetLineIDs(int count);
    /// The status of the open phone, read once per state change; raises "TAPIERR_NOTACTIVE" when closed.
    [[nodiscard]] TPhoneDeviceStatus* GetStatus();
    /// The phone states of the assigned events, with every button mode and state.
    void SetupStatusMessages();
    /// The phone states of the events that have a handler.
    [[nodiscard]] quint32 AssignedStates() const;
    [[nodiscard]] TPhoneDisplay* Display();

    void HandleTAPIMessage(const TTAPIMessage& message) override;

private:
    void fireState(quint32 state, quint32 param2);

    QPointer<TTAPIPhoneDevice> m_device;
    bool m_active = false;
    HPHONE m_handle = 0;
    std::unique_ptr<TPhoneDeviceStatus> m_status;
    std::unique_ptr<TPhoneDisplay> m_display;
};

} // namespace kovaro::telephony
