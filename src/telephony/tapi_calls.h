#pragma once
// Calls: the parameters a call is made or a line opened with, the records of an existing call
// (information and status), the call components that hold one call handle each and turn its messages
// into events, and the call list that collects the calls already present on a line.

#include "telephony/tapi_devices.h"
#include "telephony/tapi_system.h"
#include "telephony/tapi_tones.h"
#include "telephony/tapi_types.h"

#include <QByteArray>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

namespace kovaro::telephony {

class TTAPILine;
class TTAPIAddress;

/// The dial parameters of a call (all 0: the provider's defaults).
struct TDialParams
{
    quint32 DialPause = 0, DialSpeed = 0, DigitDuration = 0, WaitForDialtone = 0;
};

/// What a call is made or a line opened with, written into a parameter block for the provider.
class TCallParams : public QObject
{
public:
    /// The block is this size; its fixed part ends at 176, its texts start at 177.
    static constexpr int BlockSize = 1176;
    static constexpr int TextStart = 177;

    explicit TCallParams(QObject* owner = nullptr) : QObject(owner) {}

    TLineBearerMode BearerMode = bmVoice;
    quint32 MinRate = 0, MaxRate = 0;
    TLineMediaModes MediaMode{mmInteractiveVoice};
    TLineCallParamFlags CallParamFlags;
    TLineAddressMode AddressMode = amAddressID;
    quint32 AddressID = 0;
    TDialParams DialParams;
    QString OrigAddress, DisplayableAddress, CalledParty, Comment, UserUserInfo, HighLevelComp, LowLevelComp,
        DevSpecific;
    TLineCallStates PredictiveAutoTransferStates;
    QString TargetAddress;
    TLineProxyRequests ProxyRequests;
    QString DeviceClass;
    QPointer<TTAPILineDeviceConfig> DeviceConfig;
    QString CallData;
    quint32 NoAnswerTimeout = 0;
    QString CallingPartyID;

    /// Set by a line opened as a proxy: the device-specific area then carries the proxy requests.
    [[nodiscard]] bool Proxy() const { return m_proxy; }
    void SetProxy(bool on) { m_proxy = on; }

    /// Fills a block of BlockSize bytes whose total size is already set. Texts that do not fit
    /// behind the fixed part raise ELineError (LINEERR_INVALPARAM) rather than run past the block.
    void FillCallParams(QByteArray& block) const;
    /// A fresh block with its total size, filled.
    [[nodiscard]] QByteArray MakeBlock() const;

private:
    bool m_proxy = false;
};

/// The capabilities of one address of a line.
class TAddressCaps
{
public:
    void Assign(const LINEADDRESSCAPS& c);

    quint32 LineDeviceID = 0;
    QString Address;
    QByteArray DevSpecific;
    TLineAddressSharing AddresSharing = lasPrivate;
    TLineAddressStates AddressStates;
    TLineCallInfoStates CallInfoStates;
    TLineCallPartyID CallerIDFlags, CalledIDFlags, ConnectedIDFlags, RedirectionIDFlags, RedirectingIDFlags;
    TLineCallStates CallStates;
    TLineDialToneModes DialToneModes;
    TLineBusyModes BusyModes;
    TLineSpecialInfo SpecialInfo;
    TLineDisconnectModes DisconnectModes;
    quint32 MaxNumActiveCalls = 0, MaxNumOnHoldCalls = 0, MaxNumOnHoldPentingCalls = 0, MaxNumConference = 0,
            MaxNumTransConf = 0;
    TLineAddrCapsFlags AddrCapFlags;
    TLineCallFeatures CallFeatures;
    quint32 RemoveFromConfCaps = 0, RemoveFromConfState = 0;
    TLineTransferModes TransferModes;
    TLineParkModes ParkModes;
    TLineForwardModes ForwardModes;
    quint32 MaxForwardEntries = 0, MaxSpecificEntries = 0, MinFwdNumRings = 0, MaxFwdNumRings = 0,
            MaxCallCompletions = 0;
    TLineCallComplConds CallCompletionConds;
    TLineCallComplModes CallCompletionModes;
    quint32 NumCompletionMessages = 0, CompletionMsgTextEntrySize = 0;
    QStringList CompletionMsgText;
    TLineAddrFeatures AddressFeatures;
    TLineCallStates PredictiveAutoTransferStates;
    quint32 NumCallTreatments = 0;
    QStringList DeviceClasses;
    quint32 MaxCallDataSize = 0;
    TLineCallFeatures2 CallFeatures2;
    quint32 MaxNoAnswerTimeout = 0;
    TLineConnectedModes ConnectedModes;
    TLineOfferingModes OfferingModes;
    TLineMediaModes AvailableMediaModes;
};

/// A party of a call as the call information names it.
struct TCallPartyID
{
    TLineCallPartyID Flags;
    QString Number, Name;
};

/// The information of an existing call.
class TCallInfo
{
public:
    /// Reads the information of `call`; raises ELineError.
    void Fill(HCALL call);

    HLINE LineHandle = 0;
    quint32 LineDeviceID = 0, AddressID = 0;
    TLineBearerMode BearerMode = bmVoice;
    quint32 Rate = 0;
    TLineMediaModes MediaMode;
    quint32 AppSpecific = 0, CallID = 0, RelatedCallID = 0;
    TLineCallParamFlags CallParamFlags;
    TLineCallStates CallStates;
    TLineDigitmodes MonitorDigitModes;
    TLineMediaModes MonitorMediaModes;
    TDialParams DialParams;
    TLineCallOrigin Origin = coUnknown;
    quint32 Reason = 0, CompletionID = 0, NumOwners = 0, NumMonitors = 0, CountryCode = 0, Trunk = 0;
    TCallPartyID CallerID, CalledID, ConnectedID, RedirectionID, RedirectingID;
    QString AppName, DisplayableAddress, Comment;
    QList<quint32> TerminalModes;
    quint32 CallTreatment = 0;
};

/// The status of an existing call.
class TCallStatus
{
public:
    /// Reads the status of `call`; raises ELineError.
    void Fill(HCALL call);

    TLineCallStates State;
    quint32 StateMode = 0; ///< raw: its meaning depends on the state
    TLineCallPrivilege CallPrivilege;
    TLineCallFeatures Features;
    TLineCallFeatures2 CallFeatures2;
    quint64 StateEntryTime = 0;

    // The state mode read as the state's own type; empty unless the state is that one.
    [[nodiscard]] TLineBusyModes CallStateBusyMode() const;
    [[nodiscard]] TLineDialToneModes CallStateDialToneMode() const;
    [[nodiscard]] TLineDisconnectModes CallStateDisconnectMode() const;
    [[nodiscard]] TLineSpecialInfo CallStateSpecialInfo() const;
};

/// The events of a call, kept apart so that the call list can hand its own to every call it finds.
struct TCallEvents
{
    using Notify = std::function<void(TTAPIComponent* sender)>;
    using StateNotify = std::function<void(TTAPIComponent* sender, TLineCallPrivilege rights)>;

    StateNotify OnStateIdle;
    std::function<void(TTAPIComponent*, TLineOfferingModes, TLineCallPrivilege)> OnStateOffering;
    StateNotify OnStateAccepted;
    std::function<void(TTAPIComponent*, TLineDialToneMode, TLineCallPrivilege)> OnStateDialTone;
    StateNotify OnStateDialing, OnStateRingBack;
    std::function<void(TTAPIComponent*, TLineBusyMode, TLineCallPrivilege)> OnStateBusy;
    std::function<void(TTAPIComponent*, TLineSpecialInfo, TLineCallPrivilege)> OnStateSpecialInfo;
    std::function<void(TTAPIComponent*, TLineConnectedModes, TLineCallPrivilege)> OnStateConnected;
    StateNotify OnStateProceeding, OnStateOnHold, OnStateConferenced, OnStateOnHoldPendConf, OnStateOnHoldPendTransf;
    std::function<void(TTAPIComponent*, TLineDisconnectMode, TLineCallPrivilege)> OnStateDisconnected;
    StateNotify OnStateUnknown;

    std::function<void(TTAPIComponent* sender, TAsyncFunc kind, quint32 error)> OnReply;

    Notify OnInfoOther, OnInfoDevSpecific, OnInfoBearerMode, OnInfoRate, OnInfoMediaMode, OnInfoAppSpecific,
        OnInfoCallId, OnInfoRelatedCallId, OnInfoOrigin, OnInfoReason, OnInfoCompletionId, OnInfoNumOwnerIncr,
        OnInfoNumOwnerDecr, OnInfoNumMonitors, OnInfoTrunk, OnInfoCallerId, OnInfoCalledId, OnInfoConnectedId,
        OnInfoRedirectionId, OnInfoRedirectingId, OnInfoDisplay, OnInfoUserUserInfo, OnInfoHighLevelComp,
        OnInfoLowLevelComp, OnInfoChargingInfo, OnInfoTerminal, OnInfoDialParams, OnInfoMonitorModes;

    std::function<void(TTAPIComponent* sender, TLineMediaModes mediaMode, quint32 tickCount)> OnMonitorMedia;
    std::function<void(TTAPIComponent* sender, quint32, quint32, quint32)> OnDevSpecific, OnDevSpecificFeature;
};

/// One call handle and the three requests that may be made once per call.
class TTAPICallObject : public TTAPIComponent
{
public:
    static constexpr HCALL NoCall = HCALL(-1);

    explicit TTAPICallObject(QObject* owner) : TTAPIComponent(owner) {}

    [[nodiscard]] HCALL Handle() const { return m_handle; }
    [[nodiscard]] bool HasCall() const { return m_handle != NoCall; }
    virtual void SetHandle(HCALL handle) { m_handle = handle; }
    /// Hands the call back to the telephone system; the component has no call afterwards.
    void Deallocate();

    [[nodiscard]] bool AcceptIssued() const { return m_accepted; }
    [[nodiscard]] bool AnswerIssued() const { return m_answered; }
    [[nodiscard]] bool DropIssued() const { return m_dropped; }

protected:
    HCALL m_handle = NoCall;
    bool m_accepted = false, m_answered = false, m_dropped = false;
};

/// A call with its state and information events.
class TTAPICustomCall : public TTAPICallObject, public TCallEvents
{
public:
    explicit TTAPICustomCall(QObject* owner) : TTAPICallObject(owner) {}

    QPointer<TCallParams> MakeCallParams;
};

class TTAPICall : public TTAPICustomCall
{
public:
    explicit TTAPICall(QObject* owner);
    ~TTAPICall() override;

    void SetHandle(HCALL handle) override;

    [[nodiscard]] TTAPIDigits* Digits() const { return m_digits.data(); }
    void SetDigits(TTAPIDigits* digits);
    [[nodiscard]] TTAPITones* Tones() const { return m_tones.data(); }
    void SetTones(TTAPITones* tones);

    TLineCallComplMode CompletionMode = lccmCallBack;
    QString UserUserInfo;
    quint32 CompletionMsgID = 0;
    [[nodiscard]] quint32 CompletionID() const { return m_completionId; }

    std::function<void(TTAPIComponent* sender, quint32 gatherTermination, quint32 tickCount)> OnLineGatherDigits;

    // The asynchronous requests answer with their request id (0 when nothing was asked for).
    quint32 Accept();
    quint32 Answer();
    quint32 Hold();
    quint32 Unhold();
    quint32 Drop();
    quint32 CompleteCall();
    quint32 MakeCall(HLINE line, const QString& address, quint32 countryCode);

    [[nodiscard]] TCallInfo* GetCallInfo();
    [[nodiscard]] TCallStatus* GetCallStatus();
    void SetCallPrivilege(TLineCallPrivilege privilege);
    void SetMediaMode(TLineMediaModes modes);

    void HandleTAPIMessage(const TTAPIMessage& message) override;
    /// Fires the information event of every bit, lowest bit first.
    void DoCallInfo(quint32 states);
    /// Fires the event of the state; a value that is not exactly one state fires nothing.
    void DoCallState(quint32 state, quint32 mode, quint32 privilege);

private:
    void record(TAsyncFunc kind, quint32 id);

    QPointer<TTAPIDigits> m_digits;
    QPointer<TTAPITones> m_tones;
    quint32 m_completionId = 0;
    std::unique_ptr<TCallInfo> m_info;
    std::unique_ptr<TCallStatus> m_status;
};

/// A call the call list found.
struct TCallItem
{
    HCALL Handle = TTAPICallObject::NoCall;
    QPointer<TTAPICall> Call;
};
using TCallList = QList<TCallItem>;

/// Collects the calls already present on a line or one of its addresses.
class TTAPICallList : public TTAPIComponent, public TCallEvents
{
public:
    explicit TTAPICallList(QObject* owner) : TTAPIComponent(owner) {}

    [[nodiscard]] TTAPILine* Line() const { return m_line.data(); }
    void SetLine(TTAPILine* line);
    [[nodiscard]] TTAPIAddress* Address() const { return m_address.data(); }
    void SetAddress(TTAPIAddress* address);

    [[nodiscard]] const TCallList& Calls() const { return m_calls; }
    /// Appends every call the telephone system lists now; earlier items stay.
    void Refresh();

private:
    QPointer<TTAPILine> m_line;
    QPointer<TTAPIAddress> m_address;
    TCallList m_calls;
};

} // namespace kovaro::telephony
