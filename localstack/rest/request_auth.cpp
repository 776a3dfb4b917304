/*
 * Turns the `Authorization: Bearer` token into the caller's Claims. An empty token gives default
 * Claims. A token that verifies must carry a string role from a fixed set of four. A token that
 * fails to verify is mapped to a PostgREST-shaped 401. Only a `MissingClaims` failure gets a
 * second chance, through `roleless`, which still enforces `exp`.
 */
#include "rest/request_auth.h"

#include "core/gateway.h"
#include "core/stack_context.h"
#include "rest/rest_error.h"

#include <QDateTime>

namespace localstack::rest {

namespace {
RestError tokenError(const char *code, const std::string &message) {
    RestError e;
    e.status = 401;
    e.code = code;
    e.message = message;
    // The header repeats the message inside `error_description`, so the client gets the same
    // reason in the header and in the body.
    e.headers.emplaceBack("WWW-Authenticate",
                          "Bearer error=\"invalid_token\", error_description=\"" +
                              QByteArray::fromStdString(message) + "\"");
    return e;
}

// A verified token without a role: PostgREST runs such requests as the anonymous role, once
// its time claims hold.
Claims roleless(const QByteArray &token) {
    // `peek` reads the payload without verifying it. An unparsable payload becomes an empty
    // object, which skips the `exp` check and yields default Claims.
    const auto claims = Jwt::peek(token).value_or(Json::object());
    if (claims.contains("exp")) {
        if (!claims["exp"].is_number())
            throw tokenError("PGRST303", "The JWT 'exp' claim must be a number");
        // An `exp` equal to the current second already counts as expired: with `exp` 1000 and the
        // clock at 1000, this throws.
        if (claims["exp"].get<double>() <= static_cast<double>(QDateTime::currentSecsSinceEpoch()))
            throw tokenError("PGRST303", "JWT expired");
    }
    return Claims{};
}
} // namespace

Claims requestClaims(const StackContext &ctx, const HttpRequest &request) {
    const QByteArray token = bearerToken(request);
    if (token.isEmpty()) return Claims{};
    Jwt::Error error = Jwt::Error::None;
    const auto claims = ctx.verifyToken(token, &error);
    if (!claims) {
        // Segments are dots plus one: "a.b" gives 2 and "a.b.c.d" gives 4.
        const auto parts = token.count('.') + 1;
        switch (error) {
        case Jwt::Error::Expired:
            throw tokenError("PGRST303", "JWT expired");
        case Jwt::Error::MissingClaims:
            return roleless(token);
        case Jwt::Error::Malformed:
            if (parts != 3)
                throw tokenError("PGRST301",
                                 "Expected 3 parts in JWT; got " + std::to_string(parts));
            // A malformed token that does have three parts gets the generic cryptographic message
            // below.
            [[fallthrough]];
        default:
            throw tokenError("PGRST301", "JWT cryptographic operation failed");
        }
    }
    const auto roleIt = claims->find("role");
    if (roleIt == claims->end() || !roleIt->is_string())
        throw tokenError("PGRST303", "Parsing claims failed");
    const std::string role = roleIt->get<std::string>();
    // Any other role, even a well-formed string, is refused with SQLSTATE 22023 and status 401.
    if (role != "anon" && role != "authenticated" && role != "service_role" &&
        role != "supabase_admin") {
        RestError e;
        e.status = 401;
        e.code = "22023";
        e.message = "role \"" + role + "\" does not exist";
        throw e;
    }
    return Claims::fromJwt(*claims);
}

} // namespace localstack::rest
