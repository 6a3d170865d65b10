// Replies to a line's own requests and new calls of a line with several addresses.
#include "tapi_line_fixture.h"

using namespace kovaro;
using namespace kovaro::telephony;
using namespace kovaro::telephony::test;

namespace {

using LineReplyTest = LineFixture;

// Requests are entered in the shared async list by hand, as if the line had sent them. A reply
// finds its kind and component through the id, so 41 comes back as afForward with its error.
TEST_F(LineReplyTest, ALineHearsTheRepliesToItsOwnRequests)
{
    open();
    std::vector<std::pair<TAsyncFunc, quint32>> replies;
    line->OnReply = [&](TTAPIComponent* sender, TAsyncFunc kind, quint32 error) {
        EXPECT_EQ(sender, line);
        replies.emplace_back(kind, error);
    };
    TTAPIMgr::Instance().AsyncList().Add(afForward, 41, line);
    TTAPIMgr::Instance().AsyncList().Add(afPark, 42, line);
    // A reply carries the request id; its device handle is unused.
    LineCallback(0, LINE_REPLY, 0, 41, LINEERR_INVALPARAM, 0);
    LineCallback(0, LINE_REPLY, 0, 42, 0, 0);
    LineCallback(0, LINE_REPLY, 0, 43, 0, 0); // nobody's request
    // Two replies for three messages; the size is asserted first because the lines below index the
    // vector.
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0], std::make_pair(afForward, quint32(LINEERR_INVALPARAM)));
    EXPECT_EQ(replies[1], std::make_pair(afPark, 0u));
}

// Two addresses share one line, and the address id in the message decides which of them takes the
// call. Privilege 0 lets the line's own right count, here owner, so the inbound call gets the
// handle.
TEST_F(LineReplyTest, ANewCallGoesToTheAddressItArrivesOn)
{
    auto* second = new TTAPIAddress(form.get());
    auto* secondInbound = new TTAPICall(form.get());
    second->SetLine(line);
    second->InboundCall = secondInbound;
    address->SetID(0);
    second->SetID(1);
    open();
    QStringList seen;
    address->OnAppNewCall = [&](TTAPIComponent*, TTAPICall*, quint32 id, TLineCallPrivilege) {
        seen << QStringLiteral("erste %1").arg(id);
    };
    second->OnAppNewCall = [&](TTAPIComponent*, TTAPICall*, quint32 id, TLineCallPrivilege) {
        seen << QStringLiteral("zweite %1").arg(id);
    };
    LineCallback(line->Handle(), LINE_APPNEWCALL, 1, 1, 0x3001, 0);
    EXPECT_EQ(seen, QStringList{QStringLiteral("zweite 1")});
    EXPECT_EQ(secondInbound->Handle(), 0x3001u);
    EXPECT_NE(inbound->Handle(), 0x3001u);

    seen.clear();
    LineCallback(line->Handle(), LINE_APPNEWCALL, 1, 0, 0x3002, 0);
    EXPECT_EQ(seen, QStringList{QStringLiteral("erste 0")});
    EXPECT_EQ(inbound->Handle(), 0x3002u);
    // A call on the first address leaves the second one's handle alone.
    EXPECT_EQ(secondInbound->Handle(), 0x3001u);

    seen.clear();
    LineCallback(line->Handle(), LINE_APPNEWCALL, 1, 5, 0x3003, 0); // an address nobody shows
    // Id 5 matches neither address, so no event fires.
    EXPECT_TRUE(seen.isEmpty());
}

} // namespace
