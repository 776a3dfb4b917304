/*
 * Runs the local backend. It owns the database, the change bus, the auth and REST handlers, the
 * realtime server and an optional simulator, and serves them on one loopback HTTP port. The
 * constructor builds the shared context. start opens and seeds the database, registers routes and
 * listens, and only then starts the simulator. Plain HTTP requests are converted to HttpRequest,
 * routed by dispatch on path prefix and written back, while WebSocket upgrades on the realtime
 * path go to the realtime server.
 */
#include "local_stack.h"

#include "auth/auth_api.h"
#include "core/change_bus.h"
#include "core/database.h"
#include "core/gateway.h"
#include "core/http.h"
#include "localstack_settings.h"
#include "build_settings.h"
#include "realtime/realtime_server.h"
#include "rest/rest_api.h"
#include "seed/demo_seed.h"
#include "simulator/simulator.h"

#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>
#include <QWebSocket>
#include <sodium.h>

namespace localstack {

namespace {
// Methods other than the seven listed are reported as "UNKNOWN".
QByteArray methodName(QHttpServerRequest::Method m) {
    switch (m) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    default: return "UNKNOWN";
    }
}

HttpRequest convert(const QHttpServerRequest &r) {
    HttpRequest req;
    req.method = methodName(r.method());
    req.path = r.url().path();
    // The query stays percent-encoded so the handlers decode it themselves.
    req.rawQuery = r.url().query(QUrl::FullyEncoded).toUtf8();
    req.headers = r.headers();
    req.body = r.body();
    return req;
}

void writeResponse(QHttpServerResponder &responder, const HttpResponse &response) {
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(response.status));
    for (const auto &h : response.headers) responder.writeHeader(h.first, h.second);
    // Content-Length is always written from the body size, after the handler's own headers.
    responder.writeHeader("Content-Length", QByteArray::number(response.body.size()));
    responder.writeBody(response.body);
}
} // namespace

// Only the port, secret and keys are set here; every other field keeps its StackOptions default.
StackOptions LocalStack::defaultOptions() {
    StackOptions o;
    o.port = static_cast<quint16>(selvo::build::kLocalStackPort);
    o.jwtSecret = selvo::build::kJwtSecret;
    o.anonKey = selvo::build::kAnonKey;
    o.serviceKey = selvo::build::kServiceKey;
    return o;
}

LocalStack::LocalStack(StackOptions options, QObject *parent) : QObject(parent) {
    // libsodium must be initialised before any password hashing; failure ends the process.
    if (sodium_init() < 0) qFatal("libsodium could not be initialised");
    m_ctx.options = std::move(options);
    m_database = std::make_unique<Database>();
    m_changes = std::make_unique<ChangeBus>();
    // The context pointers are set before AuthApi and RestApi are built, since both receive m_ctx.
    m_ctx.database = m_database.get();
    m_ctx.changes = m_changes.get();
    m_auth = std::make_unique<AuthApi>(m_ctx);
    m_rest = std::make_unique<RestApi>(m_ctx);
}

// The simulator goes first, then the HTTP server, so nothing new reaches the realtime server
// before it is deleted. The remaining unique_ptr members are destroyed afterwards in reverse
// declaration order, which leaves the database last.
LocalStack::~LocalStack() {
    delete m_simulator;
    m_server.reset();
    delete m_realtime;
}

// The port is 0 until start has listened.
QString LocalStack::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

bool LocalStack::start(QString *error) {
    // An empty path opens an in-memory database.
    const QString path = m_ctx.options.inMemory ? QString() : m_ctx.options.dbPath;
    if (!m_database->open(path, error)) return false;
    // Demo data is written only into a database that has none, so restarting on an existing file
    // keeps its contents.
    if (m_ctx.options.seed == QLatin1String("demo") && !seed::hasData(m_ctx)) {
        if (!seed::seedDemo(m_ctx, error)) return false;
    }

    // The realtime server is created before the HTTP server so the WebSocket handler below always
    // has a target.
    m_realtime = new RealtimeServer(m_ctx, this);
    m_server = std::make_unique<QHttpServer>();
    // The upgrade route must exist and write nothing; the socket then arrives below.
    m_server->route(QStringLiteral("/realtime/v1/websocket"),
                    [](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
                        if (request.value("upgrade").compare("websocket", Qt::CaseInsensitive) != 0)
                            writeResponse(responder,
                                          HttpResponse::json(400, {{"error", "WebSocket upgrade required"}}));
                    });
    // Every path without a registered route, which means every path except the upgrade path, goes
    // through dispatch.
    m_server->setMissingHandler([this](const QHttpServerRequest &request,
                                       QHttpServerResponder &&responder) {
        writeResponse(responder, dispatch(convert(request)));
    });
    connect(m_server.get(), &QHttpServer::newWebSocketConnection, this, [this] {
        while (m_server->hasPendingWebSocketConnections())
            m_realtime->accept(m_server->nextPendingWebSocketConnection());
    });
    // listen returns the bound port, or 0 on failure; when port 0 is requested, the system picks
    // one.
    m_port = m_server->listen(QHostAddress::LocalHost, m_ctx.options.port);
    if (m_port == 0) {
        if (error) *error = QStringLiteral("cannot listen on 127.0.0.1:%1").arg(m_ctx.options.port);
        return false;
    }
    // The simulator starts only after listening succeeds, so a failed start leaves no simulator
    // running.
    if (m_ctx.options.simulate) {
        m_simulator = new Simulator(m_ctx);
        m_simulator->start();
    }
    return true;
}

HttpResponse LocalStack::dispatch(const HttpRequest &request) {
    // Oversized bodies are refused before routing or key checks.
    if (request.body.size() > m_ctx.options.maxBodyBytes) {
        return HttpResponse::json(413, {{"code", "PGRST413"}, {"details", nullptr}, {"hint", nullptr},
                                        {"message", "Payload Too Large"}});
    }
    const QString &path = request.path;
    // Matches the prefix itself or anything below it: "/rest/v1/orders" matches, but "/rest/v1x"
    // does not.
    auto under = [&](const QString &prefix) {
        return path == prefix || path.startsWith(prefix + QLatin1Char('/'));
    };
    if (under(QStringLiteral("/auth/v1")) || under(QStringLiteral("/rest/v1"))) {
        const bool auth = under(QStringLiteral("/auth/v1"));
        // Both prefixes are eight characters long, so "/rest/v1/orders" leaves "/orders" and
        // "/auth/v1" alone leaves an empty string.
        const QString rest = path.mid(8);
        // Health needs no key, as on the hosted service.
        if (!(auth && rest == QLatin1String("/health"))) {
            if (auto refused = checkApiKey(m_ctx, request)) return *refused;
        }
        return auth ? m_auth->handle(request, rest) : m_rest->handle(request, rest);
    }
    // The ping needs no API key.
    if (path == QLatin1String("/realtime/v1/api/ping"))
        return HttpResponse::json(200, {{"message", "Success"}});
    return HttpResponse::json(404, {{"message", "no Route matched with those values"}});
}

} // namespace localstack
