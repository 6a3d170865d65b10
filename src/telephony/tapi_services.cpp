/*
 * Registers the application with the telephone system, for line devices and for phone devices, and
 * negotiates versions with each device. SetActive drives the life cycle: it calls the virtual
 * InitializeEx or Shutdown of the line or phone class, which fills or clears the shared handle and
 * device count. Messages arrive through a callback in hidden-window mode or through a worker
 * thread in event mode, and HandleTAPIMessage turns them into the On... events. Negotiation runs
 * in the common base class and reaches the line or phone calls through small virtual hooks. It
 * passes the handle, so initialization has to come first.
 */
#include "telephony/tapi_services.h"

#include "telephony/tapi_errors.h"
#include "telephony/tapi_thread.h"

#include <QVariant>

namespace kovaro::telephony {
namespace {

// The numbers are printed in hexadecimal without padding: 0x00030000 against 0x00010003 to
// 0x00020002 reads "$30000 liegt nicht im gültigen Bereich zwischen $10003..$20002".
[[noreturn]] void raiseRange(quint32 value, quint32 low, quint32 high)
{
    throw ERangeError(QStringLiteral("$%1 liegt nicht im gültigen Bereich zwischen $%2..$%3")
                          .arg(QString::number(value, 16).toUpper(), QString::number(low, 16).toUpper(),
                               QString::number(high, 16).toUpper()));
}

// Both bounds are inclusive. The exception leaves before the caller's assignment, so the setter's
// own field keeps its old value.
quint32 checkedVersion(const QString& text, quint32 low, quint32 high)
{
    const quint32 v = parseVersionText(text);
    if (v < low || v > high)
        raiseRange(v, low, high);
    return v;
}

bool allZero(const LINEEXTENSIONID& id)
{
    return id[0] == 0 && id[1] == 0 && id[2] == 0 && id[3] == 0;
}

} // namespace

// --- Service ---------------------------------------------------------------------------------------

TTAPIService::TTAPIService(QObject* owner) : TTAPIComponent(owner) {}

// Defined here because the header only forward-declares TTAPIThread, and unique_ptr needs the
// complete type to delete it.
TTAPIService::~TTAPIService() = default;

QString TTAPIService::AppName() const
{
    // The flag lets an explicitly set empty name win over the window title.
    if (m_appNameSet || !m_appName.isEmpty())
        return m_appName;
    return parent() ? parent()->property("windowTitle").toString() : QString();
}

void TTAPIService::SetAPIHiVerApp(const QString& text)
{
    // The lower bound is the current low version, so to move the whole range down, set the low
    // version first.
    m_apiHiVerApp = checkedVersion(text, m_apiLoVerApp, HighestAPIVersion);
}

void TTAPIService::SetAPILoVerApp(const QString& text)
{
    // When the range has shrunk to a single version, the high end is opened again first, or the
    // low version could never be raised. With both at 0x00020000, setting 0x00020001 works and
    // leaves high at 0x00020002; with low 0x00010003 and high 0x00020000 the same call raises.
    if (m_apiLoVerApp >= m_apiHiVerApp)
        m_apiHiVerApp = HighestAPIVersion;
    m_apiLoVerApp = checkedVersion(text, LowestAPIVersion, m_apiHiVerApp);
}

void TTAPIService::SetExtHiVersion(const QString& text)
{
    m_extHiVersion = checkedVersion(text, 0, 0x7FFFFFFF);
}

void TTAPIService::SetExtLoVersion(const QString& text)
{
    // Checked against the current high value, so raise ExtHiVersion first when both go up.
    m_extLoVersion = checkedVersion(text, 0, m_extHiVersion);
}

void TTAPIService::SetActive(bool active)
{
    if (active == m_active)
        return;
    if (active)
        InitializeEx();
    else
        Shutdown();
    // Reached only when the call above did not throw: a failed start stays inactive, and a failed
    // shutdown stays active and can be tried again.
    m_active = active;
}

void TTAPIService::startWorker(std::unique_ptr<TTAPIThread> thread)
{
    m_thread = std::move(thread);
    m_thread->start();
}

// The provider call and the raising function come in as parameters, so lines and phones share one
// shutdown order.
void TTAPIService::shutdownWith(const std::function<qint32()>& providerShutdown, void (*raise)(quint32))
{
    if (m_thread)
        m_thread->Terminate();
    const qint32 result = providerShutdown();
    // The worker is freed whatever the shutdown answered.
    if (m_thread) {
        m_thread->TerminateAndWait();
        m_thread.reset();
    }
    // Released after the worker, which was constructed with this same event.
    m_event.reset();
    // Raising comes after the cleanup but before the handle is cleared, so a repeated shutdown
    // still has the handle to pass on.
    if (result != 0)
        raise(quint32(result));
    m_handle = 0;
    m_numDevices = 0;
}

// --- Custom service ----------------------------------------------------------------------------------

quint32 TTAPICustomService::NegotiateDeviceVersion(quint32 deviceId, LINEEXTENSIONID& extensionId)
{
    quint32 version = 0;
    const qint32 r = providerNegotiateAPI(deviceId, version, extensionId);
    if (r != 0)
        raise(quint32(r));
    return version;
}

quint32 TTAPICustomService::NegotiateDeviceExtVersion(quint32 deviceId, quint32 apiVersion,
                                                      const LINEEXTENSIONID& extensionId)
{
    // An all-zero extension id means the device offers no extensions, so there is nothing to
    // negotiate.
    if (allZero(extensionId) || m_extHiVersion == 0)
        return 0;
    quint32 ext = 0;
    const qint32 r = providerNegotiateExt(deviceId, apiVersion, ext);
    if (r != 0) {
        // Reported through the event instead of an exception, so the caller carries on with
        // version 0, the same answer as for a device without extensions.
        if (OnNegotiateExtVerError)
            OnNegotiateExtVerError(this, deviceId, quint32(r));
        return 0;
    }
    return ext;
}

bool TTAPICustomService::NegotiateAPIVersion(quint32 deviceId, quint32& version, LINEEXTENSIONID& extensionId)
{
    // A failure here raises, while a failure of the second negotiation only makes the result
    // false.
    version = NegotiateDeviceVersion(deviceId, extensionId);
    const qint32 r = providerNegotiateAPI(deviceId, version, extensionId);
    // The low end is exclusive: with a range of 0x00010003 to 0x00020002, 0x00020000 gives true
    // and 0x00010003 gives false.
    return r == 0 && version > m_apiLoVerApp && version <= m_apiHiVerApp;
}

// --- Line service ------------------------------------------------------------------------------------

TTAPILineService::TTAPILineService(QObject* owner) : TTAPICustomService(owner) {}

TTAPILineService::~TTAPILineService()
{
    // Done in this destructor because Shutdown is virtual and no longer reaches this class once
    // the base destructor runs.
    try {
        SetActive(false);
    } catch (const TelephonyError&) {
        // Nothing to tell anybody any more; the registration is gone with the program's end.
    }
}

// Null in the other modes, where no callback delivers the messages.
TAPICallback TTAPILineService::GetCallbackProc() const
{
    return m_initOptions == ieoUseHiddenWindow ? &LineCallback : nullptr;
}

// Leaves m_active alone, so SetActive(false) does not undo it; the counterpart is a direct call to
// Shutdown.
void TTAPILineService::Initialize()
{
    CheckLine(TAPIProvider().lineInitialize(m_handle, GetCallbackProc(), AppName(), m_numDevices));
}

void TTAPILineService::InitializeEx()
{
    // Nothing would ever read a completion port here.
    if (m_initOptions == ieoUseCompletionPort)
        RaiseLineError(LINEERR_OPERATIONUNAVAIL);
    LINEINITIALIZEEXPARAMS params;
    params.dwOptions = toSdk(m_initOptions);
    CheckLine(TAPIProvider().lineInitializeEx(m_handle, GetCallbackProc(), AppName(), m_numDevices, m_apiHiVerApp,
                                              params));
    // The event is read from params after the check, since a successful call supplies it, and the
    // worker needs the new handle as well.
    if (m_initOptions == ieoUseEvent) {
        m_event = params.hEvent;
        startWorker(std::make_unique<TTAPIThread>(m_handle, m_event));
    }
}

void TTAPILineService::Shutdown()
{
    const quint32 app = m_handle;
    shutdownWith([app] { return TAPIProvider().lineShutdown(app); }, &RaiseLineError);
}

void TTAPILineService::HandleTAPIMessage(const TTAPIMessage& message)
{
    // The base class sees every message first, including those not handled below.
    TTAPICustomService::HandleTAPIMessage(message);
    const TTAPICallbackValues& v = message.values();
    switch (v.dwMessage) {
    case LINE_CREATE:
        DoLineCreate(v.dwParam1);
        break;
    case LINE_REMOVE:
        DoLineRemove(v.dwParam1);
        break;
    case LINE_REQUEST:
        DoLineRequest(fromSdk<TLineRequestMode>(v.dwParam1), v.dwParam2, v.dwParam3);
        break;
    default:
        break;
    }
}

void TTAPILineService::DoLineCreate(quint32 newDeviceId)
{
    if (OnLineCreate)
        OnLineCreate(this, newDeviceId);
}

void TTAPILineService::DoLineRequest(TLineRequestMode mode, quint32 wndHandle, quint32 requestId)
{
    if (OnLineRequest)
        OnLineRequest(this, mode, wndHandle, requestId);
}

void TTAPILineService::DoLineRemove(quint32 deviceId)
{
    if (OnLineRemove)
        OnLineRemove(this, deviceId);
}

qint32 TTAPILineService::providerNegotiateAPI(quint32 deviceId, quint32& version, LINEEXTENSIONID& extensionId)
{
    return TAPIProvider().lineNegotiateAPIVersion(m_handle, deviceId, m_apiLoVerApp, m_apiHiVerApp, version,
                                                  extensionId);
}

qint32 TTAPILineService::providerNegotiateExt(quint32 deviceId, quint32 apiVersion, quint32& extVersion)
{
    return TAPIProvider().lineNegotiateExtVersion(m_handle, deviceId, apiVersion, m_extLoVersion, m_extHiVersion,
                                                  extVersion);
}

// Lets the shared negotiation code raise the line flavour of the error.
void TTAPILineService::raise(quint32 code) const
{
    RaiseLineError(code);
}

// --- Phone service -----------------------------------------------------------------------------------

TTAPIPhoneService::TTAPIPhoneService(QObject* owner) : TTAPICustomService(owner) {}

TTAPIPhoneService::~TTAPIPhoneService()
{
    // An exception must not leave a destructor, so a failed shutdown is dropped here.
    try {
        SetActive(false);
    } catch (const TelephonyError&) {
    }
}

TAPICallback TTAPIPhoneService::GetCallbackProc() const
{
    return m_initOptions == ieoUseHiddenWindow ? &PhoneCallback : nullptr;
}

void TTAPIPhoneService::Initialize()
{
    CheckPhone(TAPIProvider().phoneInitialize(m_handle, GetCallbackProc(), AppName(), m_numDevices));
}

void TTAPIPhoneService::InitializeEx()
{
    // Refused before the provider is called, so no registration is left to undo.
    if (m_initOptions == ieoUseCompletionPort)
        RaisePhoneError(PHONEERR_OPERATIONUNAVAIL);
    PHONEINITIALIZEEXPARAMS params;
    params.dwOptions = toSdk(m_initOptions);
    CheckPhone(TAPIProvider().phoneInitializeEx(m_handle, GetCallbackProc(), AppName(), m_numDevices, m_apiHiVerApp,
                                                params));
    if (m_initOptions == ieoUseEvent) {
        m_event = params.hEvent;
        startWorker(std::make_unique<TTAPIPhoneThread>(m_handle, m_event));
    }
}

void TTAPIPhoneService::Shutdown()
{
    // Copied by value into the lambda, which shutdownWith runs between its two steps of stopping
    // the worker.
    const quint32 app = m_handle;
    shutdownWith([app] { return TAPIProvider().phoneShutdown(app); }, &RaisePhoneError);
}

void TTAPIPhoneService::HandleTAPIMessage(const TTAPIMessage& message)
{
    TTAPICustomService::HandleTAPIMessage(message);
    const TTAPICallbackValues& v = message.values();
    if (v.dwMessage == PHONE_CREATE)
        DoPhoneCreate(v.dwParam1);
    else if (v.dwMessage == PHONE_REMOVE)
        DoPhoneRemove(v.dwParam1);
}

void TTAPIPhoneService::DoPhoneRemove(quint32 deviceId)
{
    if (OnPhoneRemove)
        OnPhoneRemove(this, deviceId);
}

void TTAPIPhoneService::DoPhoneCreate(quint32 newDeviceId)
{
    if (OnPhoneCreate)
        OnPhoneCreate(this, newDeviceId);
}

// The application's low and high versions bound what the device may agree to; the result comes
// back in version.
qint32 TTAPIPhoneService::providerNegotiateAPI(quint32 deviceId, quint32& version, LINEEXTENSIONID& extensionId)
{
    return TAPIProvider().phoneNegotiateAPIVersion(m_handle, deviceId, m_apiLoVerApp, m_apiHiVerApp, version,
                                                   extensionId);
}

qint32 TTAPIPhoneService::providerNegotiateExt(quint32 deviceId, quint32 apiVersion, quint32& extVersion)
{
    return TAPIProvider().phoneNegotiateExtVersion(m_handle, deviceId, apiVersion, m_extLoVersion, m_extHiVersion,
                                                   extVersion);
}

void TTAPIPhoneService::raise(quint32 code) const
{
    RaisePhoneError(code);
}

} // namespace kovaro::telephony
