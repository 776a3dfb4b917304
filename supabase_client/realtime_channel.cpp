/*
 * Runs the join lifecycle of one Phoenix channel on the shared realtime socket. subscribe() marks
 * the channel wanted and either sends phx_join or asks the client to connect; the client then
 * calls sendJoin() on connect, routes frames to handleMessage() and calls socketClosed() on
 * disconnect. A join reply counts only for the current join ref, and the bindings the server
 * echoes must match the local ones in order. Their ids then route each change event. Failures go
 * through fail(), which marks the channel Errored and, when a rejoin is allowed and still wanted,
 * starts the rejoin timer with a growing back-off.
 */
#include "supabase_client/realtime_channel.h"

#include "supabase_client/change_record.h"
#include "supabase_client/realtime_client.h"

#include <QTimer>

namespace supabase {

namespace {
// Missing keys and non-string values both read as an empty string.
std::string text(const Json &object, const char *key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

Json bindingJson(const PostgresBinding &b) {
    Json json{{"event", b.event.toStdString()},
              {"schema", b.schema.toStdString()},
              {"table", b.table.toStdString()}};
    // The filter is left out rather than sent empty. sameBinding reads a missing echoed filter as
    // empty, so both sides still match.
    if (!b.filter.isEmpty()) json["filter"] = b.filter.toStdString();
    return json;
}

bool sameBinding(const PostgresBinding &b, const Json &echo) {
    return echo.is_object() && text(echo, "event") == b.event.toStdString() &&
           text(echo, "schema") == b.schema.toStdString() &&
           text(echo, "table") == b.table.toStdString() &&
           text(echo, "filter") == b.filter.toStdString();
}
} // namespace

RealtimeChannel::RealtimeChannel(RealtimeClient &client, QString topic)
    : QObject(&client), m_client(client), m_topic(std::move(topic)), m_joinTimer(new QTimer(this)),
      m_rejoinTimer(new QTimer(this)) {
    m_joinTimer->setSingleShot(true);
    m_rejoinTimer->setSingleShot(true);
    // sendJoin restarts this timer for each attempt, and a reply or fail() stops it.
    connect(m_joinTimer, &QTimer::timeout, this,
            [this] { fail(QStringLiteral("Join timed out"), true); });
    connect(m_rejoinTimer, &QTimer::timeout, this, [this] {
        // While the socket is down, connecting is enough, because onConnected sends a join for
        // every channel whose wantsJoin() is true.
        if (wantsJoin()) m_client.isConnected() ? sendJoin() : m_client.ensureConnected();
    });
}

RealtimeChannel::~RealtimeChannel() = default;

void RealtimeChannel::onPostgresChanges(PostgresBinding binding) {
    m_bindings.push_back(std::move(binding));
}

void RealtimeChannel::subscribe() {
    // Repeat calls do nothing while the channel is already wanted.
    if (m_wanted) return;
    m_wanted = true;
    if (m_client.isConnected())
        sendJoin();
    else
        m_client.ensureConnected();
}

void RealtimeChannel::unsubscribe() {
    m_wanted = false;
    m_joinTimer->stop();
    m_rejoinTimer->stop();
    // phx_leave goes out under the current join ref only when a join may be live. push() drops it
    // when the socket is down.
    if (m_state == ChannelState::Joined || m_state == ChannelState::Joining)
        m_client.push(m_topic, QStringLiteral("phx_leave"), Json::object(), m_client.makeRef(),
                      m_joinRef);
    m_state = ChannelState::Closed;
    // After this call the channel is scheduled for deletion and gets no more frames. The socket
    // closes if this was the last channel.
    m_client.removeChannel(this);
}

Json RealtimeChannel::joinPayload() const {
    Json changes = Json::array();
    for (const auto &b : m_bindings)
        changes.push_back(bindingJson(b));
    // Broadcast and presence are turned off, so only postgres_changes are requested, with the
    // client's current token.
    return Json{{"config",
                 {{"broadcast", {{"ack", false}, {"self", false}}},
                  {"presence", {{"key", ""}, {"enabled", false}}},
                  {"postgres_changes", changes},
                  {"private", false}}},
                {"access_token", m_client.accessToken().toStdString()}};
}

void RealtimeChannel::sendJoin() {
    m_rejoinTimer->stop();
    // A fresh ref for each attempt lets handleMessage ignore replies, errors and closes that
    // belong to earlier joins.
    m_joinRef = m_client.makeRef();
    m_state = ChannelState::Joining;
    m_client.push(m_topic, QStringLiteral("phx_join"), joinPayload(), m_joinRef, m_joinRef);
    m_joinTimer->start(m_client.options().joinTimeout);
}

void RealtimeChannel::handleMessage(const QString &event, const Json &payload, const QString &ref) {
    if (!payload.is_object()) return;
    if (event == QLatin1String("phx_reply")) {
        // Replies to anything but the pending join, such as leaves or token pushes, are ignored.
        if (m_state == ChannelState::Joining && ref == m_joinRef) handleJoinReply(payload);
    } else if (event == QLatin1String("postgres_changes")) {
        if (m_state == ChannelState::Joined) handleChange(payload);
    } else if (event == QLatin1String("system")) {
        emit systemMessage(payload);
    } else if (event == QLatin1String("phx_error")) {
        // Errors of an older join, or of a channel no longer wanted, are ignored.
        if (ref == m_joinRef && m_wanted) fail(QStringLiteral("Channel error"), true);
    } else if (event == QLatin1String("phx_close")) {
        // Only the close of our current join counts; an older join may close after a rejoin.
        if (ref != m_joinRef || !m_wanted) return;
        m_wanted = false;
        m_joinTimer->stop();
        m_rejoinTimer->stop();
        m_state = ChannelState::Closed;
        emit closed();
    }
}

void RealtimeChannel::handleJoinReply(const Json &payload) {
    m_joinTimer->stop();
    const Json response = payload.value("response", Json::object());
    if (text(payload, "status") != "ok") {
        const std::string reason = response.is_object() ? text(response, "reason") : std::string();
        fail(QString::fromStdString(reason.empty() ? "Join refused" : reason), true);
        return;
    }
    m_bindingIds.clear();
    // With no echo, m_bindingIds stays empty and handleChange then matches no binding.
    if (response.is_object() && response.contains("postgres_changes")) {
        const Json &echo = response["postgres_changes"];
        // The echo must list the bindings in the same order with the same event, schema, table and
        // filter, and each entry needs a numeric id. For example, two bindings need two matching
        // entries, and the first entry's id goes to m_bindingIds[0].
        bool match = echo.is_array() && echo.size() == m_bindings.size();
        for (size_t i = 0; match && i < m_bindings.size(); ++i) {
            match = sameBinding(m_bindings[i], echo[i]) && echo[i].value("id", Json()).is_number();
            if (match) m_bindingIds.push_back(echo[i]["id"].get<qint64>());
        }
        // This failure schedules no rejoin; the channel leaves and is removed instead.
        if (!match) {
            fail(QStringLiteral("mismatch between server and client bindings for postgres changes"),
                 false);
            unsubscribe();
            return;
        }
    }
    m_state = ChannelState::Joined;
    // After a good join, the back-off restarts at its first step.
    m_rejoinTries = 0;
    emit subscribed();
}

void RealtimeChannel::handleChange(const Json &payload) {
    // ids holds the server binding ids that the change matched. The change is emitted once, even
    // when several local bindings match.
    const Json ids = payload.value("ids", Json::array());
    const Json data = payload.value("data", Json::object());
    if (!ids.is_array() || !data.is_object()) return;
    const QString type = QString::fromStdString(text(data, "type"));
    for (size_t i = 0; i < m_bindings.size() && i < m_bindingIds.size(); ++i) {
        const QString &wanted = m_bindings[i].event;
        // "*" matches any type; otherwise a binding event "insert" matches the type INSERT
        // regardless of case.
        const bool eventMatches =
            wanted == QLatin1String("*") || wanted.compare(type, Qt::CaseInsensitive) == 0;
        const bool idMatches =
            std::find(ids.begin(), ids.end(), Json(m_bindingIds[i])) != ids.end();
        if (eventMatches && idMatches) {
            emit postgresChange(changeFromEventData(data));
            return;
        }
    }
}

void RealtimeChannel::fail(const QString &reason, bool rejoin) {
    m_joinTimer->stop();
    m_state = ChannelState::Errored;
    emit channelError(reason);
    if (!rejoin || !m_wanted) return;
    // Tries count up from 0 and backoffDelay clamps to the last step. With steps of 1, 2, 5 and 10
    // s, the fourth and every later try wait 10 s.
    m_rejoinTimer->start(m_client.backoffDelay(m_rejoinTries++));
}

void RealtimeChannel::socketClosed() {
    m_joinTimer->stop();
    m_rejoinTimer->stop(); // the reconnect rejoins every wanted channel
    const bool wasActive = m_state == ChannelState::Joined || m_state == ChannelState::Joining;
    // A Closed channel stays Closed, and any other state becomes Errored. A channel still wanted
    // then has wantsJoin() true on reconnect.
    if (m_state != ChannelState::Closed) m_state = ChannelState::Errored;
    if (wasActive && m_wanted) emit channelError(QStringLiteral("Connection lost"));
}

void RealtimeChannel::pushAccessToken(const QByteArray &token) {
    if (m_state != ChannelState::Joined) return; // later joins carry the new token anyway
    m_client.push(m_topic, QStringLiteral("access_token"),
                  Json{{"access_token", token.toStdString()}}, m_client.makeRef(), m_joinRef);
}

} // namespace supabase
