#include "realtime/realtime_server.h"

#include <QWebSocket>

namespace localstack {

RealtimeServer::RealtimeServer(StackContext &ctx, QObject *parent) : QObject(parent), m_ctx(ctx) {}
RealtimeServer::~RealtimeServer() = default;

void RealtimeServer::accept(std::unique_ptr<QWebSocket> socket) {
    socket->close();
}

int RealtimeServer::connectionCount() const { return 0; }

} // namespace localstack
