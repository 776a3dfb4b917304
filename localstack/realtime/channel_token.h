#pragma once
// Verification of the token a channel joins with (or refreshes to).

#include "core/jwt.h"

#include <QByteArray>
#include <optional>
#include <string>

namespace localstack {
struct StackContext;
}

namespace localstack::realtime {

struct TokenCheck {
    std::optional<Claims> claims; // set when the token is good
    std::string code;             // "InvalidJWTToken", "MalformedJWT", "JwtSignatureError"
    std::string message;          // e.g. "Token has expired 12 seconds ago"

    // The join reply's reason: "<code>: <message>".
    std::string reason() const { return code + ": " + message; }
};

// Channels need `role` and an integer `exp` in the future, signed with the stack's secret.
TokenCheck checkChannelToken(const StackContext &ctx, const QByteArray &token);

} // namespace localstack::realtime
