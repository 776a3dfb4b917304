/*
 * Sends each backend request through one QNetworkAccessManager as a coroutine. send() sets the
 * apikey and Authorization headers, adds a JSON content type when there is a body, applies the
 * caller's headers and sets the transfer timeout. Once the reply finishes, any reply that carries
 * an HTTP status becomes an HttpResponse whatever its code. A reply with no status is thrown as a
 * network BackendError.
 */
#include "supabase_client/http_transport.h"

#include "supabase_client/backend_error.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>
#include <qcoro/qcoronetworkreply.h>

namespace supabase {

namespace {
// Network replies are freed through the event loop rather than at once, and this also happens when
// send() throws.
struct LaterDeleter {
    void operator()(QObject *object) const { object->deleteLater(); }
};
} // namespace

QByteArray HttpResponse::header(const QByteArray &name) const {
    // Returns the first matching header, so a repeated header shows only its first value.
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    return {};
}

HttpTransport::HttpTransport(ClientConfig config, QObject *parent)
    : QObject(parent), m_config(std::move(config)), m_manager(new QNetworkAccessManager(this)) {}

HttpTransport::~HttpTransport() = default;

QByteArray HttpTransport::bearerToken() const {
    return m_accessToken.isEmpty() ? m_config.anonKey : m_accessToken;
}

QCoro::Task<HttpResponse> HttpTransport::send(HttpRequest request) {
    QNetworkRequest req(request.url);
    req.setRawHeader("apikey", m_config.anonKey);
    req.setRawHeader("Authorization", "Bearer " + request.bearer.value_or(bearerToken()));
    if (!request.body.isEmpty()) req.setRawHeader("Content-Type", "application/json");
    // Caller headers are set after the defaults, so they can replace apikey, Authorization or
    // Content-Type.
    for (const auto &h : request.headers)
        req.setRawHeader(h.first, h.second);
    req.setTransferTimeout(static_cast<int>(m_config.requestTimeout.count()));

    std::unique_ptr<QNetworkReply, LaterDeleter> reply(
        request.body.isEmpty() ? m_manager->sendCustomRequest(req, request.method)
                               : m_manager->sendCustomRequest(req, request.method, request.body));
    co_await reply.get();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status attribute means no HTTP answer arrived at all. A transfer timeout may surface as
    // either error code, so both are reported as "timeout".
    if (!status.isValid()) {
        const bool timedOut = reply->error() == QNetworkReply::OperationCanceledError ||
                              reply->error() == QNetworkReply::TimeoutError;
        throw BackendError::network(reply->errorString(), timedOut
                                                              ? QStringLiteral("timeout")
                                                              : QStringLiteral("network_error"));
    }
    HttpResponse response;
    response.status = status.toInt();
    response.headers = reply->rawHeaderPairs();
    response.body = reply->readAll();
    co_return response;
}

} // namespace supabase
