/*
 * Thin HTTP helpers for the auth tests. Each one builds a request to /auth/v1 on the stack's base
 * URL, always passing the anon key alongside an optional bearer, and returns the raw Reply for the
 * test to inspect. createUser skips HTTP and writes the user on the stack's thread, while the
 * token extractors and verifiedClaims read results back.
 */
#include "auth_test_client.h"

#include "auth/auth_users.h"
#include "core/jwt.h"
#include "local_stack.h"

namespace authtest {

using namespace testsupport;

Reply authCallRaw(const StackThread &stack, const QByteArray &method, const QString &pathAndQuery,
                  const QByteArray &body, const QByteArray &bearer, Shape shape) {
    QList<QPair<QByteArray, QByteArray>> extra;
    // Only Shape::Current sends the API version header; without it, errors come back in the
    // initial shape, {code:403, error_code, msg}, instead of {code, message}.
    if (shape == Shape::Current)
        extra.append(qMakePair(QByteArray("X-Supabase-Api-Version"), QByteArray("2024-01-01")));
    return call(method, stack.baseUrl() + "/auth/v1" + pathAndQuery, stack.anonKey(), bearer, body,
                extra);
}

Reply authCall(const StackThread &stack, const QByteArray &method, const QString &pathAndQuery,
               const Json &body, const QByteArray &bearer, Shape shape) {
    // A null Json means no body at all, as for getUser; anything else is sent as compact JSON
    // text.
    const QByteArray raw = body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump());
    return authCallRaw(stack, method, pathAndQuery, raw, bearer, shape);
}

Reply signUp(const StackThread &stack, const QString &email, const QString &password,
             const Json &data) {
    return authCall(
        stack, "POST", "/signup",
        {{"email", email.toStdString()}, {"password", password.toStdString()}, {"data", data}});
}

Reply signIn(const StackThread &stack, const QString &email, const QString &password, Shape shape) {
    return authCall(stack, "POST", "/token?grant_type=password",
                    {{"email", email.toStdString()}, {"password", password.toStdString()}}, {},
                    shape);
}

Reply refresh(const StackThread &stack, const QString &token) {
    return authCall(stack, "POST", "/token?grant_type=refresh_token",
                    {{"refresh_token", token.toStdString()}});
}

Reply getUser(const StackThread &stack, const QByteArray &token) {
    return authCall(stack, "GET", "/user", nullptr, token);
}

QString createUser(StackThread &stack, const QString &email, const QByteArray &password,
                   bool confirmed) {
    QString id;
    stack.run([&](localstack::LocalStack &s) {
        QString error;
        id = localstack::createAuthUser(s.context(), email, password, confirmed, Json::object(),
                                        &error)
                 .value_or(QString());
    });
    return id;
}

QByteArray accessToken(const Reply &session) {
    const Json body = session.json();
    // Gives an empty token when the reply is not an object or lacks the field, as after a failed
    // sign-in.
    return body.is_object() && body.contains("access_token")
               ? QByteArray::fromStdString(body["access_token"].get<std::string>())
               : QByteArray();
}

QString refreshToken(const Reply &session) {
    const Json body = session.json();
    return body.is_object() && body.contains("refresh_token")
               ? QString::fromStdString(body["refresh_token"].get<std::string>())
               : QString();
}

Json verifiedClaims(const StackThread &stack, const QByteArray &token) {
    const auto claims = localstack::Jwt::verify(token, stack.options().jwtSecret);
    // A token that fails verification yields a discarded Json, which is_discarded() tells apart
    // from any real claims object.
    return claims ? *claims : Json(Json::value_t::discarded);
}

} // namespace authtest
