/*
 * Opens a line on its device and turns the provider's messages into events for the line, its
 * addresses and their calls. SetActive obtains the line handle first and then lets the addresses
 * under the same owner subscribe to status messages. That handle is the shared state: apart from
 * replies, both message handlers drop whatever does not carry it. A new call reaches its address,
 * which hands the call handle to the inbound or the monitoring call object.
 */
#include "telephony/tapi_lines.h"

#include "telephony/tapi_errors.h"

namespace kovaro::telephony {

// The position among the owner's children, which Open passes as callback instance: the third child
// gives 2. Without an owner it is 0, and the clamp turns a failed search (-1) into 0 too.
quint32 ComponentIndex(const QObject* component)
{
    const QObject* owner = component->parent();
    return owner ? quint32(std::max<qsizetype>(0, owner->children().indexOf(const_cast<QObject*>(component)))) : 0;
}

namespace {

quint32 appHandle(const TTAPIDevice* device)
{
    return device && device->Service() ? device->Service()->Handle() : 0;
}

} // namespace

// --- Line --------------------------------------------------------------------------------------------

TTAPILine::TTAPILine(QObject* owner) : TTAPIComponent(owner) {}

// An exception leaving a destructor would end the program, so a failing Close must be caught here.
TTAPILine::~TTAPILine()
{
    try {
        Close();
    } catch (const TelephonyError&) {
        // A line that the telephone system no longer knows is closed as far as we are concerned.
    }
}

// Activating an active line does nothing, while deactivating always runs Close. When Open raises,
// m_active stays false and AfterOpen does not fire.
void TTAPILine::SetActive(bool active)
{
    if (!active) {
        Close();
        return;
    }
    if (m_active)
        return;
    if (!m_device)
        throw ELineError(QStringLiteral("Zuweisung LineDevice von %1 fehlt").arg(objectName()), 0);
    // Fires ahead of Open, so a handler can still change the options, privileges and media modes
    // that Open reads.
    if (BeforeOpen)
        BeforeOpen(this);
    Open();
    m_active = true;
    if (QObject* owner = parent()) {
        // A copy of the list, so the iterators stay valid if the owner's children change
        // meanwhile. The addresses need the handle, hence the walk comes after Open.
        const QObjectList owned = owner->children();
        for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
            auto* address = dynamic_cast<TTAPIAddress*>(*it);
            if (!address || address->Line() != this)
                continue;
            try {
                address->SetupStatusMessages();
            } catch (const TelephonyError&) {
                // The line works without the address' status messages.
            }
        }
    }
    if (AfterOpen)
        AfterOpen(this);
}

void TTAPILine::Open()
{
    m_handle = 0;
    QByteArray block;
    if (CallMapperParams) {
        // The proxy flag must be set before MakeBlock, which builds the block handed to lineOpen.
        CallMapperParams->SetProxy(OpenOptions.contains(looProxy));
        block = CallMapperParams->MakeBlock();
    }
    // The open options travel in the same word as the call privileges, so they are OR-ed into it.
    quint32 privileges = toSdk(CallPrivilege);
    if (OpenOptions.contains(looSingleAddress))
        privileges |= toSdk(looSingleAddress);
    if (OpenOptions.contains(looProxy))
        privileges |= toSdk(looProxy);
    // With LineMapper set on the device, the mapper constant replaces the device's own id.
    const quint32 deviceId = m_device && m_device->LineMapper() ? LineMapper : (m_device ? m_device->ID() : 0);
    const quint32 apiVersion = m_device ? m_device->GetAPIVersion() : 0;
    CheckLine(TAPIProvider().lineOpen(appHandle(m_device), deviceId, m_handle, apiVersion, 0, ComponentIndex(this),
                                      privileges, toSdk(MediaModes), CallMapperParams ? &block : nullptr));
}

void TTAPILine::Close()
{
    // The state is cleared before the provider is called: if lineClose fails and raises, the line
    // already counts as closed and a second Close does nothing.
    const HLINE handle = m_handle;
    m_handle = 0;
    m_active = false;
    m_status.reset();
    if (handle != 0)
        CheckLine(TAPIProvider().lineClose(handle));
}

// Reads afresh on each call, so a pointer from an earlier call is no longer valid. If Fill raises,
// no status is kept.
TDeviceStatus* TTAPILine::GetStatus()
{
    m_status.reset();
    auto status = std::make_unique<TDeviceStatus>();
    status->Fill(m_handle);
    m_status = std::move(status);
    return m_status.get();
}

void TTAPILine::HandleTAPIMessage(const TTAPIMessage& message)
{
    TTAPIComponent::HandleTAPIMessage(message);
    const TTAPICallbackValues& v = message.values();
    // A reply carries the request id, not the line handle; only the line's own requests reach it.
    if (v.dwMessage == LINE_REPLY) {
        if (message.WParam && OnReply)
            OnReply(this, *message.WParam, v.dwParam2);
        return;
    }
    // The test for 0 keeps a closed line from matching a message whose device is 0.
    if (m_handle == 0 || v.hDevice != m_handle)
        return;
    switch (v.dwMessage) {
    case LINE_CLOSE:
        // OnClose runs while the handle is still set, so the handler can tell which line was
        // closed.
        if (OnClose)
            OnClose(this);
        m_active = false;
        m_handle = 0;
        m_status.reset();
        break;
    case LINE_DEVSPECIFIC:
        if (OnDevSpecific)
            OnDevSpecific(this, v.dwParam1, v.dwParam2, v.dwParam3);
        break;
    case LINE_DEVSPECIFICFEATURE:
        if (OnDevSpecificFeature)
            OnDevSpecificFeature(this, v.dwParam1, v.dwParam2, v.dwParam3);
        break;
    case LINE_LINEDEVSTATE:
        if (v.dwCallbackInstance != 0) {
            m_status.reset();
            if (m_device)
                m_device->DoLineDevState(v.dwParam1, v.dwParam2, v.dwParam3);
        }
        break;
    default: break;
    }
}

// --- Address -------------------------------------------------------------------------------------------

TTAPIAddress::TTAPIAddress(QObject* owner) : TTAPIComponent(owner) {}

TTAPIAddress::~TTAPIAddress() = default;

void TTAPIAddress::SetID(quint32 id)
{
    m_id = id;
    // The capabilities were read for the previous id; the next GetCaps reads them again.
    m_caps.reset();
}

// Asks the provider while the line is open, otherwise returns the number last set.
quint32 TTAPIAddress::NumRings() const
{
    if (!m_line || m_line->Handle() == 0)
        return m_numRings;
    quint32 rings = 0;
    CheckLine(TAPIProvider().lineGetNumRings(m_line->Handle(), m_id, rings));
    return rings;
}

void TTAPIAddress::SetNumRings(quint32 rings)
{
    // Stored first, so the number is kept even when the provider refuses it and CheckLine raises.
    m_numRings = rings;
    if (m_line && m_line->Handle() != 0)
        CheckLine(TAPIProvider().lineSetNumRings(m_line->Handle(), m_id, rings));
}

// Null without a line or device. The result is cached until the id changes or a capability change
// is reported, and either makes the old pointer invalid.
TAddressCaps* TTAPIAddress::GetCaps()
{
    TTAPILineDevice* device = m_line ? m_line->Device() : nullptr;
    if (!device)
        return nullptr;
    if (m_caps)
        return m_caps.get();
    LINEADDRESSCAPS c;
    const auto read = [&] {
        return TAPIProvider().lineGetAddressCaps(appHandle(device), device->ID(), m_id, device->GetAPIVersion(),
                                                 device->GetExtVersion(), c);
    };
    qint32 r = read();
    // Only one retry: a second "too small" goes to CheckLine and raises LINEERR_STRUCTURETOOSMALL.
    if (r == qint32(LINEERR_STRUCTURETOOSMALL))
        r = read(); // once more, with room for all of it
    CheckLine(r);
    auto caps = std::make_unique<TAddressCaps>();
    caps->Assign(c);
    m_caps = std::move(caps);
    return m_caps.get();
}

QString TTAPIAddress::TranslateAddress()
{
    TTAPILineDevice* device = m_line ? m_line->Device() : nullptr;
    LINETRANSLATEOUTPUT out;
    CheckLine(TAPIProvider().lineTranslateAddress(appHandle(device), device ? device->ID() : 0,
                                                  device ? device->GetAPIVersion() : 0, Address, 0,
                                                  toSdk(TranslateOptions), out));
    return out.DialableString;
}

// Returns 0 without dialling when there is no outbound call object; a failed translation raises
// before MakeCall runs.
quint32 TTAPIAddress::Dial()
{
    if (!OutboundCall)
        return 0;
    const HLINE line = m_line ? m_line->Handle() : 0;
    return OutboundCall->MakeCall(line, TranslateAddress(), CountryCode);
}

void TTAPIAddress::SetupStatusMessages()
{
    if (!m_line || m_line->Handle() == 0)
        return;
    const HLINE h = m_line->Handle();
    // Asks for all states, reads back which ones the provider reports as set, and sets exactly
    // those.
    CheckLine(TAPIProvider().lineSetStatusMessages(h, AllLineStates, AllAddressStates));
    quint32 lineStates = 0, addressStates = 0;
    CheckLine(TAPIProvider().lineGetStatusMessages(h, lineStates, addressStates));
    CheckLine(TAPIProvider().lineSetStatusMessages(h, lineStates, addressStates));
}

void TTAPIAddress::HandleTAPIMessage(const TTAPIMessage& message)
{
    TTAPIComponent::HandleTAPIMessage(message);
    const TTAPICallbackValues& v = message.values();
    if (!m_line || m_line->Handle() == 0 || v.hDevice != m_line->Handle())
        return;
    if (v.dwMessage == LINE_ADDRESSSTATE && v.dwParam1 == m_id)
        DoAddressState(v.dwParam2);
    else if (v.dwMessage == LINE_APPNEWCALL)
        RouteNewCall(v.hDevice, v.dwParam1, v.dwParam2, v.dwParam3);
}

void TTAPIAddress::DoAddressState(quint32 state)
{
    const TapiEnumTable& t = TapiEnumInfo<TLineAddressState>::table();
    const int ordinal = t.fromValue(state);
    // A value the table does not know fires nothing.
    if (ordinal < 0)
        return;
    qCDebug(lcTapi).noquote() << t.family().prefix + constantSuffix(t.name(ordinal));
    const auto fire = [this](const Notify& event) {
        if (event)
            event(this);
    };
    switch (TLineAddressState(ordinal)) {
    case asOther: fire(OnOther); break;
    case asDevSpecific: fire(OnDevSpecific); break;
    case asInUseZero: fire(OnInuseZero); break;
    case asInUseOne: fire(OnInUseOne); break;
    case asInUseMany: fire(OnInUseMany); break;
    case asNumCalls: fire(OnNumCalls); break;
    case asForward: fire(OnForward); break;
    case asTerminals: fire(OnTerminals); break;
    case asCapsChange:
        // Read again before the event, so the handler sees the new capabilities; if reading
        // raises, OnCapsChanged does not fire.
        m_caps.reset();
        (void)GetCaps();
        fire(OnCapsChanged);
        break;
    }
}

void TTAPIAddress::RouteNewCall(HLINE /*line*/, quint32 addressId, HCALL call, quint32 privilege)
{
    // A line with several addresses tells each new call's address: another address' call is not ours.
    if (addressId != m_id)
        return;
    const quint32 owner = toSdk(cpOwner), monitor = toSdk(cpMonitor);
    // A message without a privilege takes it from the line's own setting: owner if CallPrivilege
    // contains cpOwner, even beside cpMonitor, otherwise monitor.
    if (privilege == 0)
        privilege = m_line && m_line->CallPrivilege.contains(cpOwner) ? owner : monitor;
    TTAPICall* target = nullptr;
    if (privilege == owner)
        target = InboundCall.data();
    else if (privilege == monitor)
        target = MonitorCall.data();
    // No call object is assigned for this privilege, or the value is neither exactly owner nor
    // exactly monitor: the call is left alone.
    if (!target)
        return;
    // The handle is set before the event, so the handler receives a call object that already
    // refers to the new call.
    target->SetHandle(call);
    if (OnAppNewCall)
        OnAppNewCall(this, target, addressId, setFromSdk<TLineCallPrivilegeItem>(privilege));
}

} // namespace kovaro::telephony
