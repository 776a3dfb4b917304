/*
 * Tests the version 1.0.0 phx_join exchange with the stack's realtime server. It checks the shape
 * and key order of the join reply, the system push that follows it, refusals for unusable access
 * tokens, bindings the server cannot serve, and rejoining a topic that is already joined. Each
 * test opens a Client, joins through Client::join, and reads later frames with next() or drain().
 * Rows written through the fixture's insert helpers are what produce change events, so a drain()
 * after an insert checks that no channel is still delivering.
 */
#include "realtime_fixture.h"

#include <QDateTime>
#include <regex>

using namespace rt;

namespace {
class RealtimeJoin : public RealtimeFixture {};

// Collects an object's keys in iteration order. Json is an ordered_json, so that is insertion
// order, and comparing these vectors checks key order as well as the key set.
std::vector<std::string> keysOf(const Json &object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back(it.key());
    return keys;
}
} // namespace

TEST_F(RealtimeJoin, replyEchoesEachBindingInOrderWithIntegerIdsThenConfirmsTheSubscription) {
    const Json bindings =
        Json::array({binding("delivery_requests", std::string("merchant_id=eq.") + kMerchantA),
                     {{"table", "orders"}, {"schema", "public"}, {"event", "INSERT"}}});
    Client client(stack, stack.anonKey());
    const Json reply = client.join("realtime:orders-feed", bindings, userToken(kMerchantA));

    // Order matters: a reply with the same four keys in another order fails this check.
    EXPECT_EQ(keysOf(reply), (std::vector<std::string>{"topic", "event", "payload", "ref"}));
    EXPECT_EQ(reply["topic"], "realtime:orders-feed");
    EXPECT_EQ(reply["event"], "phx_reply");
    EXPECT_EQ(reply["ref"], "1");
    EXPECT_EQ(at(reply, "/payload/status"), "ok");
    const Json echoed = at(reply, "/payload/response/postgres_changes");
    ASSERT_EQ(echoed.size(), 2u) << reply.dump();
    for (size_t i = 0; i < 2; ++i) {
        // Each echoed binding must repeat the sent keys in the sent order with id appended last.
        // For example, the second binding expects table, schema, event, id.
        std::vector<std::string> expectedKeys = keysOf(bindings[i]);
        expectedKeys.push_back("id");
        EXPECT_EQ(keysOf(echoed[i]), expectedKeys);
        for (auto it = bindings[i].begin(); it != bindings[i].end(); ++it)
            EXPECT_EQ(echoed[i][it.key()], it.value());
        EXPECT_TRUE(echoed[i]["id"].is_number_integer());
    }
    // The two bindings differ, so their ids must differ too.
    EXPECT_NE(echoed[0]["id"], echoed[1]["id"]);

    // The system push comes after the reply with a null ref, and its channel is the topic without
    // the realtime: prefix.
    const Json system = client.next().value_or(Json());
    EXPECT_EQ(system, Json::parse(R"({"topic":"realtime:orders-feed","event":"system",
        "payload":{"extension":"postgres_changes","status":"ok",
                   "message":"Subscribed to PostgreSQL","channel":"orders-feed"},"ref":null})"));

    // A client that reconnects gets the same ids back for unchanged bindings.
    Client again(stack, stack.anonKey());
    // A new socket joining another topic with identical bindings must get identical ids. The test
    // therefore expects ids to follow the binding content, not the topic or the connection.
    const Json second = again.join("realtime:other", bindings, userToken(kMerchantA));
    EXPECT_EQ(at(second, "/payload/response/postgres_changes"), echoed);
}

TEST_F(RealtimeJoin, badTokensAreRefusedWithTheHostedReasons) {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const Json user = {{"sub", kMerchantA}, {"role", "authenticated"}};
    // noExp never gets an exp claim, which is what makes it fall into the required-fields case
    // below.
    Json expired = user, noExp = user;
    // Expired 30 seconds before now. The pattern 3[0-2] allows up to two seconds to pass before
    // the server checks it.
    expired["exp"] = now - 30;
    // A well-formed token with an exp, signed with a secret other than the stack's, so only the
    // signature check can reject it.
    const QByteArray otherSecret = localstack::Jwt::sign(
        Json{{"sub", kMerchantA}, {"role", "authenticated"}, {"exp", now + 60}},
        "another-projects-secret-with-enough-length");
    const std::pair<QByteArray, std::string> cases[] = {
        {sign(expired), "InvalidJWTToken: Token has expired 3[0-2] seconds ago"},
        {"not-a-jwt", "MalformedJWT: The token provided is not a valid JWT"},
        {otherSecret, "JwtSignatureError: Failed to validate JWT signature"},
        {sign(noExp), "InvalidJWTToken: Fields `role` and `exp` are required in JWT"},
    };
    Client client(stack, stack.anonKey());
    // Refs run from 1 to 4, one per case, on the same socket.
    int ref = 1;
    for (const auto &[token, reason] : cases) {
        const Json reply = client.join("realtime:feed", Json::array({binding("delivery_requests")}),
                                       token, std::to_string(ref++));
        EXPECT_EQ(at(reply, "/payload/status"), "error") << reply.dump();
        const std::string got = at(reply, "/payload/response/reason").get<std::string>();
        // reason is a regex, and regex_match requires the whole reason string to match it.
        EXPECT_TRUE(std::regex_match(got, std::regex(reason))) << got;
    }
    // A refused join leaves nothing joined.
    client.send({{"topic", "realtime:feed"},
                 {"event", "phx_leave"},
                 {"payload", Json::object()},
                 {"ref", "9"}});
    // The leave is answered with unmatched topic, which shows that none of the four refused joins
    // registered the channel.
    EXPECT_EQ(at(client.next().value_or(Json()), "/payload/response/reason"), "unmatched topic");
}

TEST_F(RealtimeJoin, unservableBindingsReportASystemErrorAndDeliverNothing) {
    // Cases: an unknown table, a like filter, a non-numeric value for package_count, an in filter,
    // a TRUNCATE event and a non-public schema.
    const Json cases[] = {
        binding("no_such_table"),
        binding("delivery_requests", "merchant_id=like.x"),
        binding("delivery_requests", "package_count=eq.abc"),
        binding("delivery_requests", "status=in.pending"),
        binding("delivery_requests", {}, "TRUNCATE"),
        {{"event", "*"}, {"schema", "private"}, {"table", "delivery_requests"}},
    };
    Client client(stack, stack.anonKey());
    int n = 0;
    for (const Json &bad : cases) {
        // Each case gets its own topic, so the system push's channel (the name without realtime:)
        // identifies the case it answers.
        const std::string name = "bad-" + std::to_string(n++);
        // A good binding beside the bad one must not keep the channel alive either.
        const Json bindings = Json::array({binding("delivery_requests"), bad});
        // The service key is used as the token so that authorisation cannot be the reason for the
        // error.
        const Json reply = client.join("realtime:" + name, bindings, stack.serviceKey());
        // The join itself still succeeds and echoes both bindings; the failure shows only in the
        // system push that follows.
        EXPECT_EQ(at(reply, "/payload/status"), "ok") << reply.dump();
        EXPECT_EQ(at(reply, "/payload/response/postgres_changes").size(), 2u);
        const Json system = client.next().value_or(Json());
        EXPECT_EQ(system["event"], "system") << bad.dump();
        EXPECT_EQ(at(system, "/payload/extension"), "postgres_changes");
        EXPECT_EQ(at(system, "/payload/status"), "error") << system.dump();
        EXPECT_EQ(at(system, "/payload/channel"), name);
        EXPECT_FALSE(at(system, "/payload/message").get<std::string>().empty());
    }
    // One insert after all six channels are set up. An empty drain() shows that none of them,
    // including its good delivery_requests binding, is delivering.
    insertDelivery(kMerchantA);
    EXPECT_TRUE(client.drain().empty());
}

TEST_F(RealtimeJoin, joiningAJoinedTopicAgainClosesTheOldChannelFirst) {
    Client client(stack, stack.anonKey());
    client.subscribe("realtime:feed", Json::array({binding("delivery_requests")}),
                     stack.serviceKey());
    // The rejoin uses ref 3 while subscribe joined with ref 1. The first frame back is the old
    // channel's phx_close carrying ref 1, followed by the reply with ref 3 and then the new system
    // push.
    const Json reply = client.join("realtime:feed", Json::array({binding("delivery_requests")}),
                                   stack.serviceKey(), "3");
    EXPECT_EQ(reply, Json::parse(R"({"topic":"realtime:feed","event":"phx_close","payload":{},
                                     "ref":"1"})"));
    const Json rejoined = client.next().value_or(Json());
    EXPECT_EQ(rejoined["ref"], "3");
    EXPECT_EQ(at(rejoined, "/payload/status"), "ok");
    EXPECT_EQ(at(client.next().value_or(Json()), "/payload/status"), "ok");

    // Only the new channel remains: one change, one event.
    insertDelivery(kMerchantA);
    // Exactly one frame is expected; if the old channel were still live, the single insert would
    // produce two postgres_changes frames.
    const auto frames = client.drain();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]["event"], "postgres_changes");
}
