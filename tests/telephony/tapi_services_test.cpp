/*
 * Tests the line and phone services, the devices attached to them and the choice of provider,
 * mostly against simulated configurations. A service registers with the provider when set active;
 * a device then negotiates a version and reads its capabilities through that service, and keeps
 * the result until its id changes or a change is reported. Many tests count the provider's
 * requests to see what was cached and what was asked again. The delivery test runs once for each
 * of two notification modes, since messages must arrive on the GUI thread either way.
 */
#include "tapi_test_support.h"

#include "telephony/tapi_devices.h"
#include "telephony/tapi_errors.h"
#include "telephony/tapi_services.h"
#include "telephony/tapi_thread.h"

#include "foundation/ini_file.h"
#include "telephony/baresip_provider.h"

#include <QLoggingCategory>
#include <QPixmap>
#include <QTemporaryDir>

using namespace kovaro;
using namespace kovaro::telephony;
using namespace kovaro::telephony::test;

namespace {

SimulatedLine line(const QString& name)
{
    SimulatedLine l;
    l.name = name;
    return l;
}

SimulatedConfiguration threeLines()
{
    SimulatedConfiguration c;
    c.lines = {line(QStringLiteral("Leitung A")), line(QStringLiteral("Leitung B")), line(QStringLiteral("Leitung C"))};
    c.lines[1].apiLoVersion = 0x00020000; // only the newer versions
    SimulatedPhone p;
    p.name = QString(); // a phone whose name is there but empty
    c.phones = {p};
    return c;
}

// Calls one of the version setters through a member pointer and returns the text of the range
// error; an empty result means that the value was accepted. Other exceptions pass through.
QString rangeError(TTAPIService& s, void (TTAPIService::*setter)(const QString&), const QString& text)
{
    try {
        (s.*setter)(text);
    } catch (const ERangeError& e) {
        return e.message();
    }
    return QString();
}

using ServiceTest = SimulatedProviderTest;

TEST_F(ServiceTest, VersionPropertiesCheckTheirRanges)
{
    TTAPILineService s(form.get());
    EXPECT_EQ(s.APIHiVerApp(), u"$00020002");
    // The starting values need not pass the setters: the low version begins at $00000000, yet its
    // setter refuses a value below $10003.
    EXPECT_EQ(s.APILoVerApp(), u"$00000000");
    EXPECT_EQ(s.ExtHiVersion(), u"$7FFFFFFF");

    EXPECT_EQ(rangeError(s, &TTAPIService::SetAPILoVerApp, QStringLiteral("$00010002")),
              u"$10002 liegt nicht im gültigen Bereich zwischen $10003..$20002");
    EXPECT_EQ(s.APILoVerApp(), u"$00000000"); // unchanged

    // The host's settings, in the host's order.
    s.SetExtLoVersion(QStringLiteral("$00000000"));
    s.SetExtHiVersion(QStringLiteral("$7FFFFFFF"));
    s.SetAPIHiVerApp(QStringLiteral("$00020001"));
    s.SetAPILoVerApp(QStringLiteral("$00010003"));
    EXPECT_EQ(s.APIHiVerApp(), u"$00020001");
    EXPECT_EQ(s.APILoVerApp(), u"$00010003");

    EXPECT_EQ(rangeError(s, &TTAPIService::SetAPIHiVerApp, QStringLiteral("$00020003")),
              u"$20003 liegt nicht im gültigen Bereich zwischen $10003..$20002");
    // Text that is no number is read as 0 and then fails the range check like any other value.
    EXPECT_EQ(rangeError(s, &TTAPIService::SetAPIHiVerApp, QStringLiteral("kein Wert")),
              u"$0 liegt nicht im gültigen Bereich zwischen $10003..$20002");
    // The high version is the upper limit for the low one: with $100 set, $101 is refused, while
    // decimal 256, which is $100, just fits.
    s.SetExtHiVersion(QStringLiteral("$00000100"));
    EXPECT_EQ(rangeError(s, &TTAPIService::SetExtLoVersion, QStringLiteral("$00000101")),
              u"$101 liegt nicht im gültigen Bereich zwischen $0..$100");
    s.SetExtLoVersion(QStringLiteral("256")); // decimal without "$"
    EXPECT_EQ(s.ExtLoVersion(), u"$00000100");

    // A low version at or above the high one first puts the high one back to its maximum.
    s.SetAPIHiVerApp(QStringLiteral("$00010003"));
    s.SetAPILoVerApp(QStringLiteral("$00020000"));
    EXPECT_EQ(s.APIHiVerApp(), u"$00020002");
    EXPECT_EQ(s.APILoVerApp(), u"$00020000");
}

TEST_F(ServiceTest, ActivationRegistersAndShutsDown)
{
    form->setProperty("windowTitle", QStringLiteral("Telefonie"));
    TTAPILineService s(form.get());
    EXPECT_EQ(s.AppName(), u"Telefonie"); // the owning form's caption
    s.SetActive(true);
    EXPECT_TRUE(s.Active());
    EXPECT_NE(s.Handle(), 0u);
    EXPECT_EQ(s.NumDevices(), 1u);
    EXPECT_EQ(s.WorkerThread(), nullptr); // the hidden-window mode has no thread
    // The list begins with the registration, so request 0 must be lineInitializeEx; the name is
    // its first argument and the notification mode its third.
    const QList<SimulatedRequest> requests = sim->Requests();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests[0].function, u"lineInitializeEx");
    EXPECT_EQ(requests[0].arguments[0].toString(), u"Telefonie");
    EXPECT_EQ(requests[0].arguments[2].toUInt(), 1u); // hidden window

    s.SetActive(true); // unchanged: nothing
    EXPECT_EQ(sim->RequestCount(QStringLiteral("lineInitializeEx")), 1);
    s.SetActive(false);
    EXPECT_FALSE(s.Active());
    EXPECT_EQ(s.Handle(), 0u);
    EXPECT_EQ(sim->RequestCount(QStringLiteral("lineShutdown")), 1);

    // A failed registration leaves the service inactive, and the exception text is the name of the
    // error code.
    sim->InjectError(QStringLiteral("lineInitializeEx"), 0x80000048);
    try {
        s.SetActive(true);
        FAIL();
    } catch (const ELineError& e) {
        EXPECT_EQ(e.message(), u"LINEERR_OPERATIONFAILED");
    }
    EXPECT_FALSE(s.Active());
}

TEST_F(ServiceTest, CompletionPortIsRefused)
{
    TTAPILineService s(form.get());
    s.SetInitOptions(ieoUseCompletionPort);
    EXPECT_THROW(s.SetActive(true), ELineError);
    EXPECT_FALSE(s.Active());
    // Refused before a registration reaches the provider, so the request count stays 0.
    EXPECT_EQ(sim->RequestCount(QStringLiteral("lineInitializeEx")), 0);
    TTAPIPhoneService p(form.get());
    p.SetInitOptions(ieoUseCompletionPort);
    EXPECT_THROW(p.SetActive(true), EPhoneError);
}

TEST_F(ServiceTest, DeviceIdIsCheckedOnlyOnAnActiveService)
{
    install(threeLines());
    TTAPILineService s(form.get());
    TTAPILineDevice d(form.get());
    d.SetService(&s);
    // Without a registration there is no device count to check against, so even an id far beyond
    // the three lines is taken.
    d.SetID(17); // inactive: any id
    EXPECT_EQ(d.ID(), 17u);
    d.SetID(0);
    s.SetActive(true);
    // Three lines have the ids 0 to 2, so 3 is the first one refused, and the device keeps its
    // former id.
    try {
        d.SetID(3); // equal to the device count
        FAIL();
    } catch (const TelephonyError& e) {
        EXPECT_EQ(e.message(), u"TAPIERR_BADDEVICEID");
    }
    EXPECT_EQ(d.ID(), 0u);
    d.SetID(2);
    EXPECT_EQ(d.ID(), 2u);

    TTAPIPhoneService ps(form.get());
    TTAPIPhoneDevice pd(form.get());
    pd.SetService(&ps);
    ps.SetActive(true);
    EXPECT_THROW(pd.SetID(1), ETAPIError);
    EXPECT_EQ(pd.GetCaps()->Name, u"Phone #"); // an empty name area
}

TEST_F(ServiceTest, CapabilitiesAreRenewedAfterAnIdChange)
{
    install(threeLines());
    TTAPILineService s(form.get());
    s.SetActive(true);
    TTAPILineDevice d(form.get());
    TTAPILineDeviceConfig config(form.get());
    d.SetDevConfig(&config);
    d.SetService(&s); // an active service: negotiated at once
    EXPECT_EQ(sim->RequestCount(QStringLiteral("lineNegotiateAPIVersion")), 1);

    EXPECT_EQ(d.GetCaps()->Name, u"Leitung A");
    EXPECT_TRUE(d.GetCaps()->LineFeatures.contains(lfMakeCall));
    EXPECT_EQ(d.GetCaps()->MediaModes, TLineMediaModes{mmInteractiveVoice});
    EXPECT_EQ(sim->RequestCount(QStringLiteral("lineGetDevCaps")), 1); // cached

    // Choosing an id ends the mapper mode and passes the id on to the attached configuration.
    d.SetLineMapper(true);
    d.SetID(1);
    EXPECT_FALSE(d.LineMapper());
    EXPECT_EQ(config.DeviceID(), 1u);
    // Cleared after the id change: the two requests found below come from GetCaps itself, which
    // negotiates first and passes the negotiated version on.
    sim->ClearRequests();
    const TLineDeviceCaps* caps = d.GetCaps();
    EXPECT_EQ(caps->Name, u"Leitung B");
    EXPECT_EQ(caps->DeviceID, 1u);
    const QList<SimulatedRequest> r = sim->Requests();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].function, u"lineNegotiateAPIVersion"); // renegotiated for the new id
    EXPECT_EQ(r[0].arguments[1].toUInt(), 1u);
    EXPECT_EQ(r[1].function, u"lineGetDevCaps");
    EXPECT_EQ(r[1].arguments[2].toUInt(), 0x00020002u);
    EXPECT_EQ(d.GetAPIVersion(), 0x00020002u);

    // A capabilities change rebuilds them before its event.
    int changes = 0;
    // The count began anew with ClearRequests: 1 for Leitung B, 2 for the rebuild, which must be
    // done by the time the handler runs.
    d.OnStateCapsChange = [&](TTAPIComponent*) {
        ++changes;
        EXPECT_EQ(sim->RequestCount(QStringLiteral("lineGetDevCaps")), 2);
    };
    d.DoLineDevState(toSdk(ldsCapsChange), 0, 0);
    EXPECT_EQ(changes, 1);
}

TEST_F(ServiceTest, NoExtensionNegotiationWithoutExtensionId)
{
    SimulatedConfiguration c = threeLines();
    // Only this line is given an extension id. For the line at index 0 the version is 0 without a
    // request; for this one a single negotiation gives 0x10000.
    c.lines[2].extensionId = {1, 2, 3, 4};
    c.lines[2].extVersion = 0x00010000;
    install(c);
    TTAPILineService s(form.get());
    s.SetActive(true);
    TTAPILineDevice d(form.get());
    d.SetService(&s);
    EXPECT_EQ(d.GetExtVersion(), 0u);
    EXPECT_EQ(d.GetExtVersion(), 0u);
    EXPECT_EQ(sim->RequestCount(QStringLiteral("lineNegotiateExtVersion")), 0);

    d.SetID(2);
    EXPECT_EQ(d.GetExtVersion(), 0x00010000u);
    EXPECT_EQ(sim->RequestCount(QStringLiteral("lineNegotiateExtVersion")), 1);

    // A failing negotiation is only reported by the event and gives 0, kept.
    std::vector<std::pair<quint32, quint32>> errors;
    s.OnNegotiateExtVerError = [&](TTAPIComponent*, quint32 id, quint32 code) { errors.emplace_back(id, code); };
    // The upper limit of 0x100 lies below the line's 0x10000, so the negotiation fails. Going by
    // way of id 0 makes the next SetID(2) a real change.
    s.SetExtHiVersion(QStringLiteral("$00000100"));
    d.SetID(0);
    d.SetID(2);
    EXPECT_EQ(d.GetExtVersion(), 0u);
    EXPECT_EQ(d.GetExtVersion(), 0u);
    // Two reads but one error: the 0 is kept and the negotiation is not repeated.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], std::make_pair(2u, quint32(LINEERR_INCOMPATIBLEEXTVERSION)));
}

TEST_F(ServiceTest, LineDevStateFiresExactlyOneEvent)
{
    TTAPILineDevice d(form.get());
    QStringList fired;
    d.OnStateRinging = [&](TTAPIComponent*, quint32 mode, quint32 counter) {
        fired << QStringLiteral("ringing %1 %2").arg(mode).arg(counter);
    };
    d.OnStateOutOfService = [&](TTAPIComponent*) { fired << QStringLiteral("out of service"); };
    d.OnStateReMoved = [&](TTAPIComponent*) { fired << QStringLiteral("removed"); };
    d.DoLineDevState(toSdk(ldsRinging), 1, 6);
    d.DoLineDevState(toSdk(ldsOutOfService), 0, 0);
    d.DoLineDevState(toSdk(ldsRemoved), 0, 0);
    d.DoLineDevState(toSdk(ldsRinging) | toSdk(ldsRemoved), 0, 0); // not exactly one state
    d.DoLineDevState(0, 0, 0);
    EXPECT_EQ(fired, (QStringList{"ringing 1 6", "out of service", "removed"}));
}

TEST_F(ServiceTest, DeviceConfigurationIsReadOnceAndRenewedOnChange)
{
    SimulatedConfiguration c = threeLines();
    c.lines[0].devConfig = QByteArray("\x01\x02\x03", 3);
    c.lines[1].devConfig = QByteArray(1001, 'x'); // does not fit behind the header
    install(c);
    TTAPILineDeviceConfig config(form.get());
    // The first access reads the data and Data uses the same copy, so one request serves both.
    EXPECT_EQ(config.Config().Size(), 3);
    EXPECT_EQ(config.Config().Data(), QByteArray("\x01\x02\x03", 3));
    EXPECT_EQ(sim->RequestCount(QStringLiteral("lineGetDevConfig")), 1);
    // A new id drops what was read. A configuration that is too long comes back as size 0 and not
    // as an exception, whereas the device class set below does raise.
    config.SetDeviceID(1);
    EXPECT_EQ(config.Config().Size(), 0);
    EXPECT_EQ(sim->RequestCount(QStringLiteral("lineGetDevConfig")), 2);
    config.SetDeviceClass(QStringLiteral("comm/datamodem"));
    EXPECT_THROW((void)config.Config().Size(), ELineError);
}

TEST_F(ServiceTest, IconsAndThePhoneExtensionVersion)
{
    SimulatedConfiguration c = threeLines();
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    c.lines[0].icon = QIcon(pixmap);
    c.phones[0].extensionId = {9, 9, 9, 9};
    c.phones[0].extVersion = 0x00000200;
    install(c);
    TTAPILineDevice d(form.get());
    QIcon icon;
    d.GetIcon(QString(), icon); // no class
    EXPECT_FALSE(icon.isNull());
    // The icon passed in was valid a moment ago; after the failed call it is null, so a caller
    // cannot go on showing the old one.
    EXPECT_THROW(d.GetIcon(QStringLiteral("wave/in"), icon), ELineError);
    EXPECT_TRUE(icon.isNull()); // the old icon is released first

    TTAPIPhoneService ps(form.get());
    ps.SetActive(true);
    TTAPIPhoneDevice pd(form.get());
    pd.SetService(&ps);
    pd.NegotiateExtVersion();
    EXPECT_EQ(pd.GetExtVersion(), 0x00000200u);
    // The phone offers 0x200, above the new limit of 0x100, so no version can be agreed.
    ps.SetExtHiVersion(QStringLiteral("$00000100"));
    try {
        pd.NegotiateExtVersion(); // unlike the line device's negotiation, the phone's raises
        FAIL();
    } catch (const EPhoneError& e) {
        EXPECT_EQ(e.message(), u"PHONEERR_INCOMPATIBLEEXTVERSION");
    }
}

TEST_F(ServiceTest, DiagnosticLinesWhenSwitchedOn)
{
    QLoggingCategory::setFilterRules(QStringLiteral("kovaro.telephony.debug=true"));
    // Static because a Qt message handler is a plain function pointer and the lambda cannot
    // capture; cleared because its contents would outlive a repeated run.
    static QStringList lines;
    lines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext& context, const QString& text) {
            if (QLatin1String(context.category) == QLatin1String("kovaro.telephony"))
                lines << text;
        });
    LineCallback(4, LINE_CALLSTATE, 2, 0x100, 1, 0);
    PhoneCallback(3, 99, 0, 0, 0, 0);
    // Handler and filter are put back before the assertions, as a failing ASSERT leaves the test
    // at once. Another test expects the debug output to be off.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QStringLiteral("kovaro.telephony.debug=false"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(u"LINE_CALLSTATE(256)")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(u"hCALL"));
    EXPECT_TRUE(lines[1].contains(u"PHONE_??"));
}

// --- Delivery in both notification modes ------------------------------------------------------------

class DeliveryTest : public SimulatedProviderTest, public ::testing::WithParamInterface<TLineInitializeExOption>
{
};

TEST_P(DeliveryTest, MessagesReachTheHandlersOnTheGuiThread)
{
    TTAPIMgr::Instance().AddForm(form.get());
    auto* lines = new TTAPILineService(form.get());
    auto* phones = new TTAPIPhoneService(form.get());
    auto* device = new TTAPILineDevice(form.get());
    std::vector<Seen> log;
    auto* requester = new RecordingComponent(form.get(), QStringLiteral("requester"), log);
    lines->SetInitOptions(GetParam());
    phones->SetInitOptions(GetParam());
    lines->SetActive(true);
    phones->SetActive(true);
    // Of the two modes only the event mode has a worker thread; handlers must run on the GUI
    // thread in both.
    EXPECT_EQ(lines->WorkerThread() != nullptr, GetParam() == ieoUseEvent);

    QStringList events;
    bool allOnGuiThread = true;
    const auto note = [&](const QString& what) {
        allOnGuiThread = allOnGuiThread && onGuiThread();
        events << what;
    };
    lines->OnLineCreate = [&](TTAPIComponent*, quint32 id) { note(QStringLiteral("line created %1").arg(id)); };
    lines->OnLineRemove = [&](TTAPIComponent*, quint32 id) { note(QStringLiteral("line removed %1").arg(id)); };
    lines->OnLineRequest = [&](TTAPIComponent*, TLineRequestMode mode, quint32, quint32 id) {
        note(QStringLiteral("request %1 %2").arg(elementName(mode)).arg(id));
    };
    phones->OnPhoneCreate = [&](TTAPIComponent*, quint32 id) { note(QStringLiteral("phone created %1").arg(id)); };
    device->OnStateTranslateChange = [&](TTAPIComponent*) { note(QStringLiteral("translate change")); };
    device->OnStateReinit = [&](TTAPIComponent*) { note(QStringLiteral("reinit")); };

    // The default configuration already has one line, so the new one gets id 1.
    const quint32 newLine = sim->CreateLine(line(QStringLiteral("Neue Leitung")));
    sim->SendLineDevState(toSdk(ldsTranslateChange));
    sim->SendLineMessage(0, LINE_REQUEST, 0, 0x40, 0, 77); // a mode the type lacks: media call
    sim->CreatePhone(SimulatedPhone());
    sim->RemoveLine(newLine);
    // The handle 5 marks the message as belonging to an open line; were it passed to the device, a
    // reinit entry would turn up in the list.
    sim->SendLineMessage(5, LINE_LINEDEVSTATE, 3, toSdk(ldsReinit), 0, 0); // an open line's: not the device's
    // An injected error answer to a pending request of the requester.
    TTAPIMgr::Instance().AsyncList().Add(afMakeCall, 41, requester);
    sim->SendLineReply(41, LINEERR_INVALPARAM);

    // Broadcasts leave the kind empty, so a kind in the log marks the reply. Five events are
    // expected with it, four from the line side and one from the phone side.
    const auto replied = [&] {
        return std::any_of(log.begin(), log.end(), [](const Seen& s) { return s.kind.has_value(); });
    };
    ASSERT_TRUE(waitFor([&] { return replied() && events.size() >= 5; }));
    QCoreApplication::processEvents(); // nothing further may come
    // Line messages keep their order; the phone registration's messages come on their own way.
    EXPECT_EQ(events.removeAll(QStringLiteral("phone created 1")), 1);
    EXPECT_EQ(events, (QStringList{"line created 1", "translate change", "request lrqmMediaCall 77", "line removed 1"}));
    EXPECT_TRUE(allOnGuiThread);

    // The requester saw the broadcasts and its reply; nobody else got the reply.
    const auto reply = std::find_if(log.begin(), log.end(), [](const Seen& s) { return s.kind.has_value(); });
    ASSERT_NE(reply, log.end());
    EXPECT_EQ(*reply->kind, afMakeCall);
    EXPECT_EQ(reply->values.dwParam2, quint32(LINEERR_INVALPARAM));
    EXPECT_TRUE(reply->onGuiThread);
    EXPECT_TRUE(std::all_of(log.begin(), log.end(), [](const Seen& s) { return s.onGuiThread; }));
    EXPECT_EQ(TTAPIMgr::Instance().AsyncList().Count(), 0);

    // A handler that ends its own registration, in the middle of a delivery.
    lines->OnLineCreate = [&](TTAPIComponent*, quint32) { lines->SetActive(false); };
    sim->CreateLine(line(QStringLiteral("Noch eine")));
    ASSERT_TRUE(waitFor([&] { return !lines->Active(); }));
    EXPECT_EQ(lines->WorkerThread(), nullptr);
    phones->SetActive(false);
}

INSTANTIATE_TEST_SUITE_P(Modes, DeliveryTest, ::testing::Values(ieoUseHiddenWindow, ieoUseEvent),
                         [](const auto& info) {
                             return info.param == ieoUseEvent ? std::string("EventHandle") : std::string("HiddenWindow");
                         });

TEST(TapiProviderSetting, NullProviderUnlessALineIsChosen)
{
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("KOVA.INI")));
    auto provider = CreateConfiguredProvider(ini);
    EXPECT_NE(dynamic_cast<NullTelephonyProvider*>(provider.get()), nullptr);
    ini.WriteString(QStringLiteral("Voreinstellungen"), TapiProviderKey, QStringLiteral("sip"));
    provider = CreateConfiguredProvider(ini);
    auto* sip = dynamic_cast<BaresipTelephonyProvider*>(provider.get());
    ASSERT_NE(sip, nullptr);
    EXPECT_FALSE(sip->inService()) << "not started yet";

    // The simulated line only for developers.
    ini.WriteString(QStringLiteral("Voreinstellungen"), TapiProviderKey, QStringLiteral("Simulation"));
    // Removed first so that a setting in the developer's own environment cannot change the result.
    qunsetenv("KOVARO_TELEFONIE_DEMO");
    provider = CreateConfiguredProvider(ini);
    EXPECT_NE(dynamic_cast<NullTelephonyProvider*>(provider.get()), nullptr);
    qputenv("KOVARO_TELEFONIE_DEMO", "1");
    provider = CreateConfiguredProvider(ini);
    // Removed right after use, before a failing assertion can leave the test and pass the variable
    // on to later tests.
    qunsetenv("KOVARO_TELEFONIE_DEMO");
    auto* sim = dynamic_cast<SimulatedTelephonyProvider*>(provider.get());
    ASSERT_NE(sim, nullptr);
    EXPECT_EQ(sim->LineCount(), 1);
    EXPECT_EQ(sim->PhoneCount(), 1);
}

TEST(TapiNullProvider, RegistersWithoutDevices)
{
    // The provider is set globally and no fixture takes it back, which is why the test ends by
    // setting null.
    SetTAPIProvider(std::make_shared<NullTelephonyProvider>());
    // Declared before the service and the device, which have it as parent: they are destroyed
    // first and leave its child list, so it does not delete them.
    QObject owner;
    TTAPILineService s(&owner);
    s.SetActive(true);
    EXPECT_EQ(s.NumDevices(), 0u);
    TTAPILineDevice d(&owner);
    EXPECT_THROW(d.SetService(&s), ELineError); // negotiates at once: there is no device 0
    d.SetID(5); // no devices at all: the unsigned count check lets every id pass
    EXPECT_THROW((void)d.GetCaps(), ELineError);
    s.SetActive(false);
    SetTAPIProvider(nullptr);
}

} // namespace
