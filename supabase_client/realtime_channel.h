#pragma once

#include "supabase_client/json.h"

#include <QObject>
#include <QString>
#include <vector>

class QTimer;

namespace supabase {

class RealtimeClient;

// One postgres_changes subscription of a channel; `filter` like "merchant_id=eq.42".
struct PostgresBinding {
    QString event = QStringLiteral("*");
    QString schema = QStringLiteral("public");
    QString table;
    QString filter;
};

enum class ChannelState { Closed, Joining, Joined, Errored };

// A Phoenix channel on the realtime socket. Created by RealtimeClient::channel(); joins with
// the client's current token and rejoins by itself (back-off 1, 2, 5, 10 s) after errors,
// time-outs and reconnects.
class RealtimeChannel : public QObject {
    Q_OBJECT
public:
    ~RealtimeChannel() override;

    const QString &topic() const { return m_topic; }
    ChannelState state() const { return m_state; }

    // Before subscribe().
    void onPostgresChanges(PostgresBinding binding);
    void subscribe();
    // Leaves the channel; the client drops and deletes it.
    void unsubscribe();

signals:
    // Every successful join, rejoins included.
    void subscribed();
    // A refused or timed-out join, a channel crash or a lost socket; a rejoin follows.
    void channelError(const QString &reason);
    // The server closed the channel; it will not rejoin.
    void closed();
    // {schema, table, commit_timestamp, eventType, new, old, errors}
    void postgresChange(const supabase::Json &change);
    void systemMessage(const supabase::Json &payload);

private:
    friend class RealtimeClient;
    RealtimeChannel(RealtimeClient &client, QString topic);

    bool wantsJoin() const { return m_wanted && m_state != ChannelState::Joined; }
    void sendJoin();
    void handleMessage(const QString &event, const Json &payload, const QString &ref);
    void handleJoinReply(const Json &payload);
    void handleChange(const Json &payload);
    void fail(const QString &reason, bool rejoin);
    void socketClosed();
    void pushAccessToken(const QByteArray &token);
    Json joinPayload() const;

    RealtimeClient &m_client;
    QString m_topic;
    std::vector<PostgresBinding> m_bindings;
    std::vector<qint64> m_bindingIds;
    ChannelState m_state = ChannelState::Closed;
    bool m_wanted = false;
    QString m_joinRef;
    QTimer *m_joinTimer;
    QTimer *m_rejoinTimer;
    int m_rejoinTries = 0;
};

} // namespace supabase
