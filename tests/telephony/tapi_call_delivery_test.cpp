/*
 * Plays an incoming and an outgoing call through the simulated provider, once per notification
 * mode, and compares the order of what happened with a fixed list. Handlers write short texts into
 * one shared list and issue the next request themselves, such as accept, answer or drop, so
 * requests, replies and states show up interleaved. The test body triggers the far end and pumps
 * events until a given text appears.
 */
#include "tapi_line_fixture.h"

using namespace kovaro::telephony;
using namespace kovaro::telephony::test;

namespace {

// A scripted incoming call and an outgoing call that meets a busy line, delivered through the
// simulation in either notification mode: every handler runs on the GUI thread.
class CallDeliveryTest : public LineFixture, public ::testing::WithParamInterface<TLineInitializeExOption>
{
protected:
    // Once a handler has run off the GUI thread the flag stays false, so one check at the end
    // covers the whole call.
    void note(const QString& what)
    {
        allOnGuiThread = allOnGuiThread && onGuiThread();
        events << what;
    }
    // The whole entry must match, and one written before the wait counts too.
    bool waitForEvent(const QString& what)
    {
        return waitFor([&] { return events.contains(what); });
    }

    QStringList events;
    bool allOnGuiThread = true;
};

TEST_P(CallDeliveryTest, IncomingCallFromOfferingToIdle)
{
    open({cpOwner}, GetParam());
    // The worker thread must exist in event mode and be null in hidden window mode.
    EXPECT_EQ(service->WorkerThread() != nullptr, GetParam() == ieoUseEvent);
    address->OnAppNewCall = [&](TTAPIComponent*, TTAPICall* call, quint32, TLineCallPrivilege) {
        note(call == inbound ? QStringLiteral("new call") : QStringLiteral("new call elsewhere"));
    };
    inbound->OnStateOffering = [&](TTAPIComponent*, TLineOfferingModes, TLineCallPrivilege) {
        note(QStringLiteral("offering"));
        // Accepting inside the handler puts the reply before the accepted state in the expected
        // list.
        inbound->Accept();
    };
    inbound->OnStateAccepted = [&](TTAPIComponent*, TLineCallPrivilege) { note(QStringLiteral("accepted")); };
    inbound->OnInfoCallerId = [&](TTAPIComponent*) {
        note(QStringLiteral("caller ") + inbound->GetCallInfo()->CallerID.Number);
    };
    inbound->OnReply = [&](TTAPIComponent*, TAsyncFunc kind, quint32 error) {
        note(QStringLiteral("reply %1 %2").arg(int(kind)).arg(error));
    };
    device->OnStateRinging = [&](TTAPIComponent*, quint32, quint32 count) {
        note(QStringLiteral("ring %1").arg(count));
        // Answering waits for the second ring, so both ring entries precede the answer's reply.
        if (count == 2)
            inbound->Answer();
    };
    inbound->OnStateConnected = [&](TTAPIComponent*, TLineConnectedModes, TLineCallPrivilege) {
        note(QStringLiteral("connected"));
    };
    inbound->OnStateDisconnected = [&](TTAPIComponent*, TLineDisconnectMode mode, TLineCallPrivilege) {
        note(QStringLiteral("disconnected ") + elementName(mode));
        // The owner has to drop before Deallocate, which otherwise raises an ELineError.
        inbound->Drop();
    };
    inbound->OnStateIdle = [&](TTAPIComponent*, TLineCallPrivilege) {
        note(QStringLiteral("idle"));
        inbound->Deallocate();
    };

    const HCALL call = sim->IncomingCall(line->Handle(), QStringLiteral("05312233"), QStringLiteral("Meier"));
    // The caller entry is the last one of the accept phase; waiting for it keeps the rings behind
    // it.
    ASSERT_TRUE(waitForEvent(QStringLiteral("caller 05312233")));
    sim->Ring(line->Handle(), 1);
    sim->Ring(line->Handle(), 2);
    ASSERT_TRUE(waitForEvent(QStringLiteral("connected")));
    sim->HangUp(call);
    ASSERT_TRUE(waitForEvent(QStringLiteral("idle")));
    // A further pass gives queued events a chance to arrive, so a surplus one would show in the
    // comparison below.
    QCoreApplication::processEvents();

    const QString accept = QString::number(int(afAccept)), answer = QString::number(int(afAnswer)),
                  drop = QString::number(int(afDrop));
    EXPECT_EQ(events, (QStringList{"new call", "offering", "reply " + accept + " 0", "accepted", "caller 05312233",
                                   "ring 1", "ring 2", "reply " + answer + " 0", "connected",
                                   "disconnected ldcmNormal", "reply " + drop + " 0", "idle"}));
    EXPECT_TRUE(allOnGuiThread);
    EXPECT_EQ(inbound->Handle(), TTAPICallObject::NoCall);
    EXPECT_TRUE(sim->Calls().isEmpty());
}

TEST_P(CallDeliveryTest, OutgoingCallMeetsBusy)
{
    open({cpOwner}, GetParam());
    sim->SetOutgoingOutcome(SimulatedOutcome::Busy);
    outbound->OnStateDialing = [&](TTAPIComponent*, TLineCallPrivilege) { note(QStringLiteral("dialing")); };
    outbound->OnStateRingBack = [&](TTAPIComponent*, TLineCallPrivilege) { note(QStringLiteral("ringback")); };
    outbound->OnStateBusy = [&](TTAPIComponent*, TLineBusyMode mode, TLineCallPrivilege rights) {
        // The trailing 1 in the expected text is the owner right, printed from a bool.
        note(QStringLiteral("busy %1 %2").arg(elementName(mode)).arg(rights.contains(cpOwner)));
        outbound->Drop();
    };
    outbound->OnReply = [&](TTAPIComponent*, TAsyncFunc kind, quint32) {
        // A reply of any kind but afMakeCall is written as a drop.
        note(QStringLiteral("reply ") + (kind == afMakeCall ? QStringLiteral("make call") : QStringLiteral("drop")));
    };
    outbound->OnStateIdle = [&](TTAPIComponent*, TLineCallPrivilege) { note(QStringLiteral("idle")); };
    address->Address = QStringLiteral("0053112345");
    EXPECT_GT(address->Dial(), 0u);
    ASSERT_TRUE(waitForEvent(QStringLiteral("idle")));
    EXPECT_EQ(events, (QStringList{"reply make call", "dialing", "ringback", "busy lbmStation 1", "reply drop",
                                   "idle"}));
    EXPECT_TRUE(allOnGuiThread);
}

INSTANTIATE_TEST_SUITE_P(Modes, CallDeliveryTest, ::testing::Values(ieoUseHiddenWindow, ieoUseEvent),
                         [](const auto& info) {
                             // GoogleTest appends this text to the test name, as in
                             // OutgoingCallMeetsBusy/EventHandle, so it must not contain blanks.
                             return info.param == ieoUseEvent ? std::string("EventHandle") : std::string("HiddenWindow");
                         });

} // namespace
