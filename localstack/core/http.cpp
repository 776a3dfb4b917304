/*
 * Implements header and query lookups on request and response values; queryItems parses rawQuery
 * afresh on each call, and queryValue and hasQuery scan its result.
 */
#include "core/http.h"

#include <QUrl>

namespace localstack {

QByteArray HttpRequest::header(const QByteArray &name) const {
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    return {};
}

QString decodeQueryComponent(const QByteArray &raw) {
    QByteArray plus = raw;
    // '+' becomes a space before percent-decoding, so "a+b%2Bc" decodes to "a b+c".
    plus.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(plus));
}

QList<QPair<QString, QString>> HttpRequest::queryItems() const {
    QList<QPair<QString, QString>> items;
    if (rawQuery.isEmpty()) return items;
    for (const QByteArray &pair : rawQuery.split('&')) {
        // Empty pairs are skipped, so "a=1&&b" gives two items; a key without '=' gets an empty
        // value, and only the first '=' splits, so "a=b=c" has value "b=c".
        if (pair.isEmpty()) continue;
        const int eq = pair.indexOf('=');
        const QByteArray key = eq < 0 ? pair : pair.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        items.append({decodeQueryComponent(key), decodeQueryComponent(value)});
    }
    return items;
}

QString HttpRequest::queryValue(const QString &key) const {
    // Returns the first match; absent and empty both return empty, which hasQuery tells apart.
    for (const auto &item : queryItems())
        if (item.first == key) return item.second;
    return {};
}

bool HttpRequest::hasQuery(const QString &key) const {
    for (const auto &item : queryItems())
        if (item.first == key) return true;
    return false;
}

HttpResponse HttpResponse::json(int status, const Json &body) {
    HttpResponse r;
    r.status = status;
    r.body = QByteArray::fromStdString(body.dump());
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8")));
    return r;
}

HttpResponse HttpResponse::empty(int status) {
    HttpResponse r;
    r.status = status;
    return r;
}

HttpResponse &HttpResponse::withHeader(const QByteArray &name, const QByteArray &value) {
    // An existing header of any case gets the new value and keeps its name; returns *this for
    // chaining.
    for (auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            h.second = value;
            return *this;
        }
    }
    headers.append(qMakePair(name, value));
    return *this;
}

QByteArray HttpResponse::header(const QByteArray &name) const {
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    return {};
}

} // namespace localstack
