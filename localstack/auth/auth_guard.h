#pragma once
// Who is calling an Auth endpoint that needs a bearer token.

#include "auth/auth_users.h"
#include "core/json.h"

#include <QString>

#include <optional>

namespace localstack {

struct StackContext;
struct HttpRequest;
struct AuthError;

struct AuthCaller {
    Json claims;
    std::optional<AuthUser> user; // set when the token names a user (`sub`)
    QString sessionId;            // set when the token names a session that still exists
};

// Verifies the bearer token and loads the user and session it names. A token without `sub`
// (the anon or service key) passes with no user; the endpoint decides whether that is enough.
std::optional<AuthCaller> authenticateCaller(StackContext &ctx, const HttpRequest &request,
                                             AuthError *error);

// Service-role tokens may use the admin endpoints.
bool isAdminCaller(const AuthCaller &caller);

} // namespace localstack
