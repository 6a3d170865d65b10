#pragma once
// Line and phone devices: the negotiated versions of one device, its capabilities, status, icon
// and configuration, and the record objects that carry them.

#include "telephony/tapi_services.h"
#include "telephony/tapi_types.h"

#include <QIcon>
#include <QPointer>

#include <memory>

namespace kovaro::telephony {

struct TTermCapsItem
{
    quint32 TermDev = 0, TermModes = 0, TermSharing = 0;
};
using TTermCaps = QList<TTermCapsItem>;

/// The capabilities of a line device.
class TLineDeviceCaps
{
public:
    /// Reads the capabilities of device `deviceId`; raises ELineError.
    void Fill(quint32 appHandle, quint32 deviceId, quint32 apiVersion, quint32 extVersion);

    quint32 DeviceID = 0;
    QString ProviderInfo, SwitchInfo;
    quint32 PermanentLineID = 0;
    QString Name;
    TStringFormat StringFormat = sfASCII;
    TLineAddressModes AddressModes;
    quint32 NumAddresses = 0;
    TLineBearerModes BearerModes;
    quint32 MaxRate = 0;
    TLineMediaModes MediaModes;
    TLineToneModes GenerateToneModes;
    quint32 GenerateToneMaxNumFreq = 0;
    TLineDigitmodes GenerateDigitModes;
    quint32 MonitorToneMaxNumFreq = 0, MonitorToneMaxNumEntries = 0;
    TLineDigitmodes MonitorDigitModes;
    quint32 GatherDigitsMinTimeout = 0, GatherDigitsMaxTimeout = 0, MedCtlDigitMaxListSize = 0,
            MedCtlMediaMaxListSize = 0, MedCtlToneMaxListSize = 0, MedCtlCallStateMaxListSize = 0;
    TLineDevCapFlags DevCapFlags;
    quint32 MaxNumActiveCalls = 0;
    TLineAnswerMode AnswerMode = lamNone;
    quint32 RingModes = 0;
    TLineDevStates LineStates;
    quint32 UUIAcceptSize = 0, UUIAnswerSize = 0, UUIMakeCallSize = 0, UUIDropSize = 0,
            UUISendUserUserInfoSize = 0, UUICallInfoSize = 0;
    LINEDIALPARAMS MinDialParams, MaxDialParams, DefaultDialParams; ///< raw words
    quint32 NumTerminals = 0;
    TTermCaps TerminalCaps;
    QStringList TerminalText;
    QByteArray DevSpecific;
    TLineFeatures LineFeatures;
    TLineDevStatusFlags SettableDevStatus;
    QStringList DeviceClasses;
    std::array<quint32, 4> PermanentLineGuid{}; ///< raw words
};

/// A button of a phone with its function and lamp.
struct TPhoneButtonLamp
{
    TPhoneButtonMode ButtonMode = pbmUnknown;
    quint32 ButtonFunction = 0;
    quint32 LampMode = 0;
};
using TPhoneButtonLamps = QList<TPhoneButtonLamp>;

/// A data area of a phone (its size).
struct TPhoneDataArea
{
    quint32 Size = 0;
};
using TPhoneDataAreas = QList<TPhoneDataArea>;

/// The capabilities of a phone device.
class TPhoneDeviceCaps
{
public:
    /// Reads the capabilities of device `deviceId`; raises EPhoneError.
    void Fill(quint32 appHandle, quint32 deviceId, quint32 apiVersion, quint32 extVersion);

    quint32 DeviceID = 0;
    QString ProviderInfo, PhoneInfo;
    quint32 PermanentPhoneID = 0;
    quint32 ProviderID = 0; ///< the upper 16 bits of PermanentPhoneID
    QString Name;           ///< "Phone #" when the phone has an empty name
    TStringFormat StringFormat = sfASCII;
    TPhoneStates PhoneStates;
    TPhoneHookSwitchDevs HookSwitchDevs;
    TPhoneHookSwitchModes HandsetHookSwitchModes, SpeakerHookSwitchModes, HeadsetHookSwitchModes;
    TPhoneHookSwitchDevs VolumeFlags, GainFlags;
    quint32 DisplayNumRows = 0, DisplayNumColumns = 0, NumRingModes = 0, NumButtonLamps = 0;
    TPhoneButtonLamps ButtonLamps;
    TPhoneDataAreas SetDataAreas, GetDataAreas;
    QByteArray DevSpecific;
    QStringList DeviceClasses;
    TPhoneFeatures PhoneFeatures;
    TPhoneHookSwitchModes SettableHandsetHookSwitchModes, SettableSpeakerHookSwitchModes,
        SettableHeadsetHookSwitchModes, MonitoredHandsetHookSwitchModes, MonitoredSpeakerHookSwitchModes,
        MonitoredHeadsetHookSwitchModes;
    std::array<quint32, 4> PermanentPhoneGuid{};
};

/// One application that has a line open.
struct TAppInfoItem
{
    quint32 AddressID = 0;
    QString FriendlyName, UserName, MachineName, ModuleFilename;
    TLineMediaModes MediaModes;
};
using TAppInfos = QList<TAppInfoItem>;

/// The status of an open line.
class TDeviceStatus
{
public:
    /// Reads the status of line `lineHandle`; raises ELineError.
    void Fill(quint32 lineHandle);

    quint32 NumOpens = 0;
    TLineMediaModes OpenMediaModes;
    quint32 NumActiveCalls = 0, NumOnHoldCalls = 0, NumOnHoldPendCalls = 0;
    TLineFeatures LineFeatures;
    quint32 NumCallCompletions = 0, RingMode = 0, SignalLevel = 0, BatteryLevel = 0, RoamMode = 0;
    TLineDevStatusFlags DevStatusFlags;
    QString DevSpecific;
    TLineMediaModes AvailableMediaModes;
    TAppInfos AppInfos;
};

/// The status of an open phone.
class TPhoneDeviceStatus
{
public:
    /// Reads the status of phone `phoneHandle`; raises EPhoneError.
    void Fill(quint32 phoneHandle);

    TPhoneStatusFlags Flags;
    quint32 NumOwners = 0, NumMonitors = 0, RingMode = 0, RingVolume = 0;
    TPhoneHookSwitchMode HandsetHookSwitchMode = phsmUnknown;
    quint32 HandsetVolume = 0, HandsetGain = 0;
    TPhoneHookSwitchMode SpeakerHookSwitchMode = phsmUnknown;
    quint32 SpeakerVolume = 0, SpeakerGain = 0;
    TPhoneHookSwitchMode HeadsetHookSwitchMode = phsmUnknown;
    quint32 HeadsetVolume = 0, HeadsetGain = 0;
    QString Display;
    TPhoneButtonLamps ButtonLamps; ///< one per lamp-mode entry, with its lamp mode
    QString OwnerName;
    QByteArray DevSpecific;
    TPhoneFeatures Features;
};

/// The configuration of a line device, read once on first use.
class TDevConfig
{
public:
    static constexpr int BufferSize = 1024;
    TDevConfig(quint32 deviceId, QString deviceClass) : m_deviceId(deviceId), m_deviceClass(std::move(deviceClass)) {}
    /// Reads the configuration when not read yet; raises ELineError.
    void Load();
    [[nodiscard]] const QByteArray& Data();
    [[nodiscard]] int Size();

private:
    quint32 m_deviceId;
    QString m_deviceClass;
    bool m_loaded = false;
    QByteArray m_data;
};

/// Holds the configuration of one line device; a changed id or class gives a new configuration.
class TTAPILineDeviceConfig : public QObject
{
public:
    explicit TTAPILineDeviceConfig(QObject* owner) : QObject(owner) {}

    [[nodiscard]] quint32 DeviceID() const { return m_deviceId; }
    void SetDeviceID(quint32 id);
    [[nodiscard]] const QString& DeviceClass() const { return m_deviceClass; }
    void SetDeviceClass(const QString& deviceClass);
    [[nodiscard]] TDevConfig& Config();

private:
    quint32 m_deviceId = 0;
    QString m_deviceClass = QStringLiteral("tapi/line");
    std::unique_ptr<TDevConfig> m_config;
};

/// One line or phone device of a service, chosen by its id.
class TTAPIDevice : public TTAPIComponent
{
public:
    explicit TTAPIDevice(QObject* owner, QString deviceClass);

    [[nodiscard]] TTAPICustomService* Service() const { return m_service.data(); }
    /// Stores the service and, when it is active, negotiates the API version at once.
    void SetService(TTAPICustomService* service);
    [[nodiscard]] quint32 ID() const { return m_id; }
    [[nodiscard]] const QString& DeviceClass() const { return m_deviceClass; }
    [[nodiscard]] const LINEEXTENSIONID& ExtensionID() const { return m_extensionId; }

    virtual void GetIcon(const QString& deviceClass, QIcon& icon) = 0;
    virtual void NegotiateExtVersion() = 0;
    /// Nothing when unchanged; with an active service an id beyond its devices raises
    /// "TAPIERR_BADDEVICEID" (compared unsigned).
    virtual void SetID(quint32 id);
    /// The negotiated API version, negotiated on first use.
    virtual quint32 GetAPIVersion();
    /// The negotiated extension version, negotiated on first use (and kept also when it is 0).
    virtual quint32 GetExtVersion();
    virtual void SetDeviceClass(const QString& deviceClass) { m_deviceClass = deviceClass; }

protected:
    void dropVersions();

    QPointer<TTAPICustomService> m_service;
    quint32 m_id = 0;
    QString m_deviceClass;
    quint32 m_apiVersion = 0;
    bool m_apiVersionKnown = false;
    quint32 m_extVersion = 0;
    bool m_extVersionKnown = false;
    LINEEXTENSIONID m_extensionId{};
};

class TTAPILineDevice : public TTAPIDevice
{
public:
    explicit TTAPILineDevice(QObject* owner);
    ~TTAPILineDevice() override;

    [[nodiscard]] TTAPILineDeviceConfig* DevConfig() const { return m_devConfig.data(); }
    /// Hands the device's id and class to the configuration component.
    void SetDevConfig(TTAPILineDeviceConfig* config);
    [[nodiscard]] bool LineMapper() const { return m_lineMapper; }
    void SetLineMapper(bool on) { m_lineMapper = on; }

    void SetID(quint32 id) override;
    void SetDeviceClass(const QString& deviceClass) override;
    void GetIcon(const QString& deviceClass, QIcon& icon) override;
    void NegotiateExtVersion() override {}
    /// The capabilities of the current id, read when the cached ones belong to another id or there
    /// are none; a device without service gets a new line service first.
    [[nodiscard]] TLineDeviceCaps* GetCaps();

    void HandleTAPIMessage(const TTAPIMessage& message) override;
    /// A state change of the open line: fires the state's event (CAPSCHANGE rebuilds the
    /// capabilities first); a value that is not exactly one state fires nothing.
    void DoLineDevState(quint32 state, quint32 param2, quint32 param3);

    using Notify = std::function<void(TTAPIComponent* sender)>;
    Notify OnStateOther;
    std::function<void(TTAPIComponent* sender, quint32 ringModeIndex, quint32 ringCounter)> OnStateRinging;
    Notify OnStateConnected, OnStateDisConnected, OnStateMsgWaitOn, OnStateMsgWaitOff, OnStateInService,
        OnStateOutOfService, OnStateMaintenance, OnStateOpen, OnStateClose, OnStateNumCalls, OnStateNumCompletions,
        OnStateTerminals, OnStateRoamMode, OnStateBattery, OnStateSignal, OnStateDevSpecific, OnStateReinit,
        OnStateLock, OnStateCapsChange, OnStateConfigChange, OnStateTranslateChange, OnStateComplCancel,
        OnStateReMoved;

private:
    void fire(const Notify& event);
    void dropCaps() { m_caps.reset(); }

    QPointer<TTAPILineDeviceConfig> m_devConfig;
    bool m_lineMapper = false;
    std::unique_ptr<TLineDeviceCaps> m_caps;
};

class TTAPIPhoneDevice : public TTAPIDevice
{
public:
    explicit TTAPIPhoneDevice(QObject* owner);
    ~TTAPIPhoneDevice() override;

    void SetID(quint32 id) override;
    void GetIcon(const QString& deviceClass, QIcon& icon) override;
    /// Negotiates the extension version for the id and API version and keeps it; raises EPhoneError.
    void NegotiateExtVersion() override;
    [[nodiscard]] TPhoneDeviceCaps* GetCaps();
    /// Forgets the capabilities: the next GetCaps reads them again.
    void DropCaps() { m_caps.reset(); }

private:
    std::unique_ptr<TPhoneDeviceCaps> m_caps;
};

} // namespace kovaro::telephony
