#pragma once

#include "supabase_client/auth_client.h"
#include "supabase_client/client_config.h"
#include "supabase_client/query_builder.h"
#include "supabase_client/realtime_client.h"
#include "supabase_client/stream_builder.h"

#include <QObject>
#include <qcoro/qcorotask.h>

namespace supabase {

class HttpTransport;
class KeyValueStore;

// The backend client: one transport, auth, realtime. The session store must outlive it.
class SupabaseClient : public QObject {
    Q_OBJECT
public:
    SupabaseClient(ClientConfig config, KeyValueStore &sessionStore,
                   RealtimeOptions realtimeOptions = {}, QObject *parent = nullptr);
    ~SupabaseClient() override;

    // Restores a stored session; run once before anything else.
    QCoro::Task<> initialize();

    QueryBuilder from(const QString &table);
    StreamBuilder stream(const QString &table, const QString &primaryKey);
    StreamBuilder stream(const QString &table, const QStringList &primaryKey);

    AuthClient &auth() { return *m_auth; }
    RealtimeClient &realtime() { return *m_realtime; }
    const ClientConfig &config() const;

private:
    HttpTransport *m_transport;
    AuthClient *m_auth;
    RealtimeClient *m_realtime;
};

} // namespace supabase
