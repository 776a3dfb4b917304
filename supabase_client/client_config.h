#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <chrono>

namespace supabase {

// Where the backend is and how to talk to it; built by the caller (the panel from its build
// settings, tests from the in-process stack).
struct ClientConfig {
    QUrl baseUrl;
    QByteArray anonKey;
    std::chrono::milliseconds requestTimeout{30000};
    // Background refresh of the access token.
    bool autoRefreshToken = true;
    std::chrono::milliseconds autoRefreshTick{30000};

    // "sb-<first label of the host>-auth-token": the preferences key of the session.
    QString storageKey() const;
    QUrl authUrl(const QString &path) const;
    QUrl restUrl(const QString &table) const;
    // ws(s)://host/realtime/v1/websocket?apikey=...&vsn=1.0.0
    QUrl realtimeUrl() const;
};

} // namespace supabase
