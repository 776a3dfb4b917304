#pragma once

#include <QObject>
#include <memory>

class QWebSocket;

namespace localstack {

struct StackContext;

// Phoenix channels with postgres_changes over /realtime/v1/websocket.
class RealtimeServer : public QObject {
    Q_OBJECT
public:
    RealtimeServer(StackContext &ctx, QObject *parent = nullptr);
    ~RealtimeServer() override;
    // Takes an upgraded socket; the request URL carries `apikey` and `vsn`.
    void accept(std::unique_ptr<QWebSocket> socket);
    int connectionCount() const;

private:
    StackContext &m_ctx;
};

} // namespace localstack
