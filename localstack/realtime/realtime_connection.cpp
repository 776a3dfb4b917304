/*
 * Runs one client socket's Phoenix session. Text frames are decoded and dispatched to heartbeat,
 * join, leave or token refresh. A join verifies a token, reads the postgres_changes bindings and
 * stores the channel under its topic. `deliver`, called for each row change, first expires
 * channels and then pushes the change to each channel whose claims and bindings admit it. Two
 * single-shot timers watch the channel state: `m_idle` closes the socket when no frame arrives
 * within the timeout, and `m_expiry` fires at the earliest claims `exp`. `m_finished`, set once on
 * disconnect, stops all later sends.
 */
#include "realtime/realtime_connection.h"

#include "core/change_bus.h"
#include "core/schema.h"
#include "core/stack_context.h"
#include "realtime/channel_token.h"
#include "rest/access_rules.h"

#include <QDateTime>
#include <QWebSocket>
#include <algorithm>
#include <limits>

namespace localstack::realtime {

namespace {
constexpr std::string_view kTopicPrefix = "realtime:";
constexpr qint64 kMaxTimerMs = 3600 * 1000; // re-armed when reached, so far expiries still fire
// Incoming frame size limit handed to the socket: 1 MiB.
constexpr qint64 kMaxFrameBytes = 1024 * 1024;
} // namespace

RealtimeConnection::RealtimeConnection(StackContext &ctx, std::unique_ptr<QWebSocket> socket,
                                       Vsn vsn, QByteArray connectKey, int idleTimeoutMs,
                                       QObject *parent)
    : QObject(parent), m_ctx(ctx), m_socket(std::move(socket)), m_vsn(vsn),
      m_connectKey(std::move(connectKey)) {
    m_socket->setMaxAllowedIncomingMessageSize(kMaxFrameBytes);
    connect(m_socket.get(), &QWebSocket::textMessageReceived, this, &RealtimeConnection::onText);
    // Binary frames carry broadcasts, which this server does not serve; they still count as life.
    connect(m_socket.get(), &QWebSocket::binaryMessageReceived, this, [this] { m_idle.start(); });
    connect(m_socket.get(), &QWebSocket::disconnected, this, [this] {
        // Guards against emitting `finished` twice.
        if (m_finished) return;
        m_finished = true;
        m_idle.stop();
        m_expiry.stop();
        emit finished();
    });
    m_idle.setSingleShot(true);
    m_idle.setInterval(idleTimeoutMs);
    // Every incoming frame restarts this timer, text in `onText` and binary above.
    connect(&m_idle, &QTimer::timeout, this, [this] {
        closeSocket(QWebSocketProtocol::CloseCodeNormal, QStringLiteral("idle timeout"));
    });
    m_idle.start();
    m_expiry.setSingleShot(true);
    // Precise timing so that expiry lands close to the `exp` second.
    m_expiry.setTimerType(Qt::PreciseTimer);
    connect(&m_expiry, &QTimer::timeout, this, &RealtimeConnection::expireChannels);
}

RealtimeConnection::~RealtimeConnection() {
    if (m_socket) {
        // Disconnecting first keeps signals raised by `abort` from reaching this object while it
        // is destroyed.
        QObject::disconnect(m_socket.get(), nullptr, this, nullptr);
        m_socket->abort();
    }
}

void RealtimeConnection::closeSocket(int code, const QString &reason) {
    m_socket->close(static_cast<QWebSocketProtocol::CloseCode>(code), reason);
    // A peer that never answers the closing handshake must not keep the socket open.
    QTimer::singleShot(5000, m_socket.get(), &QWebSocket::abort);
}

void RealtimeConnection::onText(const QString &text) {
    // Undecodable frames still count as life and are dropped without a reply.
    m_idle.start();
    const auto message = decodeMessage(text.toUtf8(), m_vsn);
    if (message) dispatch(*message);
}

void RealtimeConnection::dispatch(const PhoenixMessage &m) {
    // Heartbeats are answered before any topic lookup. `phx_join` goes to `join` for any topic,
    // and every other event needs a joined topic.
    if (m.topic == "phoenix" && m.event == "heartbeat") {
        reply(m, "ok", Json::object());
        return;
    }
    if (m.event == "phx_join") {
        join(m);
        return;
    }
    auto it = m_channels.find(m.topic);
    if (it == m_channels.end()) {
        reply(m, "error", {{"reason", "unmatched topic"}});
        return;
    }
    if (m.event == "phx_leave")
        leave(m);
    else if (m.event == "access_token")
        refreshToken(it->second, m);
    // Broadcast and presence are not served here; like the hosted server, they get no answer.
}

QByteArray RealtimeConnection::joinToken(const Json &payload) const {
    auto field = [&](const char *key) -> QByteArray {
        auto it = payload.find(key);
        return it != payload.end() && it->is_string()
                   ? QByteArray::fromStdString(it->get<std::string>())
                   : QByteArray();
    };
    // `user_token` wins over `access_token`; a missing, non-string or empty field falls through.
    QByteArray token = field("user_token");
    if (token.isEmpty()) token = field("access_token");
    // Publishable `sb_` keys stand for the key the socket connected with.
    if (token.isEmpty() || token.startsWith("sb_")) return m_connectKey;
    return token;
}

void RealtimeConnection::join(const PhoenixMessage &m) {
    // Prefix test: position 0 only.
    if (m.topic.rfind(kTopicPrefix, 0) != 0) {
        reply(m, "error", {{"reason", "unmatched topic"}});
        return;
    }
    if (m.topic.size() == kTopicPrefix.size()) {
        reply(m, "error", {{"reason", "TopicNameRequired: You must provide a topic name"}});
        return;
    }
    // A rejoin first closes the old channel with its old join ref, so a rejoin whose token then
    // fails leaves no channel.
    if (m_channels.count(m.topic)) closeChannel(m.topic);

    Channel channel;
    channel.topic = m.topic;
    channel.name = m.topic.substr(kTopicPrefix.size());
    // When the frame has no join_ref, its ref serves as the channel's join ref.
    channel.joinRef = m.joinRef.is_null() ? m.ref : m.joinRef;
    channel.token = joinToken(m.payload);
    const TokenCheck check = checkChannelToken(m_ctx, channel.token);
    if (!check.claims) {
        reply(m, "error", {{"reason", check.reason()}});
        return;
    }
    channel.claims = *check.claims;

    std::string subscribeError;
    const Json echoed = bindChanges(channel, m.payload, &subscribeError);
    // The join is answered ok even when the subscription failed; the error follows as a system
    // push once the channel is stored.
    reply(m, "ok", {{"postgres_changes", echoed}});
    Channel &joined = m_channels[m.topic] = std::move(channel);
    if (!subscribeError.empty()) {
        // Nothing of a channel whose subscription failed is delivered.
        joined.bindings.clear();
        pushSystem(joined, "postgres_changes", "error", subscribeError);
    } else if (!echoed.empty()) {
        pushSystem(joined, "postgres_changes", "ok", "Subscribed to PostgreSQL");
    }
    // The new channel may expire sooner than the others.
    armExpiry();
}

// Reads config.postgres_changes into the channel's bindings; returns the entries to echo, each
// with its id. The first entry that cannot be served sets `error`.
Json RealtimeConnection::bindChanges(Channel &channel, const Json &payload, std::string *error) {
    Json entries = Json::array();
    if (auto config = payload.find("config"); config != payload.end() && config->is_object()) {
        auto pc = config->find("postgres_changes");
        if (pc != config->end() && pc->is_array()) entries = *pc;
    }
    Json echoed = Json::array();
    for (const Json &entry : entries) {
        // Null entries are skipped outright; entries that are not objects are echoed without an
        // id.
        if (entry.is_null()) continue;
        Json e = entry;
        // The id hashes the entry as received, before `id` is added.
        if (e.is_object()) e["id"] = ChangeBinding::idFor(entry);
        echoed.push_back(std::move(e));
        std::string why;
        if (auto binding = ChangeBinding::parse(entry, &why))
            channel.bindings.push_back(std::move(*binding));
        else if (error->empty())
            *error = why;
    }
    return echoed;
}

void RealtimeConnection::leave(const PhoenixMessage &m) {
    // The ok reply goes out before the `phx_close`.
    reply(m, "ok", Json::object());
    closeChannel(m.topic);
}

void RealtimeConnection::refreshToken(Channel &channel, const PhoenixMessage &m) {
    auto it = m.payload.find("access_token");
    if (it == m.payload.end() || !it->is_string()) return;
    const QByteArray token = QByteArray::fromStdString(it->get<std::string>());
    // A refresh never gets a reply; `sb_` keys and the current token change nothing.
    if (token.startsWith("sb_") || token == channel.token) return;
    const TokenCheck check = checkChannelToken(m_ctx, token);
    if (!check.claims) {
        // A bad token closes the channel with a system error push followed by `phx_close`.
        shutdownChannel(channel.topic, check.message);
        return;
    }
    channel.token = token;
    channel.claims = *check.claims;
    // The channel's `exp` may have changed.
    armExpiry();
}

void RealtimeConnection::deliver(const RowChange &change) {
    // Runs first so that a channel past its `exp` is shut down before this change can reach it.
    expireChannels();
    const TableDef *table = findTable(change.table);
    if (!table) return;
    const bool deleted = change.type == RowChange::Type::Delete;
    // DELETE checks access and filters against the old row; other changes use the new row.
    const Json &row = deleted ? change.oldRecord : change.record;
    for (const auto &[topic, channel] : m_channels) {
        // Channels without bindings, including those whose subscription failed, receive nothing.
        if (channel.bindings.empty() || !access::canRead(channel.claims, change.table, row))
            continue;
        Json ids = Json::array();
        for (const auto &binding : channel.bindings) {
            // An entry given twice hashes to the same id, which is listed once.
            if (binding.admits(change) &&
                std::find(ids.begin(), ids.end(), binding.id) == ids.end())
                ids.push_back(binding.id);
        }
        if (ids.empty()) continue;
        // Only an UPDATE whose old row the claims may also read gets the full old record.
        const bool fullOld = change.type == RowChange::Type::Update &&
                             access::canRead(channel.claims, change.table, change.oldRecord);
        // Server pushes carry null join_ref and ref.
        send({nullptr, nullptr, topic, "postgres_changes",
              changePayload(change, *table, ids, fullOld)});
    }
}

void RealtimeConnection::reply(const PhoenixMessage &to, const char *status, Json response) {
    Json payload = Json::object();
    payload["status"] = status;
    payload["response"] = std::move(response);
    send({to.joinRef, to.ref, to.topic, "phx_reply", std::move(payload)});
}

void RealtimeConnection::pushSystem(const Channel &channel, const char *extension,
                                    const char *status, const std::string &message) {
    Json payload = Json::object();
    payload["extension"] = extension;
    payload["status"] = status;
    payload["message"] = message;
    payload["channel"] = channel.name;
    send({channel.joinRef, nullptr, channel.topic, "system", std::move(payload)});
}

void RealtimeConnection::closeChannel(const std::string &topic) {
    auto it = m_channels.find(topic);
    if (it == m_channels.end()) return;
    // Copied before the erase; `phx_close` then carries it as both join_ref and ref.
    const Json joinRef = it->second.joinRef;
    m_channels.erase(it);
    send({joinRef, joinRef, topic, "phx_close", Json::object()});
    armExpiry();
}

void RealtimeConnection::shutdownChannel(const std::string &topic, const std::string &message) {
    auto it = m_channels.find(topic);
    if (it == m_channels.end()) return;
    pushSystem(it->second, "system", "error", message);
    closeChannel(topic);
}

void RealtimeConnection::expireChannels() {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Expired topics are collected first, because `shutdownChannel` erases from the map being
    // walked.
    std::vector<std::pair<std::string, qint64>> expired;
    for (const auto &[topic, channel] : m_channels)
        if (channel.claims.exp <= now) expired.emplace_back(topic, now - channel.claims.exp);
    for (const auto &[topic, ago] : expired)
        shutdownChannel(topic, "Token has expired " + std::to_string(ago) + " seconds ago");
    // When a channel was shut down, `closeChannel` has already re-armed the timer.
    if (expired.empty()) armExpiry();
}

void RealtimeConnection::armExpiry() {
    if (m_channels.empty()) {
        m_expiry.stop();
        return;
    }
    qint64 first = std::numeric_limits<qint64>::max();
    for (const auto &entry : m_channels)
        first = std::min(first, entry.second.claims.exp);
    // `exp` is in seconds and the wait in milliseconds: an `exp` 10 s ahead gives 10000. The clamp
    // fires past expiries at once; waits above an hour stop at the hour, when `expireChannels`
    // re-arms.
    const qint64 wait = first * 1000 - QDateTime::currentMSecsSinceEpoch();
    m_expiry.start(static_cast<int>(std::clamp<qint64>(wait, 0, kMaxTimerMs)));
}

void RealtimeConnection::send(const PhoenixMessage &m) {
    // Once the socket has disconnected, nothing more is written.
    if (m_finished) return;
    m_socket->sendTextMessage(encodeMessage(m, m_vsn));
}

} // namespace localstack::realtime
