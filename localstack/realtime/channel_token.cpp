/*
 * Turns the stack's token verification into a channel join result: on success it carries claims
 * built from the token, on failure a code and a message used by join replies and channel
 * shutdowns. A token that verifies must also carry an integer `exp`.
 */
#include "realtime/channel_token.h"

#include "core/stack_context.h"

#include <QDateTime>

namespace localstack::realtime {

namespace {
// Leaves `claims` empty, which is how callers tell a failure.
TokenCheck failure(const char *code, std::string message) {
    TokenCheck t;
    t.code = code;
    t.message = std::move(message);
    return t;
}

const char *kMissingClaims = "Fields `role` and `exp` are required in JWT";
} // namespace

TokenCheck checkChannelToken(const StackContext &ctx, const QByteArray &token) {
    Jwt::Error error = Jwt::Error::None;
    const auto claims = ctx.verifyToken(token, &error);
    if (!claims) {
        switch (error) {
        case Jwt::Error::Expired: {
            qint64 exp = 0;
            // Reads `exp` from the unverified token only to say how long ago it expired. If `exp`
            // is missing, it stays 0 and the count runs from the epoch.
            const auto peeked = Jwt::peek(token);
            if (peeked && peeked->contains("exp") && peeked->at("exp").is_number())
                exp = static_cast<qint64>(peeked->at("exp").get<double>());
            const qint64 ago = QDateTime::currentSecsSinceEpoch() - exp;
            return failure("InvalidJWTToken",
                           "Token has expired " + std::to_string(ago) + " seconds ago");
        }
        case Jwt::Error::BadSignature:
            return failure("JwtSignatureError", "Failed to validate JWT signature");
        case Jwt::Error::MissingClaims:
            return failure("InvalidJWTToken", kMissingClaims);
        // Every other verification error is reported as a malformed token.
        default:
            return failure("MalformedJWT", "The token provided is not a valid JWT");
        }
    }
    const auto exp = claims->find("exp");
    // A verified token whose `exp` is a non-integer number is still refused, with the
    // missing-claims text.
    if (exp == claims->end() || !exp->is_number_integer())
        return failure("InvalidJWTToken", kMissingClaims);
    TokenCheck ok;
    ok.claims = Claims::fromJwt(*claims);
    return ok;
}

} // namespace localstack::realtime
