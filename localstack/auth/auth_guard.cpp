/*
 * Authenticates a bearer-token caller of the Auth API. It verifies the token through the stack
 * context, maps each verification failure to a 403 bad_jwt message, then loads the user named by
 * sub and confirms the session named by session_id still exists. Both claims are optional, but
 * each one present must be a UUID that resolves to a row. The result, an AuthCaller, is what
 * endpoints inspect, with isAdminCaller deciding admin access from the role claim alone.
 */
#include "auth/auth_guard.h"

#include "auth/auth_errors.h"
#include "auth/auth_sessions.h"
#include "core/gateway.h"
#include "core/jwt.h"
#include "core/stack_context.h"

namespace localstack {

namespace {
AuthError jwtError(const QByteArray &token, Jwt::Error e) {
    std::string reason;
    switch (e) {
    case Jwt::Error::Expired:
        reason = "token has invalid claims: token is expired";
        break;
    case Jwt::Error::BadSignature:
        reason = "token signature is invalid: signature is invalid";
        break;
    case Jwt::Error::MissingClaims:
        reason = "token has invalid claims: required claims missing";
        break;
    default:
        // Covers every other error value. The dot count separates a token with the wrong number of
        // parts (e.g. "abc.def", one dot) from a three-part token that failed to decode.
        reason = token.count('.') == 2 ? "token is malformed: could not decode the token"
                                       : "token is malformed: token contains an invalid number of"
                                         " segments";
    }
    return {403, "bad_jwt", "invalid JWT: unable to parse or verify signature, " + reason,
            Json::object()};
}

QString stringClaim(const Json &claims, const char *key) {
    const auto it = claims.find(key);
    return it != claims.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                 : QString();
}
} // namespace

std::optional<AuthCaller> authenticateCaller(StackContext &ctx, const HttpRequest &request,
                                             AuthError *error) {
    const QByteArray token = bearerToken(request);
    if (token.isEmpty()) {
        *error = {401, "no_authorization", "This endpoint requires a valid Bearer token",
                  Json::object()};
        return std::nullopt;
    }
    Jwt::Error jwtFailure = Jwt::Error::None;
    // verifyToken reports its reason through jwtFailure, which stays None unless it sets it.
    const auto claims = ctx.verifyToken(token, &jwtFailure);
    if (!claims) {
        *error = jwtError(token, jwtFailure);
        return std::nullopt;
    }
    AuthCaller caller{*claims, std::nullopt, {}};
    const QString sub = stringClaim(*claims, "sub");
    // No sub (anon or service key) leaves user empty. A sub that is not a UUID is a 400, not a
    // 403.
    if (!sub.isEmpty()) {
        if (!isUuid(sub)) {
            *error = {400, "bad_jwt", "invalid claim: sub claim must be a UUID", Json::object()};
            return std::nullopt;
        }
        // The lookup uses the lowercase form, so an upper-case sub still matches a lowercase
        // stored id.
        caller.user = findAuthUserById(ctx, sub.toLower());
        if (!caller.user) {
            *error = {403, "user_not_found", "User from sub claim in JWT does not exist",
                      Json::object()};
            return std::nullopt;
        }
    }
    const QString sessionId = stringClaim(*claims, "session_id");
    if (!sessionId.isEmpty()) {
        // A present session_id must be a UUID naming an existing session. Logging out deletes
        // sessions, which makes older access tokens fail here.
        if (!isUuid(sessionId) || !sessionExists(ctx, sessionId.toLower())) {
            *error = {403, "session_not_found",
                      "Session from session_id claim in JWT does not exist", Json::object()};
            return std::nullopt;
        }
        caller.sessionId = sessionId.toLower();
    }
    return caller;
}

// Exact, case-sensitive comparison of the role claim. A token without a string role is never
// admin.
bool isAdminCaller(const AuthCaller &caller) {
    const QString role = stringClaim(caller.claims, "role");
    return role == QLatin1String("service_role") || role == QLatin1String("supabase_admin");
}

} // namespace localstack
