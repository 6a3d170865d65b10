/*
 * Checks how LineCallback and PhoneCallback hand a message on. A reply goes to the one component
 * noted in the manager's list under its request id and takes an entry out of that list; the other
 * messages sent here go to the components owned directly by each registered form. Receivers append
 * to one shared log, so the order of delivery can be read from it. The last test covers the names
 * used for diagnostics.
 */
#include "tapi_test_support.h"

#include "telephony/tapi_types.h"

using namespace kovaro::telephony;
using namespace kovaro::telephony::test;

namespace {

/// Two forms with two components each and one component owned by a component.
class RoutingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mgr().AddForm(&formA);
        mgr().AddForm(&formB);
        a1 = new RecordingComponent(&formA, QStringLiteral("a1"), log);
        a2 = new RecordingComponent(&formA, QStringLiteral("a2"), log);
        new RecordingComponent(a1, QStringLiteral("nested"), log);
        b1 = new RecordingComponent(&formB, QStringLiteral("b1"), log);
        b2 = new RecordingComponent(&formB, QStringLiteral("b2"), log);
    }
    static TTAPIMgr& mgr() { return TTAPIMgr::Instance(); }
    QStringList receivers() const
    {
        QStringList names;
        for (const Seen& s : log)
            names << s.component;
        return names;
    }

    // Declared before the forms and so destroyed after them: the forms delete their components,
    // which were given this vector to write to.
    std::vector<Seen> log;
    QObject formA, formB;
    RecordingComponent *a1 = nullptr, *a2 = nullptr, *b1 = nullptr, *b2 = nullptr;
};

TEST_F(RoutingTest, BroadcastReachesFormsInOrderAndTheirComponentsLastFirst)
{
    LineCallback(0, LINE_CREATE, 0, 3, 0, 0);
    EXPECT_EQ(receivers(), (QStringList{"a2", "a1", "b2", "b1"})); // the nested one is not owned by a form
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].values.dwMessage, quint32(LINE_CREATE));
    EXPECT_EQ(log[0].values.dwParam1, 3u);
    // A broadcast carries no request kind; a reply does, which lets a test tell the two apart.
    EXPECT_FALSE(log[0].kind.has_value());

    log.clear();
    PhoneCallback(7, PHONE_STATE, 1, 0x20, 0, 0);
    EXPECT_EQ(receivers(), (QStringList{"a2", "a1", "b2", "b1"}));
    EXPECT_EQ(log[3].values.hDevice, 7u);
}

TEST_F(RoutingTest, ReplyReachesOnlyItsRequesterOnce)
{
    mgr().AsyncList().Add(afAnswer, 5, a1);
    mgr().AsyncList().Add(afDrop, 6, b1);

    LineCallback(0, LINE_REPLY, 0, 5, LINEERR_INVALPARAM, 0);
    ASSERT_EQ(receivers(), QStringList{"a1"});
    EXPECT_EQ(log[0].kind, afAnswer);
    EXPECT_EQ(log[0].values.dwParam2, quint32(LINEERR_INVALPARAM));
    EXPECT_EQ(mgr().AsyncList().GetComponent(5), nullptr);
    EXPECT_EQ(mgr().AsyncList().GetKind(5), afUnknown);

    log.clear();
    LineCallback(0, LINE_REPLY, 0, 5, 0, 0); // the same id again: nobody waits for it
    EXPECT_TRUE(log.empty());

    // Line and phone replies draw on the same list, and the kind comes from the entry, so a phone
    // reply can answer an afDrop.
    PhoneCallback(0, PHONE_REPLY, 0, 6, 0, 0);
    EXPECT_EQ(receivers(), QStringList{"b1"});
    EXPECT_EQ(log[0].kind, afDrop);
    EXPECT_EQ(mgr().AsyncList().Count(), 0);
}

TEST_F(RoutingTest, TwoEntriesWithOneIdAnswerFromTheLastAndRemoveTheFirst)
{
    TAsyncFuncList& list = mgr().AsyncList();
    // Lookups take the newest entry and Remove takes the oldest. From {a1, b2} the reply is
    // delivered to b2 with afSetGain, the entry of a1 goes, and that of b2 is found again.
    list.Add(afHold, 9, a1);
    list.Add(afSetGain, 9, b2);
    EXPECT_EQ(list.GetKind(9), afSetGain);
    EXPECT_EQ(list.GetComponent(9), b2);

    // The reply goes to the last entry's component but deletes the first entry: the second stays.
    LineCallback(0, LINE_REPLY, 0, 9, 0, 0);
    EXPECT_EQ(receivers(), QStringList{"b2"});
    EXPECT_EQ(log[0].kind, afSetGain);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetComponent(9), b2);

    list.Remove(12345); // unknown: nothing changes
    EXPECT_EQ(list.Count(), 1);
    list.Remove(9);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(RoutingTest, ReplyToADestroyedRequesterFindsNobody)
{
    mgr().AsyncList().Add(afMakeCall, 21, b2);
    // The entry must not lead to the freed component: the reply reaches nobody and the list is
    // empty afterwards.
    delete b2;
    b2 = nullptr;
    LineCallback(0, LINE_REPLY, 0, 21, 0, 0);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(mgr().AsyncList().Count(), 0);
}

TEST_F(RoutingTest, ComponentsCreatedByAHandlerDoNotDisturbTheBroadcast)
{
    struct Spawner : RecordingComponent
    {
        using RecordingComponent::RecordingComponent;
        void HandleTAPIMessage(const TTAPIMessage& m) override
        {
            RecordingComponent::HandleTAPIMessage(m);
            delete victim; // a handler that frees a component the broadcast has not reached yet
            victim = nullptr;
        }
        QObject* victim = nullptr;
    };
    // Created last, so it is the first in its form to get the message, while a2 and a1 are still
    // to come. It deletes a2, and a1 must still be reached.
    auto* spawner = new Spawner(&formA, QStringLiteral("spawner"), log);
    spawner->victim = a2;
    a2 = nullptr;
    LineCallback(0, LINE_REMOVE, 0, 0, 0, 0);
    EXPECT_EQ(receivers(), (QStringList{"spawner", "a1", "b2", "b1"}));
}

TEST(TapiMessageNames, DiagnosticNames)
{
    EXPECT_EQ(LineMessageName(LINE_CALLSTATE, 4), u"LINE_CALLSTATE(4)");
    EXPECT_EQ(LineMessageName(LINE_LINEDEVSTATE, 2), u"LINE_LINEDEVSTATE (2)");
    EXPECT_EQ(LineMessageName(LINE_PROXYSTATUS, 0), u"LINE_PROXYSTATUS");
    EXPECT_EQ(LineMessageName(32, 0), u"unbekannte Nachricht");
    EXPECT_EQ(PhoneMessageName(PHONE_REMOVE), u"PHONE_REMOVE");
    // The phone function knows phone messages only; a line message gives the placeholder.
    EXPECT_EQ(PhoneMessageName(LINE_CREATE), u"PHONE_??");
    EXPECT_FALSE(lcTapi().isDebugEnabled()); // off unless switched on
}

} // namespace
