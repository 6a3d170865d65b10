/*
 * Connects a telephone user interface to Windows TAPI: it keeps the services, devices, lines,
 * addresses, calls and the phone, and turns their events into values in m_controls, the
 * incoming-call window and the missed-call list. Create builds the component graph, wires the
 * handlers and opens the line; Destroy takes it all down again. User actions such as
 * DialButtonClick send requests, and the outcome comes back through the handlers set in the wire
 * methods. Those update m_controls and then call changed() to notify the listener. The button
 * caption doubles as call state and decides what the next press does.
 */
#include "telephony/telefonie_host.h"

#include "foundation/messages.h"
#include "telephony/tapi_errors.h"
#include "telephony/tapi_tones.h"

#include <QDebug>
#include <QTimer>

namespace kovaro::telephony {

namespace {

const QString hostDial = QStringLiteral("Dial");
const QString hostAnswer = QStringLiteral("Answer");
const QString hostDrop = QStringLiteral("Drop");

// Supplies the tail of the label set by the dial-tone handler. A mode outside the listed ones
// falls to "unknown", so the label is never left without a word.
QString hostDialToneText(TLineDialToneMode mode)
{
    switch (mode) {
    case ldtmNormal:
        return QStringLiteral("normal");
    case ldtmSpecial:
        return QStringLiteral("special");
    case ldtmInternal:
        return QStringLiteral("internal");
    case ldtmExternal:
        return QStringLiteral("external");
    case ldtmUnavail:
        return QStringLiteral("unavail");
    default:
        return QStringLiteral("unknown");
    }
}

// Supplies the origin text for RefreshCallInfo. "Unavail" stands for coUnavail, while "Unknown"
// marks a value the switch does not list.
QString hostOriginText(TLineCallOrigin origin)
{
    switch (origin) {
    case coOutbound:
        return QStringLiteral("OutBound");
    case coInternal:
        return QStringLiteral("Internal");
    case coExternal:
        return QStringLiteral("External");
    case coUnavail:
        return QStringLiteral("Unavail");
    case coConference:
        return QStringLiteral("Conference");
    case coInbound:
        return QStringLiteral("Inbound");
    default:
        return QStringLiteral("Unknown");
    }
}

// The rights of a state event, or the call's own privilege when the event brings none.
TLineCallPrivilege hostRights(TTAPICall* call, TLineCallPrivilege rights)
{
    return rights.isEmpty() ? call->GetCallStatus()->CallPrivilege : rights;
}

} // namespace

// Creates no TAPI component. Until Create has run, the component pointers have nothing to point
// to, and methods that use them without a null check must not be called. The window and the
// dataset are used for as long as the host lives.
TelefonieHost::TelefonieHost(QObject* owner, IncomingCallWindow& window, MemoryDataset& missedCalls)
    : m_window(window), m_missedCalls(missedCalls), m_owner(owner)
{
}

TelefonieHost::~TelefonieHost()
{
    // The event handlers capture this, so the components must be gone before the host is. They are
    // also children of m_owner, so the host has to be destroyed before that owner; otherwise the
    // same components would be deleted twice.
    Destroy();
}

// Builds the graph from the services down to the calls and wires it, but opens nothing. It
// overwrites the component pointers without looking at them, which is why Create calls Destroy
// first.
void TelefonieHost::build()
{
    // The same versions and name for both services; the hidden-window mode delivers everything on
    // the GUI thread.
    TAPILineService1 = new TTAPILineService(m_owner);
    TAPIPhoneService1 = new TTAPIPhoneService(m_owner);
    // The list type is spelled out because the two pointers have different types, and a plain
    // braced list could not deduce a common one.
    for (TTAPIService* s : std::initializer_list<TTAPIService*>{TAPILineService1, TAPIPhoneService1}) {
        s->SetExtLoVersion(QStringLiteral("$00000000"));
        s->SetExtHiVersion(QStringLiteral("$7FFFFFFF"));
        s->SetAPIHiVerApp(QStringLiteral("$00020001"));
        s->SetAPILoVerApp(QStringLiteral("$00010003"));
        s->SetAppName(QStringLiteral("Dial Demo Ex"));
        s->SetInitOptions(ieoUseHiddenWindow);
    }
    // A line or phone that appears or disappears while the program runs takes the whole setup
    // through ReInitClick, which closes everything first and reopens it after a delay.
    TAPILineService1->OnLineCreate = [this](TTAPIComponent*, quint32) { ReInitClick(); };
    TAPILineService1->OnLineRemove = [this](TTAPIComponent*, quint32) { ReInitClick(); };
    TAPIPhoneService1->OnPhoneCreate = [this](TTAPIComponent*, quint32) { ReInitClick(); };
    TAPIPhoneService1->OnPhoneRemove = [this](TTAPIComponent*, quint32) { ReInitClick(); };

    TAPILineDeviceConfig1 = new TTAPILineDeviceConfig(m_owner);
    // TAPILine1 and TAPILine2 share this device, so changing its ID moves both and needs both
    // closed. AVMSecondDevice is separate because ComboBox1Change points it at a neighbouring line
    // device.
    TAPILineDevice1 = new TTAPILineDevice(m_owner);
    TAPILineDevice1->SetService(TAPILineService1);
    TAPILineDevice1->SetDevConfig(TAPILineDeviceConfig1);
    TAPIPhoneDevice1 = new TTAPIPhoneDevice(m_owner);
    TAPIPhoneDevice1->SetService(TAPIPhoneService1);
    AVMSecondDevice = new TTAPILineDevice(m_owner);
    AVMSecondDevice->SetService(TAPILineService1);

    TAPILine1 = new TTAPILine(m_owner);
    TAPILine1->SetDevice(TAPILineDevice1);
    TAPILine1->CallPrivilege = {cpOwner};
    TAPILine2 = new TTAPILine(m_owner);
    TAPILine2->SetDevice(TAPILineDevice1);
    TAPILine2->CallPrivilege = {cpOwner};
    // This line takes data modem calls only. ComboBox1Change opens it as the companion of
    // TAPILine1 when that line can be had with monitor rights only.
    TAPILine2->MediaModes = {mmDataModem};
    AVMSecondLine = new TTAPILine(m_owner);
    AVMSecondLine->SetDevice(AVMSecondDevice);
    AVMSecondLine->CallPrivilege = {cpOwner};

    // These parameters reach TAPI through OutboundCall->MakeCallParams. Minimum and maximum rate
    // are equal, so the request leaves no range to choose from.
    CallParams1 = new TCallParams(m_owner);
    CallParams1->MinRate = 3100;
    CallParams1->MaxRate = 3100;
    CallParams1->CallParamFlags = {cpfIdle};
    CallParams1->AddressMode = amAddressID;
    CallParams1->DialParams.WaitForDialtone = 10;
    CallParams1->OrigAddress = QStringLiteral("34");
    CallParams1->Comment = QStringLiteral("Test Comment");
    CallParams1->UserUserInfo = QStringLiteral("0123456789");
    CallParams1->TargetAddress = QStringLiteral("31");
    CallParams1->DeviceClass = QStringLiteral("tapi/line");

    InboundDigits = new TTAPIDigits(m_owner);
    OutboundDigits = new TTAPIDigits(m_owner);
    for (TTAPIDigits* d : {InboundDigits, OutboundDigits})
        d->DigitModes = {};
    OutboundCall = new TTAPICall(m_owner);
    OutboundCall->MakeCallParams = CallParams1;
    OutboundCall->SetDigits(OutboundDigits);
    InboundCall = new TTAPICall(m_owner);
    InboundCall->SetDigits(InboundDigits);
    MonitorCall = new TTAPICall(m_owner);
    InboundModemCall = new TTAPICall(m_owner);
    AVMInboundCall = new TTAPICall(m_owner);

    // An address ties a line to the call objects that receive its events. The first address has
    // separate objects for inbound, outbound and monitored calls; the other two have an inbound
    // call only, so dialling goes through TAPIAddress1.
    TAPIAddress1 = new TTAPIAddress(m_owner);
    TAPIAddress1->SetLine(TAPILine1);
    TAPIAddress1->InboundCall = InboundCall;
    TAPIAddress1->OutboundCall = OutboundCall;
    TAPIAddress1->MonitorCall = MonitorCall;
    TAPIAddress2 = new TTAPIAddress(m_owner);
    TAPIAddress2->SetLine(TAPILine2);
    TAPIAddress2->InboundCall = InboundModemCall;
    AVMAddress = new TTAPIAddress(m_owner);
    AVMAddress->SetLine(AVMSecondLine);
    AVMAddress->InboundCall = AVMInboundCall;

    TAPIPhone1 = new TTAPIPhone(m_owner);
    TAPIPhone1->SetDevice(TAPIPhoneDevice1);
    TAPICallList1 = new TTAPICallList(m_owner);
    TAPICallList1->SetLine(TAPILine1);

    // Takes the index from the device and not from the last selection, because phone1AfterOpen may
    // have moved the device to another line before it is opened.
    TAPILine1->BeforeOpen = [this](TTAPIComponent*) { m_controls.lineIndex = int(TAPILineDevice1->ID()); };
    TAPILine1->AfterOpen = [this](TTAPIComponent*) { line1AfterOpen(); };
    // Requests are answered later and by number; zero means success, so only a failure changes the
    // labels.
    TAPILine1->OnReply = [this](TTAPIComponent*, TAsyncFunc, quint32 error) {
        if (error != 0)
            setLabels(QStringLiteral("Line Error"), QStringLiteral("Line Error"));
    };
    // In monitor mode another program or the telephone itself has to take the call, so the button
    // is disabled. Otherwise the caption becomes Answer, which makes the next press of
    // DialButtonClick pick up.
    TAPILineDevice1->OnStateRinging = [this](TTAPIComponent*, quint32, quint32 ringCounter) {
        if (m_monitorMode) {
            m_controls.dialEnabled = false;
            setLabels(QStringLiteral("Use your phone to speak "), QStringLiteral("Benutzen Sie Ihr Telefon zum sprechen"));
        } else {
            m_controls.dialCaption = hostAnswer;
            m_controls.dialEnabled = true;
            setLabels(QStringLiteral("Press Answer to speak "), QStringLiteral("Klicke Annehmen um zu sprechen"));
        }
        // The limit is exclusive: rings 1 to 5 leave the call alone, and ring 6 drops it. The call
        // object depends on the mode, because a monitored call is held in MonitorCall and not in
        // InboundCall.
        if (ringCounter > 5) {
            // Nobody answers: the call is given up (and logged as missed when it ends).
            m_controls.dialEnabled = false;
            (m_monitorMode ? MonitorCall : InboundCall)->Drop();
        }
        changed();
    };
    // The handlers are in place before Create activates anything, so the events raised by the
    // first opening already find them.
    wireInbound();
    wireOutbound();
    wireMonitorAndModem();
    wireAvm();
    wirePhone();
}

// Starts over from nothing: old components go, new ones are built, the device lists are filled and
// then the line is opened. Errors from the line side leave this method as exceptions, while errors
// of the phone side are caught here, since a line can be used without a phone.
void TelefonieHost::Create(int lineIndex)
{
    Destroy();
    build();
    RefreshCallInfo();
    m_usable = TTAPIComponent::GetVersion() >= 3.8;
    m_controls.label1.clear();
    m_window.setStatus(QString());
    m_controls.memo = {QStringLiteral("System - Check")};

    TAPILineService1->SetActive(true);
    {
        // A temporary device walks through the IDs to read the names, so TAPILineDevice1 is not
        // moved during the listing. Position in the list equals device ID, which lineName and
        // ComboBox1Change rely on.
        TTAPILineDevice scratch(nullptr);
        scratch.SetService(TAPILineService1);
        for (quint32 id = 0; id < TAPILineService1->NumDevices(); ++id) {
            scratch.SetID(id);
            m_controls.lines << scratch.GetCaps()->Name;
        }
    }
    TAPILineDevice1->SetID(quint32(lineIndex));

    // The first entry means no phone, so list positions are one higher than phone device IDs:
    // device 0 is at index 1, device 2 at index 3. The same shift appears wherever phoneIndex is
    // set from an ID.
    m_controls.phones = {QString::fromLatin1(NoPhone)};
    try {
        TAPIPhoneService1->SetActive(true);
        TTAPIPhoneDevice scratch(nullptr);
        scratch.SetService(TAPIPhoneService1);
        for (quint32 id = 0; id < TAPIPhoneService1->NumDevices(); ++id) {
            scratch.SetID(id);
            m_controls.phones << scratch.GetCaps()->Name;
        }
    } catch (const TelephonyError& e) {
        // This one error passes without a message and leaves the list with the entries gathered so
        // far. Any other telephony error is shown to the user, and creation goes on after it.
        if (e.message() != u"PHONEERR_BADDEVICEID")
            MsgDlg(QStringLiteral("Die Initialisierung der TAPI-Telefonie wurde aufgrund eines Fehlers beendet. "
                                  "Überprüfen Sie die Einstellungen der TAPI-Telefonie im Register Verwaltung - "
                                  "Einstellungen - Optionen - Register TAPI-Telefonie.\n\nDie Fehlermeldung lautet: ") +
                       e.message(),
                   mtWarning, 0, mbOK);
    }
    m_controls.phoneIndex = 0;
    // The listener gets the filled lists before the line is opened, because opening may throw and
    // then the second notification would not be reached.
    changed();
    // Opening continues in line1AfterOpen, which opens the phone as well when PhoneUsable allows
    // it.
    TAPILine1->SetActive(true);
    changed();
}

// Closes, deletes and forgets the components, then puts the control values and flags back to their
// defaults. It may be called repeatedly or before Create.
void TelefonieHost::Destroy()
{
    // The line service pointer stands for the whole graph: build sets the pointers together and
    // this method clears them together.
    if (!TAPILineService1)
        return;
    // Each step on its own: a failing close must not keep the services registered.
    const auto quietly = [](const std::function<void()>& step) {
        try {
            step();
        } catch (const TelephonyError& e) {
            qDebug() << "telephony shutdown:" << e.message();
        }
    };
    // Users close before what they depend on: the phone before the phone service, and the three
    // lines before the line service.
    quietly([this] { TAPIPhone1->SetActive(false); });
    stopSound();
    quietly([this] { TAPIPhoneService1->SetActive(false); });
    quietly([this] { TAPILine1->SetActive(false); });
    quietly([this] { TAPILine2->SetActive(false); });
    quietly([this] { AVMSecondLine->SetActive(false); });
    quietly([this] { TAPILineService1->SetActive(false); });
    // The components go with their owner's children; delete them in reverse order of creation.
    const QList<QObject*> mine = {TAPICallList1,    TAPIPhone1,       AVMAddress,   TAPIAddress2,  TAPIAddress1,
                                  AVMInboundCall,   InboundModemCall, MonitorCall,  InboundCall,   OutboundCall,
                                  OutboundDigits,   InboundDigits,    CallParams1,  AVMSecondLine, TAPILine2,
                                  TAPILine1,        AVMSecondDevice,  TAPIPhoneDevice1, TAPILineDevice1,
                                  TAPILineDeviceConfig1, TAPIPhoneService1, TAPILineService1};
    for (QObject* o : mine)
        delete o;
    // The null pointers matter after this method: CanDial, CallActive, PhoneUsable, LevelChanged
    // and the timer in ReInitClick test them to find out whether the components still exist.
    TAPILineService1 = nullptr;
    TAPIPhoneService1 = nullptr;
    TAPILineDevice1 = nullptr;
    TAPIPhoneDevice1 = nullptr;
    AVMSecondDevice = nullptr;
    TAPILine1 = TAPILine2 = AVMSecondLine = nullptr;
    TAPIAddress1 = TAPIAddress2 = AVMAddress = nullptr;
    OutboundCall = InboundCall = MonitorCall = InboundModemCall = AVMInboundCall = nullptr;
    InboundDigits = OutboundDigits = nullptr;
    TAPIPhone1 = nullptr;
    TAPICallList1 = nullptr;
    CallParams1 = nullptr;
    TAPILineDeviceConfig1 = nullptr;
    m_controls = HostControls();
    // With zeros in the list, PhoneUsable accepts line device 0 before a phone has reported its
    // lines. Once a phone is open, phone1AfterOpen replaces them with real IDs or -1.
    m_phoneLineIds = {0, 0, 0, 0};
    m_monitorMode = false;
    m_handsetOffHook = m_speakerOffHook = m_headsetOffHook = false;
}

// --- Opening line and phone ------------------------------------------------------------------------

void TelefonieHost::line1AfterOpen()
{
    TDeviceStatus* status = TAPILine1->GetStatus();
    // Calls that were already running when the line opened raised no event here, so the call list
    // is refreshed to pick them up.
    if (status && status->NumActiveCalls != 0)
        TAPICallList1->Refresh();
    if (TAPILine1->Active()) {
        m_controls.memo << QStringLiteral("Lines - Check: OK");
        m_controls.statusBar = lineName(TAPILineDevice1->ID());
    }
    if (PhoneUsable()) {
        m_controls.phoneIndex = int(TAPIPhoneDevice1->ID()) + 1;
        TAPIPhone1->SetActive(true);
        m_controls.memo << TAPIPhoneDevice1->GetCaps()->Name << QStringLiteral("Phone - Check: OK");
    } else {
        m_controls.memo << QStringLiteral("Phone - Check: ERROR");
    }
    m_controls.dialEnabled = CanDial();
    TAPIPhone1StateDisplay();
    // Opening is the moment to move the percent values too, so that they start from what the
    // device reports.
    refreshLevels(true);
    changed();
}

// Learns which lines belong to the phone just opened, picks one and opens it. With several
// candidates the ChooseLine callback decides; without a callback the first one is taken.
void TelefonieHost::phone1AfterOpen()
{
    // Unused slots must hold -1, which both PhoneLineKnown and the filter below treat as no line.
    // With the IDs {2, 5} the list becomes {2, 5, -1, -1}.
    m_phoneLineIds = {-1, -1, -1, -1};
    const QList<int> ids = TAPIPhone1->GetLineIDs(3);
    for (int k = 0; k < 4 && k < ids.size(); ++k)
        m_phoneLineIds[k] = ids[k];
    if (TAPIPhone1->Active()) {
        m_controls.memo << QStringLiteral("Phone - Check: OK");
        m_controls.statusBar = TAPIPhoneDevice1->GetCaps()->Name;
    }
    if (PhoneLineKnown()) {
        QList<int> known;
        for (int id : std::as_const(m_phoneLineIds)) {
            if (id != -1)
                known << id;
        }
        int chosen = known.value(0);
        if (known.size() > 1) {
            QStringList names;
            for (int id : std::as_const(known))
                names << lineName(quint32(id));
            const int k = ChooseLine ? ChooseLine(names) : 0;
            // A negative answer, such as a cancelled choice, counts as position 0, and a position
            // past the end falls back to the first line. For lines {2, 5}, answer 1 gives 5, while
            // -1 and 7 both give 2.
            chosen = known.value(k < 0 ? 0 : k, known.value(0));
        }
        // The ID has to be set before the line is activated, because the line opens whatever
        // device is selected at that moment.
        TAPILineDevice1->SetID(quint32(chosen));
        m_controls.lineIndex = chosen;
        TAPILine1->SetActive(true);
        m_controls.memo << lineName(quint32(chosen)) << QStringLiteral("Line - Check: OK");
    }
    m_controls.dialEnabled = CanDial();
    TAPIPhone1StateDisplay();
    refreshLevels(true);
    changed();
}

void TelefonieHost::wirePhone()
{
    // The phone list starts with the entry for no phone, hence the shift by one.
    TAPIPhone1->BeforeOpen = [this](TTAPIComponent*) { m_controls.phoneIndex = int(TAPIPhoneDevice1->ID()) + 1; };
    TAPIPhone1->AfterOpen = [this](TTAPIComponent*) { phone1AfterOpen(); };
    TAPIPhone1->OnReply = [this](TTAPIComponent*, TAsyncFunc, quint32 error) {
        if (error != 0) {
            m_controls.memo << QStringLiteral("Error");
            changed();
        }
    };
    TAPIPhone1->OnStateDisplay = [this](TTAPIComponent*) {
        TAPIPhone1StateDisplay();
        changed();
    };
    // A change made at the device updates the displayed level only. The percent values stay put,
    // so a rounded value does not overwrite what the user entered.
    const auto level = [this](TTAPIComponent*) {
        refreshLevels(false);
        changed();
    };
    TAPIPhone1->OnStateHandSetVolume = level;
    TAPIPhone1->OnStateHandSetGain = level;
    TAPIPhone1->OnStateSpeakerVolume = level;
    TAPIPhone1->OnStateSpeakerGain = level;
    TAPIPhone1->OnStateHeadSetVolume = level;
    TAPIPhone1->OnStateHeadSetGain = level;
}

// Relies on list position being the device ID. An ID beyond the list gives an empty string and no
// error.
QString TelefonieHost::lineName(quint32 id)
{
    return m_controls.lines.value(int(id));
}

// --- Operations ------------------------------------------------------------------------------------

void TelefonieHost::ClearButtonClick()
{
    m_controls.memo.clear();
    if (PhoneUsable())
        TAPIPhone1StateDisplay();
    TAPIAddress1->Address.clear();
    if (CanDial())
        m_controls.dialEnabled = true;
    changed();
}

// Dialling needs an open line, a number and a device that offers lfMakeCall. The null test comes
// first so that the method also works when no components exist.
bool TelefonieHost::CanDial()
{
    if (!TAPILine1 || !TAPILine1->Active() || TAPIAddress1->Address.isEmpty())
        return false;
    TLineDeviceCaps* caps = TAPILineDevice1->GetCaps();
    return caps && caps->LineFeatures.contains(lfMakeCall);
}

// Rebuilds the memo from empty, either from the phone's display or, without one, from the number
// in TAPIAddress1. Text that should stay visible has to be added after this call.
void TelefonieHost::TAPIPhone1StateDisplay()
{
    m_controls.memo.clear();
    TPhoneDisplay* display = PhoneUsable() && TAPIPhone1->Active() ? TAPIPhone1->Display() : nullptr;
    if (display && display->NumRows > 0) {
        const QString text = display->GetText();
        const int columns = int(display->NumColumn);
        // Rows + 1 pieces, each `columns` long, from the positions 1, columns + 1, 2 (columns + 1), ...
        for (quint32 row = 0; row <= display->NumRows; ++row) {
            // These are zero-based offsets. With 20 columns, rows 0 to 3 start at 0, 20, 41 and
            // 62: from row 2 on, each row before it counts one extra character. A start beyond the
            // text yields an empty line.
            const int start = row == 0 ? 0 : (row == 1 ? columns : int(row) * (columns + 1) - 1);
            m_controls.memo << text.mid(start, columns);
        }
    } else {
        m_controls.memo << TAPIAddress1->Address;
    }
}

// The address must be set before CanDial is asked, since an empty address makes it answer false.
void TelefonieHost::SetNumber(const QString& number)
{
    m_controls.memo = {number};
    TAPIAddress1->Address = number;
    m_controls.dialEnabled = CanDial();
    changed();
}

// Dials in one step from code, through the same path as the button. True means that the dial
// request got a nonzero number, not that the call is connected; that is reported later by the
// outbound handlers.
bool TelefonieHost::Dial(const QString& number)
{
    ClearButtonClick();
    SetNumber(number);
    TAPIPhone1StateDisplay();
    // Only an idle host may dial. With the caption at Answer or Drop, the button press below would
    // act on the current call, so the method stops here; the new number has been stored by then.
    if (m_controls.dialCaption != hostDial || !m_controls.dialEnabled)
        return false;
    // Cleared first so that a number left from an earlier call cannot be taken for the result of
    // this one.
    m_dialRequest = 0;
    DialButtonClick();
    return m_dialRequest != 0;
}

// One button for three actions, chosen by its caption, with the handset hook toggled on each
// press. The caption itself is not changed here; the call handlers do that when the state really
// changes.
void TelefonieHost::DialButtonClick()
{
    SetHandsetOffHook(!GetHandsetOffHook());
    if (m_controls.dialCaption == hostDial) {
        m_controls.clearEnabled = false;
        m_dialRequest = TAPIAddress1->Dial();
    }
    if (m_controls.dialCaption == hostAnswer) {
        if (CallActive(1)) {
            // Marked as answered before the request goes out, so that CallEnded does not log the
            // call as missed even if it ends before the connected event.
            m_window.state().Angenommen = true;
            InboundCall->Answer();
        }
        if (CallActive(4)) {
            m_window.state().Angenommen = true;
            AVMInboundCall->Answer();
        }
    }
    if (m_controls.dialCaption == hostDrop) {
        for (TTAPICall* call : {InboundCall, OutboundCall, AVMInboundCall}) {
            // Drop goes only to objects that hold a call. MonitorCall is left out, since the
            // button does not control monitored calls.
            if (call->HasCall())
                call->Drop();
        }
        m_controls.clearEnabled = true;
        m_controls.spkChecked = false;
        m_controls.hdsChecked = false;
    }
    changed();
}

// Digits collect in the address, which is what Dial sends later; nothing is transmitted here.
void TelefonieHost::KeypadClick(QChar digit)
{
    TAPIAddress1->Address += digit;
    m_controls.dialEnabled = CanDial();
    TAPIPhone1StateDisplay();
    changed();
}

// Toggles each call by its own state: a held one is resumed, another is put on hold. If both calls
// exist, one press can therefore swap them.
void TelefonieHost::HoldButtonClick()
{
    for (TTAPICall* call : {InboundCall, OutboundCall}) {
        if (!call->HasCall())
            continue;
        if (call->GetCallStatus()->State.contains(csOnHold))
            call->Unhold();
        else
            call->Hold();
    }
    changed();
}

// The device is addressed only if the state differs, the phone is open and it supports switching
// its speaker. The flag follows the checkbox in any case, so it also works without a phone.
void TelefonieHost::SpkCheckBoxClick(bool checked)
{
    m_controls.spkChecked = checked;
    const bool on = m_speakerOffHook;
    if (on != checked && PhoneUsable() && TAPIPhone1->Active() &&
        TAPIPhoneDevice1->GetCaps()->PhoneFeatures.contains(pfSetHookSwitchSpeaker))
        TAPIPhone1->SetHookSwitch(phsdSpeaker, checked ? phsmMicSpeaker : phsmOnHook);
    m_speakerOffHook = checked;
    changed();
}

// Works like SpkCheckBoxClick, but checks the headset's own feature flag, because a phone may
// support one of the two switches and not the other.
void TelefonieHost::HdsCheckBoxClick(bool checked)
{
    m_controls.hdsChecked = checked;
    const bool on = m_headsetOffHook;
    if (on != checked && PhoneUsable() && TAPIPhone1->Active() &&
        TAPIPhoneDevice1->GetCaps()->PhoneFeatures.contains(pfSetHookSwitchHeadset))
        TAPIPhone1->SetHookSwitch(phsdHeadset, checked ? phsmMicSpeaker : phsmOnHook);
    m_headsetOffHook = checked;
    changed();
}

// With an open phone both the remembered flag and the hook state reported by the device must say
// off hook; without one the flag alone answers.
bool TelefonieHost::GetHandsetOffHook()
{
    if (PhoneUsable() && TAPIPhone1->Active())
        return m_handsetOffHook && TAPIPhone1->GetStatus()->HandsetHookSwitchMode != phsmOnHook;
    return m_handsetOffHook;
}

// Keeps the flag up to date even when the phone is closed or cannot switch its handset; in that
// case only the device request is skipped.
void TelefonieHost::SetHandsetOffHook(bool on)
{
    if (on == m_handsetOffHook)
        return;
    if (PhoneUsable() && TAPIPhone1->Active() &&
        TAPIPhoneDevice1->GetCaps()->PhoneFeatures.contains(pfSetHookSwitchHandset))
        TAPIPhone1->SetHookSwitch(phsdHandset, on ? phsmMicSpeaker : phsmOnHook);
    m_handsetOffHook = on;
}

void TelefonieHost::CallInfoClear()
{
    m_controls.origin.clear();
    m_controls.callerId.clear();
    m_controls.calledId.clear();
    m_controls.name.clear();
    changed();
}

// Switches to another line: closes everything, moves the device, then opens with owner rights or,
// failing that, as a monitor. Last it opens the second line if the chosen device has a matching
// neighbour.
void TelefonieHost::ComboBox1Change(int index)
{
    m_monitorMode = false;
    m_controls.clearEnabled = true;
    m_controls.phoneIndex = 0;
    // Both TAPILine1 and TAPILine2 use TAPILineDevice1, so they are closed before its ID changes.
    TAPILine1->SetActive(false);
    TAPILine2->SetActive(false);
    AVMSecondLine->SetActive(false);
    TAPIPhone1->SetActive(false);
    TAPILineDevice1->SetID(quint32(index));
    m_controls.lineIndex = index;
    // An earlier selection may have lowered this to monitor rights, so the owner request has to be
    // restored for each new line.
    TAPILine1->CallPrivilege = {cpOwner};
    try {
        TAPILine1->SetActive(true);
    } catch (const ELineError&) {
        // No owner rights on this line: listen as monitor, and take calls on the modem line.
        TAPILine1->CallPrivilege = {cpMonitor};
        // This second attempt has no handler of its own; if it fails too, the exception goes to
        // the caller and the modem line stays closed.
        TAPILine1->SetActive(true);
        TAPILine2->CallPrivilege = {cpOwner};
        TAPILine2->MediaModes = {mmDataModem};
        TAPILine2->SetActive(true);
    }
    if (!m_controls.avmSupportOff) {
        const QString name = lineName(TAPILineDevice1->ID());
        AVMSecondLine->SetActive(false);
        if (name.startsWith(u"AVM ISDN TAPI")) {
            qDebug() << "AVM ISDN TAPI Services";
            // The second channel is looked for next to the chosen one, by equal name. If devices 2
            // and 3 share a name and 4 has another, choosing 2 takes 3; choosing 3 tries 4, finds
            // a different name and goes back to 2.
            AVMSecondDevice->SetID(TAPILineDevice1->ID() + 1);
            if (AVMSecondDevice->GetCaps()->Name != name)
                AVMSecondDevice->SetID(TAPILineDevice1->ID() - 1);
            AVMSecondLine->CallPrivilege = {cpOwner};
            AVMSecondLine->SetActive(true);
        }
    }
    changed();
}

// Selects a phone, or none at index 0. The line is closed first because another phone may belong
// to another line; phone1AfterOpen then chooses and opens the right one.
void TelefonieHost::ComboBox2Change(int index)
{
    m_controls.clearEnabled = true;
    TAPILine1->SetActive(false);
    TAPIPhone1->SetActive(false);
    m_controls.phoneIndex = index;
    if (index <= 0) {
        // No line device matches -1, so PhoneUsable turns false and opening the line does not
        // bring the phone back.
        m_phoneLineIds = {-1, -1, -1, -1};
        TAPILine1->SetActive(true);
    } else {
        try {
            // Undoes the shift caused by the first list entry: index 1 is phone device 0.
            TAPIPhoneDevice1->SetID(quint32(index - 1));
            TAPIPhone1->SetActive(true);
        } catch (const ELineError&) {
            MsgDlg(QStringLiteral("Phone not active! "), mtError, 0, mbOK);
        }
    }
    changed();
}

// The six controls are pairs per device: control / 2 picks handset, speaker or headset, and an
// even number means volume, an odd one gain. Control 3 is therefore the speaker gain. Numbers
// outside 0 to 5 are ignored.
void TelefonieHost::LevelChanged(int control, int percent)
{
    if (control < 0 || control >= 6)
        return;
    m_controls.levels[size_t(control)].percent = percent;
    if (TAPIPhone1 && TAPIPhone1->Active()) {
        static const TPhoneHookSwitchDev devices[3] = {phsdHandset, phsdSpeaker, phsdHeadset};
        const TPhoneHookSwitchDev device = devices[control / 2];
        if (control % 2 == 0)
            TAPIPhone1->SetVolume(device, PercentToLevel(percent));
        else
            TAPIPhone1->SetGain(device, PercentToLevel(percent));
    }
    changed();
}

// Reads the levels back from the phone, with the same numbering as LevelChanged. Without a usable
// phone the controls are hidden and disabled but keep their last numbers. The flag moveUpDowns
// decides whether the percent values follow the device.
void TelefonieHost::refreshLevels(bool moveUpDowns)
{
    const bool usable = PhoneUsable() && TAPIPhone1->Active();
    TPhoneDeviceCaps* caps = usable ? TAPIPhoneDevice1->GetCaps() : nullptr;
    static const TPhoneHookSwitchDev devices[3] = {phsdHandset, phsdSpeaker, phsdHeadset};
    for (int k = 0; k < 6; ++k) {
        LevelControl& c = m_controls.levels[size_t(k)];
        c.visible = usable;
        if (!usable) {
            c.enabled = false;
            continue;
        }
        const TPhoneHookSwitchDev device = devices[k / 2];
        const bool volume = k % 2 == 0;
        c.enabled = (volume ? caps->VolumeFlags : caps->GainFlags).contains(device);
        c.level = volume ? TAPIPhone1->GetVolume(device) : TAPIPhone1->GetGain(device);
        if (moveUpDowns)
            c.percent = LevelToPercent(c.level);
    }
}

// Switching support off closes the second line at once. Switching it on opens nothing here; the
// flag is read again when ComboBox1Change selects a line.
void TelefonieHost::AvmSupportOffClick()
{
    m_controls.avmSupportOff = !m_controls.avmSupportOff;
    if (AVMSecondLine->Active() && m_controls.avmSupportOff)
        AVMSecondLine->SetActive(false);
    else
        MsgDlg(QStringLiteral("Please select a AVM Device !!"), mtInformation, 0, mbOK);
    changed();
}

// Closes lines and services now and registers them again a second later without blocking. It
// returns before the work is done, so code that needs the services back belongs in the done
// callback.
void TelefonieHost::ReInitClick(std::function<void()> done)
{
    TAPIPhone1->SetActive(false);
    TAPILine1->SetActive(false);
    TAPIPhoneService1->SetActive(false);
    TAPILineService1->SetActive(false);
    TAPIAddress1->Address.clear();
    changed();
    // The telephone system needs a moment before it takes the registrations again; the GUI goes on.
    QTimer::singleShot(1000, this, [this, done = std::move(done)] {
        // Destroy may have run during the wait, and then there is nothing to reopen; done is still
        // called. With the host as context object, the timer does not fire at all once the host is
        // gone.
        if (TAPILineService1) {
            TAPILineService1->SetActive(true);
            TAPIPhoneService1->SetActive(true);
            // Only TAPILine1 is opened directly. The phone follows through line1AfterOpen when it
            // belongs to that line.
            TAPILine1->SetActive(true);
        }
        changed();
        if (done)
            done();
    });
}

// Changes the displayed selection only and opens no device; the ComboBox methods do that. An index
// outside its list leaves that selection as it was.
void TelefonieHost::ShowDevices(int lineIndex, int phoneIndex)
{
    if (lineIndex >= 0 && lineIndex < m_controls.lines.size())
        m_controls.lineIndex = lineIndex;
    if (phoneIndex >= 0 && phoneIndex < m_controls.phones.size())
        m_controls.phoneIndex = phoneIndex;
    changed();
}

// --- State ------------------------------------------------------------------------------------------

bool TelefonieHost::CallActive(int which) const
{
    switch (which) {
    case 1:
        return InboundCall && InboundCall->HasCall();
    case 2:
        return OutboundCall && OutboundCall->HasCall();
    case 3:
        return MonitorCall && MonitorCall->HasCall();
    case 4:
        return AVMInboundCall && AVMInboundCall->HasCall();
    default:
        return false;
    }
}

// A phone counts only if it belongs to the selected line, so moving TAPILineDevice1 can change the
// answer while the phone itself stays the same.
bool TelefonieHost::PhoneUsable() const
{
    return TAPIPhoneService1 && TAPIPhoneService1->Active() && TAPIPhoneService1->NumDevices() > 0 &&
           m_phoneLineIds.contains(int(TAPILineDevice1->ID()));
}

// Looking at the first slot is enough, because phone1AfterOpen fills the list from the front. The
// default of -1 covers an empty list.
bool TelefonieHost::PhoneLineKnown() const
{
    return TAPILineService1 && TAPILineService1->Active() && TAPILineService1->NumDevices() > 0 &&
           m_phoneLineIds.value(0, -1) != -1;
}

// Fills the caller fields from one call, or clears them when there is no inbound, outbound or
// second-line call. A monitored call alone does not count and leads to cleared fields.
void TelefonieHost::RefreshCallInfo()
{
    TTAPICall* source = nullptr;
    // There is no early exit, so the last active entry wins. With calls 1 and 2 active the
    // outbound call is shown; an active monitored call overrides them both.
    for (int which : {1, 4, 2, 3}) {
        if (CallActive(which))
            source = which == 1 ? InboundCall : which == 4 ? AVMInboundCall : which == 2 ? OutboundCall : MonitorCall;
    }
    if (!CallActive(1) && !CallActive(2) && !CallActive(4)) {
        m_controls.origin.clear();
        m_controls.callerId.clear();
        m_controls.calledId.clear();
        m_controls.name.clear();
        return;
    }
    if (!source)
        return;
    TCallInfo* info = source->GetCallInfo();
    m_controls.origin = hostOriginText(info->Origin);
    m_controls.callerId = info->CallerID.Number;
    m_controls.calledId = info->CalledID.Number;
    m_controls.name.clear();
}

// Common end of a call: resets labels, buttons and the window, and logs an incoming call that was
// not answered. Each incoming call should reach it once, because a second pass would add the same
// missed call again.
void TelefonieHost::CallEnded(bool outgoing)
{
    m_controls.label1.clear();
    m_window.setStatus(QString());
    m_controls.holdEnabled = false;
    m_controls.clearEnabled = true;
    m_controls.dialCaption = hostDial;
    m_controls.spkEnabled = m_controls.spkChecked = false;
    m_controls.hdsEnabled = m_controls.hdsChecked = false;
    // A reference to the window's own state, so the answered flag read below is the one that
    // DialButtonClick and inboundConnected set.
    IncomingCallState& call = m_window.state();
    if (call.Sichtbar == u"J")
        m_window.closeCall();
    if (!outgoing && !call.Angenommen) {
        AppendMissedCall(m_missedCalls, call);
        if (OnMissedCall)
            OnMissedCall();
    }
    changed();
}

// The two texts go to different places: the first to the label in m_controls, the second to the
// incoming-call window. It does not notify the listener; callers do that themselves.
void TelefonieHost::setLabels(const QString& english, const QString& german)
{
    m_controls.label1 = english;
    m_window.setStatus(german);
}

void TelefonieHost::setOnHold()
{
    setLabels(QStringLiteral("Call is hold now"), QStringLiteral("Anruf wird gehalten"));
    changed();
}

// Sound is optional, so its absence is no error.
void TelefonieHost::stopSound()
{
    if (Sound)
        Sound->stop();
}

// Gives the call handle back to TAPI, which refuses this to the sole owner of a call that is not
// idle yet. In that case the call is dropped instead, unless that was already requested, and the
// idle handler comes here again.
void TelefonieHost::releaseCall(TTAPICall* call)
{
    if (!call->HasCall())
        return;
    try {
        call->Deallocate();
    } catch (const ELineError&) {
        if (!call->DropIssued())
            call->Drop();
    }
}

// Called after the control values have been set, because the listener may read them straight away.
void TelefonieHost::changed()
{
    if (OnChanged)
        OnChanged();
}

// --- Incoming calls ---------------------------------------------------------------------------------

void TelefonieHost::inboundAccepted(TTAPICall* call)
{
    (void)call;
    m_controls.dialCaption = hostAnswer;
    m_controls.dialEnabled = true;
    setLabels(QStringLiteral("Press Answer to speak"), QStringLiteral("Klicke Annehmen um zu sprechen"));
    RefreshCallInfo();
    TTAPICall* source = CallActive(4) ? AVMInboundCall : InboundCall;
    const QString callerId = source->HasCall() ? source->GetCallInfo()->CallerID.Number : QString();
    m_window.setCallerNumber(callerId.isEmpty() ? QStringLiteral("Konnte nicht ermittelt werden.") : callerId);
    // The flag still holds the outcome of the previous call. Without this reset, a missed call
    // after an answered one would not be logged.
    m_window.state().Angenommen = false;
    m_window.showCall();
    changed();
}

// Shared by the first and the second line. The address is passed in because the ability to hold is
// a property of the address on which the call arrived.
void TelefonieHost::inboundConnected(TTAPIAddress* address, bool setAnswered)
{
    RefreshCallInfo();
    setLabels(QStringLiteral("Please speak now"), QStringLiteral("Bitte sprechen Sie jetzt"));
    m_controls.spkEnabled = true;
    TAddressCaps* caps = address->GetCaps();
    m_controls.holdEnabled = caps && caps->CallFeatures.contains(lcfHold);
    m_controls.dialCaption = hostDrop;
    if (setAnswered)
        m_window.state().Angenommen = true;
    changed();
}

// Last step of an incoming call. Releasing tolerates an empty call object, so it does no harm if
// the disconnected handler has already given the handle back.
void TelefonieHost::inboundIdle(TTAPICall* call)
{
    stopSound();
    m_controls.label1.clear();
    m_window.setStatus(QString());
    releaseCall(call);
    m_controls.dialCaption = hostDial;
    changed();
}

// An incoming call runs through offering, accepted and connected to disconnected and idle. The
// last two can both report the end of the same call, so m_endedInbound remembers which handle has
// been dealt with.
void TelefonieHost::wireInbound()
{
    TAPIAddress1->OnAppNewCall = [this](TTAPIComponent*, TTAPICall*, quint32, TLineCallPrivilege) {
        RefreshCallInfo();
        changed();
    };
    InboundCall->OnStateOffering = [this](TTAPIComponent*, TLineOfferingModes modes, TLineCallPrivilege rights) {
        rights = hostRights(InboundCall, rights);
        // Only an owner may accept a call. An event without offering modes is treated like an
        // active offer.
        if (rights.contains(cpOwner) && (modes.contains(lomActive) || modes.isEmpty())) {
            TAddressCaps* caps = TAPIAddress1->GetCaps();
            // If the address does not need an accept before it alerts, the user is sent to the
            // handset; otherwise the call is accepted, provided its current features allow that.
            if (!caps || !caps->AddrCapFlags.contains(lacfAcceptToAlert))
                setLabels(QStringLiteral("Please use your Handset"), QStringLiteral("Bitte benutzen Sie Ihren Hörer"));
            else if (InboundCall->GetCallStatus()->Features.contains(lcfAccept))
                InboundCall->Accept();
        }
        RefreshCallInfo();
        // Accepting is asked once per call: after the accept above this does nothing.
        InboundCall->Accept();
        changed();
    };
    InboundCall->OnStateAccepted = [this](TTAPIComponent*, TLineCallPrivilege) { inboundAccepted(InboundCall); };
    InboundCall->OnStateConnected = [this](TTAPIComponent*, TLineConnectedModes, TLineCallPrivilege) {
        inboundConnected(TAPIAddress1, true);
    };
    InboundCall->OnStateOnHold = [this](TTAPIComponent*, TLineCallPrivilege) { setOnHold(); };
    InboundCall->OnStateDisconnected = [this](TTAPIComponent*, TLineDisconnectMode, TLineCallPrivilege) {
        // The handle is noted before releaseCall, which may give it up. If the release has to fall
        // back to a drop, idle follows with the same handle and skips CallEnded.
        m_endedInbound = InboundCall->Handle();
        CallEnded(false);
        releaseCall(InboundCall);
    };
    InboundCall->OnStateIdle = [this](TTAPIComponent*, TLineCallPrivilege) {
        // A call dropped here may go idle without passing disconnected; it ends here then, once.
        if (InboundCall->HasCall() && m_endedInbound != InboundCall->Handle())
            CallEnded(false);
        // Handles can be used again, so a later call with the same value must not be mistaken for
        // this one.
        m_endedInbound = TTAPICallObject::NoCall;
        inboundIdle(InboundCall);
    };
    const auto info = [this](TTAPIComponent*) {
        RefreshCallInfo();
        changed();
    };
    for (TTAPICall* call : {InboundCall}) {
        call->OnInfoOrigin = info;
        call->OnInfoCallerId = info;
        call->OnInfoCalledId = info;
        call->OnInfoDisplay = info;
    }
}

// --- Outgoing calls ---------------------------------------------------------------------------------

void TelefonieHost::wireOutbound()
{
    OutboundCall->OnReply = [this](TTAPIComponent*, TAsyncFunc kind, quint32 error) {
        if (error != 0) {
            setLabels(QStringLiteral("Call Error"), QStringLiteral("Call Error"));
        } else if (kind == afMakeCall) {
            setLabels(QStringLiteral("Please use your Handset"), QStringLiteral("Bitte benutzen Sie Ihren Hörer"));
            if (Sound)
                Sound->play(QStringLiteral("RingOut"));
        }
        changed();
    };
    OutboundCall->OnStateDialTone = [this](TTAPIComponent*, TLineDialToneMode mode, TLineCallPrivilege) {
        stopSound();
        m_controls.label1 = QStringLiteral("Dialton ") + hostDialToneText(mode);
        changed();
    };
    OutboundCall->OnStateDialing = [this](TTAPIComponent*, TLineCallPrivilege) {
        stopSound();
        m_controls.label1 = QStringLiteral("Dialing ...");
        changed();
    };
    OutboundCall->OnStateRingBack = [this](TTAPIComponent*, TLineCallPrivilege) {
        m_controls.label1 = QStringLiteral("Ring Back");
        changed();
    };
    OutboundCall->OnStateProceeding = [this](TTAPIComponent*, TLineCallPrivilege) {
        setLabels(QStringLiteral("Proceeding ..."), QStringLiteral("Fortsetzen ..."));
        // From here on the button ends the call, before the other side has answered.
        m_controls.dialCaption = hostDrop;
        changed();
    };
    OutboundCall->OnStateBusy = [this](TTAPIComponent*, TLineBusyMode, TLineCallPrivilege) {
        stopSound();
        // Camping on asks the switch to complete the call once the busy station is free. It is
        // requested only when this call offers that feature.
        if (OutboundCall->GetCallStatus()->Features.contains(lcfCompleteCall)) {
            OutboundCall->CompletionMode = lccmCampon;
            OutboundCall->CompleteCall();
        }
        changed();
    };
    OutboundCall->OnStateConnected = [this](TTAPIComponent*, TLineConnectedModes, TLineCallPrivilege) {
        stopSound();
        setLabels(QStringLiteral("Please speak now"), QStringLiteral("Bitte sprechen Sie jetzt"));
        m_controls.spkEnabled = m_controls.hdsEnabled = true;
        TAddressCaps* caps = TAPIAddress1->GetCaps();
        m_controls.holdEnabled = caps && caps->CallFeatures.contains(lcfHold);
        m_controls.dialCaption = hostDrop;
        changed();
    };
    OutboundCall->OnStateOnHold = [this](TTAPIComponent*, TLineCallPrivilege) { setOnHold(); };
    OutboundCall->OnStateDisconnected = [this](TTAPIComponent*, TLineDisconnectMode, TLineCallPrivilege) {
        CallEnded(true);
        stopSound();
        releaseCall(OutboundCall);
    };
    OutboundCall->OnStateIdle = [this](TTAPIComponent*, TLineCallPrivilege) {
        CallEnded(true);
        setLabels(QString(), QString());
        releaseCall(OutboundCall);
        m_controls.dialCaption = hostDial;
        changed();
    };
    // An unknown state gets the media mode set to interactive voice, so that the call is handled
    // as speech.
    OutboundCall->OnStateUnknown = [this](TTAPIComponent*, TLineCallPrivilege) {
        OutboundCall->SetMediaMode({mmInteractiveVoice});
    };
    const auto info = [this](TTAPIComponent*) {
        RefreshCallInfo();
        changed();
    };
    OutboundCall->OnInfoOrigin = info;
    OutboundCall->OnInfoCallerId = info;
    OutboundCall->OnInfoCalledId = info;
    OutboundCall->OnInfoDisplay = info;
}

// --- Monitor, modem and second ISDN line ------------------------------------------------------------

void TelefonieHost::wireMonitorAndModem()
{
    TAPIAddress2->OnAppNewCall = [this](TTAPIComponent*, TTAPICall* call, quint32, TLineCallPrivilege privilege) {
        RefreshCallInfo();
        // The comparison is exact: a privilege set holding anything besides cpOwner does not
        // match. The mode stays on until another line is selected or the components are destroyed.
        if (call && privilege == TLineCallPrivilege{cpOwner}) {
            call->SetCallPrivilege({cpMonitor});
            m_monitorMode = true;
        }
        changed();
    };
    InboundModemCall->OnStateOffering = [this](TTAPIComponent*, TLineOfferingModes modes, TLineCallPrivilege rights) {
        rights = hostRights(InboundModemCall, rights);
        TAddressCaps* caps = TAPIAddress2->GetCaps();
        if (rights.contains(cpOwner) && (modes.contains(lomActive) || modes.isEmpty()) && caps &&
            caps->AddrCapFlags.contains(lacfAcceptToAlert))
            InboundModemCall->Accept();
        // Has to come after the accept, because TAPI accepts a call only from an owner.
        InboundModemCall->SetCallPrivilege({cpMonitor});
    };
    MonitorCall->OnStateOffering = [this](TTAPIComponent*, TLineOfferingModes, TLineCallPrivilege) {
        // TAPI lets only owners drop a call, and the ringing handler drops this one after too many
        // rings.
        MonitorCall->SetCallPrivilege({cpOwner});
    };
    MonitorCall->OnStateDisconnected = [this](TTAPIComponent*, TLineDisconnectMode, TLineCallPrivilege) {
        CallEnded(false);
        releaseCall(MonitorCall);
    };
    InboundModemCall->OnStateDisconnected = [this](TTAPIComponent*, TLineDisconnectMode, TLineCallPrivilege) {
        CallEnded(false);
        releaseCall(InboundModemCall);
    };
    // Once no owner is left nobody controls the call any more, so the watching handle is returned
    // as well. The modem call below is released earlier, when one owner remains.
    MonitorCall->OnInfoNumOwnerDecr = [this](TTAPIComponent*) {
        if (MonitorCall->HasCall() && MonitorCall->GetCallInfo()->NumOwners == 0)
            releaseCall(MonitorCall);
    };
    InboundModemCall->OnInfoNumOwnerDecr = [this](TTAPIComponent*) {
        if (InboundModemCall->HasCall() && InboundModemCall->GetCallInfo()->NumOwners == 1)
            releaseCall(InboundModemCall);
    };
    const auto info = [this](TTAPIComponent*) {
        RefreshCallInfo();
        changed();
    };
    MonitorCall->OnInfoOrigin = info;
    MonitorCall->OnInfoCallerId = info;
    MonitorCall->OnInfoCalledId = info;
    MonitorCall->OnInfoDisplay = info;
}

// The second line follows the same course as the first, with its own address and its own record of
// the ended handle, so calls ending on one line do not disturb the check on the other.
void TelefonieHost::wireAvm()
{
    AVMAddress->OnAppNewCall = [this](TTAPIComponent*, TTAPICall*, quint32, TLineCallPrivilege) {
        RefreshCallInfo();
        changed();
    };
    AVMInboundCall->OnStateOffering = [this](TTAPIComponent*, TLineOfferingModes modes, TLineCallPrivilege rights) {
        rights = hostRights(AVMInboundCall, rights);
        if (rights.contains(cpOwner) && (modes.contains(lomActive) || modes.isEmpty())) {
            TAddressCaps* caps = AVMAddress->GetCaps();
            if (!caps || !caps->AddrCapFlags.contains(lacfAcceptToAlert))
                setLabels(QStringLiteral("Please use your Handset"), QStringLiteral("Bitte benutzen Sie Ihren Hörer"));
            else if (AVMInboundCall->GetCallStatus()->Features.contains(lcfAccept))
                AVMInboundCall->Accept();
        }
        RefreshCallInfo();
        changed();
    };
    AVMInboundCall->OnStateAccepted = [this](TTAPIComponent*, TLineCallPrivilege) { inboundAccepted(AVMInboundCall); };
    AVMInboundCall->OnStateConnected = [this](TTAPIComponent*, TLineConnectedModes, TLineCallPrivilege) {
        // Answered at the telephone itself: it counts as answered like the first line's call.
        inboundConnected(AVMAddress, true);
    };
    AVMInboundCall->OnStateOnHold = [this](TTAPIComponent*, TLineCallPrivilege) { setOnHold(); };
    AVMInboundCall->OnStateDisconnected = [this](TTAPIComponent*, TLineDisconnectMode, TLineCallPrivilege) {
        // Noted before the release for the same reason as on the first line: the idle handler
        // compares it to avoid a second missed-call entry.
        m_endedAvm = AVMInboundCall->Handle();
        CallEnded(false);
        releaseCall(AVMInboundCall);
    };
    AVMInboundCall->OnStateIdle = [this](TTAPIComponent*, TLineCallPrivilege) {
        // Runs while the call may still hold its handle, so the fields can show its data before
        // the call is released below.
        RefreshCallInfo();
        if (AVMInboundCall->HasCall() && m_endedAvm != AVMInboundCall->Handle())
            CallEnded(false);
        m_endedAvm = TTAPICallObject::NoCall;
        inboundIdle(AVMInboundCall);
    };
}

} // namespace kovaro::telephony
