#include "realtime/realtime_server.h"

#include "core/change_bus.h"
#include "core/stack_context.h"
#include "realtime/realtime_connection.h"

#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>

namespace localstack {

RealtimeServer::RealtimeServer(StackContext &ctx, QObject *parent) : QObject(parent), m_ctx(ctx) {
    if (m_ctx.changes) connect(m_ctx.changes, &ChangeBus::changed, this, &RealtimeServer::onChange);
}

RealtimeServer::~RealtimeServer() = default;

void RealtimeServer::accept(std::unique_ptr<QWebSocket> socket) {
    const QUrlQuery query(socket->requestUrl());
    QByteArray key = socket->request().rawHeader("x-api-key");
    if (key.isEmpty())
        key = query.queryItemValue(QStringLiteral("apikey"), QUrl::FullyDecoded).toUtf8();
    if (key.isEmpty()) return refuse(std::move(socket), QStringLiteral("API key is missing"));
    // The socket is the gateway's business too: only the project's anon or service key opens it.
    const auto claims = m_ctx.verifyToken(key);
    const std::string role = claims ? claims->value("role", "") : std::string();
    if (role != "anon" && role != "service_role")
        return refuse(std::move(socket), QStringLiteral("Invalid API key"));
    const auto vsn = realtime::parseVsn(query.queryItemValue(QStringLiteral("vsn")));
    if (!vsn) return refuse(std::move(socket), QStringLiteral("Unsupported protocol version"));

    auto *connection = new realtime::RealtimeConnection(m_ctx, std::move(socket), *vsn, key,
                                                        m_idleTimeoutMs, this);
    m_connections.insert(connection);
    connect(connection, &realtime::RealtimeConnection::finished, this, [this, connection] {
        m_connections.remove(connection);
        connection->deleteLater();
    });
}

int RealtimeServer::connectionCount() const {
    return static_cast<int>(m_connections.size());
}

void RealtimeServer::onChange(const RowChange &change) {
    for (auto *connection : std::as_const(m_connections))
        connection->deliver(change);
}

void RealtimeServer::refuse(std::unique_ptr<QWebSocket> socket, const QString &reason) {
    // Qt cannot refuse the upgrade itself, so the socket is opened and closed at once.
    QWebSocket *closing = socket.release();
    closing->setParent(this);
    connect(closing, &QWebSocket::disconnected, closing, &QObject::deleteLater);
    // Closed on the next turn of the loop: the HTTP server is still reading the upgrade request.
    QTimer::singleShot(0, closing, [closing, reason] {
        closing->close(QWebSocketProtocol::CloseCodePolicyViolated, reason);
        QTimer::singleShot(5000, closing, &QWebSocket::abort);
    });
}

} // namespace localstack
