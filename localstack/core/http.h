#pragma once
// The stack's own request/response values, so the services are plain functions of a request.

#include "core/json.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace localstack {

struct HttpRequest {
    QByteArray method;       // "GET", "POST", "PATCH", "DELETE", ...
    QString path;            // decoded path, e.g. "/rest/v1/users"
    QByteArray rawQuery;     // query string exactly as sent (still percent-encoded)
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // Case-insensitive header lookup; empty when absent.
    QByteArray header(const QByteArray &name) const;
    // Query parameters in order, keys and values decoded ('+' is a space, %XX is UTF-8).
    QList<QPair<QString, QString>> queryItems() const;
    // First value of a query parameter, decoded.
    QString queryValue(const QString &key) const;
    bool hasQuery(const QString &key) const;
};

struct HttpResponse {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    static HttpResponse json(int status, const Json &body);
    static HttpResponse empty(int status);
    HttpResponse &withHeader(const QByteArray &name, const QByteArray &value);
    QByteArray header(const QByteArray &name) const;
};

// Decodes one form-encoded query component: '+' becomes a space, %XX bytes are UTF-8.
QString decodeQueryComponent(const QByteArray &raw);

} // namespace localstack
