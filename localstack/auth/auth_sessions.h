#pragma once
// Sessions, rotating refresh tokens and access tokens of the Auth API.

#include "core/json.h"

#include <QString>

#include <optional>
#include <string>

namespace localstack {

struct StackContext;
struct AuthUser;
struct AuthError;

// A revoked refresh token is still accepted this long after it was rotated, so a client that
// lost a response (or two tabs racing) does not sign the user out.
constexpr int kRefreshReuseSeconds = 10;

// Starts a session for a user who just proved who they are; returns the /token body.
std::optional<Json> startSession(StackContext &ctx, const AuthUser &user, const std::string &issuer,
                                 AuthError *error);
// Exchanges a refresh token for a new one (rotation); returns the /token body.
std::optional<Json> refreshSession(StackContext &ctx, const QString &refreshToken,
                                   const std::string &issuer, AuthError *error);

// Refresh tokens are 12 characters of [a-z0-9].
bool isRefreshTokenFormat(const QString &token);

bool sessionExists(StackContext &ctx, const QString &sessionId);

enum class LogoutScope { Global, Local, Others };
// Ends the user's sessions per scope; `sessionId` is the caller's own session (may be empty).
bool endSessions(StackContext &ctx, const QString &userId, const QString &sessionId,
                 LogoutScope scope);

} // namespace localstack
