#pragma once

#include <QObject>
#include <QSet>
#include <memory>

class QWebSocket;

namespace localstack {

struct StackContext;
struct RowChange;

namespace realtime {
class RealtimeConnection;
}

// Phoenix channels with postgres_changes over /realtime/v1/websocket.
class RealtimeServer : public QObject {
    Q_OBJECT
public:
    RealtimeServer(StackContext &ctx, QObject *parent = nullptr);
    ~RealtimeServer() override;
    // Takes an upgraded socket; the request URL carries `apikey` and `vsn`.
    void accept(std::unique_ptr<QWebSocket> socket);
    int connectionCount() const;

    // Sockets that send nothing for this long are closed (Phoenix's default is 60 s).
    void setIdleTimeoutMs(int ms) { m_idleTimeoutMs = ms; }

private:
    void onChange(const RowChange &change);
    void refuse(std::unique_ptr<QWebSocket> socket, const QString &reason);

    StackContext &m_ctx;
    QSet<realtime::RealtimeConnection *> m_connections;
    int m_idleTimeoutMs = 60 * 1000;
};

} // namespace localstack
