/*
 * Plays a telephone system in memory behind a TAPI-style interface. An API function first passes
 * request(), which logs it and may return an injected error; it then checks its handles and
 * changes the tables of registrations, open devices and calls under m_mutex. Events leave after
 * that lock is released, through deliver() to all registrations of one kind or deliverTo() to a
 * single one, and arrive as a queued callback or in a queue the application reads. The capitalised
 * methods play the other side: they add devices, let calls come in, press digits or choose how
 * dialling ends. An application has to initialise, then open a device, and loses its handles and
 * their calls when it closes or shuts down.
 */
#include "telephony/simulated_provider.h"

#include "telephony/tapi_types.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QtEndian>

namespace kovaro::telephony {
namespace {

// TAPI error codes have the top bit set, so the cast makes them negative: 0x80000002 becomes
// -2147483646. Results above 0 stay free for the ids of asynchronous requests.
constexpr qint32 err(quint32 code)
{
    return qint32(code);
}

} // namespace

// A device's id is its position in the list, so the first configured line is 0. The flag stored
// beside each device tells whether it has been removed.
SimulatedTelephonyProvider::SimulatedTelephonyProvider(SimulatedConfiguration configuration)
    : m_config(std::move(configuration))
{
    for (const SimulatedLine& l : m_config.lines)
        m_lines.append({l, false});
    for (const SimulatedPhone& p : m_config.phones)
        m_phones.append({p, false});
}

// The event objects are shared with the application through hEvent and may outlive the provider,
// so they are closed here explicitly. Registrations that use a callback have no event.
SimulatedTelephonyProvider::~SimulatedTelephonyProvider()
{
    for (const Registration& r : std::as_const(m_apps)) {
        if (r.event)
            r.event->close();
    }
}

SimulatedConfiguration SimulatedTelephonyProvider::demoConfiguration()
{
    SimulatedConfiguration c;
    SimulatedLine line;
    line.name = QStringLiteral("Simulierte Leitung 1");
    line.addresses = {QStringLiteral("100")};
    c.lines.append(line);
    SimulatedPhone phone;
    phone.name = QStringLiteral("Simuliertes Telefon 1");
    phone.displayRows = 2;
    phone.displayColumns = 20;
    // This is the line id that phoneGetID reports for the class "tapi/line"; it has to match the
    // position of the line appended above.
    phone.lineIds = {0};
    c.phones.append(phone);
    return c;
}

// --- Driving ------------------------------------------------------------------------------------------

quint32 SimulatedTelephonyProvider::CreateLine(const SimulatedLine& line)
{
    // The id is the list size before the append: with two lines present the new one becomes 2. The
    // lock ends before deliver(), which takes m_mutex itself.
    quint32 id = 0;
    {
        std::lock_guard lock(m_mutex);
        id = quint32(m_lines.size());
        m_lines.append({line, false});
    }
    // The message concerns no open handle, so its device field is 0 and the new id travels in the
    // first parameter.
    deliver(false, {0, LINE_CREATE, 0, id, 0, 0});
    return id;
}

// The entry is marked and stays in the list, because erasing it would shift the ids of all later
// lines. From then on checkLine() answers LINEERR_NODEVICE; handles already open are left in
// place. An unknown id is ignored without a message.
void SimulatedTelephonyProvider::RemoveLine(quint32 deviceId)
{
    {
        std::lock_guard lock(m_mutex);
        if (deviceId >= quint32(m_lines.size()))
            return;
        m_lines[deviceId].removed = true;
    }
    deliver(false, {0, LINE_REMOVE, 0, deviceId, 0, 0});
}

quint32 SimulatedTelephonyProvider::CreatePhone(const SimulatedPhone& phone)
{
    quint32 id = 0;
    {
        std::lock_guard lock(m_mutex);
        id = quint32(m_phones.size());
        m_phones.append({phone, false});
    }
    deliver(true, {0, PHONE_CREATE, 0, id, 0, 0});
    return id;
}

// Works like RemoveLine: the entry keeps its place so that other ids stay valid, and checkPhone()
// refuses it from then on.
void SimulatedTelephonyProvider::RemovePhone(quint32 deviceId)
{
    {
        std::lock_guard lock(m_mutex);
        if (deviceId >= quint32(m_phones.size()))
            return;
        m_phones[deviceId].removed = true;
    }
    deliver(true, {0, PHONE_REMOVE, 0, deviceId, 0, 0});
}

// Goes to every line registration with device 0, whatever states an open line asked for. Ring() is
// the one that addresses a single open line and respects its mask.
void SimulatedTelephonyProvider::SendLineDevState(quint32 state, quint32 param2, quint32 param3)
{
    deliver(false, {0, LINE_LINEDEVSTATE, 0, state, param2, param3});
}

// Passes the values on unchecked and changes no table: a call state sent this way is not what
// lineGetCallStatus reports. Use SetCallState to keep both in step.
void SimulatedTelephonyProvider::SendLineMessage(quint32 hDevice, quint32 message, quint32 instance, quint32 p1,
                                                 quint32 p2, quint32 p3)
{
    deliver(false, {hDevice, message, instance, p1, p2, p3});
}

void SimulatedTelephonyProvider::SendPhoneMessage(quint32 hDevice, quint32 message, quint32 instance, quint32 p1,
                                                  quint32 p2, quint32 p3)
{
    deliver(true, {hDevice, message, instance, p1, p2, p3});
}

// Sends a reply for an id of the driver's choice, with 0 as success, to every line registration.
// replyLater() by contrast creates the id itself and tells just the owner of one line.
void SimulatedTelephonyProvider::SendLineReply(quint32 requestId, quint32 result)
{
    deliver(false, {0, LINE_REPLY, 0, requestId, result, 0});
}

void SimulatedTelephonyProvider::SendPhoneReply(quint32 requestId, quint32 result)
{
    deliver(true, {0, PHONE_REPLY, 0, requestId, result, 0});
}

// The error waits under the function's name, for instance "lineOpen", until the next call of that
// function takes it. A second error for the same name replaces one that has not been used.
void SimulatedTelephonyProvider::InjectError(const QString& function, quint32 errorCode)
{
    std::lock_guard lock(m_mutex);
    m_injected.insert(function, errorCode);
}

// Returns a copy taken under the lock, so the caller can walk through it while other threads go on
// making requests.
QList<SimulatedRequest> SimulatedTelephonyProvider::Requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

// Counts failed calls as well, since request() logs a call before its arguments are checked.
int SimulatedTelephonyProvider::RequestCount(const QString& function) const
{
    std::lock_guard lock(m_mutex);
    return int(std::count_if(m_requests.begin(), m_requests.end(),
                             [&](const SimulatedRequest& r) { return r.function == function; }));
}

// Empties the log alone; injected errors that have not been used stay armed.
void SimulatedTelephonyProvider::ClearRequests()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

// Removed lines are counted, because their ids stay taken.
int SimulatedTelephonyProvider::LineCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_lines.size());
}

int SimulatedTelephonyProvider::PhoneCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_phones.size());
}

// --- Internals -----------------------------------------------------------------------------------------

std::optional<qint32> SimulatedTelephonyProvider::request(const QString& function, QVariantList arguments)
{
    // An injected error works once: it is erased as it is returned, so the following call of the
    // same function runs normally. No value means the caller should carry on. The lock is taken
    // here, so API functions call this before they lock for themselves.
    std::lock_guard lock(m_mutex);
    m_requests.append({function, std::move(arguments)});
    const auto it = m_injected.find(function);
    if (it == m_injected.end())
        return std::nullopt;
    const qint32 code = qint32(it.value());
    m_injected.erase(it);
    return code;
}

// Shared by lines and phones; phone selects the error codes, the device count and which messages
// arrive. Mode 1 needs a callback, mode 2 gets an event object and a message queue. On an error
// nothing is registered and app is left unchanged.
qint32 SimulatedTelephonyProvider::registerApp(bool phone, quint32& app, TAPICallback callback, quint32& numDevs,
                                               quint32 options, std::shared_ptr<TAPIEvent>* event)
{
    if (options < 1 || options > 3)
        return err(phone ? PHONEERR_INVALPARAM : LINEERR_INVALPARAM);
    if (options == 1 && !callback)
        return err(phone ? PHONEERR_INVALPARAM : LINEERR_INVALPARAM);
    Registration r;
    r.phone = phone;
    r.callback = callback;
    r.options = options;
    // Messages of the hidden-window mode run in the event loop of the thread that registers.
    QObject* dispatcher = QAbstractEventDispatcher::instance();
    // A thread without an event dispatcher gets the application object as its context, so its
    // callbacks run in that object's thread instead.
    r.context = dispatcher ? dispatcher : QCoreApplication::instance();
    if (options == 2) {
        r.event = std::make_shared<TAPIEvent>();
        if (event)
            *event = r.event;
    }
    // The steps above touch just the local registration, so the lock is needed from here on.
    std::lock_guard lock(m_mutex);
    // Line and phone registrations draw from the same counter, so a handle belongs to one of them
    // and the check functions can tell a handle of the wrong kind.
    app = m_nextApp++;
    // Removed devices are included, so the valid ids run from 0 to numDevs - 1 even when some of
    // them answer that the device is gone.
    numDevs = quint32(phone ? m_phones.size() : m_lines.size());
    m_apps.insert(app, r);
    return 0;
}

// Sends one message to every registration of the given kind. Queues are filled under the lock;
// callbacks are collected there and posted once it is released.
void SimulatedTelephonyProvider::deliver(bool phone, const LINEMESSAGE& message)
{
    QList<std::pair<TAPICallback, QPointer<QObject>>> posts;
    {
        std::lock_guard lock(m_mutex);
        for (Registration& r : m_apps) {
            if (r.phone != phone)
                continue;
            if (r.options == 2) {
                r.queue.append(message);
                // The message is in the queue before the signal, so a woken reader finds it.
                r.event->signal();
            } else if (r.options == 1 && r.callback) {
                posts.append({r.callback, r.context});
            }
        }
    }
    for (const auto& [callback, context] : posts) {
        // The guarded pointer turns null when its object is destroyed, for example with the
        // thread's event loop; the message is then dropped.
        if (!context)
            continue;
        // The queued connection defers the callback even when the receiver lives in the calling
        // thread, so an application is not called back from inside its own request. The message is
        // captured by value, since the original is gone by then.
        QMetaObject::invokeMethod(
            context.data(),
            [callback, message] {
                callback(message.hDevice, message.dwMessageID, message.dwCallbackInstance, message.dwParam1,
                         message.dwParam2, message.dwParam3);
            },
            Qt::QueuedConnection);
    }
}

// The caller must hold m_mutex. Returns 0 or the error to pass on, testing the registration first,
// then the range of the id, then removal. Functions that carry no application handle pass
// appNeeded as false. A handle of 0 is reported as not initialised, another unknown one as
// invalid.
qint32 SimulatedTelephonyProvider::checkLine(quint32 app, quint32 deviceId, bool appNeeded) const
{
    if (appNeeded && (!m_apps.contains(app) || m_apps.value(app).phone))
        return err(app == 0 ? LINEERR_UNINITIALIZED : LINEERR_INVALAPPHANDLE);
    if (deviceId >= quint32(m_lines.size()))
        return err(LINEERR_BADDEVICEID);
    if (m_lines[deviceId].removed)
        return err(LINEERR_NODEVICE);
    return 0;
}

// The counterpart of checkLine() under the same lock rule; here the handle of a line registration
// is the one refused.
qint32 SimulatedTelephonyProvider::checkPhone(quint32 app, quint32 deviceId, bool appNeeded) const
{
    if (appNeeded && (!m_apps.contains(app) || !m_apps.value(app).phone))
        return err(app == 0 ? PHONEERR_UNINITIALIZED : PHONEERR_INVALAPPHANDLE);
    if (deviceId >= quint32(m_phones.size()))
        return err(PHONEERR_BADDEVICEID);
    if (m_phones[deviceId].removed)
        return err(PHONEERR_NODEVICE);
    return 0;
}

// Picks the highest version that application, device and provider all reach. With an application
// range of 1.3 to 2.2, a device range of 1.3 to 2.1 and a provider at 2.2 the result is 2.1. If
// that lies below either lower bound the given error is returned and version stays untouched.
qint32 SimulatedTelephonyProvider::negotiate(quint32 lo, quint32 hi, quint32 devLo, quint32 devHi, quint32& version,
                                             quint32 error) const
{
    const quint32 v = std::min({hi, devHi, m_config.apiVersion});
    if (v < lo || v < devLo)
        return err(error);
    version = v;
    return 0;
}

// --- Lines ---------------------------------------------------------------------------------------------

qint32 SimulatedTelephonyProvider::lineInitializeEx(HLINEAPP& app, TAPICallback callback, const QString& appName,
                                                    quint32& numDevs, quint32& apiVersion,
                                                    LINEINITIALIZEEXPARAMS& params)
{
    if (auto e = request(QStringLiteral("lineInitializeEx"), {appName, apiVersion, params.dwOptions}))
        return *e;
    const qint32 r = registerApp(false, app, callback, numDevs, params.dwOptions, &params.hEvent);
    // The application learns the provider's version, not the one it asked for; what a single
    // device supports is settled later in lineNegotiateAPIVersion.
    if (r == 0)
        apiVersion = m_config.apiVersion;
    return r;
}

// The older form has no options, so it is fixed to mode 1 and a missing callback is an error.
qint32 SimulatedTelephonyProvider::lineInitialize(HLINEAPP& app, TAPICallback callback, const QString& appName,
                                                  quint32& numDevs)
{
    if (auto e = request(QStringLiteral("lineInitialize"), {appName}))
        return *e;
    return registerApp(false, app, callback, numDevs, 1, nullptr);
}

// Ends a line registration; a phone registration's handle is refused. The order matters: the event
// is fetched before the registration that holds it is removed.
qint32 SimulatedTelephonyProvider::lineShutdown(HLINEAPP app)
{
    if (auto e = request(QStringLiteral("lineShutdown"), {app}))
        return *e;
    std::lock_guard lock(m_mutex);
    if (!m_apps.contains(app) || m_apps.value(app).phone)
        return err(LINEERR_INVALAPPHANDLE);
    if (const auto& ev = m_apps.value(app).event)
        ev->close();
    m_apps.remove(app);
    // Shutting down closes the registration's lines, and their calls go with them.
    for (auto it = m_openLines.begin(); it != m_openLines.end();) {
        if (it->app == app) {
            // The handle is copied because the erase below ends the iterator it comes from.
            const HLINE line = it.key();
            m_calls.removeIf([line](const auto& c) { return c.value().line == line; });
            // erase() returns the next entry, so the loop advances by itself in the other branch
            // only.
            it = m_openLines.erase(it);
        } else {
            ++it;
        }
    }
    return 0;
}

qint32 SimulatedTelephonyProvider::lineNegotiateAPIVersion(HLINEAPP app, quint32 deviceId, quint32 loVersion,
                                                           quint32 hiVersion, quint32& apiVersion,
                                                           LINEEXTENSIONID& extensionId)
{
    if (auto e = request(QStringLiteral("lineNegotiateAPIVersion"), {app, deviceId, loVersion, hiVersion}))
        return *e;
    std::lock_guard lock(m_mutex);
    if (const qint32 r = checkLine(app, deviceId, true))
        return r;
    const SimulatedLine& l = m_lines[deviceId].config;
    // The extension id is handed out just when a version was found, so a failed negotiation leaves
    // both outputs as they were.
    const qint32 r = negotiate(loVersion, hiVersion, l.apiLoVersion, l.apiHiVersion, apiVersion,
                               LINEERR_INCOMPATIBLEAPIVERSION);
    if (r == 0)
        extensionId = l.extensionId;
    return r;
}

qint32 SimulatedTelephonyProvider::lineNegotiateExtVersion(HLINEAPP app, quint32 deviceId, quint32 apiVersion,
                                                           quint32 extLoVersion, quint32 extHiVersion,
                                                           quint32& extVersion)
{
    if (auto e = request(QStringLiteral("lineNegotiateExtVersion"),
                         {app, deviceId, apiVersion, extLoVersion, extHiVersion}))
        return *e;
    std::lock_guard lock(m_mutex);
    if (const qint32 r = checkLine(app, deviceId, true))
        return r;
    // Version 0 stands for a line without extensions and is refused even if the wanted range
    // includes 0. A line at 3 satisfies the range 1 to 5 but not 4 to 5.
    const quint32 v = m_lines[deviceId].config.extVersion;
    if (v < extLoVersion || v > extHiVersion || v == 0)
        return err(LINEERR_INCOMPATIBLEEXTVERSION);
    extVersion = v;
    return 0;
}

qint32 SimulatedTelephonyProvider::lineGetDevCaps(HLINEAPP app, quint32 deviceId, quint32 apiVersion,
                                                  quint32 extVersion, LINEDEVCAPS& caps)
{
    if (auto e = request(QStringLiteral("lineGetDevCaps"), {app, deviceId, apiVersion, extVersion}))
        return *e;
    std::lock_guard lock(m_mutex);
    if (const qint32 r = checkLine(app, deviceId, true))
        return r;
    const SimulatedLine& l = m_lines[deviceId].config;
    // The version has to be one the line supports, normally the result of lineNegotiateAPIVersion;
    // a value outside the range is refused, not adjusted.
    if (apiVersion < l.apiLoVersion || apiVersion > l.apiHiVersion)
        return err(LINEERR_INCOMPATIBLEAPIVERSION);
    // Starting from a fresh structure keeps values of an earlier query out of the fields that are
    // not set here.
    caps = LINEDEVCAPS();
    caps.ProviderInfo = l.providerInfo;
    caps.PermanentLineID = 0x10000 + deviceId;
    caps.LineName = l.name;
    caps.StringFormat = 1;
    caps.AddressModes = l.addressModes;
    caps.NumAddresses = quint32(l.addresses.size());
    caps.BearerModes = l.bearerModes;
    caps.MediaModes = l.mediaModes;
    caps.DevCapFlags = l.devCapFlags;
    caps.MaxNumActiveCalls = 1;
    caps.AnswerMode = 0x2; // LINEANSWERMODE_DROP
    caps.RingModes = 1;
    caps.LineStates = l.lineStates;
    caps.LineFeatures = l.lineFeatures;
    caps.DeviceClasses = l.deviceClasses;
    return 0;
}

qint32 SimulatedTelephonyProvider::lineGetIcon(quint32 deviceId, const QString& deviceClass, QIcon& icon)
{
    if (auto e = request(QStringLiteral("lineGetIcon"), {deviceId, deviceClass}))
        return *e;
    std::lock_guard lock(m_mutex);
    // The call carries no application handle, so just the device is checked.
    if (const qint32 r = checkLine(0, deviceId, false))
        return r;
    const SimulatedLine& l = m_lines[deviceId].config;
    // An empty class is accepted and yields the line's icon; a named one must be in the line's
    // list.
    if (!deviceClass.isEmpty() && !l.deviceClasses.contains(deviceClass))
        return err(LINEERR_INVALDEVICECLASS);
    icon = l.icon;
    return 0;
}

qint32 SimulatedTelephonyProvider::lineGetDevConfig(quint32 deviceId, VARSTRING& config, const QString& deviceClass)
{
    if (auto e = request(QStringLiteral("lineGetDevConfig"), {deviceId, deviceClass}))
        return *e;
    std::lock_guard lock(m_mutex);
    if (const qint32 r = checkLine(0, deviceId, false))
        return r;
    const SimulatedLine& l = m_lines[deviceId].config;
    // There is no default class here: an empty name is refused unless the line's list contains it.
    if (!l.deviceClasses.contains(deviceClass))
        return err(LINEERR_INVALDEVICECLASS);
    config.StringFormat = 4; // STRINGFORMAT_BINARY
    config.String = l.devConfig;
    return 0;
}

// Runs the dialog set with SetConfigDialog. An empty class means "tapi/line". Without a dialog the
// call succeeds and does nothing.
qint32 SimulatedTelephonyProvider::lineConfigDialog(quint32 deviceId, quintptr parent, const QString& deviceClass)
{
    if (auto e = request(QStringLiteral("lineConfigDialog"), {deviceId, QVariant::fromValue(parent), deviceClass}))
        return *e;
    ConfigDialog dialog;
    {
        std::lock_guard lock(m_mutex);
        if (const qint32 r = checkLine(0, deviceId, false))
            return r;
        if (!m_lines[deviceId].config.deviceClasses.contains(deviceClass.isEmpty() ? QStringLiteral("tapi/line")
                                                                                   : deviceClass))
            return err(LINEERR_INVALDEVICECLASS);
        // The dialog is copied under the lock and called without it, because it receives the
        // provider and may use methods that lock, such as Line() or SetLineConfig().
        dialog = m_configDialog;
    }
    return dialog ? dialog(*this, deviceId, parent, deviceClass) : 0;
}

// Takes the oldest message from the registration's queue, which is filled in event mode. It does
// not wait: timeout is logged, and an empty queue is answered at once.
qint32 SimulatedTelephonyProvider::lineGetMessage(HLINEAPP app, LINEMESSAGE& message, quint32 timeout)
{
    if (auto e = request(QStringLiteral("lineGetMessage"), {app, timeout}))
        return *e;
    std::lock_guard lock(m_mutex);
    auto it = m_apps.find(app);
    if (it == m_apps.end() || it->phone)
        return err(LINEERR_INVALAPPHANDLE);
    if (it->queue.isEmpty())
        return err(LINEERR_OPERATIONFAILED); // nothing within the time-out
    message = it->queue.takeFirst();
    return 0;
}

// --- Lines, addresses and calls -------------------------------------------------------------------------

namespace {

// These are TAPI's call state bits. They go to the application unchanged in LINE_CALLSTATE and
// lineGetCallStatus, so the values are fixed by the interface.
constexpr quint32 CallIdle = 0x1, CallOffering = 0x2, CallAccepted = 0x4, CallDialing = 0x10, CallRingback = 0x20,
                  CallBusy = 0x40, CallConnected = 0x100, CallOnHold = 0x400, CallDisconnected = 0x4000;
constexpr quint32 PrivilegeOwner = 0x2, PrivilegeMonitor = 0x4;
constexpr quint32 DevStateRinging = 0x2;
constexpr quint32 InfoCallerId = 0x8000;

} // namespace

// The caller must hold m_mutex. An idle call still counts as known until it is deallocated or its
// line is closed.
qint32 SimulatedTelephonyProvider::checkCall(HCALL call) const
{
    return m_calls.contains(call) ? 0 : err(LINEERR_INVALCALLHANDLE);
}

// Sends a message to one registration. A registration that has been shut down in the meantime is
// no error; its message is dropped.
void SimulatedTelephonyProvider::deliverTo(quint32 app, const LINEMESSAGE& message)
{
    TAPICallback callback = nullptr;
    QPointer<QObject> context;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_apps.find(app);
        if (it == m_apps.end())
            return;
        if (it->options == 2) {
            it->queue.append(message);
            it->event->signal();
            return;
        }
        // Callback and context are copied so that they can be used after the lock is released and
        // the registration may be gone.
        callback = it->callback;
        context = it->context;
    }
    if (!callback || !context)
        return;
    QMetaObject::invokeMethod(
        context.data(),
        [callback, message] {
            callback(message.hDevice, message.dwMessageID, message.dwCallbackInstance, message.dwParam1,
                     message.dwParam2, message.dwParam3);
        },
        Qt::QueuedConnection);
}

// Finds the registration behind an open line and adds the instance value it gave to lineOpen, by
// which the application recognises its line. hDevice is separate because the message may concern
// the line, a call or, for replies, no handle. Messages for a closed line are dropped.
void SimulatedTelephonyProvider::sendToLine(HLINE line, quint32 hDevice, quint32 message, quint32 p1, quint32 p2,
                                            quint32 p3)
{
    quint32 app = 0, instance = 0;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_openLines.constFind(line);
        if (it == m_openLines.constEnd())
            return;
        app = it->app;
        instance = it->instance;
    }
    deliverTo(app, {hDevice, message, instance, p1, p2, p3});
}

// Every change of a call's state after its creation passes through here. The new state is stored
// before the message leaves, so an application that queries the call on receipt does not see an
// older state. Whether the change makes sense is left to the caller.
void SimulatedTelephonyProvider::sendCallState(HCALL call, quint32 state, quint32 mode)
{
    HLINE line = 0;
    quint32 privilege = 0;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_calls.find(call);
        if (it == m_calls.end())
            return;
        it->state = state;
        it->mode = mode;
        line = it->line;
        privilege = it->privilege;
    }
    // The third parameter carries the privilege, so the application knows from the message what it
    // may do with the call.
    sendToLine(line, call, LINE_CALLSTATE, state, mode, privilege);
}

// Creates a request id and sends its success reply at once; the caller then returns the id. The
// message goes out before the state change that follows, so the application sees the reply first.
// Phone requests use the same counter.
quint32 SimulatedTelephonyProvider::replyLater(HLINE line)
{
    quint32 id = 0;
    {
        std::lock_guard lock(m_mutex);
        id = m_nextRequest++;
    }
    sendToLine(line, 0, LINE_REPLY, id, 0, 0);
    return id;
}

// Lets a call arrive on an open line and returns its handle, or 0 when the line is not open or was
// opened without a privilege for calls.
HCALL SimulatedTelephonyProvider::IncomingCall(HLINE line, const QString& number, const QString& name,
                                               quint32 addressId)
{
    HCALL call = 0;
    quint32 privilege = 0;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_openLines.constFind(line);
        if (it == m_openLines.constEnd())
            return 0;
        // When a line was opened with both privileges, ownership wins and the call gets that
        // single one.
        privilege = it->privileges & PrivilegeOwner ? PrivilegeOwner
                    : it->privileges & PrivilegeMonitor ? PrivilegeMonitor
                                                          : 0;
        if (privilege == 0)
            return 0; // a line opened without privilege hears of no calls
        call = m_nextCall++;
        Call c;
        c.line = line;
        c.addressId = addressId;
        c.privilege = privilege;
        c.origin = 0x4; // LINECALLORIGIN_EXTERNAL
        // The call id the application can query is the handle itself.
        c.callId = call;
        c.callerNumber = number;
        c.callerName = name;
        m_calls.insert(call, c);
    }
    // The new handle has to be announced before its first state, or the application would hear of
    // a call it does not know. The address travels first, the call second.
    sendToLine(line, line, LINE_APPNEWCALL, addressId, call, privilege);
    sendCallState(call, CallOffering, 0x1); // LINEOFFERINGMODE_ACTIVE
    return call;
}

// Sends one ring with its running number, but just to a line that asked for ringing through
// lineSetStatusMessages. It creates no call; IncomingCall does that.
void SimulatedTelephonyProvider::Ring(HLINE line, quint32 count)
{
    {
        std::lock_guard lock(m_mutex);
        auto it = m_openLines.constFind(line);
        if (it == m_openLines.constEnd() || !(it->lineStates & DevStateRinging))
            return;
    }
    sendToLine(line, line, LINE_LINEDEVSTATE, DevStateRinging, 0, count);
}

// Plays the far end hanging up. The call becomes disconnected, not idle, so an owner still has to
// use lineDrop before lineDeallocateCall accepts the handle.
void SimulatedTelephonyProvider::HangUp(HCALL call)
{
    sendCallState(call, CallDisconnected, 0x1); // LINEDISCONNECTMODE_NORMAL
}

// Puts a call into any state without checking the one it is in; useful for steps the simulation
// does not take by itself. An unknown handle is ignored.
void SimulatedTelephonyProvider::SetCallState(HCALL call, quint32 state, quint32 mode)
{
    sendCallState(call, state, mode);
}

// Applies to every later lineMakeCall until it is set again; calls already dialled are not
// affected.
void SimulatedTelephonyProvider::SetOutgoingOutcome(SimulatedOutcome outcome)
{
    std::lock_guard lock(m_mutex);
    m_outcome = outcome;
}

// The digit is reported when the application has asked for DTMF digits with lineMonitorDigits,
// otherwise it is dropped.
void SimulatedTelephonyProvider::PressDigit(HCALL call, QChar digit)
{
    HLINE line = 0;
    quint32 tick = 0;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_calls.constFind(call);
        if (it == m_calls.constEnd() || !(it->digitModes & 0x2)) // LINEDIGITMODE_DTMF
            return;
        line = it->line;
        // The tick is a running number and not a time; it gives the order of digits, tones and
        // generated digits.
        tick = m_tick++;
    }
    // The digit is sent as its character code in the low byte: "5" arrives as 0x35.
    sendToLine(line, call, LINE_MONITORDIGITS, digit.unicode() & 0xFF, 0x2, tick);
}

// Reports a tone under the application's own number for it. Unlike digits, tones need no earlier
// request in the simulation.
void SimulatedTelephonyProvider::DetectTone(HCALL call, quint32 appSpecific)
{
    HLINE line = 0;
    quint32 tick = 0;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_calls.constFind(call);
        if (it == m_calls.constEnd())
            return;
        line = it->line;
        tick = m_tick++;
    }
    sendToLine(line, call, LINE_MONITORTONE, appSpecific, 0, tick);
}

// Includes idle calls the application has not yet deallocated, which helps to find handles that
// were left behind.
QList<HCALL> SimulatedTelephonyProvider::Calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls.keys();
}

// An unknown handle yields the state of a default call and no error, so check Calls() first where
// the difference matters.
quint32 SimulatedTelephonyProvider::CallState(HCALL call) const
{
    std::lock_guard lock(m_mutex);
    return m_calls.value(call).state;
}

// The parameters of the latest lineOpen or lineMakeCall, whichever came last; empty when that call
// brought none.
QByteArray SimulatedTelephonyProvider::LastCallParams() const
{
    std::lock_guard lock(m_mutex);
    return m_lastCallParams;
}

void SimulatedTelephonyProvider::SetConfigDialog(ConfigDialog dialog)
{
    std::lock_guard lock(m_mutex);
    m_configDialog = std::move(dialog);
}

// Returns a copy. A removed line is still returned, an unknown id gives a default line.
SimulatedLine SimulatedTelephonyProvider::Line(quint32 deviceId) const
{
    std::lock_guard lock(m_mutex);
    return deviceId < quint32(m_lines.size()) ? m_lines[deviceId].config : SimulatedLine();
}

// Replaces the bytes that lineGetDevConfig hands out, typically from a configuration dialog. An
// unknown id is ignored.
void SimulatedTelephonyProvider::SetLineConfig(quint32 deviceId, const QByteArray& config)
{
    std::lock_guard lock(m_mutex);
    if (deviceId < quint32(m_lines.size()))
        m_lines[deviceId].config.devConfig = config;
}

qint32 SimulatedTelephonyProvider::lineOpen(HLINEAPP app, quint32 deviceId, HLINE& line, quint32 apiVersion,
                                            quint32 extVersion, quint32 instance, quint32 privileges,
                                            quint32 mediaModes, const QByteArray* callParams)
{
    // Missing parameters are logged as an empty array, because the log stores values and the
    // pointer belongs to the caller.
    if (auto e = request(QStringLiteral("lineOpen"), {app, deviceId, apiVersion, extVersion, instance, privileges,
                                                      mediaModes, callParams ? *callParams : QByteArray()}))
        return *e;
    std::lock_guard lock(m_mutex);
    m_lastCallParams = callParams ? *callParams : QByteArray();
    if (deviceId == 0xFFFFFFFF) { // the line mapper: the first line with the media modes
        for (quint32 k = 0; k < quint32(m_lines.size()); ++k) {
            if (!m_lines[k].removed && (m_lines[k].config.mediaModes & mediaModes) == mediaModes) {
                deviceId = k;
                break;
            }
        }
        // The id still holds the mapper's value, so no line matched.
        if (deviceId == 0xFFFFFFFF)
            return err(LINEERR_NODEVICE);
    }
    // This comes after the mapper so that the handle is checked on both paths and the id is a real
    // one.
    if (const qint32 r = checkLine(app, deviceId, true))
        return r;
    const SimulatedLine& l = m_lines[deviceId].config;
    if (apiVersion < l.apiLoVersion || apiVersion > l.apiHiVersion)
        return err(LINEERR_INCOMPATIBLEAPIVERSION);
    OpenLine o;
    o.app = app;
    o.deviceId = deviceId;
    o.instance = instance;
    o.privileges = privileges;
    o.mediaModes = mediaModes;
    // The same device may be opened several times; each open has its own handle, privileges and
    // masks. The handle is written on success alone.
    line = m_nextLine++;
    m_openLines.insert(line, o);
    return 0;
}

// The calls of the line vanish with it, without an idle message, and their handles are invalid
// afterwards.
qint32 SimulatedTelephonyProvider::lineClose(HLINE line)
{
    if (auto e = request(QStringLiteral("lineClose"), {line}))
        return *e;
    std::lock_guard lock(m_mutex);
    if (!m_openLines.remove(line))
        return err(LINEERR_INVALLINEHANDLE);
    m_calls.removeIf([line](const auto& it) { return it.value().line == line; });
    return 0;
}

qint32 SimulatedTelephonyProvider::lineGetLineDevStatus(HLINE line, LINEDEVSTATUS& status)
{
    if (auto e = request(QStringLiteral("lineGetLineDevStatus"), {line}))
        return *e;
    std::lock_guard lock(m_mutex);
    auto it = m_openLines.constFind(line);
    if (it == m_openLines.constEnd())
        return err(LINEERR_INVALLINEHANDLE);
    status = LINEDEVSTATUS();
    // Opens are counted for the device across all registrations, this handle included, and their
    // media modes are combined.
    for (const OpenLine& o : std::as_const(m_openLines)) {
        if (o.deviceId == it->deviceId) {
            ++status.NumOpens;
            status.OpenMediaModes |= o.mediaModes;
        }
    }
    for (const Call& c : std::as_const(m_calls)) {
        // Calls are counted for this handle alone. An idle call stays in the table until it is
        // deallocated, so it has to be left out here; a disconnected one still counts.
        if (c.line == line && c.state != CallIdle)
            ++status.NumActiveCalls;
    }
    // The index holds even after RemoveLine, because removed lines keep their place.
    const SimulatedLine& l = m_lines[it->deviceId].config;
    status.LineFeatures = l.lineFeatures;
    status.DevStatusFlags = 0x1 | 0x4; // connected, in service
    status.AvailableMediaModes = l.mediaModes;
    return 0;
}

qint32 SimulatedTelephonyProvider::lineGetAddressCaps(HLINEAPP app, quint32 deviceId, quint32 addressId,
                                                      quint32 apiVersion, quint32 extVersion, LINEADDRESSCAPS& caps)
{
    if (auto e = request(QStringLiteral("lineGetAddressCaps"), {app, deviceId, addressId, apiVersion, extVersion}))
        return *e;
    std::lock_guard lock(m_mutex);
    if (const qint32 r = checkLine(app, deviceId, true))
        return r;
    const SimulatedLine& l = m_lines[deviceId].config;
    // An address id is a position in the line's address list: a line with the single address "100"
    // knows just id 0.
    if (addressId >= quint32(l.addresses.size()))
        return err(LINEERR_INVALADDRESSID);
    caps = LINEADDRESSCAPS();
    caps.LineDeviceID = deviceId;
    caps.Address = l.addresses[int(addressId)];
    caps.AddressSharing = 0x1;       // private
    // The same nine bits are the limit that lineSetStatusMessages applies to address states.
    caps.AddressStates = 0x1FF;
    caps.CallInfoStates = 0xFFFFFFF;
    caps.CallerIDFlags = 0x8 | 0x4 | 0x20; // address, name, unknown
    caps.CallStates = 0xFFFF;
    caps.BusyModes = 0x1 | 0x2 | 0x4;
    caps.DisconnectModes = 0x1 | 0x4 | 0x20;
    caps.MaxNumActiveCalls = 1;
    caps.MaxNumOnHoldCalls = 1;
    caps.CallFeatures = 0x1 | 0x4 | 0x80 | 0x200 | 0x800 | 0x1000 | 0x8000000; // accept answer drop digits hold
    caps.AddressFeatures = 0x2;      // make call
    caps.DeviceClasses = l.deviceClasses;
    caps.ConnectedModes = 0x1;
    caps.OfferingModes = 0x1;
    caps.AvailableMediaModes = l.mediaModes;
    return 0;
}

qint32 SimulatedTelephonyProvider::lineTranslateAddress(HLINEAPP app, quint32 deviceId, quint32 apiVersion,
                                                        const QString& addressIn, quint32 card,
                                                        quint32 translateOptions, LINETRANSLATEOUTPUT& output)
{
    if (auto e = request(QStringLiteral("lineTranslateAddress"),
                         {app, deviceId, apiVersion, addressIn, card, translateOptions}))
        return *e;
    std::lock_guard lock(m_mutex);
    if (const qint32 r = checkLine(app, deviceId, true))
        return r;
    // The simulation dials what it is given: it has no location of its own to translate for.
    output = LINETRANSLATEOUTPUT();
    output.DialableString = addressIn;
    output.DisplayableString = addressIn;
    // Both countries get the same code, so no number appears to lead abroad.
    output.CurrentCountry = output.DestCountry = 49;
    return 0;
}

qint32 SimulatedTelephonyProvider::lineGetNumRings(HLINE line, quint32 addressId, quint32& numRings)
{
    if (auto e = request(QStringLiteral("lineGetNumRings"), {line, addressId}))
        return *e;
    std::lock_guard lock(m_mutex);
    auto it = m_openLines.constFind(line);
    if (it == m_openLines.constEnd())
        return err(LINEERR_INVALLINEHANDLE);
    // Until a count has been set for the address the answer is 0xFFFFFFFF.
    numRings = it->numRings.value(addressId, 0xFFFFFFFF);
    return 0;
}

// The count belongs to this open handle and address, so another open of the same line does not see
// it and lineClose discards it. It is stored for lineGetNumRings; Ring() does not look at it.
qint32 SimulatedTelephonyProvider::lineSetNumRings(HLINE line, quint32 addressId, quint32 numRings)
{
    if (auto e = request(QStringLiteral("lineSetNumRings"), {line, addressId, numRings}))
        return *e;
    std::lock_guard lock(m_mutex);
    auto it = m_openLines.find(line);
    if (it == m_openLines.end())
        return err(LINEERR_INVALLINEHANDLE);
    it->numRings.insert(addressId, numRings);
    return 0;
}

// Chooses the events an open line wants; Ring() tests this mask. Unsupported bits are dropped
// without an error: asking for 0x6 on a line that knows 0x2 stores 0x2.
qint32 SimulatedTelephonyProvider::lineSetStatusMessages(HLINE line, quint32 lineStates, quint32 addressStates)
{
    if (auto e = request(QStringLiteral("lineSetStatusMessages"), {line, lineStates, addressStates}))
        return *e;
    std::lock_guard lock(m_mutex);
    auto it = m_openLines.find(line);
    if (it == m_openLines.end())
        return err(LINEERR_INVALLINEHANDLE);
    // The line reports only the states its device knows.
    it->lineStates = lineStates & m_lines[it->deviceId].config.lineStates;
    it->addressStates = addressStates & 0x1FF;
    return 0;
}

// Returns the masks as stored, so an application can see which of its wishes were dropped.
qint32 SimulatedTelephonyProvider::lineGetStatusMessages(HLINE line, quint32& lineStates, quint32& addressStates)
{
    if (auto e = request(QStringLiteral("lineGetStatusMessages"), {line}))
        return *e;
    std::lock_guard lock(m_mutex);
    auto it = m_openLines.constFind(line);
    if (it == m_openLines.constEnd())
        return err(LINEERR_INVALLINEHANDLE);
    lineStates = it->lineStates;
    addressStates = it->addressStates;
    return 0;
}

qint32 SimulatedTelephonyProvider::lineGetNewCalls(HLINE line, quint32 addressId, quint32 select, QList<HCALL>& calls)
{
    if (auto e = request(QStringLiteral("lineGetNewCalls"), {line, addressId, select}))
        return *e;
    std::lock_guard lock(m_mutex);
    if (!m_openLines.contains(line))
        return err(LINEERR_INVALLINEHANDLE);
    calls.clear();
    for (auto it = m_calls.constBegin(); it != m_calls.constEnd(); ++it) {
        // The value 2 limits the list to one address; with other values addressId is ignored and
        // all calls of the line are listed.
        if (it->line == line && (select != 2 || it->addressId == addressId))
            calls.append(it.key());
    }
    return 0;
}

// Starts an outgoing call and plays its whole course at once: reply, dialling, ringback, then the
// chosen outcome. The result is the request id, or a negative error.
qint32 SimulatedTelephonyProvider::lineMakeCall(HLINE line, HCALL& call, const QString& destAddress,
                                                quint32 countryCode, const QByteArray* callParams)
{
    if (auto e = request(QStringLiteral("lineMakeCall"),
                         {line, destAddress, countryCode, callParams ? *callParams : QByteArray()}))
        return *e;
    // The outcome is copied under the lock, so one call follows one setting even if another thread
    // changes it meanwhile.
    SimulatedOutcome outcome;
    {
        std::lock_guard lock(m_mutex);
        m_lastCallParams = callParams ? *callParams : QByteArray();
        auto it = m_openLines.constFind(line);
        if (it == m_openLines.constEnd())
            return err(LINEERR_INVALLINEHANDLE);
        // The handle is assigned after both checks, so a refused call leaves the caller's variable
        // alone.
        if (destAddress.isEmpty())
            return err(LINEERR_INVALPARAM);
        call = m_nextCall++;
        Call c;
        c.line = line;
        // Whoever dials owns the call, whatever privileges the line was opened with.
        c.privilege = PrivilegeOwner;
        c.origin = 0x1; // LINECALLORIGIN_OUTBOUND
        c.callId = call;
        c.calledNumber = destAddress;
        m_calls.insert(call, c);
        outcome = m_outcome;
    }
    // The reply comes before the first state, because it is what tells the application that its
    // call handle is valid.
    const quint32 id = replyLater(line);
    sendCallState(call, CallDialing, 0);
    sendCallState(call, CallRingback, 0);
    // With any other outcome the call stays in ringback until the driver moves it on with
    // SetCallState or HangUp.
    if (outcome == SimulatedOutcome::Connect)
        sendCallState(call, CallConnected, 0x1); // LINECONNECTEDMODE_ACTIVE
    else if (outcome == SimulatedOutcome::Busy)
        sendCallState(call, CallBusy, 0x1);      // LINEBUSYMODE_STATION
    return qint32(id);
}

// The asynchronous call requests: a request id, its success reply, then the new state.
#define KOVARO_SIM_CALL_REQUEST(name, args, condition, newState, newMode)                                   \
    {                                                                                                       \
        if (auto e = request(QStringLiteral(name), args))                                                   \
            return *e;                                                                                      \
        HLINE line = 0;                                                                                     \
        {                                                                                                   \
            std::lock_guard lock(m_mutex);                                                                  \
            if (const qint32 r = checkCall(call))                                                           \
                return r;                                                                                   \
            const Call& c = m_calls[call];                                                                  \
            if (!(condition))                                                                               \
                return err(LINEERR_INVALCALLSTATE);                                                         \
            line = c.line;                                                                                  \
        }                                                                                                   \
        const quint32 id = replyLater(line);                                                                \
        sendCallState(call, newState, newMode);                                                             \
        return qint32(id);                                                                                  \
    }

// Accepts an offered call, which can then still be answered. It is written out and does not use
// the macro above because it sends one more message at the end.
qint32 SimulatedTelephonyProvider::lineAccept(HCALL call, const QByteArray& userUserInfo)
{
    if (auto e = request(QStringLiteral("lineAccept"), {call, userUserInfo}))
        return *e;
    HLINE line = 0;
    {
        std::lock_guard lock(m_mutex);
        if (const qint32 r = checkCall(call))
            return r;
        if (m_calls[call].state != CallOffering)
            return err(LINEERR_INVALCALLSTATE);
        line = m_calls[call].line;
    }
    const quint32 id = replyLater(line);
    sendCallState(call, CallAccepted, 0);
    // Tells the application that the caller id is there to be read with lineGetCallInfo.
    sendToLine(line, call, LINE_CALLINFO, InfoCallerId, 0, 0);
    return qint32(id);
}

// The macro supplies the whole function body here and in the three functions below; the condition
// refers to its local c. The argument list stands in parentheses because the preprocessor would
// otherwise split it at the comma inside the braces. An offered call can be answered without being
// accepted first.
qint32 SimulatedTelephonyProvider::lineAnswer(HCALL call, const QByteArray& userUserInfo)
    KOVARO_SIM_CALL_REQUEST("lineAnswer", (QVariantList{call, userUserInfo}),
                            c.state == CallOffering || c.state == CallAccepted, CallConnected, 0x1)

qint32 SimulatedTelephonyProvider::lineDrop(HCALL call, const QByteArray& userUserInfo)
    KOVARO_SIM_CALL_REQUEST("lineDrop", (QVariantList{call, userUserInfo}), c.state != CallIdle, CallIdle, 0)

qint32 SimulatedTelephonyProvider::lineHold(HCALL call)
    KOVARO_SIM_CALL_REQUEST("lineHold", (QVariantList{call}), c.state == CallConnected, CallOnHold, 0)

qint32 SimulatedTelephonyProvider::lineUnhold(HCALL call)
    KOVARO_SIM_CALL_REQUEST("lineUnhold", (QVariantList{call}), c.state == CallOnHold, CallConnected, 0x1)

#undef KOVARO_SIM_CALL_REQUEST

qint32 SimulatedTelephonyProvider::lineCompleteCall(HCALL call, quint32& completionId, quint32 completionMode,
                                                    quint32 messageId)
{
    if (auto e = request(QStringLiteral("lineCompleteCall"), {call, completionMode, messageId}))
        return *e;
    HLINE line = 0;
    {
        std::lock_guard lock(m_mutex);
        if (const qint32 r = checkCall(call))
            return r;
        // Completion is meant for a called number that was busy, so any other state is refused.
        // The call stays busy.
        if (m_calls[call].state != CallBusy)
            return err(LINEERR_INVALCALLSTATE);
        line = m_calls[call].line;
        // Derived before replyLater() raises the counter: at 5 the completion id is 0x105, and the
        // returned request id is 5 unless another thread takes a number in between.
        completionId = m_nextRequest + 0x100;
    }
    return qint32(replyLater(line));
}

qint32 SimulatedTelephonyProvider::lineGetCallInfo(HCALL call, LINECALLINFO& info)
{
    if (auto e = request(QStringLiteral("lineGetCallInfo"), {call}))
        return *e;
    std::lock_guard lock(m_mutex);
    if (const qint32 r = checkCall(call))
        return r;
    const Call& c = m_calls[call];
    // Calls are removed together with their line, so the line of a known call is found here.
    const OpenLine o = m_openLines.value(c.line);
    info = LINECALLINFO();
    info.hLine = c.line;
    info.LineDeviceID = o.deviceId;
    info.AddressID = c.addressId;
    info.BearerMode = 0x1;
    info.MediaMode = 0x4;
    info.CallID = c.callId;
    info.CallStates = 0xFFFF;
    info.MonitorDigitModes = c.digitModes;
    info.Origin = c.origin;
    // A call has one privilege, so exactly one of the two counts is 1.
    info.NumOwners = c.privilege == PrivilegeOwner ? 1 : 0;
    info.NumMonitors = c.privilege == PrivilegeMonitor ? 1 : 0;
    // The flags tell which parts are present: a number alone gives 0x8, number and name give 0xC.
    // Without either the caller is marked unknown and both texts stay empty.
    if (c.callerNumber.isEmpty() && c.callerName.isEmpty()) {
        info.CallerID.Flags = 0x20; // unknown
    } else {
        info.CallerID.Flags = (c.callerNumber.isEmpty() ? 0 : 0x8) | (c.callerName.isEmpty() ? 0 : 0x4);
        info.CallerID.Number = c.callerNumber;
        info.CallerID.Name = c.callerName;
    }
    // Incoming calls carry no called number, so this part is filled for dialled calls.
    if (!c.calledNumber.isEmpty()) {
        info.CalledID.Flags = 0x8;
        info.CalledID.Number = c.calledNumber;
    }
    info.AppName = QStringLiteral("Kovaro");
    info.DisplayableAddress = c.calledNumber;
    return 0;
}

qint32 SimulatedTelephonyProvider::lineGetCallStatus(HCALL call, LINECALLSTATUS& status)
{
    if (auto e = request(QStringLiteral("lineGetCallStatus"), {call}))
        return *e;
    std::lock_guard lock(m_mutex);
    if (const qint32 r = checkCall(call))
        return r;
    const Call& c = m_calls[call];
    status = LINECALLSTATUS();
    status.CallState = c.state;
    status.CallStateMode = c.mode;
    status.CallPrivilege = c.privilege;
    // The features tell the application which requests the state allows and have to agree with the
    // conditions in those functions. A busy call gives 0x90, drop and complete call. An idle one
    // can just be deallocated.
    switch (c.state) {
    case CallOffering: status.CallFeatures = 0x1 | 0x4 | 0x80; break;   // accept, answer, drop
    case CallAccepted: status.CallFeatures = 0x4 | 0x80; break;
    case CallConnected: status.CallFeatures = 0x80 | 0x800 | 0x200 | 0x1000; break; // drop, hold, digits
    case CallOnHold: status.CallFeatures = 0x80 | 0x8000000; break;     // drop, unhold
    case CallBusy: status.CallFeatures = 0x80 | 0x10; break;            // drop, complete call
    case CallIdle: break;
    // Dialling, ringback and disconnected calls end up here and can be dropped.
    default: status.CallFeatures = 0x80; break;
    }
    return 0;
}

qint32 SimulatedTelephonyProvider::lineSetCallPrivilege(HCALL call, quint32 privilege)
{
    if (auto e = request(QStringLiteral("lineSetCallPrivilege"), {call, privilege}))
        return *e;
    std::lock_guard lock(m_mutex);
    if (const qint32 r = checkCall(call))
        return r;
    // Exactly one privilege is accepted; a combination of both bits is refused.
    if (privilege != PrivilegeOwner && privilege != PrivilegeMonitor)
        return err(LINEERR_INVALPARAM);
    // This also decides whether lineDeallocateCall insists on an idle call, which it does for
    // owners.
    m_calls[call].privilege = privilege;
    return 0;
}

// Checks the handle and nothing else. The mode appears in the request log, while lineGetCallInfo
// goes on reporting its fixed media mode.
qint32 SimulatedTelephonyProvider::lineSetMediaMode(HCALL call, quint32 mediaModes)
{
    if (auto e = request(QStringLiteral("lineSetMediaMode"), {call, mediaModes}))
        return *e;
    std::lock_guard lock(m_mutex);
    return checkCall(call);
}

// Frees the handle, after which every use of it is an error. No message is sent. A monitor may
// leave at any time.
qint32 SimulatedTelephonyProvider::lineDeallocateCall(HCALL call)
{
    if (auto e = request(QStringLiteral("lineDeallocateCall"), {call}))
        return *e;
    std::lock_guard lock(m_mutex);
    if (const qint32 r = checkCall(call))
        return r;
    if (m_calls[call].state != CallIdle && m_calls[call].privilege == PrivilegeOwner)
        return err(LINEERR_INVALCALLSTATE); // the only owner must drop the call first
    m_calls.remove(call);
    return 0;
}

qint32 SimulatedTelephonyProvider::lineGenerateDigits(HCALL call, quint32 digitMode, const QString& digits,
                                                      quint32 duration)
{
    if (auto e = request(QStringLiteral("lineGenerateDigits"), {call, digitMode, digits, duration}))
        return *e;
    HLINE line = 0;
    quint32 tick = 0;
    {
        std::lock_guard lock(m_mutex);
        if (const qint32 r = checkCall(call))
            return r;
        line = m_calls[call].line;
        tick = m_tick++;
    }
    // The digits count as sent at once, whatever duration was asked for. The function returns 0
    // and no request id, so this message is the sign of completion.
    sendToLine(line, call, LINE_GENERATE, 0x1, 0, tick); // LINEGENERATETERM_DONE
    return 0;
}

// Sets the digit modes PressDigit() tests. The new value replaces the old one, and 0 ends the
// monitoring.
qint32 SimulatedTelephonyProvider::lineMonitorDigits(HCALL call, quint32 digitModes)
{
    if (auto e = request(QStringLiteral("lineMonitorDigits"), {call, digitModes}))
        return *e;
    std::lock_guard lock(m_mutex);
    if (const qint32 r = checkCall(call))
        return r;
    m_calls[call].digitModes = digitModes;
    return 0;
}

// --- Phones ----------------------------------------------------------------------------------------------

qint32 SimulatedTelephonyProvider::phoneInitializeEx(HPHONEAPP& app, TAPICallback callback, const QString& appName,
                                                     quint32& numDevs, quint32& apiVersion,
                                                     PHONEINITIALIZEEXPARAMS& params)
{
    if (auto e = request(QStringLiteral("phoneInitializeEx"), {appName, apiVersion, params.dwOptions}))
        return *e;
    // The first argument makes this a phone registration: it gets phone messages, phone error
    // codes and the number of phones. The event is filled in for mode 2.
    const qint32 r = registerApp(true, app, callback, numDevs, params.dwOptions, &params.hEvent);
    if (r == 0)
        apiVersion = m_config.apiVersion;
    return r;
}

// Fixed to callback mode, like lineInitialize, so the callback must be given.
qint32 SimulatedTelephonyProvider::phoneInitialize(HPHONEAPP& app, TAPICallback callback, const QString& appName,
                                                   quint32& numDevs)
{
    if (auto e = request(QStringLiteral("phoneInitialize"), {appName}))
        return *e;
    return registerApp(true, app, callback, numDevs, 1, nullptr);
}

// Ends a phone registration and closes its open phones. Hook state, volume and gain are kept per
// device and survive for the next application.
qint32 SimulatedTelephonyProvider::phoneShutdown(HPHONEAPP app)
{
    if (auto e = request(QStringLiteral("phoneShutdown"), {app}))
        return *e;
    std::lock_guard lock(m_mutex);
    if (!m_apps.contains(app) || !m_apps.value(app).phone)
        return err(PHONEERR_INVALAPPHANDLE);
    if (const auto& ev = m_apps.value(app).event)
        ev->close();
    m_apps.remove(app);
    m_openPhones.removeIf([app](const auto& it) { return it.value().app == app; });
    return 0;
}

qint32 SimulatedTelephonyProvider::phoneNegotiateAPIVersion(HPHONEAPP app, quint32 deviceId, quint32 loVersion,
                                                            quint32 hiVersion, quint32& apiVersion,
                                                            LINEEXTENSIONID& extensionId)
{
    if (auto e = request(QStringLiteral("phoneNegotiateAPIVersion"), {app, deviceId, loVersion, hiVersion}))
        return *e;
    std::lock_guard lock(m_mutex);
    if (const qint32 r = checkPhone(app, deviceId, true))
        return r;
    const SimulatedPhone& p = m_phones[deviceId].config;
    // The same rule as for lines, with the phone's own range and error code; the outputs change on
    // success alone.
    const qint32 r = negotiate(loVersion, hiVersion, p.apiLoVersion, p.apiHiVersion, apiVersion,
                               PHONEERR_INCOMPATIBLEAPIVERSION);
    if (r == 0)
        extensionId = p.extensionId;
    return r;
}

qint32 SimulatedTelephonyProvider::phoneNegotiateExtVersion(HPHONEAPP app, quint32 deviceId, quint32 apiVersion,
                                                            quint32 extLoVersion, quint32 extHiVersion,
                                                            quint32& extVersion)
{
    if (auto e = request(QStringLiteral("phoneNegotiateExtVersion"),
                         {app, deviceId, apiVersion, extLoVersion, extHiVersion}))
        return *e;
    std::lock_guard lock(m_mutex);
    if (const qint32 r = checkPhone(app, deviceId, true))
        return r;
    // As with lines, 0 means the phone has no extensions and is refused for every range.
    const quint32 v = m_phones[deviceId].config.extVersion;
    if (v < extLoVersion || v > extHiVersion || v == 0)
        return err(PHONEERR_INCOMPATIBLEEXTVERSION);
    extVersion = v;
    return 0;
}

qint32 SimulatedTelephonyProvider::phoneGetDevCaps(HPHONEAPP app, quint32 deviceId, quint32 apiVersion,
                                                   quint32 extVersion, PHONECAPS& caps)
{
    if (auto e = request(QStringLiteral("phoneGetDevCaps"), {app, deviceId, apiVersion, extVersion}))
        return *e;
    std::lock_guard lock(m_mutex);
    if (const qint32 r = checkPhone(app, deviceId, true))
        return r;
    const SimulatedPhone& p = m_phones[deviceId].config;
    if (apiVersion < p.apiLoVersion || apiVersion > p.apiHiVersion)
        return err(PHONEERR_INCOMPATIBLEAPIVERSION);
    caps = PHONECAPS();
    caps.ProviderInfo = p.providerInfo;
    // Phone 1 gets 0x70001, clear of the permanent ids that lines count from 0x10000.
    caps.PermanentPhoneID = 0x00070000 + deviceId;
    caps.PhoneName = p.name;
    caps.PhoneNamePresent = true;
    caps.StringFormat = 1;
    // The same 24 bits are the limit that phoneSetStatusMessages applies.
    caps.PhoneStates = 0xFFFFFF;
    caps.HookSwitchDevs = p.hookSwitchDevs;
    caps.HandsetHookSwitchModes = 0x1 | 0x8; // on hook, microphone and speaker
    caps.DisplayNumRows = p.displayRows;
    caps.DisplayNumColumns = p.displayColumns;
    caps.PhoneFeatures = p.phoneFeatures;
    caps.DeviceClasses = p.deviceClasses;
    return 0;
}

qint32 SimulatedTelephonyProvider::phoneGetIcon(quint32 deviceId, const QString& deviceClass, QIcon& icon)
{
    if (auto e = request(QStringLiteral("phoneGetIcon"), {deviceId, deviceClass}))
        return *e;
    std::lock_guard lock(m_mutex);
    // No application handle comes with the call, so the device alone is checked, as in
    // lineGetIcon.
    if (const qint32 r = checkPhone(0, deviceId, false))
        return r;
    const SimulatedPhone& p = m_phones[deviceId].config;
    if (!deviceClass.isEmpty() && !p.deviceClasses.contains(deviceClass))
        return err(PHONEERR_INVALDEVICECLASS);
    icon = p.icon;
    return 0;
}

// Reads the registration's queue like lineGetMessage: the oldest message first, and an error at
// once when there is none, without waiting for the timeout.
qint32 SimulatedTelephonyProvider::phoneGetMessage(HPHONEAPP app, PHONEMESSAGE& message, quint32 timeout)
{
    if (auto e = request(QStringLiteral("phoneGetMessage"), {app, timeout}))
        return *e;
    std::lock_guard lock(m_mutex);
    auto it = m_apps.find(app);
    if (it == m_apps.end() || !it->phone)
        return err(PHONEERR_INVALAPPHANDLE);
    if (it->queue.isEmpty())
        return err(PHONEERR_OPERATIONFAILED);
    message = it->queue.takeFirst();
    return 0;
}

// Maps one device bit to its place in the level arrays. Combinations such as 0x3 give -1, so
// callers that use this accept a single device at a time.
int SimulatedTelephonyProvider::hookIndex(quint32 hookSwitchDev)
{
    switch (hookSwitchDev) {
    case 0x1: return 0; // handset
    case 0x2: return 1; // speaker
    case 0x4: return 2; // headset
    default: return -1;
    }
}

// The caller must hold m_mutex, also while it uses the entry it looks up afterwards.
qint32 SimulatedTelephonyProvider::checkOpenPhone(HPHONE phone) const
{
    return m_openPhones.contains(phone) ? 0 : err(PHONEERR_INVALPHONEHANDLE);
}

// Tells every open handle of a phone about a change, each with its own instance value. The
// messages are collected first and sent after the lock, because deliverTo() locks again.
void SimulatedTelephonyProvider::sendPhoneState(quint32 deviceId, quint32 state, quint32 param2)
{
    QList<std::pair<quint32, LINEMESSAGE>> messages;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_openPhones.constBegin(); it != m_openPhones.constEnd(); ++it) {
            // A phone hears only of the states it asked for.
            if (it->deviceId == deviceId && (it->phoneStates & state))
                messages.append({it->app, {it.key(), PHONE_STATE, it->instance, state, param2, 0}});
        }
    }
    for (const auto& [app, message] : messages)
        deliverTo(app, message);
}

// Plays the user lifting or replacing a receiver. An unknown or combined device is ignored; the
// mode is stored as given.
void SimulatedTelephonyProvider::SetPhoneHookSwitch(quint32 deviceId, quint32 hookSwitchDev, quint32 mode)
{
    const int k = hookIndex(hookSwitchDev);
    if (k < 0)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_phoneLevels[deviceId].hookSwitch[k] = mode;
    }
    // The state bits of the devices lie three places apart: 0x200 for the handset, 0x1000 for the
    // speaker, 0x8000 for the headset.
    sendPhoneState(deviceId, 0x200u << (3 * k)); // PHONESTATE_HANDSETHOOKSWITCH, SPEAKER.., HEADSET..
}

// Sets the text that phoneGetDisplay and phoneGetStatus return, then tells the handles that asked
// for display changes.
void SimulatedTelephonyProvider::SetPhoneDisplay(quint32 deviceId, const QString& text)
{
    {
        std::lock_guard lock(m_mutex);
        if (deviceId >= quint32(m_phones.size()))
            return;
        m_phones[deviceId].config.display = text;
    }
    sendPhoneState(deviceId, 0x20); // PHONESTATE_DISPLAY
}

qint32 SimulatedTelephonyProvider::phoneOpen(HPHONEAPP app, quint32 deviceId, HPHONE& phone, quint32 apiVersion,
                                             quint32 extVersion, quint32 instance, quint32 privilege)
{
    if (auto e = request(QStringLiteral("phoneOpen"), {app, deviceId, apiVersion, extVersion, instance, privilege}))
        return *e;
    std::lock_guard lock(m_mutex);
    if (const qint32 r = checkPhone(app, deviceId, true))
        return r;
    const SimulatedPhone& p = m_phones[deviceId].config;
    if (apiVersion < p.apiLoVersion || apiVersion > p.apiHiVersion)
        return err(PHONEERR_INCOMPATIBLEAPIVERSION);
    // One of the two privileges has to be chosen; 0 and the combination 0x3 are refused.
    if (privilege != 0x1 && privilege != 0x2)
        return err(PHONEERR_INVALPARAM);
    OpenPhone o;
    o.app = app;
    o.deviceId = deviceId;
    o.instance = instance;
    o.privilege = privilege;
    // A phone can be opened more than once. The handles share the device's levels and display but
    // have their own privilege and masks.
    phone = m_nextPhone++;
    m_openPhones.insert(phone, o);
    return 0;
}

// Just the handle goes; the levels and the display belong to the device and stay.
qint32 SimulatedTelephonyProvider::phoneClose(HPHONE phone)
{
    if (auto e = request(QStringLiteral("phoneClose"), {phone}))
        return *e;
    std::lock_guard lock(m_mutex);
    return m_openPhones.remove(phone) ? 0 : err(PHONEERR_INVALPHONEHANDLE);
}

qint32 SimulatedTelephonyProvider::phoneGetStatus(HPHONE phone, PHONESTATUS& status)
{
    if (auto e = request(QStringLiteral("phoneGetStatus"), {phone}))
        return *e;
    std::lock_guard lock(m_mutex);
    if (const qint32 r = checkOpenPhone(phone))
        return r;
    const OpenPhone& o = m_openPhones[phone];
    // Reading with value() gives default levels for a phone whose levels were not touched yet,
    // without adding an entry.
    const PhoneLevels levels = m_phoneLevels.value(o.deviceId);
    status = PHONESTATUS();
    status.StatusFlags = 0x1; // connected
    // All open handles of the device are counted, those of other registrations and this one
    // included.
    for (const OpenPhone& other : std::as_const(m_openPhones)) {
        if (other.deviceId == o.deviceId)
            ++(other.privilege == 0x1 ? status.NumOwners : status.NumMonitors);
    }
    // The array positions follow hookIndex(): 0 handset, 1 speaker, 2 headset.
    status.HandsetHookSwitchMode = levels.hookSwitch[0];
    status.HandsetVolume = levels.volume[0];
    status.HandsetGain = levels.gain[0];
    status.SpeakerHookSwitchMode = levels.hookSwitch[1];
    status.SpeakerVolume = levels.volume[1];
    status.SpeakerGain = levels.gain[1];
    status.HeadsetHookSwitchMode = levels.hookSwitch[2];
    status.HeadsetVolume = levels.volume[2];
    status.HeadsetGain = levels.gain[2];
    status.Display = m_phones[o.deviceId].config.display;
    status.PhoneFeatures = m_phones[o.deviceId].config.phoneFeatures;
    return 0;
}

// The levels of a hookswitch device the phone has: its index, or an error.
#define KOVARO_SIM_PHONE_LEVEL(name, args)                                                                  \
    if (auto e = request(QStringLiteral(name), args))                                                       \
        return *e;                                                                                          \
    std::lock_guard lock(m_mutex);                                                                          \
    if (const qint32 r = checkOpenPhone(phone))                                                             \
        return r;                                                                                           \
    const OpenPhone& o = m_openPhones[phone];                                                               \
    const int k = hookIndex(hookSwitchDev);                                                                 \
    if (k < 0 || !(m_phones[o.deviceId].config.hookSwitchDevs & hookSwitchDev))                             \
        return err(PHONEERR_INVALHOOKSWITCHDEV);                                                            \
    PhoneLevels& levels = m_phoneLevels[o.deviceId];

qint32 SimulatedTelephonyProvider::phoneGetGain(HPHONE phone, quint32 hookSwitchDev, quint32& gain)
{
    // The macro is not a closed block: it leaves k, levels and the held lock in this scope until
    // the function ends, and it returns by itself on a bad handle or device.
    KOVARO_SIM_PHONE_LEVEL("phoneGetGain", (QVariantList{phone, hookSwitchDev}))
    gain = levels.gain[k];
    return 0;
}

qint32 SimulatedTelephonyProvider::phoneGetVolume(HPHONE phone, quint32 hookSwitchDev, quint32& volume)
{
    KOVARO_SIM_PHONE_LEVEL("phoneGetVolume", (QVariantList{phone, hookSwitchDev}))
    volume = levels.volume[k];
    return 0;
}

qint32 SimulatedTelephonyProvider::phoneSetGain(HPHONE phone, quint32 hookSwitchDev, quint32 gain)
{
    // The setters do not use the macro, because its lock would still be held when their messages
    // are sent. The last argument chooses between gain and volume.
    return setPhoneLevel(QStringLiteral("phoneSetGain"), phone, hookSwitchDev, gain, false);
}

qint32 SimulatedTelephonyProvider::phoneSetVolume(HPHONE phone, quint32 hookSwitchDev, quint32 volume)
{
    return setPhoneLevel(QStringLiteral("phoneSetVolume"), phone, hookSwitchDev, volume, true);
}

// The reply and the state message go out after the lock is left, as a real device's would.
qint32 SimulatedTelephonyProvider::setPhoneLevel(const QString& name, HPHONE phone, quint32 hookSwitchDev, quint32 value,
                                                 bool volume)
{
    // Any failure below returns before an id is drawn, so a refused request gets no reply message.
    if (auto e = request(name, {phone, hookSwitchDev, value}))
        return *e;
    // These copies carry what the messages need out of the locked block; the references into the
    // tables must not be used after it.
    quint32 id = 0, app = 0, instance = 0, deviceId = 0;
    int k = 0;
    {
        std::lock_guard lock(m_mutex);
        if (const qint32 r = checkOpenPhone(phone))
            return r;
        const OpenPhone& o = m_openPhones[phone];
        k = hookIndex(hookSwitchDev);
        if (k < 0 || !(m_phones[o.deviceId].config.hookSwitchDevs & hookSwitchDev))
            return err(PHONEERR_INVALHOOKSWITCHDEV);
        // The level is limited to 0xFFFF, so a request for 0x12345 stores 0xFFFF and still
        // succeeds.
        PhoneLevels& levels = m_phoneLevels[o.deviceId];
        (volume ? levels.volume : levels.gain)[k] = std::min<quint32>(value, 0xFFFF);
        id = m_nextRequest++;
        app = o.app;
        instance = o.instance;
        deviceId = o.deviceId;
    }
    // The reply goes to the application that asked; the state message after it goes to every
    // handle that wants it. For the speaker's volume that bit is 0x2000.
    deliverTo(app, {0, PHONE_REPLY, instance, id, 0, 0});
    // PHONESTATE_HANDSETVOLUME and ..GAIN; the speaker's and the headset's bits lie three and six places higher.
    sendPhoneState(deviceId, (volume ? 0x400u : 0x800u) << (3 * k));
    return qint32(id);
}

// Sets one mode for several devices in one request, unlike the level functions, which take a
// single device.
qint32 SimulatedTelephonyProvider::phoneSetHookSwitch(HPHONE phone, quint32 hookSwitchDevs, quint32 hookSwitchMode)
{
    if (auto e = request(QStringLiteral("phoneSetHookSwitch"), {phone, hookSwitchDevs, hookSwitchMode}))
        return *e;
    quint32 id = 0, app = 0, instance = 0, deviceId = 0;
    QList<int> changed;
    {
        std::lock_guard lock(m_mutex);
        if (const qint32 r = checkOpenPhone(phone))
            return r;
        const OpenPhone& o = m_openPhones[phone];
        // One unsupported device refuses the whole request before anything is stored, so no change
        // is left half done.
        if (hookSwitchDevs == 0 || (hookSwitchDevs & ~m_phones[o.deviceId].config.hookSwitchDevs))
            return err(PHONEERR_INVALHOOKSWITCHDEV);
        // Clearing the lowest bit leaves something when more than one is set: 3 & 2 is 2, so 3 is
        // refused. What remains are the modes 1, 2, 4 and 8.
        if (hookSwitchMode == 0 || (hookSwitchMode & (hookSwitchMode - 1)) || hookSwitchMode > 0x8)
            return err(PHONEERR_INVALPARAM);
        for (int k = 0; k < 3; ++k) {
            // Bit k is the device that hookIndex() maps to k, so the loop variable serves as the
            // array position as well.
            if (hookSwitchDevs & (1u << k)) {
                m_phoneLevels[o.deviceId].hookSwitch[k] = hookSwitchMode;
                changed.append(k);
            }
        }
        id = m_nextRequest++;
        app = o.app;
        instance = o.instance;
        deviceId = o.deviceId;
    }
    deliverTo(app, {0, PHONE_REPLY, instance, id, 0, 0});
    // There is one reply for the request but one state message per named device, even if its mode
    // was the same before: devices 0x5 send 0x200 and 0x8000.
    for (int k : std::as_const(changed))
        sendPhoneState(deviceId, 0x200u << (3 * k));
    return qint32(id);
}

#undef KOVARO_SIM_PHONE_LEVEL

// Tells which line or phone device belongs to an open phone, as binary ids. Other classes are
// refused, with the result already emptied.
qint32 SimulatedTelephonyProvider::phoneGetID(HPHONE phone, VARSTRING& deviceId, const QString& deviceClass)
{
    if (auto e = request(QStringLiteral("phoneGetID"), {phone, deviceClass}))
        return *e;
    std::lock_guard lock(m_mutex);
    if (const qint32 r = checkOpenPhone(phone))
        return r;
    const SimulatedPhone& p = m_phones[m_openPhones[phone].deviceId].config;
    deviceId = VARSTRING();
    if (deviceClass == u"tapi/line") {
        deviceId.StringFormat = 4; // STRINGFORMAT_BINARY
        for (quint32 id : p.lineIds) {
            QByteArray entry(4, '\0');
            qToLittleEndian(id, entry.data());
            deviceId.String += entry;
        }
    } else if (deviceClass == u"tapi/phone") {
        deviceId.StringFormat = 4;
        QByteArray entry(4, '\0');
        qToLittleEndian(m_openPhones[phone].deviceId, entry.data());
        deviceId.String = entry;
    } else {
        return err(PHONEERR_INVALDEVICECLASS);
    }
    return 0;
}

// Chooses what an open phone wants to hear; sendPhoneState() tests the state mask. The button
// masks are stored for phoneGetStatusMessages.
qint32 SimulatedTelephonyProvider::phoneSetStatusMessages(HPHONE phone, quint32 phoneStates, quint32 buttonModes,
                                                          quint32 buttonStates)
{
    if (auto e = request(QStringLiteral("phoneSetStatusMessages"), {phone, phoneStates, buttonModes, buttonStates}))
        return *e;
    std::lock_guard lock(m_mutex);
    if (const qint32 r = checkOpenPhone(phone))
        return r;
    OpenPhone& o = m_openPhones[phone];
    o.phoneStates = phoneStates & 0xFFFFFF;
    // Six button modes and four button states are kept; higher bits are dropped without an error.
    o.buttonModes = buttonModes & 63;
    o.buttonStates = buttonStates & 15;
    return 0;
}

// Returns the masks after that trimming, so they may hold fewer bits than the application passed.
qint32 SimulatedTelephonyProvider::phoneGetStatusMessages(HPHONE phone, quint32& phoneStates, quint32& buttonModes,
                                                          quint32& buttonStates)
{
    if (auto e = request(QStringLiteral("phoneGetStatusMessages"), {phone}))
        return *e;
    std::lock_guard lock(m_mutex);
    if (const qint32 r = checkOpenPhone(phone))
        return r;
    const OpenPhone& o = m_openPhones[phone];
    phoneStates = o.phoneStates;
    buttonModes = o.buttonModes;
    buttonStates = o.buttonStates;
    return 0;
}

qint32 SimulatedTelephonyProvider::phoneGetDisplay(HPHONE phone, VARSTRING& display)
{
    if (auto e = request(QStringLiteral("phoneGetDisplay"), {phone}))
        return *e;
    std::lock_guard lock(m_mutex);
    if (const qint32 r = checkOpenPhone(phone))
        return r;
    const SimulatedPhone& p = m_phones[m_openPhones[phone].deviceId].config;
    // A phone with no rows or no columns has no display, which is an error and not an empty text.
    if (p.displayRows == 0 || p.displayColumns == 0)
        return err(PHONEERR_OPERATIONUNAVAIL);
    display = VARSTRING();
    display.StringFormat = 1; // STRINGFORMAT_ASCII
    // The result is Latin-1 with a closing zero byte that counts towards its length: "Hallo" gives
    // six bytes. The text is not cut to the size of the display.
    display.String = p.display.toLatin1() + '\0';
    return 0;
}

} // namespace kovaro::telephony
