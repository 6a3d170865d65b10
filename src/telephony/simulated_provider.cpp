#include "telephony/simulated_provider.h"

#include "telephony/tapi_types.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

namespace kovaro::telephony {
namespace {

constexpr qint32 err(quint32 code)
{
    return qint32(code);
}

} // namespace

SimulatedTelephonyProvider::SimulatedTelephonyProvider(SimulatedConfiguration configuration)
    : m_config(std::move(configuration))
{
    for (const SimulatedLine& l : m_config.lines)
        m_lines.append({l, false});
    for (const SimulatedPhone& p : m_config.phones)
        m_phones.append({p, false});
}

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
    phone.lineIds = {0};
    c.phones.append(phone);
    return c;
}

// --- Driving ------------------------------------------------------------------------------------------

quint32 SimulatedTelephonyProvider::CreateLine(const SimulatedLine& line)
{
    quint32 id = 0;
    {
        std::lock_guard lock(m_mutex);
        id = quint32(m_lines.size());
        m_lines.append({line, false});
    }
    deliver(false, {0, LINE_CREATE, 0, id, 0, 0});
    return id;
}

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

void SimulatedTelephonyProvider::SendLineDevState(quint32 state, quint32 param2, quint32 param3)
{
    deliver(false, {0, LINE_LINEDEVSTATE, 0, state, param2, param3});
}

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

void SimulatedTelephonyProvider::SendLineReply(quint32 requestId, quint32 result)
{
    deliver(false, {0, LINE_REPLY, 0, requestId, result, 0});
}

void SimulatedTelephonyProvider::SendPhoneReply(quint32 requestId, quint32 result)
{
    deliver(true, {0, PHONE_REPLY, 0, requestId, result, 0});
}

void SimulatedTelephonyProvider::InjectError(const QString& function, quint32 errorCode)
{
    std::lock_guard lock(m_mutex);
    m_injected.insert(function, errorCode);
}

QList<SimulatedRequest> SimulatedTelephonyProvider::Requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

int SimulatedTelephonyProvider::RequestCount(const QString& function) const
{
    std::lock_guard lock(m_mutex);
    return int(std::count_if(m_requests.begin(), m_requests.end(),
                             [&](const SimulatedRequest& r) { return r.function == function; }));
}

void SimulatedTelephonyProvider::ClearRequests()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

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
    std::lock_guard lock(m_mutex);
    m_requests.append({function, std::move(arguments)});
    const auto it = m_injected.find(function);
    if (it == m_injected.end())
        return std::nullopt;
    const qint32 code = qint32(it.value());
    m_injected.erase(it);
    return code;
}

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
    r.context = dispatcher ? dispatcher : QCoreApplication::instance();
    if (options == 2) {
        r.event = std::make_shared<TAPIEvent>();
        if (event)
            *event = r.event;
    }
    std::lock_guard lock(m_mutex);
    app = m_nextApp++;
    numDevs = quint32(phone ? m_phones.size() : m_lines.size());
    m_apps.insert(app, r);
    return 0;
}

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
                r.event->signal();
            } else if (r.options == 1 && r.callback) {
                posts.append({r.callback, r.context});
            }
        }
    }
    for (const auto& [callback, context] : posts) {
        if (!context)
            continue;
        QMetaObject::invokeMethod(
            context.data(),
            [callback, message] {
                callback(message.hDevice, message.dwMessageID, message.dwCallbackInstance, message.dwParam1,
                         message.dwParam2, message.dwParam3);
            },
            Qt::QueuedConnection);
    }
}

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
    if (r == 0)
        apiVersion = m_config.apiVersion;
    return r;
}

qint32 SimulatedTelephonyProvider::lineInitialize(HLINEAPP& app, TAPICallback callback, const QString& appName,
                                                  quint32& numDevs)
{
    if (auto e = request(QStringLiteral("lineInitialize"), {appName}))
        return *e;
    return registerApp(false, app, callback, numDevs, 1, nullptr);
}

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
    if (apiVersion < l.apiLoVersion || apiVersion > l.apiHiVersion)
        return err(LINEERR_INCOMPATIBLEAPIVERSION);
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
    if (const qint32 r = checkLine(0, deviceId, false))
        return r;
    const SimulatedLine& l = m_lines[deviceId].config;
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
    if (!l.deviceClasses.contains(deviceClass))
        return err(LINEERR_INVALDEVICECLASS);
    config.StringFormat = 4; // STRINGFORMAT_BINARY
    config.String = l.devConfig;
    return 0;
}

qint32 SimulatedTelephonyProvider::lineConfigDialog(quint32 deviceId, quintptr parent, const QString& deviceClass)
{
    if (auto e = request(QStringLiteral("lineConfigDialog"), {deviceId, QVariant::fromValue(parent), deviceClass}))
        return *e;
    std::lock_guard lock(m_mutex);
    return checkLine(0, deviceId, false);
}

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

// Lines, addresses and calls are not simulated yet: they answer that the operation is unavailable.
#define KOVARO_SIM_UNAVAILABLE(sig, name, code)                                                              \
    qint32 SimulatedTelephonyProvider::sig                                                                  \
    {                                                                                                       \
        if (auto e = request(QStringLiteral(name), {}))                                                     \
            return *e;                                                                                      \
        return err(code);                                                                                   \
    }

KOVARO_SIM_UNAVAILABLE(lineOpen(HLINEAPP, quint32, HLINE&, quint32, quint32, quint32, quint32, quint32, const QByteArray*),
                       "lineOpen", LINEERR_OPERATIONUNAVAIL)
KOVARO_SIM_UNAVAILABLE(lineClose(HLINE), "lineClose", LINEERR_INVALLINEHANDLE)
KOVARO_SIM_UNAVAILABLE(lineGetLineDevStatus(HLINE, LINEDEVSTATUS&), "lineGetLineDevStatus", LINEERR_INVALLINEHANDLE)
KOVARO_SIM_UNAVAILABLE(lineGetAddressCaps(HLINEAPP, quint32, quint32, quint32, quint32, LINEADDRESSCAPS&),
                       "lineGetAddressCaps", LINEERR_OPERATIONUNAVAIL)
KOVARO_SIM_UNAVAILABLE(lineTranslateAddress(HLINEAPP, quint32, quint32, const QString&, quint32, quint32,
                                            LINETRANSLATEOUTPUT&),
                       "lineTranslateAddress", LINEERR_OPERATIONUNAVAIL)
KOVARO_SIM_UNAVAILABLE(lineGetNumRings(HLINE, quint32, quint32&), "lineGetNumRings", LINEERR_INVALLINEHANDLE)
KOVARO_SIM_UNAVAILABLE(lineSetNumRings(HLINE, quint32, quint32), "lineSetNumRings", LINEERR_INVALLINEHANDLE)
KOVARO_SIM_UNAVAILABLE(lineSetStatusMessages(HLINE, quint32, quint32), "lineSetStatusMessages", LINEERR_INVALLINEHANDLE)
KOVARO_SIM_UNAVAILABLE(lineGetStatusMessages(HLINE, quint32&, quint32&), "lineGetStatusMessages", LINEERR_INVALLINEHANDLE)
KOVARO_SIM_UNAVAILABLE(lineGetNewCalls(HLINE, quint32, quint32, QList<HCALL>&), "lineGetNewCalls", LINEERR_INVALLINEHANDLE)
KOVARO_SIM_UNAVAILABLE(lineMakeCall(HLINE, HCALL&, const QString&, quint32, const QByteArray*), "lineMakeCall",
                       LINEERR_INVALLINEHANDLE)
KOVARO_SIM_UNAVAILABLE(lineAccept(HCALL, const QByteArray&), "lineAccept", LINEERR_INVALCALLHANDLE)
KOVARO_SIM_UNAVAILABLE(lineAnswer(HCALL, const QByteArray&), "lineAnswer", LINEERR_INVALCALLHANDLE)
KOVARO_SIM_UNAVAILABLE(lineDrop(HCALL, const QByteArray&), "lineDrop", LINEERR_INVALCALLHANDLE)
KOVARO_SIM_UNAVAILABLE(lineHold(HCALL), "lineHold", LINEERR_INVALCALLHANDLE)
KOVARO_SIM_UNAVAILABLE(lineUnhold(HCALL), "lineUnhold", LINEERR_INVALCALLHANDLE)
KOVARO_SIM_UNAVAILABLE(lineCompleteCall(HCALL, quint32&, quint32, quint32), "lineCompleteCall", LINEERR_INVALCALLHANDLE)
KOVARO_SIM_UNAVAILABLE(lineGetCallInfo(HCALL, LINECALLINFO&), "lineGetCallInfo", LINEERR_INVALCALLHANDLE)
KOVARO_SIM_UNAVAILABLE(lineGetCallStatus(HCALL, LINECALLSTATUS&), "lineGetCallStatus", LINEERR_INVALCALLHANDLE)
KOVARO_SIM_UNAVAILABLE(lineSetCallPrivilege(HCALL, quint32), "lineSetCallPrivilege", LINEERR_INVALCALLHANDLE)
KOVARO_SIM_UNAVAILABLE(lineSetMediaMode(HCALL, quint32), "lineSetMediaMode", LINEERR_INVALCALLHANDLE)
KOVARO_SIM_UNAVAILABLE(lineDeallocateCall(HCALL), "lineDeallocateCall", LINEERR_INVALCALLHANDLE)
KOVARO_SIM_UNAVAILABLE(lineGenerateDigits(HCALL, quint32, const QString&, quint32), "lineGenerateDigits",
                       LINEERR_INVALCALLHANDLE)
KOVARO_SIM_UNAVAILABLE(lineMonitorDigits(HCALL, quint32), "lineMonitorDigits", LINEERR_INVALCALLHANDLE)

// --- Phones ----------------------------------------------------------------------------------------------

qint32 SimulatedTelephonyProvider::phoneInitializeEx(HPHONEAPP& app, TAPICallback callback, const QString& appName,
                                                     quint32& numDevs, quint32& apiVersion,
                                                     PHONEINITIALIZEEXPARAMS& params)
{
    if (auto e = request(QStringLiteral("phoneInitializeEx"), {appName, apiVersion, params.dwOptions}))
        return *e;
    const qint32 r = registerApp(true, app, callback, numDevs, params.dwOptions, &params.hEvent);
    if (r == 0)
        apiVersion = m_config.apiVersion;
    return r;
}

qint32 SimulatedTelephonyProvider::phoneInitialize(HPHONEAPP& app, TAPICallback callback, const QString& appName,
                                                   quint32& numDevs)
{
    if (auto e = request(QStringLiteral("phoneInitialize"), {appName}))
        return *e;
    return registerApp(true, app, callback, numDevs, 1, nullptr);
}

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
    caps.PermanentPhoneID = 0x00070000 + deviceId;
    caps.PhoneName = p.name;
    caps.PhoneNamePresent = true;
    caps.StringFormat = 1;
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
    if (const qint32 r = checkPhone(0, deviceId, false))
        return r;
    const SimulatedPhone& p = m_phones[deviceId].config;
    if (!deviceClass.isEmpty() && !p.deviceClasses.contains(deviceClass))
        return err(PHONEERR_INVALDEVICECLASS);
    icon = p.icon;
    return 0;
}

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

KOVARO_SIM_UNAVAILABLE(phoneOpen(HPHONEAPP, quint32, HPHONE&, quint32, quint32, quint32, quint32), "phoneOpen",
                       PHONEERR_OPERATIONUNAVAIL)
KOVARO_SIM_UNAVAILABLE(phoneClose(HPHONE), "phoneClose", PHONEERR_INVALPHONEHANDLE)
KOVARO_SIM_UNAVAILABLE(phoneGetStatus(HPHONE, PHONESTATUS&), "phoneGetStatus", PHONEERR_INVALPHONEHANDLE)
KOVARO_SIM_UNAVAILABLE(phoneGetGain(HPHONE, quint32, quint32&), "phoneGetGain", PHONEERR_INVALPHONEHANDLE)
KOVARO_SIM_UNAVAILABLE(phoneGetVolume(HPHONE, quint32, quint32&), "phoneGetVolume", PHONEERR_INVALPHONEHANDLE)
KOVARO_SIM_UNAVAILABLE(phoneSetGain(HPHONE, quint32, quint32), "phoneSetGain", PHONEERR_INVALPHONEHANDLE)
KOVARO_SIM_UNAVAILABLE(phoneSetVolume(HPHONE, quint32, quint32), "phoneSetVolume", PHONEERR_INVALPHONEHANDLE)
KOVARO_SIM_UNAVAILABLE(phoneSetHookSwitch(HPHONE, quint32, quint32), "phoneSetHookSwitch", PHONEERR_INVALPHONEHANDLE)
KOVARO_SIM_UNAVAILABLE(phoneGetID(HPHONE, VARSTRING&, const QString&), "phoneGetID", PHONEERR_INVALPHONEHANDLE)
KOVARO_SIM_UNAVAILABLE(phoneSetStatusMessages(HPHONE, quint32, quint32, quint32), "phoneSetStatusMessages",
                       PHONEERR_INVALPHONEHANDLE)
KOVARO_SIM_UNAVAILABLE(phoneGetStatusMessages(HPHONE, quint32&, quint32&, quint32&), "phoneGetStatusMessages",
                       PHONEERR_INVALPHONEHANDLE)
KOVARO_SIM_UNAVAILABLE(phoneGetDisplay(HPHONE, VARSTRING&), "phoneGetDisplay", PHONEERR_INVALPHONEHANDLE)

#undef KOVARO_SIM_UNAVAILABLE

} // namespace kovaro::telephony
