/*
 * Dispatches the auth endpoints by path and method, answering in GoTrue's shapes: health and
 * settings are answered directly, signup and token go to their methods, and user, logout and admin
 * delete first authenticate the caller. A known path with the wrong method gets 405 and an unknown
 * path a 404 not_found error. Failures go out through authError with a status, code and message,
 * successes through authJson or authEmpty.
 */
#include "auth/auth_api.h"

#include "auth/auth_errors.h"
#include "auth/auth_guard.h"
#include "auth/auth_sessions.h"
#include "auth/auth_users.h"
#include "core/stack_context.h"

namespace localstack {

namespace {
const QString kAdminUsers = QStringLiteral("/admin/users/");

AuthError notFound() {
    return {404, "not_found", "Not Found", Json::object()};
}
} // namespace

HttpResponse AuthApi::handle(const HttpRequest &request, const QString &path) {
    const QByteArray &method = request.method;
    // The method is checked before the handler runs, so a handler only ever sees its own method.
    auto route = [&](const char *wanted, auto &&handler) -> HttpResponse {
        if (method != wanted) return authEmpty(request, 405);
        return handler();
    };
    if (path == QLatin1String("/health"))
        return route("GET", [&] {
            return authJson(
                request, 200,
                {{"version", "v2.170.0"},
                 {"name", "GoTrue"},
                 {"description", "GoTrue is a user registration and authentication API"}});
        });
    if (path == QLatin1String("/settings")) return route("GET", [&] { return settings(request); });
    if (path == QLatin1String("/signup")) return route("POST", [&] { return signup(request); });
    if (path == QLatin1String("/token")) return route("POST", [&] { return token(request); });
    if (path == QLatin1String("/logout")) return route("POST", [&] { return logout(request); });
    if (path == QLatin1String("/user")) return route("GET", [&] { return user(request); });
    // Takes /admin/users/<id> with a non-empty id and no further slash; "/admin/users/" or
    // "/admin/users/a/b" fall through to 404.
    if (path.startsWith(kAdminUsers) && path.size() > kAdminUsers.size()) {
        const QString id = path.mid(kAdminUsers.size());
        if (!id.contains(QLatin1Char('/')))
            return route("DELETE", [&] { return deleteUser(request, id); });
    }
    return authError(request, notFound());
}

std::string AuthApi::issuer(const HttpRequest &request) const {
    QByteArray host = request.header("host");
    if (host.isEmpty()) host = "127.0.0.1:" + QByteArray::number(m_ctx.options.port);
    return "http://" + host.toStdString() + "/auth/v1";
}

HttpResponse AuthApi::settings(const HttpRequest &request) const {
    const Json external = {{"anonymous_users", false}, {"email", true}, {"phone", false}};
    return authJson(request, 200,
                    {{"external", external},
                     {"disable_signup", false},
                     {"mailer_autoconfirm", !m_ctx.options.confirmEmail},
                     {"phone_autoconfirm", false},
                     {"sms_provider", ""},
                     {"saml_enabled", false}});
}

HttpResponse AuthApi::user(const HttpRequest &request) {
    AuthError error;
    const auto caller = authenticateCaller(m_ctx, request, &error);
    if (!caller) return authError(request, error);
    // The audience passes as the string "authenticated" or as an array whose first element is
    // that; it is checked before the user, so a wrong audience gets 400 even when a user is
    // resolved.
    const auto aud = caller->claims.find("aud");
    const bool audienceMatches =
        aud != caller->claims.end() &&
        ((aud->is_string() && *aud == "authenticated") ||
         (aud->is_array() && !aud->empty() && (*aud)[0] == "authenticated"));
    if (!audienceMatches)
        return authError(request,
                         {400, "validation_failed", "Token audience doesn't match request audience",
                          Json::object()});
    if (!caller->user)
        return authError(request,
                         {403, "bad_jwt", "invalid claim: missing sub claim", Json::object()});
    return authJson(request, 200, authUserJson(*caller->user));
}

HttpResponse AuthApi::logout(const HttpRequest &request) {
    AuthError error;
    const auto caller = authenticateCaller(m_ctx, request, &error);
    if (!caller) return authError(request, error);
    if (!caller->user)
        return authError(request,
                         {403, "bad_jwt", "invalid claim: missing sub claim", Json::object()});
    // Empty or "global" ends every session of the user, "local" and "others" narrow it using the
    // caller's session id, and any other scope is a 400.
    const QString scopeName = request.queryValue(QStringLiteral("scope"));
    LogoutScope scope = LogoutScope::Global;
    if (scopeName == QLatin1String("local"))
        scope = LogoutScope::Local;
    else if (scopeName == QLatin1String("others"))
        scope = LogoutScope::Others;
    else if (!scopeName.isEmpty() && scopeName != QLatin1String("global"))
        return authError(request, {400, "validation_failed",
                                   "Unsupported logout scope \"" + scopeName.toStdString() + "\"",
                                   Json::object()});
    if (!endSessions(m_ctx, caller->user->id, caller->sessionId, scope))
        return authError(request, {500, "unexpected_failure", "Database error", Json::object()});
    return authEmpty(request, 204);
}

HttpResponse AuthApi::deleteUser(const HttpRequest &request, const QString &userId) {
    AuthError error;
    const auto caller = authenticateCaller(m_ctx, request, &error);
    if (!caller) return authError(request, error);
    // Checks run in order: authenticated, admin, UUID form, user exists, body is JSON, so a
    // malformed id gets 404 before any lookup.
    if (!isAdminCaller(*caller))
        return authError(request, {403, "not_admin", "User not allowed", Json::object()});
    if (!isUuid(userId))
        return authError(request,
                         {404, "validation_failed", "user_id must be an UUID", Json::object()});
    // Lowercased so lookup and delete use one form whatever the case in the URL.
    const QString id = userId.toLower();
    if (!findAuthUserById(m_ctx, id))
        return authError(request, {404, "user_not_found", "User not found", Json::object()});
    // The body ({"should_soft_delete":...}) is optional; when sent it must be JSON. Every
    // delete here is a hard delete.
    if (!request.body.trimmed().isEmpty() && !parseJsonObject(request.body, &error))
        return authError(request, error);
    QString dbError;
    if (!deleteAuthUser(m_ctx, id, &dbError))
        return authError(request, {500, "unexpected_failure", "Database error", Json::object()});
    // Success is 200 with an empty JSON object.
    return authJson(request, 200, Json::object());
}

} // namespace localstack
