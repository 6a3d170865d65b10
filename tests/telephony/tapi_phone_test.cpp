/*
 * Drives the phone component, and the digit and tone components, against a simulated provider and
 * checks both sides: the requests that arrive at the provider and the events that come back.
 * PhoneTest builds the chain of service, device and phone on one form and leaves the opening to
 * each test, because the handlers assigned by then decide which states are asked for. Changes are
 * answered later, so tests of such answers wait for the events before they compare the recorded
 * strings.
 */
#include "tapi_line_fixture.h"

#include "telephony/tapi_errors.h"
#include "telephony/tapi_phone.h"

using namespace kovaro;
using namespace kovaro::telephony;
using namespace kovaro::telephony::test;

namespace {

class PhoneTest : public SimulatedProviderTest
{
protected:
    void SetUp() override
    {
        SimulatedConfiguration c = SimulatedTelephonyProvider::demoConfiguration();
        c.phones[0].display = QStringLiteral("Meier 0531");
        c.phones[0].hookSwitchDevs = 0x1 | 0x4; // handset and headset
        SimulatedPhone plain; // no display, no lines
        plain.name = QStringLiteral("Ohne Anzeige");
        plain.displayRows = 2;
        c.phones.append(plain);
        install(c);
        // Registers the form with the manager, which hands messages to the components of
        // registered forms; without it the broadcast state messages would not reach the phone.
        TTAPIMgr::Instance().AddForm(form.get());
        service = new TTAPIPhoneService(form.get());
        service->SetActive(true);
        device = new TTAPIPhoneDevice(form.get());
        device->SetService(service);
        phone = new TTAPIPhone(form.get());
        // The name ends up in the text of the error raised for a missing device, so the message
        // expected there depends on it.
        phone->setObjectName(QStringLiteral("Telefon"));
        phone->SetDevice(device);
    }

    TTAPIPhoneService* service = nullptr;
    TTAPIPhoneDevice* device = nullptr;
    TTAPIPhone* phone = nullptr;
};

TEST_F(PhoneTest, OpeningAsksForTheStatesOfTheAssignedEventsOnly)
{
    // The mask is put together from the handlers present at opening: display gives 0x20, handset
    // gain 0x800, and the device specific handler adds nothing, so 0x820 is expected below.
    phone->OnStateDisplay = [](TTAPIComponent*) {};
    phone->OnStateHandSetGain = [](TTAPIComponent*) {};
    phone->OnStateDevSpecific = [](TTAPIComponent*) {}; // has no state bit of its own
    QStringList steps;
    phone->BeforeOpen = [&](TTAPIComponent*) { steps << QStringLiteral("before"); };
    phone->AfterOpen = [&](TTAPIComponent*) { steps << QStringLiteral("after"); };
    phone->SetActive(true);
    EXPECT_EQ(steps, (QStringList{"before", "after"}));
    EXPECT_NE(phone->Handle(), 0u);
    QList<SimulatedRequest> sets;
    for (const SimulatedRequest& r : sim->Requests()) {
        if (r.function == u"phoneSetStatusMessages")
            sets.append(r);
    }
    // Opening sends two requests: one with the mask 0xFFFFFF, then one with the narrowed mask and
    // the button modes. The size is asserted fatally because the lines below index both entries.
    ASSERT_EQ(sets.size(), 2);
    EXPECT_EQ(sets[0].arguments[1].toUInt(), 0xFFFFFFu);
    EXPECT_EQ(sets[1].arguments[1].toUInt(), 0x20u | 0x800u); // PHONESTATE_DISPLAY | HANDSETGAIN
    EXPECT_EQ(sets[1].arguments[2].toUInt(), 63u);            // the button modes read back
    EXPECT_EQ(sets[1].arguments[3].toUInt(), 15u);
    const QList<SimulatedRequest> opens = [&] {
        QList<SimulatedRequest> o;
        for (const SimulatedRequest& r : sim->Requests())
            if (r.function == u"phoneOpen")
                o.append(r);
        return o;
    }();
    EXPECT_EQ(opens[0].arguments[5].toUInt(), 0x1u); // PHONEPRIVILEGE_OWNER

    // Set active again: no second open, the mask is set up once more.
    phone->OnStateRemoved = [](TTAPIComponent*) {};
    // A handler assigned while the phone is open is taken into the mask by this call. It sends the
    // same pair of requests again, so the count goes from 2 to 4.
    phone->SetActive(true);
    EXPECT_EQ(sim->RequestCount(QStringLiteral("phoneOpen")), 1);
    EXPECT_EQ(sim->RequestCount(QStringLiteral("phoneSetStatusMessages")), 4);

    phone->SetActive(false);
    EXPECT_EQ(phone->Handle(), 0u);
    EXPECT_EQ(sim->RequestCount(QStringLiteral("phoneClose")), 1);
    // After closing, the status read raises instead of returning an old status, unlike the level
    // getters, which give 0 on a closed phone.
    try {
        (void)phone->GetStatus();
        FAIL();
    } catch (const ETAPIError& e) {
        EXPECT_EQ(e.message(), u"TAPIERR_NOTACTIVE");
    }
}

TEST_F(PhoneTest, OpeningWithoutDeviceOrWithAFailureRaises)
{
    phone->SetDevice(nullptr);
    try {
        phone->SetActive(true);
        FAIL();
    } catch (const EPhoneError& e) {
        EXPECT_EQ(e.message(), u"Zuweisung PhoneDevice von Telefon fehlt");
    }
    phone->SetDevice(device);
    sim->InjectError(QStringLiteral("phoneOpen"), PHONEERR_ALLOCATED);
    EXPECT_THROW(phone->SetActive(true), EPhoneError);
    EXPECT_FALSE(phone->Active());
}

TEST_F(PhoneTest, LineIdsAndDisplay)
{
    phone->SetActive(true);
    // The argument is the highest index wanted, not a count: 3 gives the four entries 0 to 3.
    // Entries the phone has no line for are -1, so only index 0 holds a line, the one with id 0.
    EXPECT_EQ(phone->GetLineIDs(3), (QList<int>{0, -1, -1, -1}));
    EXPECT_EQ(phone->Display()->GetText(), u"Meier 0531");

    // A phone without a display (two rows, no columns) never asks for its text.
    auto* other = new TTAPIPhoneDevice(form.get());
    other->SetService(service);
    other->SetID(1);
    auto* plain = new TTAPIPhone(form.get());
    plain->SetDevice(other);
    plain->SetActive(true);
    const int before = sim->RequestCount(QStringLiteral("phoneGetDisplay"));
    EXPECT_FALSE(plain->Display()->HasDisplay());
    EXPECT_EQ(plain->Display()->GetText(), QString());
    EXPECT_EQ(sim->RequestCount(QStringLiteral("phoneGetDisplay")), before);
    EXPECT_EQ(plain->GetLineIDs(1), (QList<int>{-1, -1})); // the phone names no line
}

TEST_F(PhoneTest, LevelsReadNeverRaiseAndChangesAreRequests)
{
    EXPECT_EQ(phone->GetGain(phsdHandset), 0u); // closed
    EXPECT_EQ(phone->SetGain(phsdHandset, 100), 0u);
    phone->SetActive(true);
    EXPECT_EQ(phone->GetVolume(phsdHandset), 0x8000u);
    EXPECT_EQ(phone->GetGain(phsdSpeaker), 0u); // the phone has no speaker: a failure gives 0
    sim->InjectError(QStringLiteral("phoneGetGain"), PHONEERR_OPERATIONFAILED);
    EXPECT_EQ(phone->GetGain(phsdHandset), 0u);

    QStringList seen;
    phone->OnReply = [&](TTAPIComponent*, TAsyncFunc kind, quint32 error) {
        seen << QStringLiteral("reply %1 %2").arg(int(kind)).arg(error);
    };
    phone->OnStateHandSetGain = [&](TTAPIComponent*) { seen << QStringLiteral("gain"); };
    phone->OnStateHandSetVolume = [&](TTAPIComponent*) { seen << QStringLiteral("volume"); };
    phone->OnStateHandSetHookSwitch = [&](TTAPIComponent*) {
        seen << QStringLiteral("hookswitch ") + elementName(phone->GetStatus()->HandsetHookSwitchMode);
    };
    phone->SetActive(true); // the mask follows the events assigned since
    // Each setter returns a positive request id at once; the result comes later through OnReply,
    // followed by the state event for the changed value.
    EXPECT_GT(phone->SetGain(phsdHandset, 0x1234), 0u);
    EXPECT_GT(phone->SetVolume(phsdHandset, 0x2345), 0u);
    EXPECT_GT(phone->SetHookSwitch(phsdHandset, phsmMicSpeaker), 0u);
    ASSERT_TRUE(waitFor([&] { return seen.size() >= 6; }));
    // A gain change and a volume change both report afSetGain in their reply, so only the state
    // event that follows tells the two apart.
    const QString gain = QString::number(int(afSetGain)), hook = QString::number(int(afSetHookSwitch));
    EXPECT_EQ(seen, (QStringList{"reply " + gain + " 0", "gain", "reply " + gain + " 0", "volume",
                                 "reply " + hook + " 0", "hookswitch phsmMicSpeaker"}));
    EXPECT_EQ(phone->GetGain(phsdHandset), 0x1234u);

    // Setters pass a refused request on as an exception, unlike the getters above, which turn a
    // failure into 0.
    sim->InjectError(QStringLiteral("phoneSetVolume"), PHONEERR_INVALPARAM);
    EXPECT_THROW(phone->SetVolume(phsdHandset, 1), EPhoneError);
}

TEST_F(PhoneTest, ALevelOfTheHeadsetReportsTheHeadsetsState)
{
    QStringList seen;
    // The handset handler is assigned as well, so that a state reported for the wrong device would
    // show up in the list.
    phone->OnStateHandSetGain = [&](TTAPIComponent*) { seen << QStringLiteral("handset gain"); };
    phone->OnStateHeadSetGain = [&](TTAPIComponent*) { seen << QStringLiteral("headset gain"); };
    phone->OnStateHeadSetVolume = [&](TTAPIComponent*) { seen << QStringLiteral("headset volume"); };
    phone->SetActive(true);
    EXPECT_GT(phone->SetGain(phsdHeadset, 0x1111), 0u);
    EXPECT_GT(phone->SetVolume(phsdHeadset, 0x2222), 0u);
    ASSERT_TRUE(waitFor([&] { return seen.size() >= 2; }));
    EXPECT_EQ(seen, (QStringList{"headset gain", "headset volume"}));
    EXPECT_EQ(phone->GetGain(phsdHeadset), 0x1111u);
    EXPECT_EQ(phone->GetGain(phsdHandset), 0x8000u);
}

TEST_F(PhoneTest, PhoneMessagesOfItsHandle)
{
    phone->SetActive(true);
    // The handlers come after opening and the mask is not renewed; that is enough here because
    // PhoneCallback is called directly and not through the provider.
    QStringList seen;
    phone->OnStateOwner = [&](TTAPIComponent*, quint32 n) { seen << QStringLiteral("owners %1").arg(n); };
    phone->OnStateDevSpecific = [&](TTAPIComponent*) { seen << QStringLiteral("dev specific"); };
    phone->OnButton = [&](TTAPIComponent*, quint32 id, TPhoneButtonMode mode, TPhoneButtonState state) {
        seen << QStringLiteral("button %1 %2 %3").arg(id).arg(elementName(mode), elementName(state));
    };
    phone->OnClose = [&](TTAPIComponent*) { seen << QStringLiteral("close %1").arg(phone->Active()); };
    const HPHONE h = phone->Handle();
    PhoneCallback(h, PHONE_STATE, 1, 0x8, 2, 0);
    PhoneCallback(h, PHONE_STATE, 1, 0x100000, 0, 0);
    PhoneCallback(h, PHONE_STATE, 1, 0x18, 2, 0);     // two states: nothing
    PhoneCallback(h + 1, PHONE_STATE, 1, 0x8, 3, 0);  // another phone's
    // The parameters are button id, mode and state: 5, 0x8 for the keypad, and 0x40, which becomes
    // pbsUnknown rather than suppressing the event.
    PhoneCallback(h, PHONE_BUTTON, 1, 5, 0x8, 0x40);  // keypad, a state the type lacks
    PhoneCallback(h, PHONE_CLOSE, 1, 0, 0, 0);
    // The phone is already inactive when OnClose runs, so the handler records 0. The two combined
    // states and the foreign handle leave no entry.
    EXPECT_EQ(seen, (QStringList{"owners 2", "dev specific", "button 5 pbmKeypad pbsUnknown", "close 0"}));
    EXPECT_EQ(phone->Handle(), 0u);
}

// --- Digits and tones -----------------------------------------------------------------------------

using DigitTest = LineFixture;

TEST_F(DigitTest, MonitoringSwitchesOnceAndKeepsItsValueOnFailure)
{
    open();
    const HCALL call = sim->IncomingCall(line->Handle(), QStringLiteral("1"));
    settle();
    digits->SetMonitoring(true);
    digits->SetMonitoring(true);
    EXPECT_EQ(sim->RequestCount(QStringLiteral("lineMonitorDigits")), 1);
    EXPECT_TRUE(digits->Monitoring());

    QStringList seen;
    digits->OnMonitor = [&](TTAPIComponent*, QChar digit, TLineDigitmodes mode, quint32) {
        seen << QStringLiteral("digit %1 %2").arg(digit).arg(mode.contains(ldmDTMF));
    };
    digits->OnGenerate = [&](TTAPIComponent*, TLineGenerateTerm term, quint32) {
        seen << QStringLiteral("generated ") + elementName(term);
    };
    sim->PressDigit(call, QLatin1Char('7'));
    digits->GenerateDigits = QStringLiteral("123#");
    digits->Generate();
    ASSERT_TRUE(waitFor([&] { return seen.size() >= 2; }));
    EXPECT_EQ(seen, (QStringList{"digit 7 1", "generated lgntDone"}));

    // The property follows the provider's answer, not the request: a refused switch-off leaves it
    // true. The refused call still counts, so the total is 1 for switching on, 2 after this one
    // and 3 after the drop.
    sim->InjectError(QStringLiteral("lineMonitorDigits"), LINEERR_OPERATIONFAILED);
    EXPECT_THROW(digits->SetMonitoring(false), ELineError);
    EXPECT_TRUE(digits->Monitoring());
    // Dropping the call ends the monitoring.
    inbound->Drop();
    EXPECT_FALSE(digits->Monitoring());
    EXPECT_EQ(sim->RequestCount(QStringLiteral("lineMonitorDigits")), 3);
}

TEST_F(DigitTest, DigitsWithoutACallGenerateNothing)
{
    digits->GenerateDigits = QStringLiteral("1");
    digits->Generate();
    EXPECT_EQ(sim->RequestCount(QStringLiteral("lineGenerateDigits")), 0);
}

TEST_F(DigitTest, AMonitorToneFiresEveryToneWithItsValue)
{
    open();
    const HCALL call = sim->IncomingCall(line->Handle(), QStringLiteral("1"));
    settle();
    QStringList seen;
    TMonitorTone a, b, c, silent;
    // Three tones share the value 7 and one of them has no handler; it must be passed over without
    // stopping b after it. The tone c has another value and stays quiet.
    a.AppSpecific = b.AppSpecific = silent.AppSpecific = 7;
    c.AppSpecific = 8;
    a.OnMonitor = [&](TTAPIComponent* sender) { seen << QStringLiteral("a %1").arg(sender == tones); };
    b.OnMonitor = [&](TTAPIComponent*) { seen << QStringLiteral("b"); };
    c.OnMonitor = [&](TTAPIComponent*) { seen << QStringLiteral("c"); };
    tones->MonitorTone = {a, silent, b, c};
    tones->SetToneMode(tmBusy);
    EXPECT_EQ(tones->ToneModeValue(), 0x4u);
    sim->DetectTone(call, 7);
    ASSERT_TRUE(waitFor([&] { return seen.size() >= 2; }));
    // Two entries end the wait, so pending events are run once more to catch a third that should
    // not be there.
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, (QStringList{"a 1", "b"}));
}

} // namespace
