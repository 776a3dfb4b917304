#pragma once

#include "core/json.h"

#include <QByteArray>
#include <optional>
#include <string>

namespace localstack {

// HS256 JSON Web Tokens, signed with the stack's secret.
class Jwt {
public:
    enum class Error { None, Malformed, BadSignature, Expired, MissingClaims };

    static QByteArray sign(const Json &claims, const QByteArray &secret);
    // Verifies signature and `exp` (when present) against now; returns the claims.
    static std::optional<Json> verify(const QByteArray &token, const QByteArray &secret,
                                      Error *error = nullptr, qint64 nowSeconds = -1);
    // Claims without any check (for diagnostics only; never trust the result).
    static std::optional<Json> peek(const QByteArray &token);
};

// Who a request speaks for, taken from a verified token.
struct Claims {
    enum class Role { Anon, Authenticated, Service };
    Role role = Role::Anon;
    std::string userId;    // `sub` for authenticated users
    std::string sessionId; // `session_id`
    std::string email;
    qint64 exp = 0;

    bool isService() const { return role == Role::Service; }
    bool isUser() const { return role == Role::Authenticated && !userId.empty(); }
    static Claims fromJwt(const Json &claims);
    static Claims service() { Claims c; c.role = Role::Service; return c; }
};

} // namespace localstack
