/*
 * Opens and closes one phone device, sends it setting requests and turns the telephone system's
 * messages into event handlers. SetActive obtains the handle that the other calls pass to
 * TAPIProvider(), and HandleTAPIMessage uses the same handle to pick out the messages meant for
 * this phone. Status and display objects are created on demand and owned by the phone; a state
 * message or a close discards the status, so the next GetStatus reads it anew. A device must be
 * assigned before the phone is activated.
 */
#include "telephony/tapi_phone.h"

#include "telephony/tapi_errors.h"
#include "telephony/tapi_lines.h"

#include <QtEndian>

namespace kovaro::telephony {

// --- Display -------------------------------------------------------------------------------------------

TPhoneDisplay::TPhoneDisplay(TTAPIPhone& phone) : m_phone(phone)
{
    // The size is read once, here; without a device both counts stay 0, HasDisplay is false and
    // GetText returns before asking the telephone system.
    if (TTAPIPhoneDevice* device = phone.Device()) {
        const TPhoneDeviceCaps* caps = device->GetCaps();
        NumRows = caps->DisplayNumRows;
        NumColumn = caps->DisplayNumColumns;
    }
}

QString TPhoneDisplay::GetText() const
{
    if (!HasDisplay())
        return QString();
    VARSTRING display;
    CheckPhone(TAPIProvider().phoneGetDisplay(m_phone.Handle(), display));
    // The buffer may run on past the text: six characters followed by zero bytes are cut at index
    // 6. Without a zero byte the whole buffer counts as text.
    QByteArray text = display.String;
    const qsizetype zero = text.indexOf('\0');
    if (zero >= 0)
        text.truncate(zero);
    return QString::fromLatin1(text);
}

// --- Phone -------------------------------------------------------------------------------------------

TTAPIPhone::TTAPIPhone(QObject* owner) : TTAPIComponent(owner) {}

TTAPIPhone::~TTAPIPhone()
{
    m_display.reset();
    // Closing can throw, and an exception leaving a destructor would end the program.
    try {
        SetActive(false);
    } catch (const TelephonyError&) {
        // A phone the telephone system no longer knows is closed as far as we are concerned.
    }
}

// Opens or closes only when the value differs, yet a repeated true still runs SetupStatusMessages
// at the end, which requests the states of handlers assigned after opening.
void TTAPIPhone::SetActive(bool active)
{
    if (active != m_active) {
        if (active) {
            if (!m_device)
                throw EPhoneError(QStringLiteral("Zuweisung PhoneDevice von %1 fehlt").arg(objectName()), 0);
            if (BeforeOpen)
                BeforeOpen(this);
            // phoneOpen writes the new handle here. m_active follows only once CheckPhone has
            // accepted the result, so a failed open leaves the phone inactive and AfterOpen
            // uncalled.
            m_handle = 0;
            const quint32 app = m_device->Service() ? m_device->Service()->Handle() : 0;
            CheckPhone(TAPIProvider().phoneOpen(app, m_device->ID(), m_handle, m_device->GetAPIVersion(), 0,
                                                ComponentIndex(this), toSdk(Privilege)));
            m_active = true;
            if (AfterOpen)
                AfterOpen(this);
        } else {
            // The fields are cleared before the call, so the phone counts as closed even if
            // phoneClose fails. With the service gone or inactive the call is skipped and only the
            // fields are reset.
            const HPHONE handle = m_handle;
            m_handle = 0;
            m_active = false;
            m_status.reset();
            if (handle != 0 && m_device && m_device->Service() && m_device->Service()->Active())
                CheckPhone(TAPIProvider().phoneClose(handle));
        }
    }
    if (m_active)
        SetupStatusMessages();
}

// A closed phone, a failed call and a real level of 0 all give 0, so callers cannot tell them
// apart.
quint32 TTAPIPhone::GetGain(TPhoneHookSwitchDev device) const
{
    quint32 level = 0;
    if (m_handle == 0 || TAPIProvider().phoneGetGain(m_handle, toSdk(device), level) != 0)
        return 0;
    return level;
}

quint32 TTAPIPhone::GetVolume(TPhoneHookSwitchDev device) const
{
    quint32 level = 0;
    if (m_handle == 0 || TAPIProvider().phoneGetVolume(m_handle, toSdk(device), level) != 0)
        return 0;
    return level;
}

quint32 TTAPIPhone::SetGain(TPhoneHookSwitchDev device, quint32 level)
{
    if (m_handle == 0)
        return 0;
    // This only starts the request; its id is filed with this phone as the owner, and the outcome
    // arrives later as PHONE_REPLY.
    const quint32 id = CheckPhoneAsync(TAPIProvider().phoneSetGain(m_handle, toSdk(device), level));
    TTAPIMgr::Instance().AsyncList().Add(afSetGain, id, this);
    return id;
}

quint32 TTAPIPhone::SetVolume(TPhoneHookSwitchDev device, quint32 level)
{
    if (m_handle == 0)
        return 0;
    const quint32 id = CheckPhoneAsync(TAPIProvider().phoneSetVolume(m_handle, toSdk(device), level));
    // The request kinds have no volume of their own.
    TTAPIMgr::Instance().AsyncList().Add(afSetGain, id, this);
    return id;
}

quint32 TTAPIPhone::SetHookSwitch(TPhoneHookSwitchDev device, TPhoneHookSwitchMode mode)
{
    const quint32 id = CheckPhoneAsync(TAPIProvider().phoneSetHookSwitch(m_handle, toSdk(device), toSdk(mode)));
    TTAPIMgr::Instance().AsyncList().Add(afSetHookSwitch, id, this);
    return id;
}

QList<int> TTAPIPhone::GetLineIDs(int count)
{
    VARSTRING ids;
    CheckPhone(TAPIProvider().phoneGetID(m_handle, ids, QStringLiteral("tapi/line")));
    const bool binary = ids.StringFormat == toSdk(sfBinary);
    QList<int> result;
    // Each id fills four bytes, of which the low 16 bits are read. With count 1 and eight bytes, k
    // = 0 reads offset 0 and k = 1 offset 4; with only four bytes the second entry becomes -1. A
    // format other than binary gives -1 throughout.
    for (int k = 0; k <= count; ++k) {
        if (binary && 4 * k < ids.String.size() && 4 * k + 2 <= ids.String.size())
            result.append(qFromLittleEndian<quint16>(ids.String.constData() + 4 * k));
        else
            result.append(-1);
    }
    return result;
}

// The phone keeps ownership, and the object dies with the next PHONE_STATE, PHONE_CLOSE or
// deactivation, so callers must not hold on to the pointer.
TPhoneDeviceStatus* TTAPIPhone::GetStatus()
{
    if (!m_active)
        RaiseTAPIError(TAPIERR_NOTACTIVE);
    if (!m_status) {
        // Filled as a local first, so that a failing Fill leaves no half-read status in the cache.
        auto status = std::make_unique<TPhoneDeviceStatus>();
        status->Fill(m_handle);
        m_status = std::move(status);
    }
    return m_status.get();
}

quint32 TTAPIPhone::AssignedStates() const
{
    const std::pair<bool, TPhoneState> events[] = {
        {bool(OnStateOther), psOther},
        {bool(OnStateConnected), psConnected},
        {bool(OnStateDisConnected), psDisconnected},
        {bool(OnStateOwner), psOwner},
        {bool(OnStateMonitor), psMonitors},
        {bool(OnStateDisplay), psDisplay},
        {bool(OnStateLamp), psLamp},
        {bool(OnStateRingMode), psRingMode},
        {bool(OnStateRingVolume), psRingVolume},
        {bool(OnStateHandSetHookSwitch), psHandsetHookSwitch},
        {bool(OnStateHandSetVolume), psHandsetVolume},
        {bool(OnStateHandSetGain), psHandsetGain},
        {bool(OnStateSpeakerHookSwitch), psSpeakerHookSwitch},
        {bool(OnStateSpeakerVolume), psSpeakerVolume},
        {bool(OnStateSpeakerGain), psSpeakerGain},
        {bool(OnStateHeadSetHookSwich), psHeadsetHookSwitch},
        {bool(OnStateHeadSetVolume), psHeadsetVolume},
        {bool(OnStateHeadSetGain), psHeadsetGain},
        {bool(OnStateSuspend), psSuspend},
        {bool(OnStateResume), psResume},
        {bool(OnStateReInit), psReinit},
        {bool(OnStateCapsChange), psCapsChange},
        {bool(OnStateRemoved), psRemoved},
    };
    // Joins the bits of the assigned handlers: with only OnStateConnected and OnStateLamp set, the
    // result is 0x2 | 0x40 = 0x42.
    quint32 states = 0;
    for (const auto& [assigned, state] : events) {
        if (assigned)
            states |= toSdk(state);
    }
    return states;
}

void TTAPIPhone::SetupStatusMessages()
{
    if (!m_active)
        return;
    // Asks for everything first, so that reading back shows which button modes and states were
    // accepted. The second set narrows the phone states to those with a handler and keeps the
    // accepted button values: if mask 63 is asked for and 7 comes back, 7 stays.
    CheckPhone(TAPIProvider().phoneSetStatusMessages(m_handle, AllPhoneStates, AllButtonModes, AllButtonStates));
    quint32 states = 0, modes = 0, buttonStates = 0;
    CheckPhone(TAPIProvider().phoneGetStatusMessages(m_handle, states, modes, buttonStates));
    CheckPhone(TAPIProvider().phoneSetStatusMessages(m_handle, AssignedStates(), modes, buttonStates));
}

TPhoneDisplay* TTAPIPhone::Display()
{
    if (!m_display)
        m_display = std::make_unique<TPhoneDisplay>(*this);
    return m_display.get();
}

void TTAPIPhone::HandleTAPIMessage(const TTAPIMessage& message)
{
    TTAPIComponent::HandleTAPIMessage(message);
    const TTAPICallbackValues& v = message.values();
    // Replies are handled before the handle check, so they are reported even if the phone has been
    // closed in the meantime.
    if (v.dwMessage == PHONE_REPLY) {
        if (message.WParam && OnReply)
            OnReply(this, *message.WParam, v.dwParam2);
        return;
    }
    if (m_handle == 0 || v.hDevice != m_handle)
        return;
    switch (v.dwMessage) {
    case PHONE_BUTTON:
        if (m_device) {
            m_device->DropCaps();
            (void)m_device->GetCaps();
        }
        if (OnButton)
            OnButton(this, v.dwParam1, fromSdk<TPhoneButtonMode>(v.dwParam2), fromSdk<TPhoneButtonState>(v.dwParam3));
        break;
    case PHONE_CLOSE:
        // The telephone system has closed the phone itself, so phoneClose is not called. While
        // OnClose runs, Active() is already false but Handle() still returns the old handle.
        m_status.reset();
        m_active = false;
        if (OnClose)
            OnClose(this);
        m_handle = 0;
        break;
    case PHONE_DEVSPECIFIC:
        if (OnDevSpecific)
            OnDevSpecific(this, v.dwParam1, v.dwParam2, v.dwParam3);
        break;
    case PHONE_STATE:
        // Dropped before the handlers run, so a GetStatus inside one reads the new state.
        m_status.reset();
        fireState(v.dwParam1, v.dwParam2);
        break;
    default: break;
    }
}

void TTAPIPhone::fireState(quint32 state, quint32 param2)
{
    // The position in this table is the bit number of the state, and `plain` below follows the
    // same order; a new entry has to go into both at the same place.
    static const char* const names[] = {
        "OTHER", "CONNECTED", "DISCONNECTED", "OWNER", "MONITORS", "DISPLAY", "LAMP", "RINGMODE", "RINGVOLUME",
        "HANDSETHOOKSWITCH", "HANDSETVOLUME", "HANDSETGAIN", "SPEAKERHOOKSWITCH", "SPEAKERVOLUME", "SPEAKERGAIN",
        "HEADSETHOOKSWITCH", "HEADSETVOLUME", "HEADSETGAIN", "SUSPEND", "RESUME", "DEVSPECIFIC", "REINIT",
        "CAPSCHANGE", "REMOVED",
    };
    // Only a value with exactly one known bit matches: 0x40 gives bit 6, LAMP, while 0 or 0x3
    // leaves -1 and fires nothing.
    int bit = -1;
    for (int k = 0; k < int(std::size(names)); ++k) {
        if (state == (1u << k))
            bit = k;
    }
    if (bit < 0)
        return;
    qCDebug(lcTapi).noquote() << QStringLiteral("PHONESTATE_") + QLatin1String(names[bit]);
    const Notify* const plain[] = {
        &OnStateOther, &OnStateConnected, &OnStateDisConnected, nullptr, nullptr, &OnStateDisplay, nullptr,
        &OnStateRingMode, &OnStateRingVolume, &OnStateHandSetHookSwitch, &OnStateHandSetVolume, &OnStateHandSetGain,
        &OnStateSpeakerHookSwitch, &OnStateSpeakerVolume, &OnStateSpeakerGain, &OnStateHeadSetHookSwich,
        &OnStateHeadSetVolume, &OnStateHeadSetGain, &OnStateSuspend, &OnStateResume, &OnStateDevSpecific,
        &OnStateReInit, &OnStateCapsChange, &OnStateRemoved,
    };
    // Bits 3, 4 and 6 have handlers that also receive param2. Their nullptr slots in `plain` are
    // not dereferenced, because this branch catches them first.
    const CountNotify* counted = bit == 3 ? &OnStateOwner : bit == 4 ? &OnStateMonitor : bit == 6 ? &OnStateLamp : nullptr;
    if (counted) {
        if (*counted)
            (*counted)(this, param2);
    } else if (*plain[bit]) {
        (*plain[bit])(this);
    }
}

} // namespace kovaro::telephony
