#pragma once

#include "supabase_client/client_config.h"
#include "supabase_client/json.h"

#include <QAbstractSocket>
#include <QList>
#include <QObject>
#include <chrono>
#include <vector>

class QTimer;
class QWebSocket;

namespace supabase {

class RealtimeChannel;

struct RealtimeOptions {
    std::chrono::milliseconds heartbeatInterval{25000};
    std::chrono::milliseconds joinTimeout{10000};
    // Waits before the 1st, 2nd, ... reconnect or rejoin; the last one repeats.
    std::vector<std::chrono::milliseconds> backoff{std::chrono::seconds(1), std::chrono::seconds(2),
                                                   std::chrono::seconds(5),
                                                   std::chrono::seconds(10)};
};

// The realtime WebSocket (Phoenix protocol, vsn 1.0.0). Connects when a channel subscribes,
// keeps the connection alive with heartbeats, reconnects with back-off and rejoins every
// channel; disconnects when the last channel is gone.
class RealtimeClient : public QObject {
    Q_OBJECT
public:
    explicit RealtimeClient(ClientConfig config, RealtimeOptions options = {},
                            QObject *parent = nullptr);
    ~RealtimeClient() override;

    // A new channel on topic "realtime:<name>", owned by this client.
    RealtimeChannel *channel(const QString &name);
    // The token sent with joins; pushed to joined channels when it changes. Empty: anon key.
    void setAuth(const QByteArray &accessToken);
    QByteArray accessToken() const;

    bool isConnected() const;
    const RealtimeOptions &options() const { return m_options; }
    std::chrono::milliseconds backoffDelay(int attempt) const;

signals:
    void connected();
    void disconnected();

private:
    friend class RealtimeChannel;
    QString makeRef();
    bool push(const QString &topic, const QString &event, const Json &payload, const QString &ref,
              const QString &joinRef);
    void ensureConnected();
    void removeChannel(RealtimeChannel *channel);

    void onConnected();
    void onDisconnected();
    void onTextMessage(const QString &text);
    void onSocketError(QAbstractSocket::SocketError error);
    void sendHeartbeat();
    void scheduleReconnect();

    ClientConfig m_config;
    RealtimeOptions m_options;
    QWebSocket *m_socket;
    QTimer *m_heartbeatTimer;
    QTimer *m_reconnectTimer;
    QList<RealtimeChannel *> m_channels;
    QByteArray m_accessToken;
    QString m_pendingHeartbeat;
    quint64 m_ref = 0;
    int m_reconnectTries = 0;
};

} // namespace supabase
