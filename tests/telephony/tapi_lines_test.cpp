/*
 * Exercises the line, address, call and call list components against the simulated provider, in
 * both directions: requests are checked in the provider's log with their arguments, and messages
 * are passed in to see which events and handles follow. Messages come either from the simulation,
 * which queues them so that settle must run before the result is visible, or straight from
 * LineCallback, which takes effect at once. Packed parameter blocks are read back field by field
 * at fixed offsets.
 */
#include "tapi_line_fixture.h"

#include "telephony/tapi_errors.h"

#include <QtEndian>

using namespace kovaro;
using namespace kovaro::telephony;
using namespace kovaro::telephony::test;

namespace {

// Reads a 32-bit little-endian field at a byte offset, which need not be aligned (177 is used
// below). There is no bounds check, so callers assert the block's size first.
quint32 word(const QByteArray& block, int offset)
{
    return qFromLittleEndian<quint32>(block.constData() + offset);
}

using LineTest = LineFixture;

// --- Opening and closing -------------------------------------------------------------------------

TEST_F(LineTest, OpeningNeedsADeviceAndSetsUpTheAddressesStatusMessages)
{
    // The service runs but the line has no device yet, so the attempt must raise and leave the
    // line closed. The name in the message is the object name the fixture set.
    service->SetActive(true);
    try {
        line->SetActive(true);
        FAIL();
    } catch (const ELineError& e) {
        EXPECT_EQ(e.message(), u"Zuweisung LineDevice von Leitung fehlt");
    }
    EXPECT_FALSE(line->Active());

    QStringList steps;
    // Handle 0 in the first entry shows the event comes before the line is open; the 2 in the
    // second shows both status requests were sent before AfterOpen.
    line->BeforeOpen = [&](TTAPIComponent*) { steps << QStringLiteral("before %1").arg(line->Handle()); };
    line->AfterOpen = [&](TTAPIComponent*) {
        steps << QStringLiteral("after %1").arg(sim->RequestCount(QStringLiteral("lineSetStatusMessages")));
    };
    sim->ClearRequests();
    open({cpOwner, cpMonitor});
    EXPECT_TRUE(line->Active());
    EXPECT_NE(line->Handle(), 0u);
    // The address asked for everything, then kept what the line agreed to, before AfterOpen.
    EXPECT_EQ(steps, (QStringList{"before 0", "after 2"}));
    const QList<SimulatedRequest> opens = requestsOf(QStringLiteral("lineOpen"));
    ASSERT_EQ(opens.size(), 1);
    EXPECT_EQ(opens[0].arguments[1].toUInt(), 0u);                                 // device id
    EXPECT_EQ(opens[0].arguments[4].toUInt(), ComponentIndex(line));               // callback instance
    EXPECT_EQ(opens[0].arguments[5].toUInt(), 0x2u | 0x4u);                        // owner and monitor
    EXPECT_EQ(opens[0].arguments[6].toUInt(), 0x4u);                               // interactive voice
    EXPECT_TRUE(opens[0].arguments[7].toByteArray().isEmpty());                    // no parameter block
    const QList<SimulatedRequest> sets = requestsOf(QStringLiteral("lineSetStatusMessages"));
    // The first request sets the lowest 25 bits for device states and the lowest nine for address
    // states, 511 being 0x1FF.
    EXPECT_EQ(sets[0].arguments[1].toUInt(), 0x1FFFFFFu);
    EXPECT_EQ(sets[0].arguments[2].toUInt(), 511u);

    line->SetActive(true); // open already: nothing
    EXPECT_EQ(sim->RequestCount(QStringLiteral("lineOpen")), 1);

    const HLINE h = line->Handle();
    line->SetActive(false);
    EXPECT_FALSE(line->Active());
    EXPECT_EQ(line->Handle(), 0u);
    ASSERT_EQ(requestsOf(QStringLiteral("lineClose")).size(), 1);
    EXPECT_EQ(requestsOf(QStringLiteral("lineClose"))[0].arguments[0].toUInt(), h);
}

TEST_F(LineTest, AFailingStatusSetupLeavesTheLineOpenAndAFailingOpenRaises)
{
    // When setting up the status messages fails, the open itself still counts. A failing lineOpen,
    // in contrast, raises and skips AfterOpen.
    sim->InjectError(QStringLiteral("lineGetStatusMessages"), LINEERR_OPERATIONFAILED);
    open();
    EXPECT_TRUE(line->Active());
    // Without closing, the second SetActive(true) would do nothing and the injected open error
    // would not be met.
    line->SetActive(false);

    sim->InjectError(QStringLiteral("lineOpen"), LINEERR_ALLOCATED);
    bool afterOpen = false;
    line->AfterOpen = [&](TTAPIComponent*) { afterOpen = true; };
    EXPECT_THROW(line->SetActive(true), ELineError);
    EXPECT_FALSE(line->Active());
    EXPECT_FALSE(afterOpen);
}

TEST_F(LineTest, OpenOptionsLineMapperAndMapperParameters)
{
    service->SetActive(true);
    device->SetService(service);
    device->SetLineMapper(true);
    line->SetDevice(device);
    line->OpenOptions = {looSingleAddress, looProxy};
    TCallParams params;
    params.ProxyRequests = {lprGetAgentCaps, lprSetAgentGroup};
    // This text must not reach the block: for a proxy the same area carries the list of requests.
    params.DevSpecific = QStringLiteral("wird ersetzt");
    line->CallMapperParams = &params;
    line->SetActive(true);
    const SimulatedRequest open = requestsOf(QStringLiteral("lineOpen")).constLast();
    // 0xFFFFFFFF stands for the line mapper in place of a device id.
    EXPECT_EQ(open.arguments[1].toUInt(), 0xFFFFFFFFu);
    // 0x1 is what the untouched call privilege sends; the two high bits are the options single
    // address and proxy.
    EXPECT_EQ(open.arguments[5].toUInt(), 0x1u | 0x80000000u | 0x40000000u);
    // The block reaches the provider as bytes; as a proxy its device-specific area holds the requests.
    const QByteArray block = open.arguments[7].toByteArray();
    ASSERT_EQ(block.size(), 1176);
    EXPECT_EQ(word(block, 0), 1176u);
    // Two requests of four bytes make 8, and they start at 177, right behind the fixed part.
    EXPECT_EQ(word(block, 104), 8u);
    const int at = int(word(block, 108));
    EXPECT_EQ(at, 177);
    EXPECT_EQ(word(block, at), 1u);     // LINEPROXYREQUEST_SETAGENTGROUP first, in element order
    EXPECT_EQ(word(block, at + 4), 4u); // GETAGENTCAPS
}

TEST_F(LineTest, LineMessagesConcernOnlyItsHandle)
{
    open();
    QStringList seen;
    line->OnDevSpecific = [&](TTAPIComponent*, quint32 a, quint32, quint32) { seen << QStringLiteral("dev %1").arg(a); };
    line->OnClose = [&](TTAPIComponent*) { seen << QStringLiteral("close"); };
    // Ringing arrives on the open line's handle but fires the event of the device, with the ring
    // count from the last argument.
    device->OnStateRinging = [&](TTAPIComponent*, quint32, quint32 count) { seen << QStringLiteral("ring %1").arg(count); };
    const HLINE h = line->Handle();
    LineCallback(h + 1, LINE_DEVSPECIFIC, 1, 7, 0, 0);    // another line's
    LineCallback(h, LINE_DEVSPECIFIC, 1, 8, 0, 0);
    LineCallback(h, LINE_LINEDEVSTATE, 0, 0x2, 0, 1);     // without instance: not the open line's
    LineCallback(h, LINE_LINEDEVSTATE, 1, 0x2, 0, 2);
    LineCallback(h, LINE_CLOSE, 1, 0, 0, 0);
    EXPECT_EQ(seen, (QStringList{"dev 8", "ring 2", "close"}));
    EXPECT_FALSE(line->Active());
    EXPECT_EQ(line->Handle(), 0u);
    line->SetActive(false); // closed by the telephone system: nothing to close
    EXPECT_EQ(sim->RequestCount(QStringLiteral("lineClose")), 0);
}

// --- Call parameters ----------------------------------------------------------------------------

TEST(TapiCallParams, TextsArePackedFromOffset177WithTheirZero)
{
    // These texts take one byte per character and a closing zero, described by a size and an
    // offset in the fixed part. "34" fills bytes 177 to 179 (size 3), so "Mieter" starts at 180
    // with size 7.
    TCallParams p;
    p.OrigAddress = QStringLiteral("34");
    p.Comment = QStringLiteral("Mieter");
    p.MinRate = 9600;
    p.MediaMode = {};
    p.AddressMode = amDialableAddr;
    p.DialParams.DigitDuration = 80;
    const QByteArray block = p.MakeBlock();
    ASSERT_EQ(block.size(), 1176);
    EXPECT_EQ(word(block, 4), 1u);       // bearer mode voice
    EXPECT_EQ(word(block, 8), 9600u);
    EXPECT_EQ(word(block, 16), 2u);      // an empty media mode goes out as unknown
    EXPECT_EQ(word(block, 24), 2u);      // dialable address
    EXPECT_EQ(word(block, 40), 80u);
    EXPECT_EQ(word(block, 48), 3u);      // "34" and its zero
    EXPECT_EQ(word(block, 52), 177u);
    EXPECT_EQ(block.mid(177, 3), QByteArray("34\0", 3));
    EXPECT_EQ(word(block, 56), 0u);      // empty texts: size and offset 0
    EXPECT_EQ(word(block, 60), 0u);
    EXPECT_EQ(word(block, 72), 7u);
    EXPECT_EQ(word(block, 76), 180u);    // the next text starts behind the first
    EXPECT_EQ(word(block, 124), 0u);     // the flow descriptions stay empty

    // From offset 177 the block has 1176 - 177 = 999 bytes. A text of 600 with its zero needs 601,
    // two need 1202, so packing has to raise instead of writing on.
    TCallParams big;
    big.Comment = QString(600, QLatin1Char('x'));
    big.CalledParty = QString(600, QLatin1Char('y'));
    EXPECT_THROW((void)big.MakeBlock(), ELineError); // never past the block's end
}

// --- Addresses ----------------------------------------------------------------------------------

TEST_F(LineTest, AddressCapsTranslationAndRings)
{
    EXPECT_EQ(address->GetCaps(), nullptr); // the line has no device yet
    open();
    // The first attempt gets "structure too small", which must lead to a second request, not an
    // exception.
    sim->InjectError(QStringLiteral("lineGetAddressCaps"), LINEERR_STRUCTURETOOSMALL);
    TAddressCaps* caps = address->GetCaps();
    ASSERT_NE(caps, nullptr);
    EXPECT_EQ(caps->Address, u"100");
    EXPECT_TRUE(caps->CallFeatures.contains(lcfAccept));
    EXPECT_EQ(sim->RequestCount(QStringLiteral("lineGetAddressCaps")), 2); // once more after "too small"
    (void)address->GetCaps();
    EXPECT_EQ(sim->RequestCount(QStringLiteral("lineGetAddressCaps")), 2); // cached
    // A new id must discard the cached record; otherwise GetCaps would return the old address's
    // data and not raise.
    address->SetID(1);
    EXPECT_THROW((void)address->GetCaps(), ELineError); // the line has one address only

    address->Address = QStringLiteral("00495312345");
    EXPECT_EQ(address->TranslateAddress(), u"00495312345");

    address->SetNumRings(4);
    EXPECT_EQ(address->NumRings(), 4u);
    // With the line closed the number is just stored, so the request count stays at the 1 from the
    // open line.
    line->SetActive(false);
    address->SetNumRings(6);
    EXPECT_EQ(address->NumRings(), 6u); // stored while closed
    EXPECT_EQ(sim->RequestCount(QStringLiteral("lineSetNumRings")), 1);
}

TEST_F(LineTest, AddressStatesFireTheirEventsAndCapsChangeRereads)
{
    open();
    QStringList seen;
    address->OnInUseOne = [&](TTAPIComponent*) { seen << QStringLiteral("in use one"); };
    address->OnCapsChanged = [&](TTAPIComponent*) {
        // The count is read inside the event, so "caps 1" means the record had already been
        // requested when the handler ran.
        seen << QStringLiteral("caps %1").arg(sim->RequestCount(QStringLiteral("lineGetAddressCaps")));
    };
    const HLINE h = line->Handle();
    LineCallback(h, LINE_ADDRESSSTATE, 1, 0, 0x8, 0);  // INUSEONE of address 0
    LineCallback(h, LINE_ADDRESSSTATE, 1, 1, 0x8, 0);  // another address
    LineCallback(h, LINE_ADDRESSSTATE, 1, 0, 0x18, 0); // not a single state
    LineCallback(h, LINE_ADDRESSSTATE, 1, 0, 0x100, 0);
    EXPECT_EQ(seen, (QStringList{"in use one", "caps 1"}));
}

TEST_F(LineTest, NewCallsGoToTheCallOfTheirPrivilege)
{
    // The privilege in the message decides which component gets the call, and 0 falls back to what
    // the line was opened with. A null name means that no component takes the call and no event
    // fires.
    struct Case
    {
        TLineCallPrivilege opened;
        quint32 privilege;
        const char* bound; // the call component that gets the call
    };
    const Case cases[] = {
        {{cpMonitor}, 0, "monitor"},          // privilege 0 on a monitor line: the monitor call
        {{cpOwner}, 0, "inbound"},            // privilege 0 on an owner line: the inbound call
        {{cpOwner, cpMonitor}, 4, "monitor"}, // the message's privilege holds
        {{cpOwner}, 1, nullptr},                       // none: nothing
    };
    address->SetID(3);
    for (const Case& c : cases) {
        // Closing makes open apply the new privilege, since opening an open line does nothing;
        // clearing the handles keeps a call of an earlier row from passing as this one's.
        line->SetActive(false);
        for (TTAPICall* call : {inbound, monitor})
            call->SetHandle(TTAPICallObject::NoCall);
        open(c.opened);
        TTAPICall* got = nullptr;
        TLineCallPrivilege rights;
        address->OnAppNewCall = [&](TTAPIComponent*, TTAPICall* call, quint32 addressId, TLineCallPrivilege p) {
            got = call;
            rights = p;
            EXPECT_EQ(addressId, 3u);
        };
        LineCallback(line->Handle(), LINE_APPNEWCALL, 1, 3, 0x2345, c.privilege);
        TTAPICall* expected = !c.bound ? nullptr : QLatin1String(c.bound) == QLatin1String("monitor") ? monitor : inbound;
        EXPECT_EQ(got, expected);
        if (expected) {
            EXPECT_EQ(expected->Handle(), 0x2345u);
            // The rights must include owner exactly when the inbound call was chosen; the monitor
            // call is reported without it.
            EXPECT_EQ(rights.contains(cpOwner), expected == inbound);
        }
    }
    address->MonitorCall = nullptr;
    bool fired = false;
    address->OnAppNewCall = [&](TTAPIComponent*, TTAPICall*, quint32, TLineCallPrivilege) { fired = true; };
    LineCallback(line->Handle(), LINE_APPNEWCALL, 1, 3, 0x2346, 4);
    EXPECT_FALSE(fired); // no monitor call bound
}

// --- Calls ----------------------------------------------------------------------------------------

TEST_F(LineTest, AcceptAnswerAndDropAtMostOncePerCallUntilDeallocated)
{
    EXPECT_EQ(inbound->Accept(), 0u); // no call
    EXPECT_EQ(inbound->Drop(), 0u);
    open();
    // The second round shows that Deallocate clears the issued flags: without that, Accept would
    // return 1 for the new call at once.
    for (int round = 0; round < 2; ++round) {
        const HCALL call = sim->IncomingCall(line->Handle(), QStringLiteral("0531 22 33"));
        settle();
        ASSERT_EQ(inbound->Handle(), call);
        EXPECT_EQ(digits->Handle(), call); // digits and tones follow the call
        EXPECT_EQ(tones->Handle(), call);
        sim->ClearRequests();
        // Accept and Drop return a request id above 1 when sent and 1 when already issued; a
        // repeated Answer returns 0. The log counts prove the repeats sent nothing.
        const quint32 accepted = inbound->Accept();
        EXPECT_GT(accepted, 1u);
        EXPECT_EQ(inbound->Accept(), 1u);
        const quint32 answered = inbound->Answer();
        EXPECT_GT(answered, 0u);
        EXPECT_EQ(inbound->Answer(), 0u);
        EXPECT_GT(inbound->Drop(), 1u);
        EXPECT_EQ(inbound->Drop(), 1u);
        EXPECT_EQ(sim->RequestCount(QStringLiteral("lineAccept")), 1);
        EXPECT_EQ(sim->RequestCount(QStringLiteral("lineAnswer")), 1);
        EXPECT_EQ(sim->RequestCount(QStringLiteral("lineDrop")), 1);
        // Looked up before settle, because a reply takes its entry off the list; at the end the
        // list must be empty.
        EXPECT_EQ(TTAPIMgr::Instance().AsyncList().GetKind(accepted), afAccept);
        settle();
        EXPECT_EQ(sim->CallState(call), 0x1u); // idle
        inbound->Deallocate();
        EXPECT_EQ(inbound->Handle(), TTAPICallObject::NoCall);
        EXPECT_EQ(digits->Handle(), call); // kept until the next call
    }
    EXPECT_EQ(TTAPIMgr::Instance().AsyncList().Count(), 0); // every reply arrived
}

TEST_F(LineTest, FailingRequestsRaiseAndSetNoFlag)
{
    open();
    sim->IncomingCall(line->Handle(), QStringLiteral("1"));
    settle();
    sim->InjectError(QStringLiteral("lineAccept"), LINEERR_OPERATIONFAILED);
    EXPECT_THROW(inbound->Accept(), ELineError);
    // A raised error must leave the flag unset, or the retry below would return 1 without sending.
    // The injected error affects one request.
    EXPECT_FALSE(inbound->AcceptIssued());
    EXPECT_GT(inbound->Accept(), 1u);
    // A refused Deallocate must keep the handle, since the call still exists and has to be
    // dropped.
    EXPECT_THROW(inbound->Deallocate(), ELineError); // the owner must drop first
    EXPECT_NE(inbound->Handle(), TTAPICallObject::NoCall);
}

TEST_F(LineTest, CallInfoBitsFireInBitOrder)
{
    open();
    inbound->SetHandle(0x2222);
    QStringList seen;
    inbound->OnInfoDisplay = [&](TTAPIComponent*) { seen << QStringLiteral("display"); };
    inbound->OnInfoCallerId = [&](TTAPIComponent*) { seen << QStringLiteral("caller"); };
    inbound->OnInfoOther = [&](TTAPIComponent*) { seen << QStringLiteral("other"); };
    inbound->OnInfoMonitorModes = [&](TTAPIComponent*) { seen << QStringLiteral("monitor modes"); };
    // Both bits come in one message and fire from the lowest up: 0x8000 (caller) before 0x100000
    // (display), whatever order the handlers were set in.
    LineCallback(0x2222, LINE_CALLINFO, 1, 0x100000 | 0x8000, 0, 0);
    EXPECT_EQ(seen, (QStringList{"caller", "display"}));
    seen.clear();
    LineCallback(0x2222, LINE_CALLINFO, 1, 0x8000000 | 0x1, 0, 0);
    LineCallback(0x2223, LINE_CALLINFO, 1, 0x1, 0, 0); // another call's
    EXPECT_EQ(seen, (QStringList{"other", "monitor modes"}));
}

TEST_F(LineTest, CallStatesFireWithTheirModesAndOnlyForSingleStates)
{
    open();
    inbound->SetHandle(0x2222);
    QStringList seen;
    inbound->OnStateOffering = [&](TTAPIComponent*, TLineOfferingModes m, TLineCallPrivilege r) {
        seen << QStringLiteral("offering %1 %2").arg(m.contains(lomActive)).arg(r.contains(cpOwner));
    };
    inbound->OnStateBusy = [&](TTAPIComponent*, TLineBusyMode m, TLineCallPrivilege) {
        seen << QStringLiteral("busy ") + elementName(m);
    };
    inbound->OnStateDisconnected = [&](TTAPIComponent*, TLineDisconnectMode m, TLineCallPrivilege) {
        seen << QStringLiteral("disconnected ") + elementName(m);
    };
    inbound->OnStateConnected = [&](TTAPIComponent*, TLineConnectedModes m, TLineCallPrivilege) {
        seen << QStringLiteral("connected %1").arg(m.contains(lcmActive));
    };
    inbound->OnStateUnknown = [&](TTAPIComponent*, TLineCallPrivilege) { seen << QStringLiteral("unknown"); };
    // The arguments after the instance are state, mode and rights: 0x2 is offering, mode 0x1
    // active, rights 0x2 owner, which gives "offering 1 1". For 0x40 the mode 0x2 reads as a busy
    // mode, trunk; for 0x4000 the mode 0x40 reads as a disconnect mode, no answer.
    LineCallback(0x2222, LINE_CALLSTATE, 1, 0x2, 0x1, 0x2);
    LineCallback(0x2222, LINE_CALLSTATE, 1, 0x40, 0x2, 0x2);
    LineCallback(0x2222, LINE_CALLSTATE, 1, 0x4000, 0x40, 0x2);
    LineCallback(0x2222, LINE_CALLSTATE, 1, 0x100, 0x1, 0x2);
    LineCallback(0x2222, LINE_CALLSTATE, 1, 0x8000, 0, 0x2);
    LineCallback(0x2222, LINE_CALLSTATE, 1, 0x102, 0, 0x2); // two states at once: nothing
    EXPECT_EQ(seen, (QStringList{"offering 1 1", "busy lbmTrunk", "disconnected ldcmNoAnswer", "connected 1",
                                 "unknown"}));
}

TEST_F(LineTest, CallRecordsAreReadFreshAfterEveryStateMessage)
{
    open();
    const HCALL call = sim->IncomingCall(line->Handle(), QStringLiteral("0531 22 33"), QStringLiteral("Meier"));
    settle();
    TCallStatus* status = inbound->GetCallStatus();
    EXPECT_TRUE(status->State.contains(csOffering));
    EXPECT_TRUE(status->Features.contains(lcfAccept));
    // The mode belongs to the state, so the busy mode is empty while the call is offering.
    EXPECT_TRUE(status->CallStateBusyMode().isEmpty());
    TCallInfo* info = inbound->GetCallInfo();
    EXPECT_EQ(info->CallerID.Number, u"0531 22 33");
    EXPECT_EQ(info->CallerID.Name, u"Meier");
    EXPECT_EQ(info->Origin, coExternal);
    (void)inbound->GetCallStatus();
    // Two reads, one request: the record is kept until a state message arrives.
    EXPECT_EQ(sim->RequestCount(QStringLiteral("lineGetCallStatus")), 1);

    sim->SetCallState(call, 0x4000, 0x40); // disconnected, no answer
    settle();
    // Fetched anew, because the state message made the earlier record stale. The 0x40 sent with it
    // shows as a disconnect mode and not as a busy mode.
    status = inbound->GetCallStatus();
    EXPECT_EQ(sim->RequestCount(QStringLiteral("lineGetCallStatus")), 2);
    EXPECT_TRUE(status->CallStateDisconnectMode().contains(ldcmNoAnswer));
    EXPECT_TRUE(status->CallStateBusyMode().isEmpty());
}

TEST_F(LineTest, DialMakesTheOutboundCallWithTheTranslatedAddress)
{
    open();
    address->Address = QStringLiteral("00495312345"); // as the dial number routine built it
    address->CountryCode = 49;
    TCallParams params;
    params.CalledParty = QStringLiteral("Meier");
    outbound->MakeCallParams = &params;
    outbound->SetDigits(digits);
    const quint32 id = address->Dial();
    EXPECT_GT(id, 0u);
    const QList<SimulatedRequest> made = requestsOf(QStringLiteral("lineMakeCall"));
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made[0].arguments[0].toUInt(), line->Handle());
    EXPECT_EQ(made[0].arguments[1].toString(), u"00495312345");
    EXPECT_EQ(made[0].arguments[2].toUInt(), 49u);
    const QByteArray block = made[0].arguments[3].toByteArray();
    ASSERT_EQ(block.size(), 1176);
    EXPECT_EQ(block.mid(int(word(block, 68)), int(word(block, 64))), QByteArray("Meier\0", 6));
    // The handle is there as soon as Dial returns, before the test pumps events, and the request
    // still waits in the async list.
    EXPECT_NE(outbound->Handle(), TTAPICallObject::NoCall);
    EXPECT_EQ(digits->Handle(), outbound->Handle());
    EXPECT_EQ(TTAPIMgr::Instance().AsyncList().GetKind(id), afMakeCall);

    address->OutboundCall = nullptr;
    EXPECT_EQ(address->Dial(), 0u);
    EXPECT_EQ(sim->RequestCount(QStringLiteral("lineMakeCall")), 1);
}

TEST_F(LineTest, ACallListRefreshedTwiceListsEveryCallTwice)
{
    open({cpOwner});
    sim->IncomingCall(line->Handle(), QStringLiteral("1"));
    sim->IncomingCall(line->Handle(), QStringLiteral("2"));
    settle();
    auto* list = new TTAPICallList(form.get());
    QStringList seen;
    list->OnStateIdle = [&](TTAPIComponent* sender, TLineCallPrivilege) {
        seen << QString::number(static_cast<TTAPICall*>(sender)->Handle(), 16);
    };
    list->SetAddress(address);
    list->SetLine(line);
    EXPECT_EQ(list->Address(), nullptr); // one or the other
    list->Refresh();
    list->Refresh();
    // Refresh appends without comparing: two calls times two refreshes make 4. Entries 0 and 2 are
    // the same call with separate components, both children of the form.
    ASSERT_EQ(list->Calls().size(), 4);
    EXPECT_EQ(list->Calls()[0].Handle, list->Calls()[2].Handle);
    EXPECT_NE(list->Calls()[0].Call, list->Calls()[2].Call);
    EXPECT_EQ(list->Calls()[0].Call->parent(), form.get());
    // The calls found carry the list's events.
    LineCallback(list->Calls()[1].Handle, LINE_CALLSTATE, 1, 0x1, 0, 0x2);
    // Entries 1 and 3 share this handle, so one message fires the handler twice.
    EXPECT_EQ(seen.size(), 2);
}

} // namespace
