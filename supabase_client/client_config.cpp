/*
 * Derives the service URLs and the session's storage key from baseUrl. All URLs go through
 * withPath, so a base with or without a trailing slash gives the same paths.
 */
#include "supabase_client/client_config.h"

#include <QUrlQuery>

namespace supabase {

namespace {
QUrl withPath(const QUrl &base, const QString &path) {
    QUrl url = base;
    QString prefix = url.path();
    while (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    url.setPath(prefix + path);
    // Any query on the base URL is dropped; callers add their own.
    url.setQuery(QString());
    return url;
}
} // namespace

QString ClientConfig::storageKey() const {
    const QString host = baseUrl.host();
    // For host "abc.example.com" the first label gives "sb-abc-auth-token".
    return QStringLiteral("sb-%1-auth-token").arg(host.section(QLatin1Char('.'), 0, 0));
}

QUrl ClientConfig::authUrl(const QString &path) const {
    return withPath(baseUrl, QStringLiteral("/auth/v1") + path);
}

QUrl ClientConfig::restUrl(const QString &table) const {
    return withPath(baseUrl, QStringLiteral("/rest/v1/") + table);
}

QUrl ClientConfig::realtimeUrl() const {
    QUrl url = withPath(baseUrl, QStringLiteral("/realtime/v1/websocket"));
    // Only https maps to wss; every other scheme, http included, gives ws.
    url.setScheme(baseUrl.scheme() == QLatin1String("https") ? QStringLiteral("wss")
                                                             : QStringLiteral("ws"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("apikey"), QString::fromUtf8(anonKey));
    query.addQueryItem(QStringLiteral("vsn"), QStringLiteral("1.0.0"));
    url.setQuery(query);
    return url;
}

} // namespace supabase
