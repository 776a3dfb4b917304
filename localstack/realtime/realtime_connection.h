#pragma once
// One client socket: its Phoenix channels, their postgres_changes bindings and timers.

#include "core/jwt.h"
#include "realtime/change_binding.h"
#include "realtime/phoenix_message.h"

#include <QObject>
#include <QTimer>
#include <map>
#include <memory>
#include <vector>

class QWebSocket;

namespace localstack {
struct StackContext;
struct RowChange;
} // namespace localstack

namespace localstack::realtime {

class RealtimeConnection : public QObject {
    Q_OBJECT
public:
    // `connectKey` is the verified `apikey`; joins without a token of their own use it.
    RealtimeConnection(StackContext &ctx, std::unique_ptr<QWebSocket> socket, Vsn vsn,
                       QByteArray connectKey, int idleTimeoutMs, QObject *parent = nullptr);
    ~RealtimeConnection() override;

    // Sends the change to every joined channel whose bindings and claims admit it.
    void deliver(const RowChange &change);

signals:
    void finished();

private:
    struct Channel {
        std::string topic;
        std::string name; // topic without "realtime:"
        Json joinRef;
        QByteArray token;
        Claims claims;
        std::vector<ChangeBinding> bindings;
    };

    void onText(const QString &text);
    void dispatch(const PhoenixMessage &m);
    void join(const PhoenixMessage &m);
    Json bindChanges(Channel &channel, const Json &payload, std::string *error);
    void leave(const PhoenixMessage &m);
    void refreshToken(Channel &channel, const PhoenixMessage &m);
    QByteArray joinToken(const Json &payload) const;

    void reply(const PhoenixMessage &to, const char *status, Json response);
    void pushSystem(const Channel &channel, const char *extension, const char *status,
                    const std::string &message);
    void closeChannel(const std::string &topic);
    void shutdownChannel(const std::string &topic, const std::string &message);
    void expireChannels();
    void armExpiry();
    void send(const PhoenixMessage &m);
    void closeSocket(int code, const QString &reason);

    StackContext &m_ctx;
    std::unique_ptr<QWebSocket> m_socket;
    Vsn m_vsn;
    QByteArray m_connectKey;
    std::map<std::string, Channel> m_channels;
    QTimer m_idle;
    QTimer m_expiry;
    bool m_finished = false;
};

} // namespace localstack::realtime
