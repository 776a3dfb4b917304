/*
 * Exercises TableStream against a live stack. A stream built with client->stream(table,
 * key).eq(...).listen(owner) first emits the loaded rows and then subscribed. After that it emits
 * the whole list again for each matching insert, update or delete, ordered by created_at with the
 * newest first. The fixture signs up one merchant, inserts rows through that client and updates
 * them through the service client. nextList reads rowsChanged emissions one at a time through a
 * shared counter, and the outage tests put a TcpProxy between a second client and the stack to
 * drop or stall the realtime socket.
 */
#include "client_fixture.h"

#include "support/http_client.h"
#include "tcp_proxy.h"

#include <QSignalSpy>
#include <QTest>

using namespace clienttest;
using supabase::TableStream;

namespace {

class TableStreamTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        client = makeClient(store);
        service = makeServiceClient();
        // The merchant's id, used as merchant_id on inserts and as the stream filter.
        me = signUpMerchant(*client, QStringLiteral("akis@test.local"));
        ASSERT_FALSE(me.isEmpty());
    }

    // Inserts a delivery as `who` and returns its id.
    std::string insert(supabase::SupabaseClient &who, const QString &merchant, const char *notes,
                       const char *createdAt) {
        Json row = {{"merchant_id", merchant.toStdString()},
                    {"notes", notes},
                    {"status", "assigned"},
                    {"created_at", createdAt}};
        // select("id").single() has the insert hand back the new row, so its id can be read.
        auto r = await(who.from("delivery_requests").insert(row).select("id").single());
        EXPECT_FALSE(r.error) << r.error->what();
        return r.value ? r.value->value("id", "") : std::string();
    }

    void update(const std::string &id, const Json &changes) {
        auto r = await(service->from("delivery_requests").update(changes).eq("id", id).execute());
        // ASSERT_FALSE in a helper only returns from the helper, not from the calling test.
        ASSERT_FALSE(r.error) << r.error->what();
    }

    // Waits for the next emitted list; its notes in order.
    std::vector<std::string> nextList(QSignalSpy &spy) {
        // If the emission at index m_seen is already recorded, it is read without waiting;
        // otherwise there is one wait of up to 5 s.
        const int before = m_seen;
        // On timeout m_seen is left unchanged, so the same emission is still expected by the next
        // call.
        if (spy.count() <= before && !spy.wait(5000)) return {"<nothing emitted>"};
        m_seen = before + 1;
        std::vector<std::string> notes;
        // Each emission carries the full row list as a Json array in its first argument; a row
        // without notes shows as "?".
        for (const auto &row : spy.at(before).at(0).value<Json>())
            notes.push_back(row.value("notes", "?"));
        return notes;
    }

    supabase::JsonFileStore store{storePath()};
    // A second store so another client can hold a different session alongside client's.
    supabase::JsonFileStore otherStore{m_dir.filePath("other.json")};
    std::unique_ptr<supabase::SupabaseClient> client;
    std::unique_ptr<supabase::SupabaseClient> service;
    QString me;
    // Count of rowsChanged emissions already consumed by nextList in this test.
    int m_seen = 0;
};

TEST_F(TableStreamTest, mergesInsertUpdateAndDeleteIntoTheListNewestFirst) {
    const std::string a = insert(*client, me, "A", "2025-01-01T10:00:00");
    insert(*client, me, "B", "2025-01-02T10:00:00");
    // A second merchant whose rows the eq filter must keep out of this stream.
    auto other = makeClient(otherStore);
    const QString otherMerchant = signUpMerchant(*other, QStringLiteral("baska@test.local"));

    QObject owner;
    TableStream *stream =
        client->stream("delivery_requests", "id").eq("merchant_id", me).listen(&owner);
    QSignalSpy lists(stream, &TableStream::rowsChanged);
    QSignalSpy joined(stream, &TableStream::subscribed);
    EXPECT_EQ(nextList(lists), (std::vector<std::string>{"B", "A"})) << "the initial load";
    // subscribed may already have fired during the initial load, hence the count check before
    // waiting.
    ASSERT_TRUE(joined.count() > 0 || joined.wait(5000));

    // Another merchant's row never shows; the next list is ours alone.
    insert(*other, otherMerchant, "X", "2025-01-09T10:00:00");
    // Any emission caused by X would arrive first and fail the next check.
    const std::string c = insert(*client, me, "C", "2025-01-03T10:00:00");
    EXPECT_EQ(nextList(lists), (std::vector<std::string>{"C", "B", "A"}));

    update(a, {{"status", "delivered"}});
    // A status change keeps the order; the new value is read through rows(), where A is third.
    EXPECT_EQ(nextList(lists), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(stream->rows()[2]["status"], "delivered");

    // An update that moves a row in time moves it in the list.
    update(a, {{"created_at", "2025-01-05T10:00:00"}});
    // Moving A to 2025-01-05 puts it ahead of C (01-03) and B (01-02).
    EXPECT_EQ(nextList(lists), (std::vector<std::string>{"A", "C", "B"}));

    // The delete goes as a raw REST call with the service key, outside the client.
    const auto removed = testsupport::call("DELETE",
                                           m_stack.baseUrl() + "/rest/v1/delivery_requests?id=eq." +
                                               QString::fromStdString(c),
                                           m_stack.serviceKey());
    ASSERT_EQ(removed.status, 204) << removed.body.toStdString();
    EXPECT_EQ(nextList(lists), (std::vector<std::string>{"A", "B"}));

    stream->cancel();
    insert(*client, me, "D", "2025-01-06T10:00:00");
    // Gives any late emission 300 ms to arrive before the count is compared with m_seen.
    QTest::qWait(300);
    EXPECT_EQ(lists.count(), m_seen) << "nothing is emitted after cancel()";
}

TEST_F(TableStreamTest, aFailedLoadIsReportedAndStopsTheStream) {
    QObject owner;
    // The initial load of a table that does not exist fails, and the stack answers 404.
    TableStream *stream =
        client->stream("no_such_table", "id").eq("merchant_id", me).listen(&owner);
    QSignalSpy lists(stream, &TableStream::rowsChanged);
    std::optional<BackendError> reported;
    QObject::connect(stream, &TableStream::error, [&](const BackendError &e) {
        // Only the first reported error is kept.
        if (!reported) reported = e;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return reported.has_value(); }, 5000));
    EXPECT_EQ(reported->status(), 404);
    EXPECT_FALSE(reported->message().isEmpty());
    // After a failed load the stream is inactive and never emitted a list.
    EXPECT_FALSE(stream->isActive());
    EXPECT_EQ(lists.count(), 0);
}

enum class Outage { Cut, Stall };

class StreamOutageTest : public TableStreamTest, public ::testing::WithParamInterface<Outage> {};

// Changes made while the socket is down are never replayed: the rejoin must reload.
TEST_P(StreamOutageTest, reconnectsRejoinsAndReloadsAfterTheSocketIsLost) {
    insert(*client, me, "A", "2025-01-01T10:00:00");
    // Only the proxied client goes through the proxy; client and service still talk to the stack
    // directly.
    TcpProxy proxy(m_stack.port());
    auto c = config();
    c.baseUrl = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(proxy.port()));
    supabase::RealtimeOptions fast;
    // A 200 ms heartbeat and 50 ms backoff shorten how long noticing the loss and reconnecting
    // take.
    fast.heartbeatInterval = std::chrono::milliseconds(200);
    fast.backoff = {std::chrono::milliseconds(50)};
    supabase::JsonFileStore proxiedStore(m_dir.filePath("proxied.json"));
    supabase::SupabaseClient proxied(c, proxiedStore, fast);
    // Signs in as the merchant from SetUp, so the proxied stream sees the same rows.
    ASSERT_FALSE(await(proxied.auth().signInWithPassword("akis@test.local", "secret-123")).error);

    QObject owner;
    TableStream *stream =
        proxied.stream("delivery_requests", "id").eq("merchant_id", me).listen(&owner);
    QSignalSpy lists(stream, &TableStream::rowsChanged);
    QSignalSpy joined(stream, &TableStream::subscribed);
    EXPECT_EQ(nextList(lists), std::vector<std::string>{"A"});
    ASSERT_TRUE(joined.count() > 0 || joined.wait(5000));
    // Exactly one live WebSocket passes through the proxy before the outage.
    ASSERT_EQ(proxy.webSocketConnections(), 1);

    GetParam() == Outage::Cut ? proxy.cutWebSockets() : proxy.stallWebSockets();
    // B is inserted while the socket is down, so it can only appear through a reload after the
    // rejoin.
    insert(*client, me, "B", "2025-01-02T10:00:00");

    std::vector<std::string> last;
    // Intermediate lists are skipped; the loop ends on B, A or after 5 s with nothing emitted.
    while (last != std::vector<std::string>{"B", "A"}) {
        last = nextList(lists);
        if (last == std::vector<std::string>{"<nothing emitted>"}) break;
    }
    EXPECT_EQ(last, (std::vector<std::string>{"B", "A"}));
    // A second subscribed shows the channel was rejoined.
    EXPECT_GE(joined.count(), 2);
    // A cut link is removed and a stalled one is not counted, so 1 means exactly one new live
    // connection.
    EXPECT_EQ(proxy.webSocketConnections(), 1);
    EXPECT_TRUE(stream->isActive());
}

INSTANTIATE_TEST_SUITE_P(TableStream, StreamOutageTest,
                         ::testing::Values(Outage::Cut, Outage::Stall), [](const auto &info) {
                             return std::string(info.param == Outage::Cut ? "droppedConnection"
                                                                          : "silentConnection");
                         });

} // namespace
