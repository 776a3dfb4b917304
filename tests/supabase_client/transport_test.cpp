/*
 * Checks that, with no working backend, a table query and a password sign-in both fail within the
 * 400 ms request timeout instead of hanging. Each must fail with status 0, the network-error flag
 * and a non-empty message. There are two cases. One is a port that was listened on and then
 * closed, so connections are refused. The other is a server that accepts connections but never
 * replies, which must be reported as "timeout" rather than "network_error".
 */
#include "client_fixture.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

using namespace clienttest;

namespace {

struct NoBackend {
    const char *name;
    bool listening; // accepts connections but never answers
};

class NoBackendTest : public ::testing::TestWithParam<NoBackend> {};

// Neither a dead port nor a silent server may hang a caller or pass for an empty result.
TEST_P(NoBackendTest, requestsFailQuicklyWithStatusZero) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    // Closing right after listening leaves a port that was just free with nothing behind it.
    if (!GetParam().listening) server.close();
    // Accepted sockets are kept alive under the server, so each connection stays open and silent.
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
        while (auto *socket = server.nextPendingConnection())
            socket->setParent(&server);
    });

    QTemporaryDir dir;
    supabase::JsonFileStore store(dir.filePath("prefs.json"));
    supabase::ClientConfig config;
    config.baseUrl = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
    config.anonKey = "anon";
    config.requestTimeout = std::chrono::milliseconds(400);
    supabase::SupabaseClient client(config, store);

    QElapsedTimer clock;
    clock.start();
    auto rows = await(client.from("delivery_requests").select().execute());
    auto signIn = await(client.auth().signInWithPassword("a@b.c", "secret-123"));
    // 3000 ms bounds both calls together, well above two 400 ms timeouts.
    EXPECT_LT(clock.elapsed(), 3000);

    for (const auto &error : {rows.error, signIn.error}) {
        ASSERT_TRUE(error);
        EXPECT_EQ(error->status(), 0);
        EXPECT_TRUE(error->isNetworkError());
        EXPECT_EQ(error->code(), GetParam().listening ? "timeout" : "network_error");
        EXPECT_FALSE(error->message().isEmpty());
    }
    EXPECT_FALSE(rows.value);
    // A failed sign-in leaves no session behind.
    EXPECT_FALSE(client.auth().currentSession());
}

INSTANTIATE_TEST_SUITE_P(Transport, NoBackendTest,
                         ::testing::Values(NoBackend{"deadPort", false},
                                           NoBackend{"silentServer", true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
