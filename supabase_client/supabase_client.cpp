/*
 * Owns one HTTP transport, an auth client and a realtime client as QObject children, and keeps
 * realtime's join token in step with auth: each auth state change pushes the current access token,
 * or an empty one after sign-out. Builders from from and stream borrow the transport and realtime
 * client, so they must not outlive this object.
 */
#include "supabase_client/supabase_client.h"

#include "supabase_client/http_transport.h"

namespace supabase {

SupabaseClient::SupabaseClient(ClientConfig config, KeyValueStore &sessionStore,
                               RealtimeOptions realtimeOptions, QObject *parent)
    : QObject(parent), m_transport(new HttpTransport(config, this)),
      m_auth(new AuthClient(*m_transport, sessionStore, this)),
      m_realtime(new RealtimeClient(config, std::move(realtimeOptions), this)) {
    // Realtime joins and re-checks with the user's token; after sign-out, the anon key.
    connect(m_auth, &AuthClient::authStateChanged, this, [this] {
        const auto &session = m_auth->currentSession();
        m_realtime->setAuth(session ? session->accessToken : QByteArray());
    });
}

SupabaseClient::~SupabaseClient() {
    // Streams and channels go before the transport they load through.
    delete m_realtime;
    // Deleting a child removes it from this object's children, so the QObject base destructor does
    // not delete it again; transport and auth go there afterwards.
    m_realtime = nullptr;
}

QCoro::Task<> SupabaseClient::initialize() {
    return m_auth->initialize();
}

QueryBuilder SupabaseClient::from(const QString &table) {
    return QueryBuilder(*m_transport, table);
}

StreamBuilder SupabaseClient::stream(const QString &table, const QString &primaryKey) {
    return stream(table, QStringList{primaryKey});
}

StreamBuilder SupabaseClient::stream(const QString &table, const QStringList &primaryKey) {
    return StreamBuilder(*m_transport, *m_realtime, table, primaryKey);
}

const ClientConfig &SupabaseClient::config() const {
    return m_transport->config();
}

} // namespace supabase
