/*
 * Owns the realtime WebSocket and its channels, and routes each incoming frame to the channels
 * whose topic matches. The socket opens only while at least one channel exists and asks for it,
 * and it closes when the last channel is removed. After a drop it reconnects along the back-off
 * list, and on connect every channel that still wants a join sends one. A heartbeat goes out on
 * the phoenix topic each interval; one still unanswered at the next tick closes the socket. Joins,
 * leaves, heartbeats and token pushes all take their refs from one shared counter.
 */
#include "supabase_client/realtime_client.h"

#include "supabase_client/realtime_channel.h"

#include <QPointer>
#include <QTimer>
#include <QWebSocket>
#include <QtDebug>

namespace supabase {

RealtimeClient::RealtimeClient(ClientConfig config, RealtimeOptions options, QObject *parent)
    : QObject(parent), m_config(std::move(config)), m_options(std::move(options)),
      m_socket(new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this)),
      m_heartbeatTimer(new QTimer(this)), m_reconnectTimer(new QTimer(this)) {
    // backoffDelay needs at least one step to index, so an empty list gets a single 1 s step.
    if (m_options.backoff.empty()) m_options.backoff.push_back(std::chrono::seconds(1));
    m_heartbeatTimer->setInterval(m_options.heartbeatInterval);
    m_reconnectTimer->setSingleShot(true);
    connect(m_heartbeatTimer, &QTimer::timeout, this, &RealtimeClient::sendHeartbeat);
    connect(m_reconnectTimer, &QTimer::timeout, this, &RealtimeClient::ensureConnected);
    connect(m_socket, &QWebSocket::connected, this, &RealtimeClient::onConnected);
    connect(m_socket, &QWebSocket::disconnected, this, &RealtimeClient::onDisconnected);
    connect(m_socket, &QWebSocket::textMessageReceived, this, &RealtimeClient::onTextMessage);
    connect(m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            &RealtimeClient::onSocketError);
}

RealtimeClient::~RealtimeClient() {
    // No callbacks into a half-destroyed client while the socket goes down.
    m_socket->disconnect(this);
    m_socket->abort();
}

RealtimeChannel *RealtimeClient::channel(const QString &name) {
    // channel("orders") gets the topic realtime:orders. The channel is parented to the client and
    // joins only once subscribed.
    auto *channel = new RealtimeChannel(*this, QStringLiteral("realtime:") + name);
    m_channels.append(channel);
    return channel;
}

void RealtimeClient::setAuth(const QByteArray &accessToken) {
    // An empty token means the anon key, so signing out switches channels back to it. An unchanged
    // token pushes nothing.
    const QByteArray token = accessToken.isEmpty() ? m_config.anonKey : accessToken;
    if (token == m_accessToken) return;
    m_accessToken = token;
    // Only joined channels send the token now; the others carry it in their next join payload.
    for (RealtimeChannel *channel : std::as_const(m_channels))
        channel->pushAccessToken(token);
}

QByteArray RealtimeClient::accessToken() const {
    return m_accessToken.isEmpty() ? m_config.anonKey : m_accessToken;
}

bool RealtimeClient::isConnected() const {
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

std::chrono::milliseconds RealtimeClient::backoffDelay(int attempt) const {
    const auto last = static_cast<int>(m_options.backoff.size()) - 1;
    // With steps of 1, 2, 5 and 10 s, attempt 0 waits 1 s and attempt 7 waits 10 s; a negative
    // attempt uses the first step.
    return m_options.backoff[static_cast<size_t>(std::clamp(attempt, 0, last))];
}

QString RealtimeClient::makeRef() {
    return QString::number(++m_ref);
}

bool RealtimeClient::push(const QString &topic, const QString &event, const Json &payload,
                          const QString &ref, const QString &joinRef) {
    // Frames are never queued: while disconnected, the push is dropped and false is returned.
    if (!isConnected()) return false;
    const Json message{{"topic", topic.toStdString()},
                       {"event", event.toStdString()},
                       {"payload", payload},
                       {"ref", ref.isEmpty() ? Json() : Json(ref.toStdString())},
                       {"join_ref", joinRef.isEmpty() ? Json() : Json(joinRef.toStdString())}};
    m_socket->sendTextMessage(QString::fromStdString(message.dump()));
    return true;
}

void RealtimeClient::ensureConnected() {
    // With no channels, a pending reconnect delay, or a socket already connecting or open, this
    // does nothing. The single-shot reconnect timer calls it again once its delay has ended.
    if (m_channels.isEmpty() || m_reconnectTimer->isActive()) return;
    if (m_socket->state() != QAbstractSocket::UnconnectedState) return;
    m_socket->open(m_config.realtimeUrl());
}

void RealtimeClient::removeChannel(RealtimeChannel *channel) {
    m_channels.removeAll(channel);
    channel->deleteLater();
    if (!m_channels.isEmpty()) return;
    // With no channels left, the disconnect that follows schedules no reconnect, because
    // scheduleReconnect needs a channel.
    m_reconnectTimer->stop();
    m_heartbeatTimer->stop();
    m_socket->close();
}

void RealtimeClient::onConnected() {
    // A successful connect resets the back-off and forgets any heartbeat of the old socket.
    m_reconnectTries = 0;
    m_pendingHeartbeat.clear();
    m_heartbeatTimer->start();
    emit connected();
    for (RealtimeChannel *channel : QList(m_channels))
        if (channel->wantsJoin()) channel->sendJoin();
}

void RealtimeClient::onDisconnected() {
    m_heartbeatTimer->stop();
    m_pendingHeartbeat.clear();
    // The loop iterates over a copy, because slots reached from socketClosed() may unsubscribe and
    // change m_channels.
    for (RealtimeChannel *channel : QList(m_channels))
        channel->socketClosed();
    emit disconnected();
    scheduleReconnect();
}

void RealtimeClient::onSocketError(QAbstractSocket::SocketError) {
    // A failed connection attempt ends here without a `disconnected` signal.
    if (m_socket->state() == QAbstractSocket::UnconnectedState) scheduleReconnect();
}

void RealtimeClient::scheduleReconnect() {
    if (m_channels.isEmpty() || m_reconnectTimer->isActive()) return;
    // Each scheduled reconnect moves one step further along the back-off until onConnected resets
    // it.
    m_reconnectTimer->start(backoffDelay(m_reconnectTries++));
}

void RealtimeClient::sendHeartbeat() {
    if (!m_pendingHeartbeat.isEmpty()) {
        // The last heartbeat went unanswered: the connection is dead even if TCP says not.
        m_pendingHeartbeat.clear();
        m_socket->close(QWebSocketProtocol::CloseCodeNormal, QStringLiteral("heartbeat timeout"));
        // The close handshake gets 1 s; a socket still not down after that is aborted. The
        // QPointer covers a socket that is gone by then.
        QPointer<QWebSocket> socket = m_socket;
        QTimer::singleShot(1000, this, [socket] {
            if (socket && socket->state() != QAbstractSocket::UnconnectedState) socket->abort();
        });
        return;
    }
    // This ref keeps the heartbeat pending until a phoenix frame with the same ref arrives.
    m_pendingHeartbeat = makeRef();
    push(QStringLiteral("phoenix"), QStringLiteral("heartbeat"), Json::object(), m_pendingHeartbeat,
         {});
}

void RealtimeClient::onTextMessage(const QString &text) {
    // Parsing with exceptions off yields a discarded value for bad text, which is not an object
    // and is dropped.
    const Json message = Json::parse(text.toStdString(), nullptr, false);
    if (!message.is_object()) return;
    const Json topicJson = message.value("topic", Json());
    const Json eventJson = message.value("event", Json());
    if (!topicJson.is_string() || !eventJson.is_string()) return;
    const QString topic = QString::fromStdString(topicJson.get<std::string>());
    const QString event = QString::fromStdString(eventJson.get<std::string>());
    const Json ref = message.value("ref", Json());
    // A ref that is not a string, such as null or a number, counts as no ref, so it matches no
    // join and no heartbeat.
    const QString refText =
        ref.is_string() ? QString::fromStdString(ref.get<std::string>()) : QString();
    if (topic == QLatin1String("phoenix")) {
        if (!refText.isEmpty() && refText == m_pendingHeartbeat) m_pendingHeartbeat.clear();
        return;
    }
    const Json payload = message.value("payload", Json::object());
    try {
        // The loop iterates over a copy, because handling a frame may unsubscribe a channel and
        // remove it from m_channels.
        for (RealtimeChannel *channel : QList(m_channels))
            if (channel->topic() == topic) channel->handleMessage(event, payload, refText);
    } catch (const Json::exception &e) {
        // A malformed frame is dropped; an exception must not leave a Qt slot.
        qWarning().noquote() << "⚠️ Realtime mesajı okunamadı:" << e.what();
    }
}

} // namespace supabase
