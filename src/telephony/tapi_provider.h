/*
 * Callers reach the telephone system through one abstract class whose functions take handles and
 * ids and fill records owned by the caller; the return code tells whether those outputs count.
 * Registration yields an application handle, opening a device with it yields a line or phone
 * handle, and a line in turn yields call handles. Messages come back through the callback or, in
 * event mode, through a TAPIEvent followed by the get-message functions. SetTAPIProvider decides
 * which implementation answers, and NullTelephonyProvider stands in when none is given.
 */
#pragma once
// The telephony provider: the operations the telephony layer asks of the telephone system, one per
// telephony function, with the same results (0 or a request id for success, a LINEERR_/PHONEERR_ code
// for failure). Records come back as plain structures. The provider in use is chosen by a setting:
// the simulated line provider, or the null provider without devices.

#include "foundation/sip_konto.h"

#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace kovaro {
// A declaration is enough, since IniFile appears here only as a reference; the header with its
// definition is included where the settings are read.
class IniFile;
}

namespace kovaro::telephony {

using HLINEAPP = quint32;
using HPHONEAPP = quint32;
using HLINE = quint32;
using HCALL = quint32;
using HPHONE = quint32;

/// The callback of a line or phone registration: hDevice, dwMessage, dwCallbackInstance, dwParam1..3.
using TAPICallback = void (*)(quint32, quint32, quint32, quint32, quint32, quint32);

/// The event of the event-handle mode: signalled once for every message the provider queues.
class TAPIEvent
{
public:
    // Signals add up rather than merge, so a reader can fetch exactly one message for each
    // successful wait.
    void signal();
    /// Waits without time-out for a signal (true) or until `abort` is set and `wakeAll` called, or the
    /// event is closed (false).
    bool wait(const std::atomic<bool>& abort);
    // Changes no state and adds no signal; it only makes waiters look at their `abort` flag again.
    void wakeAll();
    // Ends the event for good: waits return false from then on, even if signals are still counted.
    void close();

private:
    // Guards m_count and m_closed. The `abort` flag belongs to the caller and is atomic because it
    // is set outside this lock.
    std::mutex m_mutex;
    std::condition_variable m_cv;
    // Signals not yet taken. It cannot drop below 0, because wait lowers it only after seeing it
    // above 0 under the same lock.
    int m_count = 0;
    bool m_closed = false;
};

// Travels both ways: the caller fills in the option, and the provider adds the event if that
// option asks for one.
struct LINEINITIALIZEEXPARAMS
{
    // The default 0 is not a valid choice; the null provider refuses it, so a caller has to set
    // the option before registering.
    quint32 dwOptions = 0;                ///< LINEINITIALIZEEXOPTION_: 1 hidden window, 2 event, 3 completion port
    // Shared, so the event lives on until both the provider and the waiting side have let go of
    // it. It stays null with the other options.
    std::shared_ptr<TAPIEvent> hEvent;    ///< out, with the event option
    // Belongs to the completion port option; the null provider neither reads nor changes it.
    quint32 dwCompletionKey = 0;
};
using PHONEINITIALIZEEXPARAMS = LINEINITIALIZEEXPARAMS;

/// One message fetched in the event-handle mode.
struct LINEMESSAGE
{
    // The same six values in the same order as the parameters of TAPICallback, so a fetched
    // message can be handled just like one delivered by callback.
    quint32 hDevice = 0, dwMessageID = 0, dwCallbackInstance = 0, dwParam1 = 0, dwParam2 = 0, dwParam3 = 0;
};
using PHONEMESSAGE = LINEMESSAGE;

using LINEEXTENSIONID = std::array<quint32, 4>;

// Times in milliseconds. The record serves both for the limits and defaults of a device and for
// the values in force on a call.
struct LINEDIALPARAMS
{
    quint32 dwDialPause = 0, dwDialSpeed = 0, dwDigitDuration = 0, dwWaitForDialtone = 0;
};

// Describes one terminal of a line; its position in LINEDEVCAPS::TerminalCaps is the terminal's
// id.
struct LINETERMCAPS
{
    quint32 dwTermDev = 0, dwTermModes = 0, dwTermSharing = 0;
};

// Strings and lists hold their own data, so there are no offsets or sizes to follow as in the
// native variable-length record. A provider only needs to set what it supports: the remaining
// masks and counts stay 0 and the texts empty.
struct LINEDEVCAPS
{
    QString ProviderInfo, SwitchInfo;
    quint32 PermanentLineID = 0;
    QString LineName;
    // Mixes bit masks, such as BearerModes and MediaModes, with plain counts and limits, so test
    // the former with & and compare the latter. NumAddresses bounds the address ids: with 2, the
    // ids 0 and 1 exist.
    quint32 StringFormat = 1, AddressModes = 0, NumAddresses = 0, BearerModes = 0, MaxRate = 0, MediaModes = 0,
            GenerateToneModes = 0, GenerateToneMaxNumFreq = 0, GenerateDigitModes = 0, MonitorToneMaxNumFreq = 0,
            MonitorToneMaxNumEntries = 0, MonitorDigitModes = 0, GatherDigitsMinTimeout = 0,
            GatherDigitsMaxTimeout = 0, MedCtlDigitMaxListSize = 0, MedCtlMediaMaxListSize = 0,
            MedCtlToneMaxListSize = 0, MedCtlCallStateMaxListSize = 0, DevCapFlags = 0, MaxNumActiveCalls = 0,
            AnswerMode = 0, RingModes = 0, LineStates = 0, UUIAcceptSize = 0, UUIAnswerSize = 0,
            UUIMakeCallSize = 0, UUIDropSize = 0, UUISendUserUserInfoSize = 0, UUICallInfoSize = 0;
    // The first two bound what may be asked for; the third applies when a call sets nothing of its
    // own.
    LINEDIALPARAMS MinDialParams, MaxDialParams, DefaultDialParams;
    QList<LINETERMCAPS> TerminalCaps;
    QStringList TerminalText;
    // Raw bytes whose layout is defined by the provider, so they can be read only by code that
    // knows that provider.
    QByteArray DevSpecific;
    quint32 LineFeatures = 0, SettableDevStatus = 0;
    // Names such as the "tapi/line" that TTAPIPhone::GetLineIDs passes to phoneGetID; the
    // functions with a deviceClass parameter expect names of this kind.
    QStringList DeviceClasses;
    // The braces matter: a std::array of integers without an initializer would hold indeterminate
    // values.
    std::array<quint32, 4> PermanentLineGuid{};
};

// Filled by phoneGetDevCaps. TPhoneDisplay takes its size from DisplayNumRows and
// DisplayNumColumns, so leaving either at 0 means a phone without display.
struct PHONECAPS
{
    QString ProviderInfo, PhoneInfo;
    quint32 PermanentPhoneID = 0;
    QString PhoneName;
    bool PhoneNamePresent = false; ///< the name area exists (it may be empty)
    // The hookswitch modes are kept apart for handset, speaker and headset, because one phone may
    // support different modes on each; HookSwitchDevs tells which of the three exist.
    quint32 StringFormat = 1, PhoneStates = 0, HookSwitchDevs = 0, HandsetHookSwitchModes = 0,
            SpeakerHookSwitchModes = 0, HeadsetHookSwitchModes = 0, VolumeFlags = 0, GainFlags = 0,
            DisplayNumRows = 0, DisplayNumColumns = 0, NumRingModes = 0, NumButtonLamps = 0;
    // Indexed by button or lamp id, so the same position in all three lists describes the same
    // button and its lamp.
    QList<quint32> ButtonModes, ButtonFunctions, LampModes;
    // Indexed by the id of the phone's data areas; the two lists give the sizes for writing and
    // for reading.
    QList<quint32> SetDataSizes, GetDataSizes;
    QByteArray DevSpecific;
    QStringList DeviceClasses;
    // Settable modes are those an application may choose; monitored modes are those whose changes
    // the phone can report. A mode can be in one mask and not in the other.
    quint32 PhoneFeatures = 0, SettableHandsetHookSwitchModes = 0, SettableSpeakerHookSwitchModes = 0,
            SettableHeadsetHookSwitchModes = 0, MonitoredHandsetHookSwitchModes = 0,
            MonitoredSpeakerHookSwitchModes = 0, MonitoredHeadsetHookSwitchModes = 0;
    std::array<quint32, 4> PermanentPhoneGuid{};
};

// Describes one application that has the line open; LINEDEVSTATUS::AppInfo holds a list of them.
struct LINEAPPINFO
{
    quint32 AddressID = 0;
    QString FriendlyName, UserName, MachineName, ModuleFilename;
    quint32 MediaModes = 0;
};

// A snapshot of an open line, asked for by line handle. It does not follow later changes, so it
// has to be read again after a state message.
struct LINEDEVSTATUS
{
    // The call counts are separate for active, held and pending-hold calls. SignalLevel and
    // BatteryLevel run from 0 to 65535.
    quint32 NumOpens = 0, OpenMediaModes = 0, NumActiveCalls = 0, NumOnHoldCalls = 0, NumOnHoldPendCalls = 0,
            LineFeatures = 0, NumCallCompletions = 0, RingMode = 0, SignalLevel = 0, BatteryLevel = 0,
            RoamMode = 0, DevStatusFlags = 0;
    QList<quint32> TerminalModes;
    QByteArray DevSpecific;
    quint32 AvailableMediaModes = 0;
    QList<LINEAPPINFO> AppInfo;
};

// A snapshot of an open phone. Hookswitch mode, volume and gain appear once for each of handset,
// speaker and headset, with volume and gain on the scale 0 to 65535.
struct PHONESTATUS
{
    quint32 StatusFlags = 0, NumOwners = 0, NumMonitors = 0, RingMode = 0, RingVolume = 0,
            HandsetHookSwitchMode = 0, HandsetVolume = 0, HandsetGain = 0, SpeakerHookSwitchMode = 0,
            SpeakerVolume = 0, SpeakerGain = 0, HeadsetHookSwitchMode = 0, HeadsetVolume = 0, HeadsetGain = 0;
    QString Display;
    // Indexed by lamp id, like PHONECAPS::LampModes, but holding the current mode instead of the
    // possible ones.
    QList<quint32> LampModes;
    QString OwnerName;
    QByteArray DevSpecific;
    quint32 PhoneFeatures = 0;
};

/// A variable-length string result (device configuration, ids of a phone, display).
struct VARSTRING
{
    // Has to be checked before String is interpreted: GetLineIDs cuts out numbers only if this
    // says binary and otherwise reports -1.
    quint32 StringFormat = 1; ///< STRINGFORMAT_
    // Kept as bytes because binary content may contain zero bytes; its size marks the end, whereas
    // text may end earlier at a zero byte, as TPhoneDisplay::GetText expects.
    QByteArray String;
};

// Describes one address of a line device. It is asked for by device and address id, so the line
// need not be open.
struct LINEADDRESSCAPS
{
    quint32 LineDeviceID = 0;
    QString Address;
    QByteArray DevSpecific;
    // Mostly bit masks of what may occur or is allowed, mixed with upper limits such as
    // MaxNumActiveCalls. They describe what the address can do in general, not what a call allows
    // at the moment; for that see LINECALLSTATUS::CallFeatures.
    quint32 AddressSharing = 0, AddressStates = 0, CallInfoStates = 0, CallerIDFlags = 0, CalledIDFlags = 0,
            ConnectedIDFlags = 0, RedirectionIDFlags = 0, RedirectingIDFlags = 0, CallStates = 0,
            DialToneModes = 0, BusyModes = 0, SpecialInfo = 0, DisconnectModes = 0, MaxNumActiveCalls = 0,
            MaxNumOnHoldCalls = 0, MaxNumOnHoldPendingCalls = 0, MaxNumConference = 0, MaxNumTransConf = 0,
            AddrCapFlags = 0, CallFeatures = 0, RemoveFromConfCaps = 0, RemoveFromConfState = 0,
            TransferModes = 0, ParkModes = 0, ForwardModes = 0, MaxForwardEntries = 0, MaxSpecificEntries = 0,
            MinFwdNumRings = 0, MaxFwdNumRings = 0, MaxCallCompletions = 0, CallCompletionConds = 0,
            CallCompletionModes = 0, NumCompletionMessages = 0, CompletionMsgTextEntrySize = 0;
    QStringList CompletionMsgText;
    quint32 AddressFeatures = 0, PredictiveAutoTransferStates = 0, NumCallTreatments = 0;
    QStringList DeviceClasses;
    quint32 MaxCallDataSize = 0, CallFeatures2 = 0, MaxNoAnswerTimeout = 0, ConnectedModes = 0,
            OfferingModes = 0, AvailableMediaModes = 0;
};

/// A party id of a call: flags, number and name.
struct LINEPARTYID
{
    // Tells which of the two texts are valid and, if none, whether the party is blocked, unknown
    // or out of area. An empty Number alone does not give the reason.
    quint32 Flags = 0;
    QString Number, Name;
};

// Holds the mostly stable facts of a call, such as origin, parties and media mode; the changing
// state is in LINECALLSTATUS.
struct LINECALLINFO
{
    // The line the call belongs to, which leads from a bare call handle back to its line.
    HLINE hLine = 0;
    quint32 LineDeviceID = 0, AddressID = 0, BearerMode = 0, Rate = 0, MediaMode = 0, AppSpecific = 0,
            CallID = 0, RelatedCallID = 0, CallParamFlags = 0, CallStates = 0, MonitorDigitModes = 0,
            MonitorMediaModes = 0;
    LINEDIALPARAMS DialParams;
    quint32 Origin = 0, Reason = 0, CompletionID = 0, NumOwners = 0, NumMonitors = 0, CountryCode = 0, Trunk = 0;
    // Five roles with one layout. After a forwarding, CalledID and ConnectedID may differ, so code
    // has to pick the role it means.
    LINEPARTYID CallerID, CalledID, ConnectedID, RedirectionID, RedirectingID;
    QString AppName, DisplayableAddress, Comment;
    QList<quint32> TerminalModes;
    quint32 CallTreatment = 0;
};

// Asked for separately from LINECALLINFO because it changes with each step of a call.
struct LINECALLSTATUS
{
    // The meaning of CallStateMode depends on CallState: for a busy call it is the kind of busy
    // signal, for a disconnected one the reason. Read CallState first.
    quint32 CallState = 0, CallStateMode = 0, CallPrivilege = 0, CallFeatures = 0, CallFeatures2 = 0;
    quint64 StateEntryTime = 0; ///< the SYSTEMTIME words packed, as the provider keeps them
};

struct LINETRANSLATEOUTPUT
{
    // The first form is the one to dial, the second the one to show to the user; they are not
    // interchangeable.
    QString DialableString, DisplayableString;
    quint32 CurrentCountry = 0, DestCountry = 0, TranslateResults = 0;
};

/// The operations of the telephone system. Every function answers as the telephony function of
/// its name: 0 (or, for the asynchronous ones, a positive request id) for success, else an error code.
class TelephonyProvider
{
public:
    // Lets a derived provider be destroyed through a pointer to this interface.
    virtual ~TelephonyProvider() = default;

    // Registration and devices
    virtual qint32 lineInitializeEx(HLINEAPP& app, TAPICallback callback, const QString& appName, quint32& numDevs,
                                    quint32& apiVersion, LINEINITIALIZEEXPARAMS& params) = 0;
    // The form without options and version: it offers no event, so messages can come only through
    // the callback.
    virtual qint32 lineInitialize(HLINEAPP& app, TAPICallback callback, const QString& appName, quint32& numDevs) = 0;
    // Takes the handle from either registration function; it is invalid afterwards.
    virtual qint32 lineShutdown(HLINEAPP app) = 0;
    // The caller offers a version range and gets back the one to use in apiVersion. That value
    // goes into the later calls for this device, so this step comes before them.
    virtual qint32 lineNegotiateAPIVersion(HLINEAPP app, quint32 deviceId, quint32 loVersion, quint32 hiVersion,
                                           quint32& apiVersion, LINEEXTENSIONID& extensionId) = 0;
    virtual qint32 lineNegotiateExtVersion(HLINEAPP app, quint32 deviceId, quint32 apiVersion, quint32 extLoVersion,
                                           quint32 extHiVersion, quint32& extVersion) = 0;
    // apiVersion has to be one negotiated for this very device, as devices may support different
    // versions.
    virtual qint32 lineGetDevCaps(HLINEAPP app, quint32 deviceId, quint32 apiVersion, quint32 extVersion,
                                  LINEDEVCAPS& caps) = 0;
    virtual qint32 lineGetIcon(quint32 deviceId, const QString& deviceClass, QIcon& icon) = 0;
    virtual qint32 lineGetDevConfig(quint32 deviceId, VARSTRING& config, const QString& deviceClass) = 0;
    /// Shows the provider's configuration dialog for the device; `parent` is the owner's window id.
    virtual qint32 lineConfigDialog(quint32 deviceId, quintptr parent, const QString& deviceClass) = 0;
    // Meant for registrations with the event option: wait on the event first, then fetch one
    // message. The timeout is in milliseconds.
    virtual qint32 lineGetMessage(HLINEAPP app, LINEMESSAGE& message, quint32 timeout) = 0;

    // Lines and addresses
    virtual qint32 lineOpen(HLINEAPP app, quint32 deviceId, HLINE& line, quint32 apiVersion, quint32 extVersion,
                            quint32 callbackInstance, quint32 privileges, quint32 mediaModes,
                            const QByteArray* callParams) = 0;
    // The handle is invalid after success, so the caller has to forget it.
    virtual qint32 lineClose(HLINE line) = 0;
    virtual qint32 lineGetLineDevStatus(HLINE line, LINEDEVSTATUS& status) = 0;
    virtual qint32 lineGetAddressCaps(HLINEAPP app, quint32 deviceId, quint32 addressId, quint32 apiVersion,
                                      quint32 extVersion, LINEADDRESSCAPS& caps) = 0;
    virtual qint32 lineTranslateAddress(HLINEAPP app, quint32 deviceId, quint32 apiVersion, const QString& addressIn,
                                        quint32 card, quint32 translateOptions, LINETRANSLATEOUTPUT& output) = 0;
    // Set and read for each address separately, which is why the address id accompanies the line
    // handle.
    virtual qint32 lineGetNumRings(HLINE line, quint32 addressId, quint32& numRings) = 0;
    virtual qint32 lineSetNumRings(HLINE line, quint32 addressId, quint32 numRings) = 0;
    // Replaces the former selection rather than adding to it, so the full wanted masks must be
    // passed each time.
    virtual qint32 lineSetStatusMessages(HLINE line, quint32 lineStates, quint32 addressStates) = 0;
    virtual qint32 lineGetStatusMessages(HLINE line, quint32& lineStates, quint32& addressStates) = 0;
    virtual qint32 lineGetNewCalls(HLINE line, quint32 addressId, quint32 select, QList<HCALL>& calls) = 0;

    // Calls (the asynchronous ones answer with a request id, completed by LINE_REPLY)
    virtual qint32 lineMakeCall(HLINE line, HCALL& call, const QString& destAddress, quint32 countryCode,
                                const QByteArray* callParams) = 0;
    // The user information may be empty; it is data for the other party, not a parameter of the
    // operation.
    virtual qint32 lineAccept(HCALL call, const QByteArray& userUserInfo) = 0;
    virtual qint32 lineAnswer(HCALL call, const QByteArray& userUserInfo) = 0;
    virtual qint32 lineDrop(HCALL call, const QByteArray& userUserInfo) = 0;
    virtual qint32 lineHold(HCALL call) = 0;
    virtual qint32 lineUnhold(HCALL call) = 0;
    // completionId identifies the completion request itself and is not the request id in the
    // return value, which LINE_REPLY refers to.
    virtual qint32 lineCompleteCall(HCALL call, quint32& completionId, quint32 completionMode, quint32 messageId) = 0;
    virtual qint32 lineGetCallInfo(HCALL call, LINECALLINFO& info) = 0;
    virtual qint32 lineGetCallStatus(HCALL call, LINECALLSTATUS& status) = 0;
    virtual qint32 lineSetCallPrivilege(HCALL call, quint32 privilege) = 0;
    virtual qint32 lineSetMediaMode(HCALL call, quint32 mediaModes) = 0;
    // Releases the handle but does not end the conversation; lineDrop does that.
    virtual qint32 lineDeallocateCall(HCALL call) = 0;
    virtual qint32 lineGenerateDigits(HCALL call, quint32 digitMode, const QString& digits, quint32 duration) = 0;
    // Switches detection on for the given modes, and 0 switches it off; the digits then arrive as
    // messages, not through this call.
    virtual qint32 lineMonitorDigits(HCALL call, quint32 digitModes) = 0;

    // Phones
    virtual qint32 phoneInitializeEx(HPHONEAPP& app, TAPICallback callback, const QString& appName, quint32& numDevs,
                                     quint32& apiVersion, PHONEINITIALIZEEXPARAMS& params) = 0;
    virtual qint32 phoneInitialize(HPHONEAPP& app, TAPICallback callback, const QString& appName,
                                   quint32& numDevs) = 0;
    virtual qint32 phoneShutdown(HPHONEAPP app) = 0;
    virtual qint32 phoneNegotiateAPIVersion(HPHONEAPP app, quint32 deviceId, quint32 loVersion, quint32 hiVersion,
                                            quint32& apiVersion, LINEEXTENSIONID& extensionId) = 0;
    virtual qint32 phoneNegotiateExtVersion(HPHONEAPP app, quint32 deviceId, quint32 apiVersion,
                                            quint32 extLoVersion, quint32 extHiVersion, quint32& extVersion) = 0;
    virtual qint32 phoneGetDevCaps(HPHONEAPP app, quint32 deviceId, quint32 apiVersion, quint32 extVersion,
                                   PHONECAPS& caps) = 0;
    virtual qint32 phoneGetIcon(quint32 deviceId, const QString& deviceClass, QIcon& icon) = 0;
    virtual qint32 phoneGetMessage(HPHONEAPP app, PHONEMESSAGE& message, quint32 timeout) = 0;
    virtual qint32 phoneOpen(HPHONEAPP app, quint32 deviceId, HPHONE& phone, quint32 apiVersion, quint32 extVersion,
                             quint32 callbackInstance, quint32 privilege) = 0;
    // TTAPIPhone clears its own handle before calling this, so a failure is not followed by a
    // second attempt.
    virtual qint32 phoneClose(HPHONE phone) = 0;
    virtual qint32 phoneGetStatus(HPHONE phone, PHONESTATUS& status) = 0;
    // hookSwitchDev selects one of handset, speaker or headset, as each has its own level.
    virtual qint32 phoneGetGain(HPHONE phone, quint32 hookSwitchDev, quint32& gain) = 0;
    virtual qint32 phoneGetVolume(HPHONE phone, quint32 hookSwitchDev, quint32& volume) = 0;
    // This, phoneSetVolume and phoneSetHookSwitch are asynchronous: a positive result is the
    // request id that a later PHONE_REPLY names, so it must not be taken for an error.
    virtual qint32 phoneSetGain(HPHONE phone, quint32 hookSwitchDev, quint32 gain) = 0;
    virtual qint32 phoneSetVolume(HPHONE phone, quint32 hookSwitchDev, quint32 volume) = 0;
    virtual qint32 phoneSetHookSwitch(HPHONE phone, quint32 hookSwitchDevs, quint32 hookSwitchMode) = 0;
    // Returns the id of a related device of the given class. For "tapi/line" the caller in
    // TTAPIPhone expects binary data with four bytes for each id, low byte first.
    virtual qint32 phoneGetID(HPHONE phone, VARSTRING& deviceId, const QString& deviceClass) = 0;
    // Like the line version it replaces the whole selection. TTAPIPhone sets it twice, with
    // phoneGetStatusMessages in between, to learn which button masks are accepted.
    virtual qint32 phoneSetStatusMessages(HPHONE phone, quint32 phoneStates, quint32 buttonModes,
                                          quint32 buttonStates) = 0;
    virtual qint32 phoneGetStatusMessages(HPHONE phone, quint32& phoneStates, quint32& buttonModes,
                                          quint32& buttonStates) = 0;
    // Delivers the text as bytes; TTAPIPhone's display reads them as Latin-1 up to the first zero
    // byte.
    virtual qint32 phoneGetDisplay(HPHONE phone, VARSTRING& display) = 0;
};

/// A telephone system without devices: registrations succeed with no devices, every device or
/// handle is unknown.
class NullTelephonyProvider : public TelephonyProvider
{
public:
    // Reports 0 devices, so code that loops over the device count does nothing and needs no
    // special case for this provider.
    qint32 lineInitializeEx(HLINEAPP& app, TAPICallback, const QString&, quint32& numDevs, quint32& apiVersion,
                            LINEINITIALIZEEXPARAMS& params) override;
    qint32 lineInitialize(HLINEAPP& app, TAPICallback, const QString&, quint32& numDevs) override;
    qint32 lineShutdown(HLINEAPP app) override;
    qint32 lineNegotiateAPIVersion(HLINEAPP, quint32, quint32, quint32, quint32&, LINEEXTENSIONID&) override;
    qint32 lineNegotiateExtVersion(HLINEAPP, quint32, quint32, quint32, quint32, quint32&) override;
    qint32 lineGetDevCaps(HLINEAPP, quint32, quint32, quint32, LINEDEVCAPS&) override;
    qint32 lineGetIcon(quint32, const QString&, QIcon&) override;
    qint32 lineGetDevConfig(quint32, VARSTRING&, const QString&) override;
    qint32 lineConfigDialog(quint32, quintptr, const QString&) override;
    qint32 lineGetMessage(HLINEAPP, LINEMESSAGE&, quint32) override;
    qint32 lineOpen(HLINEAPP, quint32, HLINE&, quint32, quint32, quint32, quint32, quint32, const QByteArray*) override;
    qint32 lineClose(HLINE) override;
    qint32 lineGetLineDevStatus(HLINE, LINEDEVSTATUS&) override;
    qint32 lineGetAddressCaps(HLINEAPP, quint32, quint32, quint32, quint32, LINEADDRESSCAPS&) override;
    qint32 lineTranslateAddress(HLINEAPP, quint32, quint32, const QString&, quint32, quint32,
                                LINETRANSLATEOUTPUT&) override;
    qint32 lineGetNumRings(HLINE, quint32, quint32&) override;
    qint32 lineSetNumRings(HLINE, quint32, quint32) override;
    qint32 lineSetStatusMessages(HLINE, quint32, quint32) override;
    qint32 lineGetStatusMessages(HLINE, quint32&, quint32&) override;
    qint32 lineGetNewCalls(HLINE, quint32, quint32, QList<HCALL>&) override;
    qint32 lineMakeCall(HLINE, HCALL&, const QString&, quint32, const QByteArray*) override;
    qint32 lineAccept(HCALL, const QByteArray&) override;
    qint32 lineAnswer(HCALL, const QByteArray&) override;
    qint32 lineDrop(HCALL, const QByteArray&) override;
    qint32 lineHold(HCALL) override;
    qint32 lineUnhold(HCALL) override;
    qint32 lineCompleteCall(HCALL, quint32&, quint32, quint32) override;
    qint32 lineGetCallInfo(HCALL, LINECALLINFO&) override;
    qint32 lineGetCallStatus(HCALL, LINECALLSTATUS&) override;
    qint32 lineSetCallPrivilege(HCALL, quint32) override;
    qint32 lineSetMediaMode(HCALL, quint32) override;
    qint32 lineDeallocateCall(HCALL) override;
    qint32 lineGenerateDigits(HCALL, quint32, const QString&, quint32) override;
    qint32 lineMonitorDigits(HCALL, quint32) override;
    qint32 phoneInitializeEx(HPHONEAPP& app, TAPICallback, const QString&, quint32& numDevs, quint32& apiVersion,
                             PHONEINITIALIZEEXPARAMS& params) override;
    qint32 phoneInitialize(HPHONEAPP& app, TAPICallback, const QString&, quint32& numDevs) override;
    qint32 phoneShutdown(HPHONEAPP app) override;
    qint32 phoneNegotiateAPIVersion(HPHONEAPP, quint32, quint32, quint32, quint32&, LINEEXTENSIONID&) override;
    qint32 phoneNegotiateExtVersion(HPHONEAPP, quint32, quint32, quint32, quint32, quint32&) override;
    qint32 phoneGetDevCaps(HPHONEAPP, quint32, quint32, quint32, PHONECAPS&) override;
    qint32 phoneGetIcon(quint32, const QString&, QIcon&) override;
    qint32 phoneGetMessage(HPHONEAPP, PHONEMESSAGE&, quint32) override;
    qint32 phoneOpen(HPHONEAPP, quint32, HPHONE&, quint32, quint32, quint32, quint32) override;
    qint32 phoneClose(HPHONE) override;
    qint32 phoneGetStatus(HPHONE, PHONESTATUS&) override;
    qint32 phoneGetGain(HPHONE, quint32, quint32&) override;
    qint32 phoneGetVolume(HPHONE, quint32, quint32&) override;
    qint32 phoneSetGain(HPHONE, quint32, quint32) override;
    qint32 phoneSetVolume(HPHONE, quint32, quint32) override;
    qint32 phoneSetHookSwitch(HPHONE, quint32, quint32) override;
    qint32 phoneGetID(HPHONE, VARSTRING&, const QString&) override;
    qint32 phoneSetStatusMessages(HPHONE, quint32, quint32, quint32) override;
    qint32 phoneGetStatusMessages(HPHONE, quint32&, quint32&, quint32&) override;
    qint32 phoneGetDisplay(HPHONE, VARSTRING&) override;

private:
    // Starts at 1, so 0 can stand for no registration, as TTAPIPhone uses it when its device has
    // no service.
    quint32 m_nextApp = 1;
    // Handles still registered. They are kept apart by kind, so each shutdown function accepts
    // only its own.
    QList<quint32> m_lineApps, m_phoneApps;
};

/// The provider the telephony layer uses; the null provider until one is installed.
[[nodiscard]] TelephonyProvider& TAPIProvider();
/// Installs `provider` (nullptr: back to the null provider). Services initialized before keep
/// talking to the provider they registered with only as long as it lives; install before starting.
void SetTAPIProvider(std::shared_ptr<TelephonyProvider> provider);

/// The provider the setting names: the SIP line through baresip for "SIP" (not yet started; the
/// password comes from the secret store), the simulated line provider (one line, one phone) for
/// "Simulation" when the developers' switch is on, else the null provider, so that no installation
/// pretends to have a telephone.
[[nodiscard]] std::shared_ptr<TelephonyProvider> CreateConfiguredProvider(const IniFile& kovaIni);

} // namespace kovaro::telephony
