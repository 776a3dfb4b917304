/*
 * Signs users in and out against the auth service and keeps one session in three places: in
 * memory, in the key-value store and as the transport's access token. Every call goes through
 * request(), which builds the HTTP request and turns a failed or malformed answer into a
 * BackendError. Answers that carry a session pass through acceptSession and setSession, while
 * removeSession clears all three copies. initialize restores the stored session and starts a timer
 * whose tick refreshes the token near expiry, and refreshSession lets one refresh run at a time.
 */
#include "supabase_client/auth_client.h"

#include "supabase_client/backend_error.h"
#include "supabase_client/http_transport.h"
#include "supabase_client/key_value_store.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <QtDebug>
#include <qcoro/qcorosignal.h>

namespace supabase {

namespace {
// Selects the newer error shape, whose `code` is the error code.
const QByteArray kApiVersion = "2024-01-01";
// The background tick refreshes when less than this remains (4 ticks of 30 s, as the
// official clients do).
constexpr qint64 kRefreshMarginSeconds = 120;

qint64 nowSeconds() {
    return QDateTime::currentSecsSinceEpoch();
}

BackendError sessionMissing() {
    return BackendError(QStringLiteral("Auth session missing!"), QStringLiteral("session_missing"),
                        400);
}

BackendError clientGone() {
    return BackendError::network(QStringLiteral("Auth client was destroyed"),
                                 QStringLiteral("client_destroyed"));
}
} // namespace

AuthClient::AuthClient(HttpTransport &transport, KeyValueStore &store, QObject *parent)
    : QObject(parent), m_transport(transport), m_store(store),
      m_storageKey(transport.config().storageKey()), m_ticker(new QTimer(this)) {
    // Registered so that AuthEvent can travel through queued signal connections.
    qRegisterMetaType<supabase::AuthEvent>();
    m_ticker->setInterval(transport.config().autoRefreshTick);
    connect(m_ticker, &QTimer::timeout, this, [this] { autoRefreshTick(); });
}

AuthClient::~AuthClient() = default;

std::optional<User> AuthClient::currentUser() const {
    return m_session ? m_session->user : std::nullopt;
}

QCoro::Task<> AuthClient::initialize() {
    if (m_initialized) co_return;
    // Set before the first await, so a second call made while the first is suspended returns at
    // once.
    m_initialized = true;
    restoreStored();
    if (!m_transport.config().autoRefreshToken) co_return;
    QPointer self = this;
    co_await autoRefreshTick(); // a session restored near its expiry is renewed before use
    if (self) m_ticker->start();
}

QCoro::Task<AuthResponse> AuthClient::signInWithPassword(QString email, QString password) {
    Json body = {{"email", email.toStdString()},
                 {"password", password.toStdString()},
                 {"gotrue_meta_security", Json::object()}};
    QPointer self = this;
    const Json response = co_await request(QByteArray("POST"), QStringLiteral("/token"),
                                           QStringLiteral("grant_type=password"), std::move(body),
                                           m_transport.config().anonKey);
    // The object may have been destroyed while the request was in flight, and its members must not
    // be touched then.
    if (!self) throw clientGone();
    co_return acceptSession(response, AuthEvent::SignedIn);
}

QCoro::Task<AuthResponse> AuthClient::signUp(QString email, QString password,
                                             std::optional<Json> data) {
    Json body = {{"email", email.toStdString()},
                 {"password", password.toStdString()},
                 {"data", data.value_or(Json::object())},
                 {"gotrue_meta_security", Json::object()},
                 {"code_challenge", nullptr},
                 {"code_challenge_method", nullptr}};
    QPointer self = this;
    const Json response = co_await request(QByteArray("POST"), QStringLiteral("/signup"), {},
                                           std::move(body), m_transport.config().anonKey);
    if (!self) throw clientGone();
    co_return acceptSession(response, AuthEvent::SignedIn);
}

QCoro::Task<> AuthClient::signOut() {
    QPointer self = this;
    std::optional<BackendError> failure;
    if (m_session) {
        try {
            co_await request(QByteArray("POST"), QStringLiteral("/logout"),
                             QStringLiteral("scope=global"), Json(), m_session->accessToken);
        } catch (const BackendError &e) {
            // 401/403/404: the session is already gone on the service.
            if (e.status() != 401 && e.status() != 403 && e.status() != 404) failure = e;
        }
    }
    // The local session is dropped even when the service call failed; the failure is rethrown only
    // after that.
    if (self) removeSession();
    if (failure) throw *failure;
}

QCoro::Task<Session> AuthClient::refreshSession() {
    QPointer self = this;
    if (m_refreshing) {
        // One refresh at a time: a second one would present an already rotated token.
        co_await qCoro(this, &AuthClient::refreshSettled);
        if (!self) throw clientGone();
        // A copy: QCoro moves from an lvalue given to co_return.
        if (m_session) co_return Session(*m_session);
        throw sessionMissing();
    }
    if (!m_session) throw sessionMissing();
    // The token sent is remembered so that, once the answer arrives, the code can tell whether the
    // session is still the same one.
    const QByteArray usedToken = m_session->refreshToken;
    m_refreshing = true;
    std::optional<Session> fresh;
    std::optional<BackendError> failure;
    try {
        fresh = co_await refreshOnce(usedToken);
    } catch (const BackendError &e) {
        failure = e;
    }
    if (!self) throw clientGone();
    m_refreshing = false;
    // If a sign-out or a new sign-in replaced the session during the await, its refresh token
    // differs, and this refresh's outcome is not applied to it.
    const bool sameSession = m_session && m_session->refreshToken == usedToken;
    // A refusal by the service (any 4xx, for example) means the refresh token is dead; retryable
    // failures leave the session for the next tick.
    if (sameSession && failure && !failure->isRetryable()) removeSession();
    if (sameSession && fresh) setSession(*fresh, AuthEvent::TokenRefreshed);
    // Wakes every caller waiting in the branch above, after the session has been updated or
    // removed.
    emit refreshSettled();
    if (failure) throw *failure;
    // Signed out or in again meanwhile: that newer state wins.
    if (!sameSession && !m_session) throw sessionMissing();
    // Returns the freshly set session, or the newer one that replaced this session meanwhile.
    co_return Session(*m_session);
}

QCoro::Task<> AuthClient::adminDeleteUser(QString userId) {
    // Built before the co_await: GCC 12 mishandles braced temporaries inside it.
    Json body = {{"should_soft_delete", false}};
    co_await request(QByteArray("DELETE"), QStringLiteral("/admin/users/") + userId, {},
                     std::move(body));
}

QCoro::Task<Session> AuthClient::refreshOnce(QByteArray refreshToken) {
    Json body = {{"refresh_token", refreshToken.toStdString()}};
    const Json response = co_await request(QByteArray("POST"), QStringLiteral("/token"),
                                           QStringLiteral("grant_type=refresh_token"),
                                           std::move(body), m_transport.config().anonKey);
    auto session = Session::fromResponse(response, nowSeconds());
    // An answer that parses but holds no session is treated as an error, carrying the 200 status
    // it came with.
    if (!session)
        throw BackendError(QStringLiteral("The refresh answer holds no session"),
                           QStringLiteral("unexpected_response"), 200);
    co_return *session;
}

QCoro::Task<> AuthClient::autoRefreshTick() {
    if (!m_session || m_refreshing) co_return;
    // With the 120 s margin, a session that expires in 100 s is refreshed on this tick, while one
    // that expires in 150 s waits for a later tick.
    if (m_session->expiresAt - nowSeconds() >= kRefreshMarginSeconds) co_return;
    try {
        co_await refreshSession();
    } catch (const std::exception &e) {
        // Reported, not thrown: nobody awaits the background tick.
        qWarning().noquote() << "⚠️ Oturum yenilenemedi:" << QString::fromUtf8(e.what());
    }
}

QCoro::Task<Json> AuthClient::request(QByteArray method, QString path, QString query, Json body,
                                      std::optional<QByteArray> bearer) {
    HttpRequest req;
    req.method = std::move(method);
    req.url = m_transport.config().authUrl(path);
    if (!query.isEmpty()) req.url.setQuery(query);
    req.headers = {{"X-Supabase-Api-Version", kApiVersion}};
    // A null Json means no body, so neither a content type nor an empty body is sent, as for
    // logout.
    if (!body.is_null()) {
        req.headers.emplaceBack("Content-Type", "application/json;charset=UTF-8");
        req.body = QByteArray::fromStdString(body.dump());
    }
    req.bearer = std::move(bearer);
    const HttpResponse response = co_await m_transport.send(std::move(req));
    if (!response.ok()) {
        const QByteArray version = response.header("X-Supabase-Api-Version");
        // An answer that echoes an API version no older than kApiVersion (compared byte by byte)
        // is read with the newer error shape; an answer without that header is read with the
        // initial shape.
        throw BackendError::fromAuthResponse(response.status, response.body,
                                             !version.isEmpty() && version >= kApiVersion,
                                             response.header("x-sb-error-code"));
    }
    // An empty or whitespace-only body gives a null Json instead of a parse error.
    if (response.body.trimmed().isEmpty()) co_return Json();
    Json json = Json::parse(response.body.begin(), response.body.end(), nullptr, false);
    if (json.is_discarded())
        throw BackendError(QStringLiteral("The auth service answered with invalid JSON"),
                           QStringLiteral("unexpected_response"), response.status);
    co_return json;
}

AuthResponse AuthClient::acceptSession(const Json &body, AuthEvent event) {
    AuthResponse result;
    // Sign-in answers nest the user under "user"; a body without that key is taken as the user
    // itself.
    if (auto it = body.find("user"); body.is_object() && it != body.end())
        result.user = User::fromJson(*it);
    else
        result.user = User::fromJson(body); // sign-up with confirmation: the user alone
    result.session = Session::fromResponse(body, nowSeconds());
    // When the answer holds no session, the current session and its stored copy are left as they
    // were.
    if (result.session) setSession(*result.session, event);
    return result;
}

void AuthClient::setSession(Session session, AuthEvent event, bool persist) {
    m_session = std::move(session);
    // The transport gets the new access token before the signal fires, so handlers already send
    // it.
    m_transport.setAccessToken(m_session->accessToken);
    if (persist) m_store.setString(m_storageKey, QString::fromStdString(m_session->json.dump()));
    emit authStateChanged(event);
}

void AuthClient::removeSession() {
    const bool had = m_session.has_value();
    m_session.reset();
    m_transport.setAccessToken({});
    m_store.remove(m_storageKey);
    // SignedOut is emitted only when there was a session, so repeated sign-outs stay silent.
    if (had) emit authStateChanged(AuthEvent::SignedOut);
}

void AuthClient::restoreStored() {
    const auto stored = m_store.getString(m_storageKey);
    if (!stored) return;
    const std::string text = stored->toStdString();
    // Corrupt text parses to a discarded value; whatever fromStored rejects is deleted from the
    // store so it is not read again.
    const auto session = Session::fromStored(Json::parse(text, nullptr, false));
    if (!session) {
        m_store.remove(m_storageKey);
        return;
    }
    // persist is false because the store already holds this session.
    setSession(*session, AuthEvent::InitialSession, false);
}

} // namespace supabase
