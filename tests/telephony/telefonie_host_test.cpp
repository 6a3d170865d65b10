// The telephony host over the simulated provider: opening line and phone, the incoming sequence with
// its missed-call rule, outgoing calls with the ring-out sound, and the dial button's states.

#include "tapi_test_support.h"

#include "foundation/datasets/memory_dataset.h"
#include "foundation/db/query.h"
#include "foundation/telephony_layer.h"
#include "telephony/telefonie_host.h"

namespace kovaro::telephony::test {
namespace {

// The tests push calls, rings and state changes into the simulated provider or press the host's
// own buttons, then let the event loop deliver the resulting messages. Results are read from four
// places: the provider's request log, the host's HostControls, the recording window and sound, and
// the missed-calls dataset. The host is built over the registered form and opens nothing until
// Create runs, so a test calls create() before it uses a line handle or dials. Checks placed
// before settle() look at what the host does at once, those after it at what it does on a message.
constexpr quint32 kConnected = 0x100; // LINECALLSTATE_CONNECTED

/// The incoming-call window without widgets: it writes down what the host does to it and names a
/// caller the way the window does when nobody is found.
class RecordingCallWindow : public IncomingCallWindow
{
public:
    void setStatus(const QString& text) override { status = text; }
    void setCallerNumber(const QString& text) override { number = text; }
    void showCall() override
    {
        ++shown;
        s.Sichtbar = QStringLiteral("J");
        // The number is copied here, so the host has to call setCallerNumber before showCall; the
        // other way round the missed-call row would carry an empty or earlier number.
        s.AnruferNummer = number;
        s.AnrufZeit = QDateTime::currentDateTime();
        // A text whose CallerNumberValue is 0 counts as no number. "0891234" becomes "Anrufer
        // 0891234", while the host's text for an empty caller id becomes "Unbekannter Anrufer".
        s.AnruferName = CallerNumberValue(number) == 0 ? QStringLiteral("Unbekannter Anrufer")
                                                       : QStringLiteral("Anrufer ") + number;
        s.Kategorie = QStringLiteral("Unbekannt");
    }
    void closeCall() override
    {
        ++closed;
        s.Sichtbar = QStringLiteral("N");
    }
    // Handing out a reference lets the host write into s, for example Angenommen, which nothing in
    // this class sets, and read back the caller data showCall filled in.
    IncomingCallState& state() override { return s; }

    IncomingCallState s;
    QString status, number;
    int shown = 0, closed = 0;
};

class RecordingSound : public RingOutSound
{
public:
    void play(const QString& alias) override { events << QStringLiteral("play ") + alias; }
    void stop() override
    {
        // Repeated stops are folded into one and a stop with nothing before it is left out, so a
        // test can compare the whole list however often the host silences the tone.
        if (!events.isEmpty() && events.last() != u"stop")
            events << QStringLiteral("stop");
    }
    QStringList events;
};

class TelefonieHostTest : public SimulatedProviderTest
{
protected:
    void SetUp() override
    {
        // The base installs the provider first, since the form and the host are set up on top of
        // it. The host keeps working with window, missed and sound of this fixture, so they have
        // to outlive it.
        SimulatedProviderTest::SetUp();
        TTAPIMgr::Instance().AddForm(form.get());
        missed.addField(QStringLiteral("TELNR"));
        missed.addField(QStringLiteral("NAME"));
        missed.addField(QStringLiteral("DATZEIT"));
        missed.addField(QStringLiteral("KATEGORIE"));
        host = std::make_unique<TelefonieHost>(form.get(), window, missed);
        host->Sound = &sound;
    }
    void TearDown() override
    {
        // The host goes before its form is unregistered, and the base class then deletes the form
        // and removes the provider last.
        host.reset();
        TTAPIMgr::Instance().RemoveForm(form.get());
        SimulatedProviderTest::TearDown();
    }
    void create(int line = 0)
    {
        host->Create(line);
        settle();
    }
    static void settle()
    {
        // Several rounds give a handler's follow-up messages their turn. Nothing here sleeps, so
        // work that waits on a timer needs waitFor instead.
        for (int k = 0; k < 8; ++k)
            QCoreApplication::processEvents();
    }
    HCALL incoming(const QString& number)
    {
        // Line1 must already be open, because the call is placed on its current handle.
        const HCALL call = sim->IncomingCall(host->Line1()->Handle(), number);
        settle();
        return call;
    }
    int requests(const QString& function) const { return sim->RequestCount(function); }

    RecordingCallWindow window;
    RecordingSound sound;
    MemoryDataset missed;
    std::unique_ptr<TelefonieHost> host;
};

TEST_F(TelefonieHostTest, CreationListsTheDevicesAndLineZeroOpensPhoneZero)
{
    create(0);
    const HostControls& c = host->Controls();
    EXPECT_EQ(c.lines, QStringList{QStringLiteral("Simulierte Leitung 1")});
    EXPECT_EQ(c.phones, (QStringList{QStringLiteral("Phone Support disabled"), QStringLiteral("Simuliertes Telefon 1")}));
    EXPECT_TRUE(host->Line1()->Active());
    EXPECT_TRUE(host->Phone1()->Active());
    // Entry 0 of the phone list is "Phone Support disabled", so phone device 0 is shown at index
    // 1.
    EXPECT_EQ(c.phoneIndex, 1);
    EXPECT_EQ(host->PhoneLineIDs().value(0), 0);
    EXPECT_EQ(c.memo.isEmpty(), false);
    EXPECT_EQ(c.dialCaption, QStringLiteral("Dial"));
    EXPECT_FALSE(c.dialEnabled) << "nothing to dial yet";
}

TEST_F(TelefonieHostTest, ALineThePhoneDoesNotServeLeavesThePhoneClosed)
{
    // The added line gets index 1 behind the demo line at 0, and the demo phone does not serve it.
    // It is created before Create so that the host can open it.
    SimulatedLine second;
    second.name = QStringLiteral("Zweite Leitung");
    sim->CreateLine(second);
    settle();
    create(1);
    EXPECT_TRUE(host->Line1()->Active());
    EXPECT_FALSE(host->Phone1()->Active());
    EXPECT_EQ(host->Controls().statusBar, QStringLiteral("Zweite Leitung"));
    EXPECT_EQ(host->Controls().phoneIndex, 0) << "Phone Support disabled";
}

TEST_F(TelefonieHostTest, ALineIndexBeyondTheDevicesFailsTheStart)
{
    try {
        // Create is called directly because the error has to come out of the call itself, not from
        // a later message. The demo has one line, so 0 is the sole valid index.
        host->Create(3);
        FAIL() << "no error";
    } catch (const TelephonyError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("TAPIERR_BADDEVICEID"));
    }
}

TEST_F(TelefonieHostTest, AnUnansweredCallRingingAboveFiveIsDroppedAndLoggedOnce)
{
    create();
    incoming(QStringLiteral("0891234"));
    EXPECT_EQ(window.shown, 1);
    EXPECT_EQ(window.number, QStringLiteral("0891234"));
    EXPECT_EQ(host->Controls().dialCaption, QStringLiteral("Answer"));
    // The limit is strict: rings 1 to 5 leave the call alone and ring 6 drops it.
    for (quint32 ring = 1; ring <= 5; ++ring)
        sim->Ring(host->Line1()->Handle(), ring);
    settle();
    EXPECT_EQ(requests(QStringLiteral("lineDrop")), 0);
    EXPECT_EQ(window.status, QStringLiteral("Klicke Annehmen um zu sprechen"));
    sim->Ring(host->Line1()->Handle(), 6);
    settle();
    EXPECT_EQ(requests(QStringLiteral("lineDrop")), 1);
    EXPECT_EQ(window.closed, 1);
    // The drop is followed by further call states, yet a single row may result.
    ASSERT_EQ(missed.rowCount(), 1);
    EXPECT_EQ(db::toString(missed.fieldValue(QStringLiteral("TELNR"))), QStringLiteral("0891234"));
    EXPECT_EQ(host->Controls().dialCaption, QStringLiteral("Dial"));
    EXPECT_FALSE(host->CallActive(1));
    EXPECT_TRUE(sim->Calls().isEmpty());
}

/// How an incoming call ends, and whether it counts as missed.
struct IncomingEnd
{
    const char* name;
    bool answerWithButton;
    bool answerAtPhone;
    int missedCalls;
};

class IncomingEndTest : public TelefonieHostTest, public ::testing::WithParamInterface<IncomingEnd>
{
};

TEST_P(IncomingEndTest, OnlyAnUnansweredCallIsLogged)
{
    const IncomingEnd& e = GetParam();
    create();
    const HCALL call = incoming(QStringLiteral("0301111"));
    if (e.answerWithButton)
        host->DialButtonClick(); // "Annehmen" of the window does the same
    // The connected state arrives from the provider without the host having asked for it, as when
    // somebody lifts the receiver.
    if (e.answerAtPhone)
        sim->SetCallState(call, kConnected, 0x1);
    settle();
    if (e.answerWithButton || e.answerAtPhone) {
        EXPECT_EQ(host->Controls().dialCaption, QStringLiteral("Drop"));
        EXPECT_EQ(window.status, QStringLiteral("Bitte sprechen Sie jetzt"));
        EXPECT_TRUE(window.s.Angenommen);
    }
    sim->HangUp(call);
    settle();
    // Traced by case: hung up unanswered gives 1 row, both ways of answering give 0.
    EXPECT_EQ(missed.rowCount(), e.missedCalls) << "disconnected logs, idle does not log again";
    EXPECT_EQ(window.s.Sichtbar, QStringLiteral("N"));
    EXPECT_EQ(host->Controls().dialCaption, QStringLiteral("Dial"));
    EXPECT_TRUE(sim->Calls().isEmpty()) << "the ended call is given back";
}

// The name field becomes the suffix of the test name, so it has to be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Ends, IncomingEndTest,
                         ::testing::Values(IncomingEnd{"HungUpUnanswered", false, false, 1},
                                           IncomingEnd{"AnsweredWithTheButton", true, false, 0},
                                           IncomingEnd{"AnsweredAtThePhone", false, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TelefonieHostTest, AnEmptyCallerIdIsShownAsNotDetermined)
{
    create();
    const HCALL call = incoming(QString());
    // The host puts this text in place of the empty number, and the window's state carries the
    // resulting name into the missed-call row.
    EXPECT_EQ(window.number, QStringLiteral("Konnte nicht ermittelt werden."));
    sim->HangUp(call);
    settle();
    ASSERT_EQ(missed.rowCount(), 1);
    EXPECT_EQ(db::toString(missed.fieldValue(QStringLiteral("NAME"))), QStringLiteral("Unbekannter Anrufer"));
}

TEST_F(TelefonieHostTest, AnOutgoingCallRingsOutAndLogsNothing)
{
    create();
    // The outcome has to be set before Dial, since the simulated call runs its course during
    // settle().
    sim->SetOutgoingOutcome(SimulatedOutcome::Connect);
    ASSERT_TRUE(host->Dial(QStringLiteral("0891234")));
    // Checked before any event is processed: Dial itself disables clearing and does not wait for
    // the reply.
    EXPECT_FALSE(host->Controls().clearEnabled);
    settle();
    EXPECT_EQ(sound.events, (QStringList{QStringLiteral("play RingOut"), QStringLiteral("stop")}));
    EXPECT_EQ(host->Controls().dialCaption, QStringLiteral("Drop"));
    EXPECT_EQ(window.status, QStringLiteral("Bitte sprechen Sie jetzt"));
    host->DialButtonClick();
    settle();
    EXPECT_EQ(requests(QStringLiteral("lineDrop")), 1);
    EXPECT_EQ(host->Controls().dialCaption, QStringLiteral("Dial"));
    EXPECT_TRUE(host->Controls().clearEnabled);
    EXPECT_EQ(missed.rowCount(), 0);
    // Outgoing calls write their status text to the window but must not open it.
    EXPECT_EQ(window.shown, 0);
}

TEST_F(TelefonieHostTest, ABusyPartyStopsTheRingOut)
{
    create();
    sim->SetOutgoingOutcome(SimulatedOutcome::Busy);
    ASSERT_TRUE(host->Dial(QStringLiteral("123")));
    settle();
    // Only the first and last events matter here, so what happens between them is left open.
    EXPECT_EQ(sound.events.value(0), QStringLiteral("play RingOut"));
    EXPECT_EQ(sound.events.last(), QStringLiteral("stop"));
    EXPECT_EQ(missed.rowCount(), 0);
}

TEST_F(TelefonieHostTest, DropWithoutACallOnlyResetsTheButtons)
{
    create();
    ASSERT_TRUE(host->Dial(QStringLiteral("123")));
    settle();
    ASSERT_EQ(host->Controls().dialCaption, QStringLiteral("Drop"));
    host->SpkCheckBoxClick(true);
    // Only the handle is cleared; the caption still says "Drop", which is the mismatch this test
    // needs.
    host->Outbound()->SetHandle(TTAPICallObject::NoCall); // the call went away unnoticed
    // Without this the lineMakeCall of the Dial above would be counted below.
    sim->ClearRequests();
    host->DialButtonClick();
    EXPECT_EQ(requests(QStringLiteral("lineDrop")), 0);
    EXPECT_EQ(requests(QStringLiteral("lineMakeCall")), 0);
    EXPECT_TRUE(host->Controls().clearEnabled);
    EXPECT_FALSE(host->Controls().spkChecked);
    EXPECT_EQ(missed.rowCount(), 0);
}

TEST_F(TelefonieHostTest, ReInitWaitsOnATimerAndOpensTheLineAgain)
{
    create();
    bool done = false;
    // The callback runs after the pause, so settle() would not be enough and waitFor has to keep
    // the loop going until done is set.
    host->ReInitClick([&] { done = true; });
    EXPECT_FALSE(host->Line1()->Active()) << "closed at once, reopened after the pause";
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_TRUE(host->Line1()->Active());
}

TEST_F(TelefonieHostTest, LevelsConvertBetweenPercentAndTheDeviceRange)
{
    EXPECT_EQ(TelefonieHost::PercentToLevel(100), 65535u);
    // Half of 65535 is 32767.5 and the fraction is cut off. The way back is tested with 32768,
    // about 50.0008 percent, because 32767 lies just under 50.
    EXPECT_EQ(TelefonieHost::PercentToLevel(50), 32767u);
    EXPECT_EQ(TelefonieHost::LevelToPercent(32768), 50);
    EXPECT_EQ(TelefonieHost::LevelToPercent(65535), 100);
}

} // namespace
} // namespace kovaro::telephony::test
