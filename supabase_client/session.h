#pragma once

#include "supabase_client/json.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace supabase {

// An auth user as the service returns it; `json` holds every field.
struct User {
    QString id;
    QString email;
    Json json;

    static std::optional<User> fromJson(const Json &json);
};

// The /token response: tokens, expiry (Unix seconds) and user. `json` is the whole object,
// which is also what is stored.
struct Session {
    QByteArray accessToken;
    QByteArray refreshToken;
    QString tokenType;
    qint64 expiresIn = 0;
    qint64 expiresAt = 0;
    std::optional<User> user;
    Json json;

    // From a fresh response: needs access_token, refresh_token and expires_in; expires_at
    // is filled in from `nowSeconds` when the service left it out.
    static std::optional<Session> fromResponse(Json json, qint64 nowSeconds);
    // From storage: only a value with access_token, refresh_token and expires_at counts.
    static std::optional<Session> fromStored(const Json &json);
};

// What sign-in and sign-up give back; sign-up with e-mail confirmation has no session.
struct AuthResponse {
    std::optional<Session> session;
    std::optional<User> user;
};

} // namespace supabase
