#pragma once
// A blocking HTTP helper for tests (waits in a local event loop; test code only).

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace testsupport {

struct Reply {
    int status = 0;          // 0 = no answer (network error)
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray header(const QByteArray &name) const;
    nlohmann::ordered_json json() const; // discarded value when the body is not JSON
};

struct Request {
    QByteArray method = "GET";
    QString url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int timeoutMs = 10000;
};

Reply send(const Request &request);

// Shorthand: request with `apikey` = key and `Authorization: Bearer token` (token defaults to key).
Reply call(const QByteArray &method, const QString &url, const QByteArray &apiKey,
           const QByteArray &token = {}, const QByteArray &body = {},
           QList<QPair<QByteArray, QByteArray>> extraHeaders = {});

} // namespace testsupport
