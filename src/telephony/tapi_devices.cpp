/*
 * Reads capability, status and configuration records of TAPI line and phone devices from the
 * provider and converts them into the component types that the devices cache and hand out. Each
 * Fill() checks the provider's result before it copies anything. A device gets its API and
 * extension versions from its service on first need, keeps them, and GetCaps() passes both to
 * Fill(). Caps and versions belong to one device id, so a line or phone device drops them when its
 * id changes. Line state changes end in optional event callbacks, and a capability change re-reads
 * the caps before its event fires.
 */
#include "telephony/tapi_devices.h"

#include "telephony/tapi_errors.h"

namespace kovaro::telephony {

// --- Record objects ------------------------------------------------------------------------------------

void TLineDeviceCaps::Fill(quint32 appHandle, quint32 deviceId, quint32 apiVersion, quint32 extVersion)
{
    // The answer goes into a local record first, so if CheckLine raises, the members still hold
    // what they held before the call.
    LINEDEVCAPS c;
    CheckLine(TAPIProvider().lineGetDevCaps(appHandle, deviceId, apiVersion, extVersion, c));
    // GetCaps() compares this id with the device's current one to decide whether the cached record
    // may still be used.
    DeviceID = deviceId;
    ProviderInfo = c.ProviderInfo;
    SwitchInfo = c.SwitchInfo;
    PermanentLineID = c.PermanentLineID;
    Name = c.LineName;
    // fromSdk converts a field that holds one value; setFromSdk converts a field of combined flag
    // bits into a set. The distinction has to follow the provider's field, here and in the other
    // Fill() methods.
    StringFormat = fromSdk<TStringFormat>(c.StringFormat);
    AddressModes = setFromSdk<TLineAddressMode>(c.AddressModes);
    NumAddresses = c.NumAddresses;
    BearerModes = setFromSdk<TLineBearerMode>(c.BearerModes);
    MaxRate = c.MaxRate;
    MediaModes = setFromSdk<TLineMediaMode>(c.MediaModes);
    GenerateToneModes = setFromSdk<TLineToneMode>(c.GenerateToneModes);
    GenerateToneMaxNumFreq = c.GenerateToneMaxNumFreq;
    GenerateDigitModes = setFromSdk<TLineDigitmode>(c.GenerateDigitModes);
    MonitorToneMaxNumFreq = c.MonitorToneMaxNumFreq;
    MonitorToneMaxNumEntries = c.MonitorToneMaxNumEntries;
    MonitorDigitModes = setFromSdk<TLineDigitmode>(c.MonitorDigitModes);
    GatherDigitsMinTimeout = c.GatherDigitsMinTimeout;
    GatherDigitsMaxTimeout = c.GatherDigitsMaxTimeout;
    MedCtlDigitMaxListSize = c.MedCtlDigitMaxListSize;
    MedCtlMediaMaxListSize = c.MedCtlMediaMaxListSize;
    MedCtlToneMaxListSize = c.MedCtlToneMaxListSize;
    MedCtlCallStateMaxListSize = c.MedCtlCallStateMaxListSize;
    DevCapFlags = setFromSdk<TLineDevCapFlag>(c.DevCapFlags);
    MaxNumActiveCalls = c.MaxNumActiveCalls;
    AnswerMode = fromSdk<TLineAnswerMode>(c.AnswerMode);
    RingModes = c.RingModes;
    LineStates = setFromSdk<TLineDevState>(c.LineStates);
    UUIAcceptSize = c.UUIAcceptSize;
    UUIAnswerSize = c.UUIAnswerSize;
    UUIMakeCallSize = c.UUIMakeCallSize;
    UUIDropSize = c.UUIDropSize;
    UUISendUserUserInfoSize = c.UUISendUserUserInfoSize;
    UUICallInfoSize = c.UUICallInfoSize;
    MinDialParams = c.MinDialParams;
    MaxDialParams = c.MaxDialParams;
    DefaultDialParams = c.DefaultDialParams;
    // Taken from the length of the list, so the count and the TerminalCaps entries appended below
    // agree.
    NumTerminals = quint32(c.TerminalCaps.size());
    // Fill() may run more than once on the same object; without clearing, the terminals of the
    // earlier read would stay in front of the new ones.
    TerminalCaps.clear();
    for (const LINETERMCAPS& t : c.TerminalCaps)
        TerminalCaps.append({t.dwTermDev, t.dwTermModes, t.dwTermSharing});
    TerminalText = c.TerminalText;
    DevSpecific = c.DevSpecific;
    LineFeatures = setFromSdk<TLineFeature>(c.LineFeatures);
    SettableDevStatus = setFromSdk<TLineDevStatusFlag>(c.SettableDevStatus);
    DeviceClasses = c.DeviceClasses;
    PermanentLineGuid = c.PermanentLineGuid;
}

// Works like the line version: read into a local record, check, then overwrite the members. The
// lists are cleared before they are refilled, so a second call replaces the entries instead of
// adding to them.
void TPhoneDeviceCaps::Fill(quint32 appHandle, quint32 deviceId, quint32 apiVersion, quint32 extVersion)
{
    PHONECAPS c;
    CheckPhone(TAPIProvider().phoneGetDevCaps(appHandle, deviceId, apiVersion, extVersion, c));
    DeviceID = deviceId;
    ProviderInfo = c.ProviderInfo;
    PhoneInfo = c.PhoneInfo;
    PermanentPhoneID = c.PermanentPhoneID;
    // The provider id is the high 16 bits of the permanent phone id: 0x00050002 >> 16 gives 5.
    ProviderID = c.PermanentPhoneID >> 16;
    // The substitute name is used only when the provider marks a name as present but that name is
    // empty. Without the mark, PhoneName is taken as it is, even if empty.
    Name = c.PhoneNamePresent && c.PhoneName.isEmpty() ? QStringLiteral("Phone #") : c.PhoneName;
    StringFormat = fromSdk<TStringFormat>(c.StringFormat);
    PhoneStates = setFromSdk<TPhoneState>(c.PhoneStates);
    HookSwitchDevs = setFromSdk<TPhoneHookSwitchDev>(c.HookSwitchDevs);
    HandsetHookSwitchModes = setFromSdk<TPhoneHookSwitchMode>(c.HandsetHookSwitchModes);
    SpeakerHookSwitchModes = setFromSdk<TPhoneHookSwitchMode>(c.SpeakerHookSwitchModes);
    HeadsetHookSwitchModes = setFromSdk<TPhoneHookSwitchMode>(c.HeadsetHookSwitchModes);
    VolumeFlags = setFromSdk<TPhoneHookSwitchDev>(c.VolumeFlags);
    GainFlags = setFromSdk<TPhoneHookSwitchDev>(c.GainFlags);
    DisplayNumRows = c.DisplayNumRows;
    DisplayNumColumns = c.DisplayNumColumns;
    NumRingModes = c.NumRingModes;
    NumButtonLamps = c.NumButtonLamps;
    ButtonLamps.clear();
    // NumButtonLamps sets the number of entries, while the three arrays may be shorter. With a
    // count of 4 and two button modes, entries 2 and 3 take the conversion of 0 as their mode
    // instead of reading past the array. Each array is tested on its own, since their lengths may
    // differ.
    for (quint32 k = 0; k < c.NumButtonLamps; ++k) {
        TPhoneButtonLamp lamp;
        lamp.ButtonMode = fromSdk<TPhoneButtonMode>(k < quint32(c.ButtonModes.size()) ? c.ButtonModes[k] : 0);
        lamp.ButtonFunction = k < quint32(c.ButtonFunctions.size()) ? c.ButtonFunctions[k] : 0;
        lamp.LampMode = k < quint32(c.LampModes.size()) ? c.LampModes[k] : 0;
        ButtonLamps.append(lamp);
    }
    SetDataAreas.clear();
    for (quint32 size : c.SetDataSizes)
        SetDataAreas.append(TPhoneDataArea{size});
    GetDataAreas.clear();
    for (quint32 size : c.GetDataSizes)
        GetDataAreas.append(TPhoneDataArea{size});
    DevSpecific = c.DevSpecific;
    DeviceClasses = c.DeviceClasses;
    PhoneFeatures = setFromSdk<TPhoneFeature>(c.PhoneFeatures);
    SettableHandsetHookSwitchModes = setFromSdk<TPhoneHookSwitchMode>(c.SettableHandsetHookSwitchModes);
    SettableSpeakerHookSwitchModes = setFromSdk<TPhoneHookSwitchMode>(c.SettableSpeakerHookSwitchModes);
    SettableHeadsetHookSwitchModes = setFromSdk<TPhoneHookSwitchMode>(c.SettableHeadsetHookSwitchModes);
    MonitoredHandsetHookSwitchModes = setFromSdk<TPhoneHookSwitchMode>(c.MonitoredHandsetHookSwitchModes);
    MonitoredSpeakerHookSwitchModes = setFromSdk<TPhoneHookSwitchMode>(c.MonitoredSpeakerHookSwitchModes);
    MonitoredHeadsetHookSwitchModes = setFromSdk<TPhoneHookSwitchMode>(c.MonitoredHeadsetHookSwitchModes);
    PermanentPhoneGuid = c.PermanentPhoneGuid;
}

void TDeviceStatus::Fill(quint32 lineHandle)
{
    LINEDEVSTATUS s;
    CheckLine(TAPIProvider().lineGetLineDevStatus(lineHandle, s));
    NumOpens = s.NumOpens;
    OpenMediaModes = setFromSdk<TLineMediaMode>(s.OpenMediaModes);
    NumActiveCalls = s.NumActiveCalls;
    NumOnHoldCalls = s.NumOnHoldCalls;
    NumOnHoldPendCalls = s.NumOnHoldPendCalls;
    LineFeatures = setFromSdk<TLineFeature>(s.LineFeatures);
    NumCallCompletions = s.NumCallCompletions;
    RingMode = s.RingMode;
    SignalLevel = s.SignalLevel;
    BatteryLevel = s.BatteryLevel;
    RoamMode = s.RoamMode;
    DevStatusFlags = setFromSdk<TLineDevStatusFlag>(s.DevStatusFlags);
    // Latin-1 turns a byte into the character of the same value, 0xE9 into U+00E9 for example, so
    // no byte counts as malformed as it could in UTF-8.
    DevSpecific = QString::fromLatin1(s.DevSpecific);
    AvailableMediaModes = setFromSdk<TLineMediaMode>(s.AvailableMediaModes);
    AppInfos.clear();
    for (const LINEAPPINFO& a : s.AppInfo)
        AppInfos.append({a.AddressID, a.FriendlyName, a.UserName, a.MachineName, a.ModuleFilename,
                         setFromSdk<TLineMediaMode>(a.MediaModes)});
}

void TPhoneDeviceStatus::Fill(quint32 phoneHandle)
{
    PHONESTATUS s;
    CheckPhone(TAPIProvider().phoneGetStatus(phoneHandle, s));
    Flags = setFromSdk<TPhoneStatusFlag>(s.StatusFlags);
    NumOwners = s.NumOwners;
    NumMonitors = s.NumMonitors;
    RingMode = s.RingMode;
    RingVolume = s.RingVolume;
    HandsetHookSwitchMode = fromSdk<TPhoneHookSwitchMode>(s.HandsetHookSwitchMode);
    HandsetVolume = s.HandsetVolume;
    HandsetGain = s.HandsetGain;
    SpeakerHookSwitchMode = fromSdk<TPhoneHookSwitchMode>(s.SpeakerHookSwitchMode);
    SpeakerVolume = s.SpeakerVolume;
    SpeakerGain = s.SpeakerGain;
    HeadsetHookSwitchMode = fromSdk<TPhoneHookSwitchMode>(s.HeadsetHookSwitchMode);
    HeadsetVolume = s.HeadsetVolume;
    HeadsetGain = s.HeadsetGain;
    Display = s.Display;
    ButtonLamps.clear();
    // The status carries lamp modes only, so the button mode and function of these entries keep
    // their defaults; those come from TPhoneDeviceCaps. The number of entries is that of
    // LampModes, not a separate count.
    for (quint32 mode : s.LampModes) {
        TPhoneButtonLamp lamp;
        lamp.LampMode = mode;
        ButtonLamps.append(lamp);
    }
    OwnerName = s.OwnerName;
    DevSpecific = s.DevSpecific;
    Features = setFromSdk<TPhoneFeature>(s.PhoneFeatures);
}

// Reads the configuration on the first call of Data() or Size() and keeps it for the life of this
// object. Later changes at the device show only in a new TDevConfig.
void TDevConfig::Load()
{
    if (m_loaded)
        return;
    VARSTRING v;
    CheckLine(TAPIProvider().lineGetDevConfig(m_deviceId, v, m_deviceClass));
    // The configuration is read into a buffer of fixed size behind its 24-byte header, with no second
    // try: one that does not fit comes back empty, never cut short.
    m_data = v.String.size() <= BufferSize - 24 ? v.String : QByteArray();
    // Set last: if CheckLine raises, the flag stays false and the next access asks again. A
    // configuration too large for the buffer does count as loaded, so it stays empty without
    // another request.
    m_loaded = true;
}

// The reference points into this object and ends with it, for instance when TTAPILineDeviceConfig
// discards its TDevConfig after a change of id or class.
const QByteArray& TDevConfig::Data()
{
    Load();
    return m_data;
}

int TDevConfig::Size()
{
    Load();
    return int(m_data.size());
}

// A new id discards the TDevConfig made for the old one, and Config() builds the next on demand.
// References obtained from Config() must therefore not be kept across this call or
// SetDeviceClass().
void TTAPILineDeviceConfig::SetDeviceID(quint32 id)
{
    if (id == m_deviceId && m_config)
        return;
    m_deviceId = id;
    m_config.reset();
}

void TTAPILineDeviceConfig::SetDeviceClass(const QString& deviceClass)
{
    if (deviceClass == m_deviceClass && m_config)
        return;
    m_deviceClass = deviceClass;
    m_config.reset();
}

// Creates the TDevConfig for the current id and class on first use. The object stays owned here,
// and its contents are requested from the provider only through Load().
TDevConfig& TTAPILineDeviceConfig::Config()
{
    if (!m_config)
        m_config = std::make_unique<TDevConfig>(m_deviceId, m_deviceClass);
    return *m_config;
}

// --- Device ------------------------------------------------------------------------------------------

TTAPIDevice::TTAPIDevice(QObject* owner, QString deviceClass) : TTAPIComponent(owner), m_deviceClass(std::move(deviceClass))
{
}

// With an active service the API version is negotiated at once, replacing one already known. With
// an inactive service that step is left to GetAPIVersion(), and a null service just detaches the
// device.
void TTAPIDevice::SetService(TTAPICustomService* service)
{
    m_service = service;
    if (service && service->Active()) {
        m_apiVersion = service->NegotiateDeviceVersion(m_id, m_extensionId);
        m_apiVersionKnown = true;
    }
}

void TTAPIDevice::SetID(quint32 id)
{
    if (id == m_id)
        return;
    // Unsigned, as the device count is: with no devices at all, no id is beyond it.
    if (m_service && m_service->Active() && id > m_service->NumDevices() - 1)
        RaiseTAPIError(TAPIERR_BADDEVICEID);
    m_id = id;
}

// Negotiates once and then answers from the cache until dropVersions(). With no service and
// nothing cached it returns the stored value without marking it as known, so a service set later
// still gets asked.
quint32 TTAPIDevice::GetAPIVersion()
{
    if (!m_apiVersionKnown && m_service) {
        m_apiVersion = m_service->NegotiateDeviceVersion(m_id, m_extensionId);
        m_apiVersionKnown = true;
    }
    return m_apiVersion;
}

// The extension version is negotiated for a particular API version, so GetAPIVersion() has to come
// first. The result is cached in the same way.
quint32 TTAPIDevice::GetExtVersion()
{
    if (!m_extVersionKnown && m_service) {
        const quint32 api = GetAPIVersion();
        m_extVersion = m_service->NegotiateDeviceExtVersion(m_id, api, m_extensionId);
        m_extVersionKnown = true;
    }
    return m_extVersion;
}

// The extension id goes along with the versions because it takes part in both negotiations; one
// kept from the previous device would be passed on for the new id.
void TTAPIDevice::dropVersions()
{
    m_apiVersion = 0;
    m_apiVersionKnown = false;
    m_extVersion = 0;
    m_extVersionKnown = false;
    m_extensionId = {};
}

// --- Line device -------------------------------------------------------------------------------------

TTAPILineDevice::TTAPILineDevice(QObject* owner) : TTAPIDevice(owner, QStringLiteral("tapi/line")) {}

TTAPILineDevice::~TTAPILineDevice() = default;

// Attaching a config gives it this device's id and class. From then on SetID() and
// SetDeviceClass() pass changes on, so that the config describes the same device. Null detaches
// the config, which keeps its last values.
void TTAPILineDevice::SetDevConfig(TTAPILineDeviceConfig* config)
{
    m_devConfig = config;
    if (config) {
        config->SetDeviceID(m_id);
        config->SetDeviceClass(m_deviceClass);
    }
}

// Does not go through the base SetID(), so it repeats the range check: with 3 devices, ids 0 to 2
// pass and 3 raises. The check precedes every change, so a refused id leaves the caps, versions
// and config as they were.
void TTAPILineDevice::SetID(quint32 id)
{
    if (id == m_id)
        return;
    if (m_service && m_service->Active() && id > m_service->NumDevices() - 1)
        RaiseTAPIError(TAPIERR_BADDEVICEID);
    dropCaps();
    dropVersions();
    if (m_devConfig)
        m_devConfig->SetDeviceID(id);
    m_lineMapper = false;
    m_id = id;
}

// The comparison needs the old m_deviceClass, so it stands before the base class receives the new
// one. An unchanged class leaves the config and its loaded data alone.
void TTAPILineDevice::SetDeviceClass(const QString& deviceClass)
{
    if (deviceClass != m_deviceClass && m_devConfig)
        m_devConfig->SetDeviceClass(deviceClass);
    TTAPIDevice::SetDeviceClass(deviceClass);
}

void TTAPILineDevice::GetIcon(const QString& deviceClass, QIcon& icon)
{
    // Cleared before the request, so the caller is left with an empty icon, not an old one, if
    // CheckLine raises.
    icon = QIcon();
    QIcon provided;
    CheckLine(TAPIProvider().lineGetIcon(m_id, deviceClass, provided));
    icon = QIcon(provided); // the device hands over a copy
}

// Returns the cached caps while they belong to the current id and reads them anew otherwise. The
// device keeps ownership, so the pointer is good only until the caps are dropped, by a new id or a
// capability change for example. A device without a service creates one here, with the device's
// parent as owner.
TLineDeviceCaps* TTAPILineDevice::GetCaps()
{
    if (m_caps && m_caps->DeviceID == m_id)
        return m_caps.get();
    m_caps.reset();
    if (!m_service)
        SetService(new TTAPILineService(parent()));
    // Filled before it is stored: if Fill() raises, m_caps stays null and the next call starts
    // over, instead of finding a half-filled record.
    auto caps = std::make_unique<TLineDeviceCaps>();
    // C++ leaves the order of these arguments open, which does not matter here: GetExtVersion()
    // calls GetAPIVersion() itself, and whichever comes later uses the cached version.
    caps->Fill(m_service->Handle(), m_id, GetAPIVersion(), GetExtVersion());
    m_caps = std::move(caps);
    return m_caps.get();
}

void TTAPILineDevice::HandleTAPIMessage(const TTAPIMessage& message)
{
    TTAPIDevice::HandleTAPIMessage(message);
    const TTAPICallbackValues& v = message.values();
    // Changes of the open line come through the line; these two concern every registration.
    if (v.dwMessage != LINE_LINEDEVSTATE || v.dwCallbackInstance != 0)
        return;
    // DoLineDevState() fires the same two events for these states, so a handler cannot tell from
    // the event which way the change arrived.
    if (v.dwParam1 == toSdk(ldsTranslateChange))
        fire(OnStateTranslateChange);
    else if (v.dwParam1 == toSdk(ldsReinit))
        fire(OnStateReinit);
}

// Events are optional, and calling an empty std::function throws std::bad_function_call, hence the
// test.
void TTAPILineDevice::fire(const Notify& event)
{
    if (event)
        event(this);
}

void TTAPILineDevice::DoLineDevState(quint32 state, quint32 param2, quint32 param3)
{
    // The state arrives as an SDK value, while TLineDevState counts ordinals, so the table
    // translates before the switch. A value the table does not know gives a negative ordinal and
    // fires nothing.
    const TapiEnumTable& t = TapiEnumInfo<TLineDevState>::table();
    const int ordinal = t.fromValue(state);
    if (ordinal < 0)
        return;
    switch (TLineDevState(ordinal)) {
    case ldsOther: fire(OnStateOther); break;
    case ldsRinging:
        // Ringing is the one state whose event receives the two message parameters; fire() can
        // pass only the sender, so the test for an unset handler is made here.
        if (OnStateRinging)
            OnStateRinging(this, param2, param3);
        break;
    case ldsConnected: fire(OnStateConnected); break;
    case ldsDisconnected: fire(OnStateDisConnected); break;
    case ldsMsgWaitOn: fire(OnStateMsgWaitOn); break;
    case ldsMsgWaitOff: fire(OnStateMsgWaitOff); break;
    case ldsInService: fire(OnStateInService); break;
    case ldsOutOfService: fire(OnStateOutOfService); break;
    case ldsMaintenance: fire(OnStateMaintenance); break;
    case ldsOpen: fire(OnStateOpen); break;
    case ldsClose: fire(OnStateClose); break;
    case ldsNumCalls: fire(OnStateNumCalls); break;
    case ldsNumCompletions: fire(OnStateNumCompletions); break;
    case ldsTerminals: fire(OnStateTerminals); break;
    case ldsRoamMode: fire(OnStateRoamMode); break;
    case ldsBattery: fire(OnStateBattery); break;
    case ldsSignal: fire(OnStateSignal); break;
    case ldsDevSpecific: fire(OnStateDevSpecific); break;
    case ldsReinit: fire(OnStateReinit); break;
    case ldsLock: fire(OnStateLock); break;
    case ldsCapsChange:
        // Without the drop, GetCaps() would find a record with the matching id and return the old
        // one. Reading before the event lets the handler see the new caps; pointers from earlier
        // GetCaps() calls end here.
        dropCaps();
        (void)GetCaps();
        fire(OnStateCapsChange);
        break;
    case ldsConfigChange: fire(OnStateConfigChange); break;
    case ldsTranslateChange: fire(OnStateTranslateChange); break;
    case ldsComplCancel: fire(OnStateComplCancel); break;
    case ldsRemoved: fire(OnStateReMoved); break;
    }
}

// --- Phone device ------------------------------------------------------------------------------------

TTAPIPhoneDevice::TTAPIPhoneDevice(QObject* owner) : TTAPIDevice(owner, QStringLiteral("tapi/phone")) {}

TTAPIPhoneDevice::~TTAPIPhoneDevice() = default;

// As with the line device, the id is checked first and the state tied to the old id is dropped
// only afterwards, so a refused id changes nothing.
void TTAPIPhoneDevice::SetID(quint32 id)
{
    if (id == m_id)
        return;
    if (m_service && m_service->Active() && id > m_service->NumDevices() - 1)
        RaiseTAPIError(TAPIERR_BADDEVICEID);
    m_caps.reset();
    dropVersions();
    m_id = id;
}

void TTAPIPhoneDevice::GetIcon(const QString& deviceClass, QIcon& icon)
{
    icon = QIcon();
    CheckPhone(TAPIProvider().phoneGetIcon(m_id, deviceClass, icon));
}

// Asks the provider on every call, even when a version is cached, and stores the answer where
// GetExtVersion() will find it. The offered range comes from the service; without one, the
// application handle and both bounds are 0. The local result keeps the earlier version in place if
// CheckPhone raises.
void TTAPIPhoneDevice::NegotiateExtVersion()
{
    quint32 ext = 0;
    const quint32 app = m_service ? m_service->Handle() : 0;
    const quint32 lo = m_service ? m_service->ExtLoVersionValue() : 0;
    const quint32 hi = m_service ? m_service->ExtHiVersionValue() : 0;
    CheckPhone(TAPIProvider().phoneNegotiateExtVersion(app, m_id, GetAPIVersion(), lo, hi, ext));
    m_extVersion = ext;
    m_extVersionKnown = true;
}

// The phone counterpart of the line device's GetCaps(), with the same rules for caching and
// ownership; a missing service is created as a TTAPIPhoneService.
TPhoneDeviceCaps* TTAPIPhoneDevice::GetCaps()
{
    if (m_caps && m_caps->DeviceID == m_id)
        return m_caps.get();
    m_caps.reset();
    if (!m_service)
        SetService(new TTAPIPhoneService(parent()));
    auto caps = std::make_unique<TPhoneDeviceCaps>();
    // Handle() is read only after the block above has made sure that a service is set, which the
    // two version getters also need in order to negotiate.
    caps->Fill(m_service->Handle(), m_id, GetAPIVersion(), GetExtVersion());
    m_caps = std::move(caps);
    return m_caps.get();
}

} // namespace kovaro::telephony
