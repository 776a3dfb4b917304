/*
 * Tests access_token frames on a joined channel and token expiry. A valid refresh is taken without
 * a reply, and its claims then decide which rows are delivered. An unusable refresh shuts the
 * channel down, and a token that runs out ends only its own channel. isShutdown recognises the
 * shutdown push: event system, extension system, status error, and a message matched against a
 * regex.
 */
#include "realtime_fixture.h"

#include <QDateTime>
#include <regex>

using namespace rt;

namespace {
class RealtimeToken : public RealtimeFixture {
protected:
    // A single binding limited by an eq filter to merchant A's delivery requests.
    Json feedOfA() const {
        return Json::array(
            {binding("delivery_requests", std::string("merchant_id=eq.") + kMerchantA)});
    }
    // join_ref "1" matches the ref that subscribe joins with.
    static Json accessToken(const std::string &topic, const QByteArray &token) {
        return {{"topic", topic},
                {"event", "access_token"},
                {"payload", {{"access_token", token.toStdString()}}},
                {"ref", "2"},
                {"join_ref", "1"}};
    }
};

// messagePattern must match the whole message, as regex_match requires.
bool isShutdown(const Json &frame, const std::string &messagePattern) {
    return frame["event"] == "system" && at(frame, "/payload/extension") == "system" &&
           at(frame, "/payload/status") == "error" &&
           std::regex_match(at(frame, "/payload/message").get<std::string>(),
                            std::regex(messagePattern));
}
} // namespace

TEST_F(RealtimeToken, aRefreshedTokenIsTakenSilentlyAndItsClaimsApply) {
    Client client(stack, stack.anonKey());
    // Signed out: the anon key sees none of the merchant's rows.
    client.subscribe("realtime:feed", feedOfA(), stack.anonKey());
    insertDelivery(kMerchantA);
    EXPECT_TRUE(client.drain().empty());

    client.send(accessToken("realtime:feed", userToken(kMerchantA)));
    // The refresh itself produces no frame.
    EXPECT_TRUE(client.drain().empty()) << "access_token gets no reply";
    // The same insert now arrives because the refreshed token's claims apply.
    const Json row = insertDelivery(kMerchantA);
    const Json event = client.next().value_or(Json());
    EXPECT_EQ(event["event"], "postgres_changes");
    EXPECT_EQ(at(event, "/payload/data/record"), row);
}

TEST_F(RealtimeToken, anUnusableRefreshClosesTheChannelWithASystemError) {
    const std::pair<QByteArray, std::string> cases[] = {
        {"garbage", "The token provided is not a valid JWT"},
        {userToken(kMerchantA, -5), "Token has expired [5-7] seconds ago"},
    };
    for (const auto &[token, message] : cases) {
        // A fresh socket per case, so a channel closed by one case cannot affect the next.
        Client client(stack, stack.anonKey());
        client.subscribe("realtime:feed", feedOfA(), userToken(kMerchantA));
        client.send(accessToken("realtime:feed", token));
        const Json system = client.next().value_or(Json());
        EXPECT_TRUE(isShutdown(system, message)) << system.dump();
        EXPECT_EQ(at(system, "/payload/channel"), "feed");
        const Json close = client.next().value_or(Json());
        EXPECT_EQ(close["event"], "phx_close");
        // phx_close carries the channel's join ref, 1.
        EXPECT_EQ(close["ref"], "1");
        insertDelivery(kMerchantA);
        // The shut channel no longer delivers rows.
        EXPECT_TRUE(client.drain().empty());
    }
}

TEST_F(RealtimeToken, aChannelWhoseTokenRunsOutIsShutDownAndOthersCarryOn) {
    Client client(stack, stack.anonKey());
    // This token expires 2 seconds after it is issued, while the second channel's token lasts an
    // hour.
    client.subscribe("realtime:short", feedOfA(), userToken(kMerchantA, 2));
    client.subscribe("realtime:long", feedOfA(), userToken(kMerchantA, 3600));

    // next(5000) waits past the 2 s expiry, and the first frame must be the shutdown of
    // realtime:short.
    const Json system = client.next(5000).value_or(Json());
    EXPECT_EQ(system["topic"], "realtime:short");
    EXPECT_TRUE(isShutdown(system, "Token has expired [0-2] seconds ago")) << system.dump();
    const Json close = client.next().value_or(Json());
    EXPECT_EQ(close["event"], "phx_close");
    EXPECT_EQ(close["topic"], "realtime:short");

    insertDelivery(kMerchantA);
    // A single frame, from realtime:long, shows that the expired channel stopped while the other
    // kept delivering.
    const auto frames = client.drain();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]["topic"], "realtime:long");
}
