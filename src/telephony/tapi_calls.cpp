/*
 * Turns the plain numbers and byte blocks of the telephone system into typed records and back, and
 * runs a call from its requests to its events. An outgoing call packs its parameters into one
 * block, gets a handle from lineMakeCall and passes that handle on to the digits and tones.
 * Asynchronous requests are recorded under their request id, because the outcome arrives later as
 * LINE_REPLY. Incoming messages are matched by call handle, drop the cached call information or
 * status they outdate, and only then reach the handlers, so a handler that asks again gets fresh
 * data. The call list creates such call objects for calls the system reports as new and gives them
 * its own handlers.
 */
#include "telephony/tapi_calls.h"

#include "telephony/tapi_errors.h"
#include "telephony/tapi_lines.h"
#include "telephony/tapi_tones.h"

#include <QtEndian>

namespace kovaro::telephony {
namespace {

// Writes without a range check and never enlarges the block, so offset + 4 must lie within the
// size the caller gave it.
void put32(QByteArray& block, int offset, quint32 value)
{
    qToLittleEndian(value, block.data() + offset);
}

// Appends the texts of a parameter block behind its fixed part, each as a size and offset pair.
class BlockWriter
{
public:
    // Keeps a reference, so the block must outlive the writer and already have its full size.
    explicit BlockWriter(QByteArray& block) : m_block(block) {}

    // The size goes to sizeField and the offset, counted from the start of the block, to the four
    // bytes behind it. If the first text is "123", it takes 4 bytes with its zero: the pair reads
    // 4 and TextStart, and the next text begins at TextStart + 4.
    void bytes(int sizeField, const QByteArray& data)
    {
        if (data.isEmpty()) {
            // Empty data takes no room: size and offset are both 0 and the write position stays
            // where it is.
            put32(m_block, sizeField, 0);
            put32(m_block, sizeField + 4, 0);
            return;
        }
        // All texts share the room between TextStart and the end of the block. The check stands
        // before the copy, so that texts too long for it are reported instead of written past the
        // end; an exact fit passes.
        if (m_pos + data.size() > m_block.size())
            RaiseLineError(LINEERR_INVALPARAM);
        std::copy(data.begin(), data.end(), m_block.begin() + m_pos);
        put32(m_block, sizeField, quint32(data.size()));
        put32(m_block, sizeField + 4, quint32(m_pos));
        m_pos += int(data.size());
    }
    // A text with its terminating zero, which its size counts.
    void text(int sizeField, const QString& text)
    {
        // An empty text is passed on without its zero, otherwise it would be stored with size 1
        // instead of counting as absent. The block carries Latin-1, so characters outside it do
        // not survive.
        bytes(sizeField, text.isEmpty() ? QByteArray() : text.toLatin1() + '\0');
    }

private:
    QByteArray& m_block;
    int m_pos = TCallParams::TextStart;
};

TCallPartyID party(const LINEPARTYID& p)
{
    return {setFromSdk<TLineCallPartyIDFlag>(p.Flags), p.Number, p.Name};
}

TDialParams dialParams(const LINEDIALPARAMS& p)
{
    return {p.dwDialPause, p.dwDialSpeed, p.dwDigitDuration, p.dwWaitForDialtone};
}

} // namespace

// --- Parameters -------------------------------------------------------------------------------------

void TCallParams::FillCallParams(QByteArray& block) const
{
    // The numbers are the byte offsets of the fixed LINECALLPARAMS layout and must not be shifted.
    // The total size at offset 0 is left to MakeBlock.
    put32(block, 4, toSdk(BearerMode));
    put32(block, 8, MinRate);
    put32(block, 12, MaxRate);
    put32(block, 16, toSdk(MediaMode));
    put32(block, 20, toSdk(CallParamFlags));
    put32(block, 24, toSdk(AddressMode));
    put32(block, 28, AddressID);
    put32(block, 32, DialParams.DialPause);
    put32(block, 36, DialParams.DialSpeed);
    put32(block, 40, DialParams.DigitDuration);
    put32(block, 44, DialParams.WaitForDialtone);

    // One writer serves all the texts, as it alone knows where the next one goes; a second writer
    // would start at TextStart again and overwrite the first one's texts.
    BlockWriter w(block);
    w.text(48, OrigAddress);
    w.text(56, DisplayableAddress);
    w.text(64, CalledParty);
    w.text(72, Comment);
    w.text(80, UserUserInfo);
    w.text(88, HighLevelComp);
    w.text(96, LowLevelComp);
    // The pair at offset 104 has two uses: with m_proxy set it carries the list of proxy requests,
    // and DevSpecific is not sent.
    if (m_proxy) {
        QByteArray requests;
        for (int k = 0; k < TapiEnumInfo<TLineProxyRequest>::table().count(); ++k) {
            if (!ProxyRequests.contains(TLineProxyRequest(k)))
                continue;
            // Each request is one little-endian 32-bit value, so two requests give a size of 8.
            // They go through bytes() and not text(), because the list has no terminating zero.
            QByteArray v(4, '\0');
            qToLittleEndian(toSdk(TLineProxyRequest(k)), v.data());
            requests += v;
        }
        w.bytes(104, requests);
    } else {
        w.text(104, DevSpecific);
    }
    put32(block, 112, toSdk(PredictiveAutoTransferStates));
    w.text(116, TargetAddress);
    w.bytes(124, {}); // sending flow description: none
    w.bytes(132, {}); // receiving flow description: none
    w.text(140, DeviceClass);
    // The configuration is binary and is written as it is, without a Latin-1 conversion. The zero
    // is added only behind existing data, so a missing and an empty configuration both end up as
    // size 0.
    QByteArray config;
    if (DeviceConfig) {
        config = DeviceConfig->Config().Data();
        if (!config.isEmpty())
            config += '\0';
    }
    w.bytes(148, config);
    w.text(156, CallData);
    put32(block, 164, NoAnswerTimeout);
    w.text(168, CallingPartyID);
}

QByteArray TCallParams::MakeBlock() const
{
    // The block starts zeroed and keeps this size whatever the texts need; its first field tells
    // the system that size.
    QByteArray block(BlockSize, '\0');
    put32(block, 0, BlockSize);
    FillCallParams(block);
    return block;
}

// --- Records -----------------------------------------------------------------------------------------

void TAddressCaps::Assign(const LINEADDRESSCAPS& c)
{
    // Bit masks become sets, while AddressSharing is read as one single value. Counts and limits
    // stay plain numbers, and so do RemoveFromConfCaps and RemoveFromConfState.
    LineDeviceID = c.LineDeviceID;
    Address = c.Address;
    DevSpecific = c.DevSpecific;
    AddresSharing = fromSdk<TLineAddressSharing>(c.AddressSharing);
    AddressStates = setFromSdk<TLineAddressState>(c.AddressStates);
    CallInfoStates = setFromSdk<TLineCallInfoState>(c.CallInfoStates);
    CallerIDFlags = setFromSdk<TLineCallPartyIDFlag>(c.CallerIDFlags);
    CalledIDFlags = setFromSdk<TLineCallPartyIDFlag>(c.CalledIDFlags);
    ConnectedIDFlags = setFromSdk<TLineCallPartyIDFlag>(c.ConnectedIDFlags);
    RedirectionIDFlags = setFromSdk<TLineCallPartyIDFlag>(c.RedirectionIDFlags);
    RedirectingIDFlags = setFromSdk<TLineCallPartyIDFlag>(c.RedirectingIDFlags);
    CallStates = setFromSdk<TLineCallState>(c.CallStates);
    DialToneModes = setFromSdk<TLineDialToneMode>(c.DialToneModes);
    BusyModes = setFromSdk<TLineBusyMode>(c.BusyModes);
    SpecialInfo = setFromSdk<TLineSpecialInfoItem>(c.SpecialInfo);
    DisconnectModes = setFromSdk<TLineDisconnectMode>(c.DisconnectModes);
    MaxNumActiveCalls = c.MaxNumActiveCalls;
    MaxNumOnHoldCalls = c.MaxNumOnHoldCalls;
    MaxNumOnHoldPentingCalls = c.MaxNumOnHoldPendingCalls;
    MaxNumConference = c.MaxNumConference;
    MaxNumTransConf = c.MaxNumTransConf;
    AddrCapFlags = setFromSdk<TLineAddrCapsFlag>(c.AddrCapFlags);
    CallFeatures = setFromSdk<TLineCallFeature>(c.CallFeatures);
    RemoveFromConfCaps = c.RemoveFromConfCaps;
    RemoveFromConfState = c.RemoveFromConfState;
    TransferModes = setFromSdk<TLineTransferMode>(c.TransferModes);
    ParkModes = setFromSdk<TLineParkMode>(c.ParkModes);
    ForwardModes = setFromSdk<TLineForwardMode>(c.ForwardModes);
    MaxForwardEntries = c.MaxForwardEntries;
    MaxSpecificEntries = c.MaxSpecificEntries;
    MinFwdNumRings = c.MinFwdNumRings;
    MaxFwdNumRings = c.MaxFwdNumRings;
    MaxCallCompletions = c.MaxCallCompletions;
    CallCompletionConds = setFromSdk<TLineCallComplCond>(c.CallCompletionConds);
    CallCompletionModes = setFromSdk<TLineCallComplMode>(c.CallCompletionModes);
    NumCompletionMessages = c.NumCompletionMessages;
    CompletionMsgTextEntrySize = c.CompletionMsgTextEntrySize;
    CompletionMsgText = c.CompletionMsgText;
    AddressFeatures = setFromSdk<TLineAddrFeature>(c.AddressFeatures);
    PredictiveAutoTransferStates = setFromSdk<TLineCallState>(c.PredictiveAutoTransferStates);
    NumCallTreatments = c.NumCallTreatments;
    DeviceClasses = c.DeviceClasses;
    MaxCallDataSize = c.MaxCallDataSize;
    CallFeatures2 = setFromSdk<TLineCallFeature2>(c.CallFeatures2);
    MaxNoAnswerTimeout = c.MaxNoAnswerTimeout;
    ConnectedModes = setFromSdk<TLineConnectedMode>(c.ConnectedModes);
    OfferingModes = setFromSdk<TLineOfferingMode>(c.OfferingModes);
    AvailableMediaModes = setFromSdk<TLineMediaMode>(c.AvailableMediaModes);
}

void TCallInfo::Fill(HCALL call)
{
    // The system fills a local record, and its answer is checked before the first field is taken
    // over. Reason, TerminalModes and CallTreatment are kept as the raw numbers of the system.
    LINECALLINFO c;
    CheckLine(TAPIProvider().lineGetCallInfo(call, c));
    LineHandle = c.hLine;
    LineDeviceID = c.LineDeviceID;
    AddressID = c.AddressID;
    BearerMode = fromSdk<TLineBearerMode>(c.BearerMode);
    Rate = c.Rate;
    MediaMode = setFromSdk<TLineMediaMode>(c.MediaMode);
    AppSpecific = c.AppSpecific;
    CallID = c.CallID;
    RelatedCallID = c.RelatedCallID;
    CallParamFlags = setFromSdk<TLineCallParamFlag>(c.CallParamFlags);
    CallStates = setFromSdk<TLineCallState>(c.CallStates);
    MonitorDigitModes = setFromSdk<TLineDigitmode>(c.MonitorDigitModes);
    MonitorMediaModes = setFromSdk<TLineMediaMode>(c.MonitorMediaModes);
    DialParams = dialParams(c.DialParams);
    Origin = fromSdk<TLineCallOrigin>(c.Origin);
    Reason = c.Reason;
    CompletionID = c.CompletionID;
    NumOwners = c.NumOwners;
    NumMonitors = c.NumMonitors;
    CountryCode = c.CountryCode;
    Trunk = c.Trunk;
    CallerID = party(c.CallerID);
    CalledID = party(c.CalledID);
    ConnectedID = party(c.ConnectedID);
    RedirectionID = party(c.RedirectionID);
    RedirectingID = party(c.RedirectingID);
    AppName = c.AppName;
    DisplayableAddress = c.DisplayableAddress;
    Comment = c.Comment;
    TerminalModes = c.TerminalModes;
    CallTreatment = c.CallTreatment;
}

void TCallStatus::Fill(HCALL call)
{
    // StateMode stays raw because its meaning depends on State; the CallState...Mode functions
    // below decode it.
    LINECALLSTATUS s;
    CheckLine(TAPIProvider().lineGetCallStatus(call, s));
    State = setFromSdk<TLineCallState>(s.CallState);
    StateMode = s.CallStateMode;
    CallPrivilege = setFromSdk<TLineCallPrivilegeItem>(s.CallPrivilege);
    Features = setFromSdk<TLineCallFeature>(s.CallFeatures);
    CallFeatures2 = setFromSdk<TLineCallFeature2>(s.CallFeatures2);
    StateEntryTime = s.StateEntryTime;
}

TLineBusyModes TCallStatus::CallStateBusyMode() const
{
    // The same mode bits mean different things in different states: 1 is a busy mode for a busy
    // call and a disconnect mode for a disconnected one. Therefore each of these functions first
    // checks its own state and gives an empty set in any other.
    return State.contains(csBusy) ? setFromSdk<TLineBusyMode>(StateMode) : TLineBusyModes();
}

TLineDialToneModes TCallStatus::CallStateDialToneMode() const
{
    return State.contains(csDialtone) ? setFromSdk<TLineDialToneMode>(StateMode) : TLineDialToneModes();
}

TLineDisconnectModes TCallStatus::CallStateDisconnectMode() const
{
    return State.contains(csDisconnected) ? setFromSdk<TLineDisconnectMode>(StateMode) : TLineDisconnectModes();
}

TLineSpecialInfo TCallStatus::CallStateSpecialInfo() const
{
    return State.contains(csSpecialInfo) ? setFromSdk<TLineSpecialInfoItem>(StateMode) : TLineSpecialInfo();
}

// --- Call objects -------------------------------------------------------------------------------------

void TTAPICallObject::Deallocate()
{
    if (!HasCall())
        return;
    // The handle is forgotten only after the system's answer has been checked. It is cleared
    // directly and not through SetHandle, so digits and tones are not told.
    CheckLine(TAPIProvider().lineDeallocateCall(m_handle));
    m_handle = NoCall;
    // The flags belong to the call just given back. Left set, they would make Accept answer 1 for
    // the next call without asking the system.
    m_accepted = m_answered = m_dropped = false;
}

TTAPICall::TTAPICall(QObject* owner) : TTAPICustomCall(owner) {}

TTAPICall::~TTAPICall() = default;

void TTAPICall::SetHandle(HCALL handle)
{
    // Digits and tones keep the handle of a call that went away until the next call comes.
    if (handle != NoCall) {
        // The helpers get the new handle before the base class takes it over.
        if (m_digits)
            m_digits->SetHandle(handle);
        if (m_tones)
            m_tones->SetHandle(handle);
    }
    TTAPICustomCall::SetHandle(handle);
}

void TTAPICall::SetDigits(TTAPIDigits* digits)
{
    // A helper attached during a call gets the current handle at once and need not wait for the
    // next SetHandle. Null detaches; the former helper is not told.
    m_digits = digits;
    if (digits)
        digits->SetHandle(m_handle);
}

void TTAPICall::SetTones(TTAPITones* tones)
{
    m_tones = tones;
    if (tones)
        tones->SetHandle(m_handle);
}

// A reply names the request id and not the call, so the kind of request and this object are filed
// under that id.
void TTAPICall::record(TAsyncFunc kind, quint32 id)
{
    TTAPIMgr::Instance().AsyncList().Add(kind, id, this);
}

// Gives 0 without a call, 1 when the call was accepted before, and otherwise the id under which
// the reply will come.
quint32 TTAPICall::Accept()
{
    if (!HasCall())
        return 0;
    if (m_accepted)
        return 1;
    const qint32 r = TAPIProvider().lineAccept(m_handle, UserUserInfo.toLatin1());
    qCDebug(lcTapi).noquote() << QStringLiteral("Accept AsynID=%1").arg(r);
    const quint32 id = CheckLineAsync(r);
    record(afAccept, id);
    // Set once the request has been checked and recorded. It says that the request was made, not
    // that its reply has arrived.
    m_accepted = true;
    return id;
}

// A repeated Answer gives 0, just as without a call, whereas Accept and Drop give 1 for a
// repetition.
quint32 TTAPICall::Answer()
{
    if (!HasCall() || m_answered)
        return 0;
    const qint32 r = TAPIProvider().lineAnswer(m_handle, UserUserInfo.toLatin1());
    qCDebug(lcTapi).noquote() << QStringLiteral("Answer AsynID=%1").arg(r);
    const quint32 id = CheckLineAsync(r);
    record(afAnswer, id);
    m_answered = true;
    return id;
}

// No flag guards Hold and Unhold, since a call can be held and taken back many times; every use
// makes a new request.
quint32 TTAPICall::Hold()
{
    if (!HasCall())
        return 0;
    const qint32 r = TAPIProvider().lineHold(m_handle);
    qCDebug(lcTapi).noquote() << QStringLiteral("Hold AsynID=%1").arg(r);
    const quint32 id = CheckLineAsync(r);
    record(afHold, id);
    return id;
}

quint32 TTAPICall::Unhold()
{
    if (!HasCall())
        return 0;
    const qint32 r = TAPIProvider().lineUnhold(m_handle);
    qCDebug(lcTapi).noquote() << QStringLiteral("UnHold AsynID=%1").arg(r);
    const quint32 id = CheckLineAsync(r);
    record(afUnHold, id);
    return id;
}

quint32 TTAPICall::Drop()
{
    // Stands before the early returns, so the next GetCallStatus asks the system again even when
    // no drop is requested.
    m_status.reset();
    if (!HasCall())
        return 0;
    if (m_dropped)
        return 1;
    const quint32 id = CheckLineAsync(TAPIProvider().lineDrop(m_handle, UserUserInfo.toLatin1()));
    record(afDrop, id);
    m_dropped = true;
    // Digit monitoring ends with the request itself and does not wait for its reply.
    if (m_digits)
        m_digits->SetMonitoring(false);
    return id;
}

quint32 TTAPICall::CompleteCall()
{
    // Two numbers come back: the request id, which is returned and recorded, and the completion
    // id, which goes into m_completionId by reference.
    const quint32 id = CheckLineAsync(
        TAPIProvider().lineCompleteCall(m_handle, m_completionId, toSdk(CompletionMode), CompletionMsgID));
    record(afCompleteCall, id);
    return id;
}

quint32 TTAPICall::MakeCall(HLINE line, const QString& address, quint32 countryCode)
{
    // Declared outside the condition because lineMakeCall gets a pointer to it. Without
    // MakeCallParams that pointer is null, which asks for the system's defaults.
    QByteArray block;
    if (MakeCallParams)
        block = MakeCallParams->MakeBlock();
    HCALL call = NoCall;
    const quint32 id = CheckLineAsync(
        TAPIProvider().lineMakeCall(line, call, address, countryCode, MakeCallParams ? &block : nullptr));
    // Through SetHandle, so that digits and tones follow an outgoing call as they follow an incoming one.
    SetHandle(call);
    record(afMakeCall, id);
    return id;
}

TCallInfo* TTAPICall::GetCallInfo()
{
    // The record is fetched on first use and kept until a message outdates it. The pointer given
    // out is therefore valid only until the next LINE_CALLINFO or call state change and must not
    // be stored. It is filled in a local first, so that a failed fetch leaves nothing half filled
    // in the cache.
    if (!m_info) {
        auto info = std::make_unique<TCallInfo>();
        info->Fill(m_handle);
        m_info = std::move(info);
    }
    return m_info.get();
}

TCallStatus* TTAPICall::GetCallStatus()
{
    // Works like GetCallInfo, but this cache is dropped by call state changes and by Drop, not by
    // LINE_CALLINFO.
    if (!m_status) {
        auto status = std::make_unique<TCallStatus>();
        status->Fill(m_handle);
        m_status = std::move(status);
    }
    return m_status.get();
}

void TTAPICall::SetCallPrivilege(TLineCallPrivilege privilege)
{
    // This request and SetMediaMode are answered at once, so there is no request id to record.
    CheckLine(TAPIProvider().lineSetCallPrivilege(m_handle, toSdk(privilege)));
}

void TTAPICall::SetMediaMode(TLineMediaModes modes)
{
    CheckLine(TAPIProvider().lineSetMediaMode(m_handle, toSdk(modes)));
}

void TTAPICall::HandleTAPIMessage(const TTAPIMessage& message)
{
    TTAPICustomCall::HandleTAPIMessage(message);
    const TTAPICallbackValues& v = message.values();
    // Must come before the comparison of handles, as a reply carries no call handle and would be
    // thrown away there. The second parameter is the result of the request.
    if (v.dwMessage == LINE_REPLY) {
        if (message.WParam && OnReply)
            OnReply(this, *message.WParam, v.dwParam2);
        return;
    }
    // Without the HasCall test, an object with no call would take a message whose device handle
    // equals NoCall for its own.
    if (!HasCall() || v.hDevice != m_handle)
        return;
    switch (v.dwMessage) {
    case LINE_CALLINFO: DoCallInfo(v.dwParam1); break;
    case LINE_CALLSTATE: DoCallState(v.dwParam1, v.dwParam2, v.dwParam3); break;
    case LINE_DEVSPECIFIC:
        if (OnDevSpecific)
            OnDevSpecific(this, v.dwParam1, v.dwParam2, v.dwParam3);
        break;
    case LINE_DEVSPECIFICFEATURE:
        if (OnDevSpecificFeature)
            OnDevSpecificFeature(this, v.dwParam1, v.dwParam2, v.dwParam3);
        break;
    case LINE_MONITORMEDIA:
        if (OnMonitorMedia)
            OnMonitorMedia(this, setFromSdk<TLineMediaMode>(v.dwParam1), v.dwParam3);
        break;
    default: break;
    }
}

void TTAPICall::DoCallInfo(quint32 states)
{
    // Dropped before the handlers run, so that GetCallInfo inside a handler fetches the changed
    // data.
    m_info.reset();
    // In bit order of the information states, OTHER (bit 0) first.
    const Notify* const events[] = {
        &OnInfoOther, &OnInfoDevSpecific, &OnInfoBearerMode, &OnInfoRate, &OnInfoMediaMode, &OnInfoAppSpecific,
        &OnInfoCallId, &OnInfoRelatedCallId, &OnInfoOrigin, &OnInfoReason, &OnInfoCompletionId,
        &OnInfoNumOwnerIncr, &OnInfoNumOwnerDecr, &OnInfoNumMonitors, &OnInfoTrunk, &OnInfoCallerId,
        &OnInfoCalledId, &OnInfoConnectedId, &OnInfoRedirectionId, &OnInfoRedirectingId, &OnInfoDisplay,
        &OnInfoUserUserInfo, &OnInfoHighLevelComp, &OnInfoLowLevelComp, &OnInfoChargingInfo, &OnInfoTerminal,
        &OnInfoDialParams, &OnInfoMonitorModes,
    };
    // One message can report several changes: 0x18000 has bits 15 and 16 set and calls
    // OnInfoCallerId, then OnInfoCalledId. Bits beyond the table are ignored. The position in the
    // table is the bit number, so an entry must not be moved or left out.
    for (unsigned bit = 0; bit < std::size(events); ++bit) {
        if ((states & (1u << bit)) && *events[bit])
            (*events[bit])(this);
    }
}

void TTAPICall::DoCallState(quint32 state, quint32 mode, quint32 privilege)
{
    // Both caches go first, even if the state turns out to be unknown below.
    m_status.reset();
    m_info.reset();
    const TLineCallPrivilege rights = setFromSdk<TLineCallPrivilegeItem>(privilege);
    static const char* const names[] = {
        "csIDLE", "csOffering", "csAccepted", "csDialTone", "csDIALING", "csRINGBACK", "csBUSY", "csSPECIALINFO",
        "csCONNECTED", "csPROCEEDING", "csONHOLD", "csCONFERENCED", "csONHOLDPENDCONF", "csONHOLDPENDTRANSFer",
        "csDISCONNECTED", "csUNKNOWN",
    };
    // Accepts exactly one of the lower 16 bits: 0x100 gives 8, connected, while 0 or 0x101 matches
    // nothing, stays at -1 and fires no event. This also keeps the index into names within its
    // range.
    int bit = -1;
    for (int k = 0; k < 16; ++k) {
        if (state == (1u << k))
            bit = k;
    }
    if (bit < 0)
        return;
    // The text is put together only when debug output is switched on.
    if (lcTapi().isDebugEnabled()) {
        QString line = QStringLiteral("%1(%2)--%3").arg(QLatin1String(names[bit])).arg(mode).arg(privilege);
        if (bit == 8)
            line += QStringLiteral(" ConnectMode=(%1)").arg(mode);
        qCDebug(lcTapi).noquote() << line;
    }
    // Serves the states whose handlers take only the privilege. The others are written out below
    // because each decodes the mode with its own type, as a set where several bits may apply and
    // as a single value otherwise.
    const auto fire = [this, rights](const StateNotify& event) {
        if (event)
            event(this, rights);
    };
    switch (bit) {
    case 0: fire(OnStateIdle); break;
    case 1:
        if (OnStateOffering)
            OnStateOffering(this, setFromSdk<TLineOfferingMode>(mode), rights);
        break;
    case 2: fire(OnStateAccepted); break;
    case 3:
        if (OnStateDialTone)
            OnStateDialTone(this, fromSdk<TLineDialToneMode>(mode), rights);
        break;
    case 4: fire(OnStateDialing); break;
    case 5: fire(OnStateRingBack); break;
    case 6:
        if (OnStateBusy)
            OnStateBusy(this, fromSdk<TLineBusyMode>(mode), rights);
        break;
    case 7:
        if (OnStateSpecialInfo)
            OnStateSpecialInfo(this, setFromSdk<TLineSpecialInfoItem>(mode), rights);
        break;
    case 8:
        if (OnStateConnected)
            OnStateConnected(this, setFromSdk<TLineConnectedMode>(mode), rights);
        break;
    case 9: fire(OnStateProceeding); break;
    case 10: fire(OnStateOnHold); break;
    case 11: fire(OnStateConferenced); break;
    case 12: fire(OnStateOnHoldPendConf); break;
    case 13: fire(OnStateOnHoldPendTransf); break;
    case 14:
        if (OnStateDisconnected)
            OnStateDisconnected(this, fromSdk<TLineDisconnectMode>(mode), rights);
        break;
    // Only bit 15 gets here, as 0 to 14 have their own cases.
    default: fire(OnStateUnknown); break;
    }
}

// --- Call list ---------------------------------------------------------------------------------------

void TTAPICallList::SetLine(TTAPILine* line)
{
    // A list follows either a line or an address, so setting one clears the other. Setting null
    // clears only the line and leaves an address in place.
    m_line = line;
    if (line)
        m_address = nullptr;
}

void TTAPICallList::SetAddress(TTAPIAddress* address)
{
    m_address = address;
    if (address)
        m_line = nullptr;
}

void TTAPICallList::Refresh()
{
    constexpr quint32 selectLine = 1, selectAddress = 2; // LINECALLSELECT_
    QList<HCALL> calls;
    if (m_line) {
        // With the selection by line the address id is not looked at, hence the 0.
        CheckLine(TAPIProvider().lineGetNewCalls(m_line->Handle(), 0, selectLine, calls));
    } else if (m_address) {
        // An address without a line asks with handle 0 and leaves the refusal to the system.
        const HLINE line = m_address->Line() ? m_address->Line()->Handle() : 0;
        CheckLine(TAPIProvider().lineGetNewCalls(line, m_address->ID(), selectAddress, calls));
    } else {
        return;
    }
    for (HCALL handle : std::as_const(calls)) {
        // New objects are added to those already listed. The system reports only calls for which
        // the application has no handle yet, so a second Refresh does not list a call twice. The
        // owner is the parent of the list, not the list itself.
        auto* call = new TTAPICall(parent());
        call->SetHandle(handle);
        // Copies just the handlers, as they are set now; handlers changed on the list later do not
        // reach calls already created.
        static_cast<TCallEvents&>(*call) = static_cast<const TCallEvents&>(*this);
        m_calls.append({handle, call});
    }
}

} // namespace kovaro::telephony
