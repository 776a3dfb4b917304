#pragma once

#include "supabase_client/client_config.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QUrl>
#include <optional>
#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

namespace supabase {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    HeaderList headers;
    QByteArray body;
    // Overrides the Bearer token (the session's access token, else the anon key).
    std::optional<QByteArray> bearer;
};

struct HttpResponse {
    int status = 0;
    HeaderList headers;
    QByteArray body;
    // Case-insensitive; empty when absent.
    QByteArray header(const QByteArray &name) const;
    bool ok() const { return status >= 200 && status < 300; }
};

// One network access manager for every backend request. Each request carries the `apikey`
// header and a Bearer token, and is given up after the configured time limit.
class HttpTransport : public QObject {
    Q_OBJECT
public:
    explicit HttpTransport(ClientConfig config, QObject *parent = nullptr);
    ~HttpTransport() override;

    const ClientConfig &config() const { return m_config; }
    // The signed-in user's token; empty falls back to the anon key.
    void setAccessToken(const QByteArray &token) { m_accessToken = token; }
    QByteArray bearerToken() const;

    // Any HTTP status is a response; throws BackendError (status 0) when none arrived.
    QCoro::Task<HttpResponse> send(HttpRequest request);

private:
    ClientConfig m_config;
    QNetworkAccessManager *m_manager;
    QByteArray m_accessToken;
};

} // namespace supabase
