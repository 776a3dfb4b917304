/*
 * Relays each accepted loopback connection to the target port byte for byte, pairing the client
 * socket with an upstream socket in a Link. A link is marked as a WebSocket once the client sends
 * an "upgrade: websocket" header, so cutWebSockets can drop only those links and stallWebSockets
 * can freeze them. relay reads everything available from one side and writes it to the other, and
 * drop tears down both sides of a link once.
 */
#include "tcp_proxy.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace clienttest {

TcpProxy::TcpProxy(quint16 targetPort) : m_target(targetPort) {
    // Port 0 lets the system pick a free port, which is read back through port().
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &TcpProxy::accept);
}

void TcpProxy::accept() {
    while (QTcpSocket *client = m_server.nextPendingConnection()) {
        auto *link = new Link{client, new QTcpSocket(this)};
        client->setParent(this);
        m_links.append(link);
        // Relaying on connected as well forwards client bytes that arrived while relay was
        // returning early because upstream was not yet connected.
        connect(link->upstream, &QTcpSocket::connected, this,
                [=, this] { relay(link, link->client, link->upstream); });
        connect(client, &QTcpSocket::readyRead, this,
                [=, this] { relay(link, link->client, link->upstream); });
        connect(link->upstream, &QTcpSocket::readyRead, this,
                [=, this] { relay(link, link->upstream, link->client); });
        connect(client, &QTcpSocket::disconnected, this, [=, this] { drop(link); });
        connect(link->upstream, &QTcpSocket::disconnected, this, [=, this] { drop(link); });
        link->upstream->connectToHost(QHostAddress::LocalHost, m_target);
    }
}

void TcpProxy::relay(Link *link, QTcpSocket *from, QTcpSocket *to) {
    // A stalled link leaves bytes unread in from, so the peer gets neither data nor a close.
    if (link->stalled || to->state() != QAbstractSocket::ConnectedState) return;
    const QByteArray data = from->readAll();
    // The chunk is lowered first, so the header matches in any letter case.
    if (from == link->client && data.toLower().contains("upgrade: websocket"))
        link->webSocket = true;
    to->write(data);
}

void TcpProxy::drop(Link *link) {
    // Both disconnected signals can fire for one link; a failed removeOne means it was already
    // dropped, so it is never freed twice.
    if (!m_links.removeOne(link)) return;
    // Disconnecting from this before abort stops abort's own disconnected signals from entering
    // drop again.
    link->client->disconnect(this);
    link->upstream->disconnect(this);
    link->client->abort();
    link->upstream->abort();
    link->client->deleteLater();
    link->upstream->deleteLater();
    delete link;
}

void TcpProxy::cutWebSockets() {
    // Iterates over a copy because drop removes entries from m_links.
    for (Link *link : QList(m_links))
        if (link->webSocket) drop(link);
}

void TcpProxy::stallWebSockets() {
    for (Link *link : std::as_const(m_links))
        if (link->webSocket) link->stalled = true;
}

int TcpProxy::webSocketConnections() const {
    int n = 0;
    for (const Link *link : m_links)
        n += link->webSocket && !link->stalled;
    return n;
}

} // namespace clienttest
