/*
 * Implements the event that message readers sleep on, a telephone system without devices, and the
 * choice and installation of the provider in use. NullTelephonyProvider keeps lists of
 * registrations and refuses the rest with error codes. CreateConfiguredProvider only builds a
 * provider from the settings; it takes effect once it is passed to SetTAPIProvider, after which
 * TAPIProvider() returns it. Until then the null provider answers.
 */
#include "telephony/tapi_provider.h"

#include "foundation/ini_file.h"
#include "foundation/smtp_passwords.h"
#include "telephony/baresip_provider.h"
#include "telephony/simulated_provider.h"
#include "telephony/tapi_types.h"


namespace kovaro::telephony {

// Counts the signal even when nobody is waiting, so one given before the reader sleeps is not
// lost: two signals let two later waits return at once.
void TAPIEvent::signal()
{
    {
        std::lock_guard lock(m_mutex);
        ++m_count;
    }
    // Sent after the lock is released, so a woken waiter does not run straight into a held mutex.
    m_cv.notify_all();
}

// Takes one signal for each true it returns. The condition is checked before sleeping and after
// each wake-up, so a spurious wake-up changes nothing.
bool TAPIEvent::wait(const std::atomic<bool>& abort)
{
    std::unique_lock lock(m_mutex);
    m_cv.wait(lock, [&] { return m_count > 0 || m_closed || abort.load(); });
    // Closing and aborting win over signals still counted: with three pending and `abort` set, the
    // result is false and the count stays 3.
    if (m_closed || abort.load())
        return false;
    --m_count;
    return true;
}

// `abort` must be set before this call; otherwise the woken waiters find nothing changed and go
// back to sleep.
void TAPIEvent::wakeAll()
{
    std::lock_guard lock(m_mutex); // so that a waiter between its check and its sleep cannot miss it
    m_cv.notify_all();
}

// Permanent, since nothing sets m_closed back: current and later waits return false.
void TAPIEvent::close()
{
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    m_cv.notify_all();
}

// --- Null provider ---------------------------------------------------------------------------------

namespace {

// Shared by line and phone registrations; the caller passes its own list and the error to answer
// with. On a bad option nothing is written, so `app` and `numDevs` keep their former values.
qint32 initialize(QList<quint32>& apps, quint32& next, quint32& app, quint32& numDevs, quint32 invalidParam,
                  const LINEINITIALIZEEXPARAMS* params)
{
    // The functions without a parameter record pass nullptr, which skips the check. Otherwise 1 to
    // 3 pass, and 0, the record's default, is refused.
    if (params && (params->dwOptions < 1 || params->dwOptions > 3))
        return qint32(invalidParam);
    // Lines and phones draw from the same counter: registering a line, a phone and a line gives 1,
    // 2 and 3, so a handle of one kind is not found in the other kind's list.
    app = next++;
    apps.append(app);
    numDevs = 0;
    return 0;
}

} // namespace

qint32 NullTelephonyProvider::lineInitializeEx(HLINEAPP& app, TAPICallback, const QString&, quint32& numDevs,
                                               quint32& apiVersion, LINEINITIALIZEEXPARAMS& params)
{
    const qint32 r = initialize(m_lineApps, m_nextApp, app, numDevs, LINEERR_INVALPARAM, &params);
    if (r == 0) {
        // High word 2 and low word 2, version 2.2, is reported whatever the caller passed in.
        apiVersion = 0x00020002;
        // The provider keeps no reference to the event and so does not signal it; a reader sleeps
        // until a holder of the event closes it or aborts the wait.
        if (params.dwOptions == 2)
            params.hEvent = std::make_shared<TAPIEvent>();
    }
    return r;
}
qint32 NullTelephonyProvider::lineInitialize(HLINEAPP& app, TAPICallback, const QString&, quint32& numDevs)
{
    return initialize(m_lineApps, m_nextApp, app, numDevs, LINEERR_INVALPARAM, nullptr);
}
// removeOne tells whether the handle was registered, so a second shutdown with the same handle
// gets the error.
qint32 NullTelephonyProvider::lineShutdown(HLINEAPP app)
{
    return m_lineApps.removeOne(app) ? 0 : qint32(LINEERR_INVALAPPHANDLE);
}
// With no devices, every device id is unknown. The application handle is not looked at, so an
// unregistered one gets the same answer, and the output parameters stay untouched.
qint32 NullTelephonyProvider::lineNegotiateAPIVersion(HLINEAPP, quint32, quint32, quint32, quint32&, LINEEXTENSIONID&)
{
    return qint32(LINEERR_BADDEVICEID);
}
qint32 NullTelephonyProvider::lineNegotiateExtVersion(HLINEAPP, quint32, quint32, quint32, quint32, quint32&)
{
    return qint32(LINEERR_BADDEVICEID);
}
qint32 NullTelephonyProvider::lineGetDevCaps(HLINEAPP, quint32, quint32, quint32, LINEDEVCAPS&)
{
    return qint32(LINEERR_BADDEVICEID);
}
qint32 NullTelephonyProvider::lineGetIcon(quint32, const QString&, QIcon&) { return qint32(LINEERR_BADDEVICEID); }
qint32 NullTelephonyProvider::lineGetDevConfig(quint32, VARSTRING&, const QString&) { return qint32(LINEERR_BADDEVICEID); }
qint32 NullTelephonyProvider::lineConfigDialog(quint32, quintptr, const QString&) { return qint32(LINEERR_BADDEVICEID); }
// Answers at once whatever the timeout, as no message is queued here.
qint32 NullTelephonyProvider::lineGetMessage(HLINEAPP, LINEMESSAGE&, quint32) { return qint32(LINEERR_OPERATIONFAILED); }
qint32 NullTelephonyProvider::lineOpen(HLINEAPP, quint32, HLINE&, quint32, quint32, quint32, quint32, quint32,
                                       const QByteArray*)
{
    return qint32(LINEERR_BADDEVICEID);
}
// lineOpen hands out no handle, so every line handle is invalid, 0 included.
qint32 NullTelephonyProvider::lineClose(HLINE) { return qint32(LINEERR_INVALLINEHANDLE); }
qint32 NullTelephonyProvider::lineGetLineDevStatus(HLINE, LINEDEVSTATUS&) { return qint32(LINEERR_INVALLINEHANDLE); }
qint32 NullTelephonyProvider::lineGetAddressCaps(HLINEAPP, quint32, quint32, quint32, quint32, LINEADDRESSCAPS&)
{
    return qint32(LINEERR_BADDEVICEID);
}
qint32 NullTelephonyProvider::lineTranslateAddress(HLINEAPP, quint32, quint32, const QString&, quint32, quint32,
                                                   LINETRANSLATEOUTPUT&)
{
    return qint32(LINEERR_BADDEVICEID);
}
qint32 NullTelephonyProvider::lineGetNumRings(HLINE, quint32, quint32&) { return qint32(LINEERR_INVALLINEHANDLE); }
qint32 NullTelephonyProvider::lineSetNumRings(HLINE, quint32, quint32) { return qint32(LINEERR_INVALLINEHANDLE); }
qint32 NullTelephonyProvider::lineSetStatusMessages(HLINE, quint32, quint32) { return qint32(LINEERR_INVALLINEHANDLE); }
qint32 NullTelephonyProvider::lineGetStatusMessages(HLINE, quint32&, quint32&) { return qint32(LINEERR_INVALLINEHANDLE); }
qint32 NullTelephonyProvider::lineGetNewCalls(HLINE, quint32, quint32, QList<HCALL>&)
{
    return qint32(LINEERR_INVALLINEHANDLE);
}
qint32 NullTelephonyProvider::lineMakeCall(HLINE, HCALL&, const QString&, quint32, const QByteArray*)
{
    return qint32(LINEERR_INVALLINEHANDLE);
}
// No call can exist either. The asynchronous operations fail directly instead of returning a
// request id, so no LINE_REPLY is to be expected.
qint32 NullTelephonyProvider::lineAccept(HCALL, const QByteArray&) { return qint32(LINEERR_INVALCALLHANDLE); }
qint32 NullTelephonyProvider::lineAnswer(HCALL, const QByteArray&) { return qint32(LINEERR_INVALCALLHANDLE); }
qint32 NullTelephonyProvider::lineDrop(HCALL, const QByteArray&) { return qint32(LINEERR_INVALCALLHANDLE); }
qint32 NullTelephonyProvider::lineHold(HCALL) { return qint32(LINEERR_INVALCALLHANDLE); }
qint32 NullTelephonyProvider::lineUnhold(HCALL) { return qint32(LINEERR_INVALCALLHANDLE); }
qint32 NullTelephonyProvider::lineCompleteCall(HCALL, quint32&, quint32, quint32) { return qint32(LINEERR_INVALCALLHANDLE); }
qint32 NullTelephonyProvider::lineGetCallInfo(HCALL, LINECALLINFO&) { return qint32(LINEERR_INVALCALLHANDLE); }
qint32 NullTelephonyProvider::lineGetCallStatus(HCALL, LINECALLSTATUS&) { return qint32(LINEERR_INVALCALLHANDLE); }
qint32 NullTelephonyProvider::lineSetCallPrivilege(HCALL, quint32) { return qint32(LINEERR_INVALCALLHANDLE); }
qint32 NullTelephonyProvider::lineSetMediaMode(HCALL, quint32) { return qint32(LINEERR_INVALCALLHANDLE); }
qint32 NullTelephonyProvider::lineDeallocateCall(HCALL) { return qint32(LINEERR_INVALCALLHANDLE); }
qint32 NullTelephonyProvider::lineGenerateDigits(HCALL, quint32, const QString&, quint32)
{
    return qint32(LINEERR_INVALCALLHANDLE);
}
qint32 NullTelephonyProvider::lineMonitorDigits(HCALL, quint32) { return qint32(LINEERR_INVALCALLHANDLE); }
// Takes the same course as lineInitializeEx, with the phone list and the phone error code.
qint32 NullTelephonyProvider::phoneInitializeEx(HPHONEAPP& app, TAPICallback, const QString&, quint32& numDevs,
                                                quint32& apiVersion, PHONEINITIALIZEEXPARAMS& params)
{
    const qint32 r = initialize(m_phoneApps, m_nextApp, app, numDevs, PHONEERR_INVALPARAM, &params);
    if (r == 0) {
        apiVersion = 0x00020002;
        if (params.dwOptions == 2)
            params.hEvent = std::make_shared<TAPIEvent>();
    }
    return r;
}
qint32 NullTelephonyProvider::phoneInitialize(HPHONEAPP& app, TAPICallback, const QString&, quint32& numDevs)
{
    return initialize(m_phoneApps, m_nextApp, app, numDevs, PHONEERR_INVALPARAM, nullptr);
}
// Searches only the phone registrations, so a handle from a line registration is refused here.
qint32 NullTelephonyProvider::phoneShutdown(HPHONEAPP app)
{
    return m_phoneApps.removeOne(app) ? 0 : qint32(PHONEERR_INVALAPPHANDLE);
}
qint32 NullTelephonyProvider::phoneNegotiateAPIVersion(HPHONEAPP, quint32, quint32, quint32, quint32&, LINEEXTENSIONID&)
{
    return qint32(PHONEERR_BADDEVICEID);
}
qint32 NullTelephonyProvider::phoneNegotiateExtVersion(HPHONEAPP, quint32, quint32, quint32, quint32, quint32&)
{
    return qint32(PHONEERR_BADDEVICEID);
}
qint32 NullTelephonyProvider::phoneGetDevCaps(HPHONEAPP, quint32, quint32, quint32, PHONECAPS&)
{
    return qint32(PHONEERR_BADDEVICEID);
}
qint32 NullTelephonyProvider::phoneGetIcon(quint32, const QString&, QIcon&) { return qint32(PHONEERR_BADDEVICEID); }
qint32 NullTelephonyProvider::phoneGetMessage(HPHONEAPP, PHONEMESSAGE&, quint32) { return qint32(PHONEERR_OPERATIONFAILED); }
qint32 NullTelephonyProvider::phoneOpen(HPHONEAPP, quint32, HPHONE&, quint32, quint32, quint32, quint32)
{
    return qint32(PHONEERR_BADDEVICEID);
}
// phoneOpen does not succeed, so a TTAPIPhone gets no handle from this provider and its GetGain
// and GetVolume stay at 0.
qint32 NullTelephonyProvider::phoneClose(HPHONE) { return qint32(PHONEERR_INVALPHONEHANDLE); }
qint32 NullTelephonyProvider::phoneGetStatus(HPHONE, PHONESTATUS&) { return qint32(PHONEERR_INVALPHONEHANDLE); }
qint32 NullTelephonyProvider::phoneGetGain(HPHONE, quint32, quint32&) { return qint32(PHONEERR_INVALPHONEHANDLE); }
qint32 NullTelephonyProvider::phoneGetVolume(HPHONE, quint32, quint32&) { return qint32(PHONEERR_INVALPHONEHANDLE); }
qint32 NullTelephonyProvider::phoneSetGain(HPHONE, quint32, quint32) { return qint32(PHONEERR_INVALPHONEHANDLE); }
qint32 NullTelephonyProvider::phoneSetVolume(HPHONE, quint32, quint32) { return qint32(PHONEERR_INVALPHONEHANDLE); }
qint32 NullTelephonyProvider::phoneSetHookSwitch(HPHONE, quint32, quint32) { return qint32(PHONEERR_INVALPHONEHANDLE); }
qint32 NullTelephonyProvider::phoneGetID(HPHONE, VARSTRING&, const QString&) { return qint32(PHONEERR_INVALPHONEHANDLE); }
qint32 NullTelephonyProvider::phoneSetStatusMessages(HPHONE, quint32, quint32, quint32)
{
    return qint32(PHONEERR_INVALPHONEHANDLE);
}
qint32 NullTelephonyProvider::phoneGetStatusMessages(HPHONE, quint32&, quint32&, quint32&)
{
    return qint32(PHONEERR_INVALPHONEHANDLE);
}
qint32 NullTelephonyProvider::phoneGetDisplay(HPHONE, VARSTRING&) { return qint32(PHONEERR_INVALPHONEHANDLE); }

// --- The provider in use -----------------------------------------------------------------------------

namespace {

// Built on first use, so a provider exists even for a caller that runs while other static objects
// are still being set up. Returning a reference lets SetTAPIProvider replace the stored pointer.
std::shared_ptr<TelephonyProvider>& installed()
{
    static std::shared_ptr<TelephonyProvider> provider = std::make_shared<NullTelephonyProvider>();
    return provider;
}

} // namespace

// The stored pointer is not null, because SetTAPIProvider swaps nullptr for a null provider. An
// installation may destroy the provider behind an earlier reference, so callers fetch it afresh
// instead of storing it.
TelephonyProvider& TAPIProvider()
{
    return *installed();
}

void SetTAPIProvider(std::shared_ptr<TelephonyProvider> provider)
{
    // The previous provider is destroyed here unless someone else still shares it.
    installed() = provider ? std::move(provider) : std::make_shared<NullTelephonyProvider>();
}

std::shared_ptr<TelephonyProvider> CreateConfiguredProvider(const IniFile& kovaIni)
{
    const QString kind = tapiAnbieter(kovaIni);
    if (kind == TapiProviderSip) {
        SipKonto konto = SipKonto::laden(kovaIni);
        // The secret store is searched under a key made from the account's address. A missing
        // entry gives an empty password, and the provider is built all the same.
        konto.passwort = DesktopSecrets::read(sipPasswortKey(konto.adresse)).value_or(QString());
        return std::make_shared<BaresipTelephonyProvider>(std::move(konto));
    }
    // Both conditions are needed: the setting without the switch falls through to the null
    // provider, as does a setting with an unknown value.
    if (kind == TapiProviderSimulation && TelephonyDeveloperSwitch())
        return std::make_shared<SimulatedTelephonyProvider>(SimulatedTelephonyProvider::demoConfiguration());
    return std::make_shared<NullTelephonyProvider>();
}

} // namespace kovaro::telephony
