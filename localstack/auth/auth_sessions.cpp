/*
 * Keeps Auth sessions and rotating refresh tokens in two tables and builds the token-endpoint body
 * with a signed access token. startSession inserts a session, stamps the sign-in and issues the
 * first refresh token inside one transaction. refreshSession looks up the token, its user and its
 * session, lets checkRevoked settle a reused revoked token, and otherwise calls rotate, which
 * revokes the token and inserts a child that records it as parent. That parent link is how a retry
 * finds the token already issued. endSessions deletes session rows by scope.
 */
#include "auth/auth_sessions.h"

#include "auth/auth_errors.h"
#include "auth/auth_users.h"
#include "core/database.h"
#include "core/jwt.h"
#include "core/stack_context.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlQuery>
#include <sodium.h>

namespace localstack {

namespace {
struct SessionRow {
    QString id;
    QString userId;
    QString createdAt;
};

// parent is empty for the first token of a session, whose column is NULL.
struct TokenRow {
    qint64 rowId = 0;
    QString token;
    QString sessionId;
    QString userId;
    QString parent;
    bool revoked = false;
    QString updatedAt;
};

AuthError failure(const char *code, const char *message) {
    return {400, code, message, Json::object()};
}

AuthError internalError() {
    return {500, "unexpected_failure", "Database error", Json::object()};
}

// An unparsable timestamp gives 0. In checkRevoked that makes the age enormous, so the reuse
// window is closed.
qint64 epochSeconds(const QString &rfc3339) {
    const QDateTime t = QDateTime::fromString(rfc3339, Qt::ISODateWithMs);
    return t.isValid() ? t.toSecsSinceEpoch() : 0;
}

// Twelve symbols drawn uniformly from 36 with libsodium, about 62 bits. The form matches
// isRefreshTokenFormat.
QString randomRefreshToken() {
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString token;
    for (int i = 0; i < 12; ++i)
        token += QLatin1Char(alphabet[randombytes_uniform(36)]);
    return token;
}

std::optional<SessionRow> findSession(StackContext &ctx, const QString &id) {
    QSqlQuery q(ctx.database->db());
    q.prepare(QStringLiteral("SELECT id, user_id, created_at FROM auth_sessions WHERE id = ?"));
    q.addBindValue(id);
    if (!q.exec() || !q.next()) return std::nullopt;
    return SessionRow{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

// where is pasted into the SQL text and must hold exactly one placeholder. If several rows match,
// the newest by row id is returned.
std::optional<TokenRow> findToken(StackContext &ctx, const QString &where, const QString &value) {
    QSqlQuery q(ctx.database->db());
    q.prepare(QStringLiteral("SELECT id, token, session_id, user_id, parent, revoked, updated_at"
                             " FROM auth_refresh_tokens WHERE %1 ORDER BY id DESC LIMIT 1")
                  .arg(where));
    q.addBindValue(value);
    if (!q.exec() || !q.next()) return std::nullopt;
    return TokenRow{q.value(0).toLongLong(),
                    q.value(1).toString(),
                    q.value(2).toString(),
                    q.value(3).toString(),
                    q.isNull(4) ? QString() : q.value(4).toString(),
                    q.value(5).toInt() != 0,
                    q.value(6).toString()};
}

std::optional<QString> insertRefreshToken(StackContext &ctx, const QString &sessionId,
                                          const QString &userId, const QString &parent) {
    const QString token = randomRefreshToken();
    const QString now = nowRfc3339();
    QSqlQuery q(ctx.database->db());
    q.prepare(QStringLiteral("INSERT INTO auth_refresh_tokens (token, session_id, user_id, parent,"
                             " revoked, created_at, updated_at) VALUES (?, ?, ?, ?, 0, ?, ?)"));
    q.addBindValue(token);
    q.addBindValue(sessionId);
    q.addBindValue(userId);
    // An empty parent is stored as NULL, which findToken reads back as empty.
    q.addBindValue(parent.isEmpty() ? QVariant() : QVariant(parent));
    q.addBindValue(now);
    q.addBindValue(now);
    if (!q.exec()) return std::nullopt;
    return token;
}

// Values bind positionally in list order, so they must follow the placeholders in sql.
bool execBound(StackContext &ctx, const QString &sql, const QVariantList &values) {
    QSqlQuery q(ctx.database->db());
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    return q.exec();
}

// The access token expires accessTokenTtlSeconds after now. With a TTL of 3600 and iat 1000, exp
// is 4600 and expires_in is 3600. The amr timestamp comes from the session's creation, so
// refreshes keep the original sign-in time.
Json tokenResponse(StackContext &ctx, const AuthUser &user, const SessionRow &session,
                   const QString &refreshToken, const std::string &issuer) {
    const Json userJson = authUserJson(user);
    const qint64 iat = QDateTime::currentSecsSinceEpoch();
    const qint64 exp = iat + ctx.options.accessTokenTtlSeconds;
    const Json claims = {{"iss", issuer},
                         {"sub", user.id.toStdString()},
                         {"aud", "authenticated"},
                         {"exp", exp},
                         {"iat", iat},
                         {"email", user.email.toStdString()},
                         {"phone", ""},
                         {"app_metadata", userJson["app_metadata"]},
                         {"user_metadata", userJson["user_metadata"]},
                         {"role", "authenticated"},
                         {"aal", "aal1"},
                         {"amr", Json::array({{{"method", "password"},
                                               {"timestamp", epochSeconds(session.createdAt)}}})},
                         {"session_id", session.id.toStdString()},
                         {"is_anonymous", false}};
    return {{"access_token", Jwt::sign(claims, ctx.options.jwtSecret).toStdString()},
            {"token_type", "bearer"},
            {"expires_in", exp - iat},
            {"expires_at", exp},
            {"refresh_token", refreshToken.toStdString()},
            {"user", userJson}};
}

// Answers a revoked token: the active token again when this was its parent, nothing when the
// reuse window still allows a fresh rotation, otherwise the reuse error (and the session's
// tokens are revoked, since a stolen token may be in play).
std::optional<AuthError> checkRevoked(StackContext &ctx, const TokenRow &token, QString *issued) {
    // Outcomes: if the session's newest unrevoked token has this token as parent, that token is
    // handed back unchanged. Otherwise, within the reuse window, issued stays empty and
    // refreshSession rotates again, creating another child. Past the window, every live token of
    // the session is revoked and refresh_token_already_used is returned.
    const auto active =
        findToken(ctx, QStringLiteral("session_id = ? AND revoked = 0"), token.sessionId);
    if (active && active->parent == token.token) {
        *issued = active->token;
        return std::nullopt;
    }
    // Example: a token rotated 5 seconds ago has age 5 ≤ 10 and passes; one rotated 30 seconds ago
    // falls through to revocation.
    const qint64 age = QDateTime::currentSecsSinceEpoch() - epochSeconds(token.updatedAt);
    if (age <= kRefreshReuseSeconds) return std::nullopt;
    execBound(ctx,
              QStringLiteral("UPDATE auth_refresh_tokens SET revoked = 1, updated_at = ?"
                             " WHERE session_id = ? AND revoked = 0"),
              {nowRfc3339(), token.sessionId});
    return failure("refresh_token_already_used", "Invalid Refresh Token: Already Used");
}

// Revocation and insert share one transaction. If either fails, the rollback leaves the old token
// unrevoked and usable.
std::optional<QString> rotate(StackContext &ctx, const TokenRow &token) {
    auto &db = ctx.database->db();
    db.transaction();
    const bool revoked = execBound(
        ctx,
        QStringLiteral("UPDATE auth_refresh_tokens SET revoked = 1, updated_at = ? WHERE id = ?"),
        {nowRfc3339(), token.rowId});
    const auto next = revoked ? insertRefreshToken(ctx, token.sessionId, token.userId, token.token)
                              : std::nullopt;
    if (!next) {
        db.rollback();
        return std::nullopt;
    }
    db.commit();
    return next;
}
} // namespace

bool isRefreshTokenFormat(const QString &token) {
    static const QRegularExpression re(QStringLiteral("^[a-z0-9]{12}$"));
    return re.match(token).hasMatch();
}

// Any failed step, whether insert, stamp (which needs exactly one row updated), token insert or
// user re-read, rolls back and returns 500. The user is re-read so last_sign_in_at in the response
// is the new value.
std::optional<Json> startSession(StackContext &ctx, const AuthUser &user, const std::string &issuer,
                                 AuthError *error) {
    auto &db = ctx.database->db();
    const SessionRow session{newUuid(), user.id, nowRfc3339()};
    db.transaction();
    const bool ok = execBound(ctx,
                              QStringLiteral("INSERT INTO auth_sessions (id, user_id, created_at,"
                                             " updated_at) VALUES (?, ?, ?, ?)"),
                              {session.id, user.id, session.createdAt, session.createdAt}) &&
                    stampAuthUser(ctx, user.id, UserStamp::LastSignIn);
    const auto token = ok ? insertRefreshToken(ctx, session.id, user.id, {}) : std::nullopt;
    const auto updated = token ? findAuthUserById(ctx, user.id) : std::nullopt;
    if (!updated) {
        db.rollback();
        *error = internalError();
        return std::nullopt;
    }
    db.commit();
    return tokenResponse(ctx, *updated, session, *token, issuer);
}

std::optional<Json> refreshSession(StackContext &ctx, const QString &refreshToken,
                                   const std::string &issuer, AuthError *error) {
    // A token that is unknown, or whose user no longer exists, gets the same not-found error.
    const auto token = findToken(ctx, QStringLiteral("token = ?"), refreshToken);
    const auto user = token ? findAuthUserById(ctx, token->userId) : std::nullopt;
    if (!user) {
        *error =
            failure("refresh_token_not_found", "Invalid Refresh Token: Refresh Token Not Found");
        return std::nullopt;
    }
    // A token row can outlive its session, for instance after logout; such a token is refused
    // here.
    const auto session = findSession(ctx, token->sessionId);
    if (!session) {
        *error = failure("session_not_found", "Invalid Refresh Token: No Valid Session Found");
        return std::nullopt;
    }
    QString issued;
    if (token->revoked) {
        if (auto refused = checkRevoked(ctx, *token, &issued)) {
            *error = *refused;
            return std::nullopt;
        }
    }
    // Empty either because the token was not revoked, or because it was revoked within the window
    // and has no active child. Both cases rotate.
    if (issued.isEmpty()) {
        const auto next = rotate(ctx, *token);
        if (!next) {
            *error = internalError();
            return std::nullopt;
        }
        issued = *next;
    }
    // Marks the session as used after a successful refresh.
    execBound(ctx, QStringLiteral("UPDATE auth_sessions SET updated_at = ? WHERE id = ?"),
              {nowRfc3339(), session->id});
    return tokenResponse(ctx, *user, *session, issued, issuer);
}

bool sessionExists(StackContext &ctx, const QString &sessionId) {
    return findSession(ctx, sessionId).has_value();
}

// Scopes: Global deletes all of the user's sessions. Local deletes only the caller's. Others
// deletes all but the caller's. With an empty sessionId, Local and Others both become Global.
bool endSessions(StackContext &ctx, const QString &userId, const QString &sessionId,
                 LogoutScope scope) {
    // Without a session of its own the caller can only mean "everywhere".
    if (sessionId.isEmpty() || scope == LogoutScope::Global)
        return execBound(ctx, QStringLiteral("DELETE FROM auth_sessions WHERE user_id = ?"),
                         {userId});
    if (scope == LogoutScope::Local)
        return execBound(ctx,
                         QStringLiteral("DELETE FROM auth_sessions WHERE id = ? AND user_id = ?"),
                         {sessionId, userId});
    // Others: the caller's own session survives.
    return execBound(ctx, QStringLiteral("DELETE FROM auth_sessions WHERE user_id = ? AND id <> ?"),
                     {userId, sessionId});
}

} // namespace localstack
