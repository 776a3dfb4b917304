#pragma once

#include "supabase_client/json.h"
#include "supabase_client/session.h"

#include <QObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QTimer;

namespace supabase {

class HttpTransport;
class KeyValueStore;
struct HttpResponse;

enum class AuthEvent { InitialSession, SignedIn, TokenRefreshed, SignedOut };

// E-mail/password authentication against /auth/v1, with the session kept in a KeyValueStore
// and refreshed in the background before it expires. Tokens and passwords are never logged.
class AuthClient : public QObject {
    Q_OBJECT
public:
    AuthClient(HttpTransport &transport, KeyValueStore &store, QObject *parent = nullptr);
    ~AuthClient() override;

    // Restores the stored session (refreshing it when about to expire) and starts the
    // background refresh. Runs once; later calls return at once.
    QCoro::Task<> initialize();

    QCoro::Task<AuthResponse> signInWithPassword(QString email, QString password);
    // `data` becomes the user's metadata.
    QCoro::Task<AuthResponse> signUp(QString email, QString password,
                                     std::optional<Json> data = std::nullopt);
    // Ends every session of the user on the service (401/403/404 are ignored: the session is
    // already gone there) and always removes the local one.
    QCoro::Task<> signOut();
    // Trades the refresh token for a new session. A refusal by the service removes the
    // session; a network failure keeps it for the next try.
    QCoro::Task<Session> refreshSession();
    // Needs a service key; with a user's token or the anon key the service answers 403.
    QCoro::Task<> adminDeleteUser(QString userId);

    const std::optional<Session> &currentSession() const { return m_session; }
    std::optional<User> currentUser() const;

signals:
    void authStateChanged(supabase::AuthEvent event);
    void refreshSettled();

private:
    QCoro::Task<Json> request(QByteArray method, QString path, QString query, Json body,
                              std::optional<QByteArray> bearer = std::nullopt);
    QCoro::Task<Session> refreshOnce(QByteArray refreshToken);
    QCoro::Task<> autoRefreshTick();
    AuthResponse acceptSession(const Json &body, AuthEvent event);
    void setSession(Session session, AuthEvent event, bool persist = true);
    void removeSession();
    void restoreStored();

    HttpTransport &m_transport;
    KeyValueStore &m_store;
    QString m_storageKey;
    std::optional<Session> m_session;
    QTimer *m_ticker;
    bool m_initialized = false;
    bool m_refreshing = false;
};

} // namespace supabase

Q_DECLARE_METATYPE(supabase::AuthEvent)
