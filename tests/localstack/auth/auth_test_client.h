#pragma once
// Small helpers for talking to the stack's Auth API over HTTP in tests.

#include "support/http_client.h"
#include "support/stack_thread.h"

#include <QByteArray>
#include <QString>

namespace authtest {

using Json = nlohmann::ordered_json;

// Which error shape a request asks for: the current one (version header) or the initial one.
enum class Shape { Current, Initial };

// A request to /auth/v1 with the anon key as `apikey`; `bearer` defaults to the anon key.
testsupport::Reply authCall(const testsupport::StackThread &stack, const QByteArray &method,
                            const QString &pathAndQuery, const Json &body = nullptr,
                            const QByteArray &bearer = {}, Shape shape = Shape::Current);
// Same, with a raw body (for bodies that are not JSON).
testsupport::Reply authCallRaw(const testsupport::StackThread &stack, const QByteArray &method,
                               const QString &pathAndQuery, const QByteArray &body,
                               const QByteArray &bearer = {}, Shape shape = Shape::Current);

testsupport::Reply signUp(const testsupport::StackThread &stack, const QString &email,
                          const QString &password, const Json &data = Json::object());
testsupport::Reply signIn(const testsupport::StackThread &stack, const QString &email,
                          const QString &password, Shape shape = Shape::Current);
testsupport::Reply refresh(const testsupport::StackThread &stack, const QString &refreshToken);
testsupport::Reply getUser(const testsupport::StackThread &stack, const QByteArray &accessToken);

// Creates an auth user directly in the stack's database; returns its id.
QString createUser(testsupport::StackThread &stack, const QString &email,
                   const QByteArray &password, bool confirmed);

QByteArray accessToken(const testsupport::Reply &session);
QString refreshToken(const testsupport::Reply &session);
// The verified claims of an access token (discarded value when it does not verify).
Json verifiedClaims(const testsupport::StackThread &stack, const QByteArray &token);

} // namespace authtest
