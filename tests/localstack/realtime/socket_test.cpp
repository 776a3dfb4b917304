/*
 * Tests the realtime socket outside of joins: which keys and protocol versions may open it,
 * heartbeats, leaving, unmatched topics, tolerance of malformed frames, the version 2.0.0 array
 * framing, and the closing of idle sockets. Tests that need server state reach the RealtimeServer
 * child of the LocalStack through stack.run, either to read its connection count or to shorten its
 * idle timeout. pause() keeps the event loop running for a fixed time so socket traffic is
 * processed while a test waits.
 */
#include "realtime_fixture.h"

#include "local_stack.h"
#include "realtime/realtime_server.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWebSocketProtocol>

using namespace rt;

namespace {
// Unlike a sleep, this keeps processing events, so client frames keep arriving while the test
// waits.
void pause(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

class RealtimeSocket : public RealtimeFixture {
protected:
    // The server's count once it has settled on `expected` (or the last seen after 2 s).
    int connectionCount(int expected) {
        int count = -1;
        QElapsedTimer clock;
        clock.start();
        // Polls until the count matches or 2 s pass. The comma expression calls pause(20) only
        // when the first two conditions hold, so there is no pause after a match.
        do {
            stack.run([&](localstack::LocalStack &s) {
                count = s.findChild<localstack::RealtimeServer *>()->connectionCount();
            });
        } while (count != expected && clock.elapsed() < 2000 && (pause(20), true));
        return count;
    }
};

Json heartbeat(const std::string &ref) {
    return {
        {"topic", "phoenix"}, {"event", "heartbeat"}, {"payload", Json::object()}, {"ref", ref}};
}

} // namespace

TEST_F(RealtimeSocket, onlyTheProjectsKeysOpenASocket) {
    const qint64 exp = 4102444800; // 2100-01-01
    // Each entry pairs a label with an API key that must not open the socket.
    const std::pair<const char *, QByteArray> refused[] = {
        {"missing", {}},
        {"forged", stack.anonKey() + "x"},
        {"a user's token", userToken(kMerchantA)},
        {"foreign secret", localstack::Jwt::sign(Json{{"role", "anon"}, {"exp", exp}},
                                                 "someone-elses-secret-of-enough-length")},
    };
    for (const auto &[what, key] : refused) {
        Client client(stack, key);
        // Every refused key must end with a policy-violation close code.
        EXPECT_EQ(client.waitClosed(), QWebSocketProtocol::CloseCodePolicyViolated) << what;
    }
    // A valid key with vsn 3.0.0 is refused as well.
    Client badVersion(stack, stack.anonKey(), QStringLiteral("3.0.0"));
    EXPECT_EQ(badVersion.waitClosed(), QWebSocketProtocol::CloseCodePolicyViolated);

    // The key may come in the x-api-key header instead of the query.
    Client byHeader(stack, {}, QStringLiteral("1.0.0"), {{"x-api-key", stack.serviceKey()}});
    byHeader.send(heartbeat("1"));
    EXPECT_EQ(at(byHeader.next().value_or(Json()), "/payload/status"), "ok");
    EXPECT_TRUE(byHeader.isOpen());
}

TEST_F(RealtimeSocket, heartbeatIsAnsweredOnThePhoenixTopic) {
    // QString() is empty, so no vsn query item is sent and the object frame format is expected.
    Client client(stack, stack.anonKey(), QString()); // no vsn: version 1.0.0
    client.send(heartbeat("7"));
    EXPECT_EQ(client.next().value_or(Json()), Json::parse(R"({"topic":"phoenix","event":"phx_reply",
                              "payload":{"status":"ok","response":{}},"ref":"7"})"));
}

TEST_F(RealtimeSocket, leaveRepliesOkThenClosesTheChannel) {
    Client client(stack, stack.anonKey());
    client.subscribe("realtime:feed", Json::array({binding("delivery_requests")}),
                     stack.serviceKey());
    client.send({{"topic", "realtime:feed"},
                 {"event", "phx_leave"},
                 {"payload", Json::object()},
                 {"ref", "5"},
                 {"join_ref", "1"}});
    // The leave is answered first under its own ref 5, and then comes phx_close under the join ref
    // 1.
    EXPECT_EQ(client.next().value_or(Json()),
              Json::parse(R"({"topic":"realtime:feed","event":"phx_reply",
                              "payload":{"status":"ok","response":{}},"ref":"5"})"));
    EXPECT_EQ(client.next().value_or(Json()),
              Json::parse(R"({"topic":"realtime:feed","event":"phx_close","payload":{},
                              "ref":"1"})"));
    insertDelivery(kMerchantA);
    // After the leave, an insert must not reach this socket.
    EXPECT_TRUE(client.drain().empty());
}

TEST_F(RealtimeSocket, messagesForTopicsNotJoinedAreUnmatched) {
    Client client(stack, stack.anonKey());
    // Topics that are not joined get unmatched topic, while an empty name after realtime: gets its
    // own reason.
    const std::pair<Json, std::string> cases[] = {
        {{{"topic", "realtime:nothing"},
          {"event", "access_token"},
          {"payload", {{"access_token", "x"}}},
          {"ref", "1"}},
         "unmatched topic"},
        {{{"topic", "room:lobby"},
          {"event", "phx_join"},
          {"payload", Json::object()},
          {"ref", "2"}},
         "unmatched topic"},
        {{{"topic", "realtime:"}, {"event", "phx_join"}, {"payload", Json::object()}, {"ref", "3"}},
         "TopicNameRequired: You must provide a topic name"},
    };
    for (const auto &[frame, reason] : cases) {
        client.send(frame);
        const Json reply = client.next().value_or(Json());
        EXPECT_EQ(reply["ref"], frame["ref"]);
        EXPECT_EQ(at(reply, "/payload/status"), "error");
        EXPECT_EQ(at(reply, "/payload/response/reason"), reason);
    }
}

TEST_F(RealtimeSocket, malformedFramesAreIgnoredAndTheSocketKeepsServing) {
    Client client(stack, stack.anonKey());
    // Bad JSON, non-object frames, wrong field types, an array frame on version 1 and non-JSON
    // bytes. None of them may get any reply.
    const char *frames[] = {"",
                            "not json",
                            "null",
                            "[]",
                            "42",
                            "{\"topic\":5}",
                            "{\"topic\":\"phoenix\",\"event\":\"heartbeat\",\"payload\":7}",
                            "{\"topic\":\"realtime:x\",\"event\":\"phx_join\",\"ref\":{}}",
                            "[null,\"1\",\"phoenix\",\"heartbeat\",{}]",
                            "{\"a\":[[[[[[[[]]]]]]]]}",
                            "\xff\xfe"};
    for (const char *frame : frames)
        client.sendText(QString::fromLatin1(frame));
    // A binary frame must be ignored just like the text frames.
    client.sendBinary(QByteArray("\x00\x01\x02", 3));
    EXPECT_TRUE(client.drain().empty());
    client.send(heartbeat("8"));
    // A heartbeat answered after the garbage shows that the socket still serves.
    EXPECT_EQ(client.next().value_or(Json())["ref"], "8");
    EXPECT_TRUE(client.isOpen());
}

TEST_F(RealtimeSocket, versionTwoSpeaksArraysWithJoinRefs) {
    Client client(stack, stack.anonKey(), QStringLiteral("2.0.0"));
    const Json config = {{"postgres_changes", Json::array({binding("delivery_requests")})}};
    // Version 2 frames are arrays of join_ref, ref, topic, event, payload.
    client.send(
        Json::array({"1",
                     "1",
                     "realtime:feed",
                     "phx_join",
                     {{"config", config}, {"access_token", stack.serviceKey().toStdString()}}}));
    const Json reply = client.next().value_or(Json());
    ASSERT_TRUE(reply.is_array() && reply.size() == 5) << reply.dump();
    EXPECT_EQ(reply[0], "1");
    EXPECT_EQ(reply[1], "1");
    EXPECT_EQ(reply[3], "phx_reply");
    EXPECT_EQ(at(reply, "/4/status"), "ok");
    const Json system = client.next().value_or(Json());
    // The system push carries the join_ref "1" but a null ref, so only the first four elements are
    // compared.
    EXPECT_EQ(Json::array({system[0], system[1], system[2], system[3]}),
              Json::parse(R"(["1", null, "realtime:feed", "system"])"));

    const Json row = insertDelivery(kMerchantA);
    const Json change = client.next().value_or(Json());
    // Change events carry neither a join ref nor a ref.
    EXPECT_EQ(Json::array({change[0], change[1], change[2], change[3]}),
              Json::parse(R"([null, null, "realtime:feed", "postgres_changes"])"));
    EXPECT_EQ(at(change, "/4/data/record"), row);

    // A heartbeat belongs to no channel, so its join_ref is null.
    client.send(Json::parse(R"([null, "2", "phoenix", "heartbeat", {}])"));
    EXPECT_EQ(client.next().value_or(Json()),
              Json::parse(R"([null,"2","phoenix","phx_reply",{"status":"ok","response":{}}])"));
    // An object frame is not this version's shape.
    client.send(heartbeat("3"));
    // The object frame gets no reply at all.
    EXPECT_TRUE(client.drain().empty());
    client.send(Json::parse(R"(["1", "4", "realtime:feed", "phx_leave", {}])"));
    EXPECT_EQ(
        client.next().value_or(Json()),
        Json::parse(R"(["1","4","realtime:feed","phx_reply",{"status":"ok","response":{}}])"));
    // phx_close echoes join ref 1 in both the join_ref and the ref position.
    EXPECT_EQ(client.next().value_or(Json()),
              Json::parse(R"(["1","1","realtime:feed","phx_close",{}])"));
}

TEST_F(RealtimeSocket, silentSocketsAreClosedWhileHeartbeatsKeepOthersOpen) {
    // A 400 ms idle limit keeps the test short.
    stack.run([](localstack::LocalStack &s) {
        s.findChild<localstack::RealtimeServer *>()->setIdleTimeoutMs(400);
    });
    Client lively(stack, stack.anonKey());
    Client silent(stack, stack.anonKey());
    // Waits until both sockets are registered, so a later drop in the count comes from the idle
    // close.
    EXPECT_EQ(connectionCount(2), 2);
    QElapsedTimer clock;
    clock.start();
    // Heartbeats every 150 ms for 1.2 s keep lively well inside the 400 ms limit, while silent
    // sends nothing for three times that long.
    for (int i = 0; clock.elapsed() < 1200; ++i) {
        lively.send(heartbeat(std::to_string(i)));
        pause(150);
    }
    // The server closes an idle socket with a normal close code.
    EXPECT_EQ(silent.waitClosed(1000), QWebSocketProtocol::CloseCodeNormal);
    EXPECT_TRUE(lively.isOpen());
    // Only lively remains counted after silent is closed.
    EXPECT_EQ(connectionCount(1), 1);
}
