// Loopback figures of the local stack: the active-deliveries select (embedded courier) and
// the delay from a REST insert to a realtime subscriber's event.
#include "build_settings.h"
#include "local_stack.h"
#include "support/http_client.h"
#include "support/stack_thread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QWebSocket>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Shared state of every benchmark here: the stack under test, the demo merchant's access token and
// that merchant's user id, all filled once by fixture().
struct Fixture {
    std::unique_ptr<testsupport::StackThread> stack;
    QByteArray token;
    QString userId;
};

// A function-local static builds the fixture on the first call, so the stack starts and the demo
// account signs in only once per run and every later benchmark reuses both; seed "demo" is set so
// the demo credentials exist to sign in with.
Fixture &fixture() {
    static Fixture f = [] {
        Fixture fx;
        auto options = testsupport::testOptions();
        options.seed = QStringLiteral("demo");
        fx.stack = std::make_unique<testsupport::StackThread>(options);
        const QByteArray body = QByteArray(R"({"email":")") + selvo::build::kDemoEmail +
                                R"(","password":")" + selvo::build::kDemoPassword + R"("})";
        // Password grant sent with only the anon key and no bearer; a missing "access_token" in
        // the answer leaves the token empty instead of failing here.
        auto r = testsupport::call("POST", fx.stack->baseUrl() + "/auth/v1/token?grant_type=password",
                                   fx.stack->anonKey(), {}, body);
        auto j = r.json();
        fx.token = QByteArray::fromStdString(j.value("access_token", ""));
        fx.userId = QString::fromStdString(j["user"].value("id", ""));
        return fx;
    }();
    return f;
}

// The query every select benchmark repeats: this merchant's deliveries in one of four active
// statuses, each joined with its courier's columns, newest first with a null created_at sorted
// last.
QString activeDeliveriesUrl(const Fixture &f) {
    return f.stack->baseUrl() +
           "/rest/v1/delivery_requests?select=*,courier:courier_id(id,full_name,phone,vehicle_type)"
           "&merchant_id=eq." + f.userId +
           "&status=in.(assigned,accepted,picked_up,delivering)&order=created_at.desc.nullslast";
}

// Each REST call carries the anon key as apikey and the merchant's token as bearer, so it is made
// as the signed-in merchant.
QNetworkRequest request(const Fixture &f, const QString &url) {
    QNetworkRequest req{QUrl(url)};
    req.setRawHeader("apikey", f.stack->anonKey());
    req.setRawHeader("Authorization", "Bearer " + f.token);
    return req;
}

// Sorts the samples in place and reports median and 99th percentile; with 10 samples p50 is ms[5]
// and p99 is ms[min(9, 990/100 = 9)], the slowest. With no samples no counters are set.
void reportPercentiles(benchmark::State &state, std::vector<double> &ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

// One request at a time on a kept-alive connection.
void BM_ActiveDeliveriesSelect_Sequential(benchmark::State &state) {
    auto &f = fixture();
    QNetworkAccessManager nam;
    const QNetworkRequest req = request(f, activeDeliveriesUrl(f));
    std::vector<double> ms;
    // Each iteration times one GET from send to finished, spinning a local event loop until the
    // reply ends.
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QNetworkReply *reply = nam.get(req);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        ms.push_back(t.nsecsElapsed() / 1e6);
        // A non-200 flags the run as errored, but the current iteration still reads and frees its
        // reply.
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
            state.SkipWithError("select failed");
        // Reading the body consumes the transfer; deleteLater frees the reply on a later
        // event-loop pass.
        benchmark::DoNotOptimize(reply->readAll());
        reply->deleteLater();
    }
    state.SetItemsProcessed(state.iterations());
    reportPercentiles(state, ms);
}
BENCHMARK(BM_ActiveDeliveriesSelect_Sequential)->Unit(benchmark::kMillisecond)->UseRealTime();

// Batches of concurrent requests (Qt opens up to six connections per host).
void BM_ActiveDeliveriesSelect_Concurrent(benchmark::State &state) {
    auto &f = fixture();
    // Requests sent at once per iteration, taken from the registered Arg (16).
    const int inFlight = static_cast<int>(state.range(0));
    QNetworkAccessManager nam;
    const QNetworkRequest req = request(f, activeDeliveriesUrl(f));
    std::vector<double> ms;
    for (auto _ : state) {
        QEventLoop loop;
        // Counts down as replies finish and the last one quits the loop, so an iteration lasts
        // until the slowest of the batch; each reply's own timer, kept alive by the shared_ptr in
        // its lambda, gives per-request latency.
        int pending = inFlight;
        for (int i = 0; i < inFlight; ++i) {
            auto t = std::make_shared<QElapsedTimer>();
            t->start();
            QNetworkReply *reply = nam.get(req);
            QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply, t] {
                ms.push_back(t->nsecsElapsed() / 1e6);
                reply->deleteLater();
                if (--pending == 0) loop.quit();
            });
        }
        loop.exec();
    }
    // Items are iterations times inFlight, so items per second is request throughput.
    state.SetItemsProcessed(state.iterations() * inFlight);
    reportPercentiles(state, ms);
}
BENCHMARK(BM_ActiveDeliveriesSelect_Concurrent)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// From sending a REST insert to the subscriber's postgres_changes frame.
void BM_InsertToRealtimeEvent(benchmark::State &state) {
    auto &f = fixture();
    QWebSocket socket;
    QEventLoop loop;
    bool joined = false;
    QElapsedTimer sent;
    std::vector<double> ms;
    // One handler serves both phases: the join acknowledgement sets joined, and each later INSERT
    // event appends a latency sample measured from `sent`; both quit the loop.
    QObject::connect(&socket, &QWebSocket::textMessageReceived, &loop, [&](const QString &text) {
        if (text.contains(QLatin1String("Subscribed to PostgreSQL"))) {
            joined = true;
            loop.quit();
        } else if (text.contains(QLatin1String("\"postgres_changes\"")) &&
                   text.contains(QLatin1String("INSERT"))) {
            ms.push_back(sent.nsecsElapsed() / 1e6);
            loop.quit();
        }
    });
    // After connecting, joins a channel subscribed to INSERTs on delivery_requests filtered to
    // this merchant, passing the access token in the payload.
    QObject::connect(&socket, &QWebSocket::connected, &loop, [&] {
        const std::string join =
            R"({"topic":"realtime:bench","event":"phx_join","ref":"1","join_ref":"1","payload":{"config":{"postgres_changes":[{"event":"INSERT","schema":"public","table":"delivery_requests","filter":"merchant_id=eq.)" +
            f.userId.toStdString() + R"("}]},"access_token":")" + f.token.toStdString() + R"("}})";
        socket.sendTextMessage(QString::fromStdString(join));
    });
    socket.open(QUrl(f.stack->baseUrl().replace("http", "ws") +
                     "/realtime/v1/websocket?apikey=" + f.stack->anonKey() + "&vsn=1.0.0"));
    // Caps connecting and joining at 5 s; without the acknowledgement `joined` stays false and the
    // benchmark is skipped.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    if (!joined) {
        state.SkipWithError("realtime join failed");
        return;
    }
    QNetworkAccessManager nam;
    QNetworkRequest req = request(f, f.stack->baseUrl() + "/rest/v1/delivery_requests");
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // The inserted row belongs to this merchant, so it matches the subscription's merchant_id
    // filter and produces an event.
    const QByteArray body = "{\"merchant_id\":\"" + f.userId.toUtf8() +
                            "\",\"package_count\":1,\"declared_amount\":100,\"status\":\"assigned\"}";
    for (auto _ : state) {
        // The iteration is complete once the handler has appended one sample beyond this count.
        const size_t before = ms.size();
        sent.start();
        QNetworkReply *reply = nam.post(req, body);
        // The reply frees itself when done; the timing waits for the realtime event, not for the
        // HTTP answer.
        QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(5000);
        while (ms.size() == before && guard.isActive()) loop.exec();
        if (ms.size() == before) {
            state.SkipWithError("no realtime event within 5 s");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    reportPercentiles(state, ms);
}
BENCHMARK(BM_InsertToRealtimeEvent)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// The stack is reset explicitly before main returns; left to the static's destructor it would be
// torn down after `app` is already gone.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    fixture().stack.reset();
    benchmark::Shutdown();
    return 0;
}
