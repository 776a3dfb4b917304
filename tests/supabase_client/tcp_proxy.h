#pragma once
// A loopback TCP relay in front of the stack that can drop or stall its WebSocket
// connections, to see the realtime client find its way back.

#include <QList>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

namespace clienttest {

class TcpProxy : public QObject {
public:
    explicit TcpProxy(quint16 targetPort);
    quint16 port() const { return m_server.serverPort(); }

    // Closes every WebSocket connection, as a dropped network would.
    void cutWebSockets();
    // Stops relaying on every WebSocket connection while leaving it open, as a dead peer
    // behind a live router would. New connections are relayed normally.
    void stallWebSockets();
    int webSocketConnections() const;

private:
    struct Link {
        QTcpSocket *client;
        QTcpSocket *upstream;
        bool webSocket = false;
        bool stalled = false;
    };
    void accept();
    void relay(Link *link, QTcpSocket *from, QTcpSocket *to);
    void drop(Link *link);

    QTcpServer m_server;
    quint16 m_target;
    QList<Link *> m_links;
};

} // namespace clienttest
