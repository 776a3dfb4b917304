/*
 * Sends one HTTP request synchronously. send builds a QNetworkRequest from an already-encoded URL,
 * sends any method with the body from a QBuffer, and spins a local event loop until the reply
 * finishes or the timeout fires. call fills in the apikey, bearer and JSON content-type headers
 * before handing off to send. A reply that has not finished in time is aborted and returned with
 * status 0, no body and no headers.
 */
#include "support/http_client.h"

#include <QBuffer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace testsupport {

QByteArray Reply::header(const QByteArray &name) const {
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    return {};
}

nlohmann::ordered_json Reply::json() const {
    // With exceptions disabled, nlohmann returns a discarded value for an invalid body instead of
    // throwing.
    return nlohmann::ordered_json::parse(body.constData(), body.constData() + body.size(), nullptr,
                                         false);
}

Reply send(const Request &request) {
    // Created on first use and kept for the rest of the process, shared by every later call.
    static QNetworkAccessManager *nam = new QNetworkAccessManager();
    // The URL is already encoded the way the test wants it on the wire.
    QNetworkRequest req(QUrl::fromEncoded(request.url.toUtf8(), QUrl::StrictMode));
    for (const auto &h : request.headers) req.setRawHeader(h.first, h.second);
    auto *buffer = new QBuffer();
    buffer->setData(request.body);
    buffer->open(QIODevice::ReadOnly);
    QNetworkReply *reply = nam->sendCustomRequest(req, request.method, buffer);
    // Parenting the buffer to the reply frees it together with the reply.
    buffer->setParent(reply);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Whichever comes first, finished or the timeout, ends the loop.
    QTimer::singleShot(request.timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    Reply r;
    if (!reply->isFinished()) {
        reply->abort();
    } else {
        r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        r.body = reply->readAll();
        for (const auto &h : reply->rawHeaderPairs()) r.headers.append(h);
    }
    // The reply is freed once control next returns to an event loop.
    reply->deleteLater();
    return r;
}

Reply call(const QByteArray &method, const QString &url, const QByteArray &apiKey,
           const QByteArray &token, const QByteArray &body,
           QList<QPair<QByteArray, QByteArray>> extraHeaders) {
    Request r;
    r.method = method;
    r.url = url;
    if (!apiKey.isEmpty()) r.headers.append(qMakePair(QByteArray("apikey"), apiKey));
    // Without a token the key itself is the bearer; with neither, no Authorization header is sent.
    const QByteArray bearer = token.isEmpty() ? apiKey : token;
    if (!bearer.isEmpty())
        r.headers.append(qMakePair(QByteArray("Authorization"), "Bearer " + bearer));
    if (!body.isEmpty())
        r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    r.headers.append(extraHeaders);
    r.body = body;
    return send(r);
}

} // namespace testsupport
