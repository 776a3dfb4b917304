#pragma once
// Auth user records, shared by the Auth API and the demo seed.

#include "core/json.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace localstack {

struct StackContext;

// Creates an auth user (e-mail lower-cased, password hashed at the stack's cost).
// Returns the new user's id; on failure nullopt and `error` says why.
std::optional<QString> createAuthUser(StackContext &ctx, const QString &email,
                                      const QByteArray &password, bool confirmed,
                                      const Json &userMetadata, QString *error);

// One row of auth_users. Time stamps are RFC 3339 text, empty when unset.
struct AuthUser {
    QString id;
    QString email;
    QByteArray passwordHash;
    QString emailConfirmedAt;
    QString confirmationSentAt;
    QString lastSignInAt;
    Json userMetadata = Json::object();
    QString createdAt;
    QString updatedAt;

    bool confirmed() const { return !emailConfirmedAt.isEmpty(); }
};

std::optional<AuthUser> findAuthUserById(StackContext &ctx, const QString &id);
// `email` is compared lower-cased, as stored.
std::optional<AuthUser> findAuthUserByEmail(StackContext &ctx, const QString &email);

// Sets one of the user's time stamps to now (and updated_at with it).
enum class UserStamp { EmailConfirmed, ConfirmationSent, LastSignIn };
bool stampAuthUser(StackContext &ctx, const QString &id, UserStamp stamp);

// Deletes the user, its sessions and refresh tokens, and its public profile row (so realtime
// subscribers see the profile go). False, with `error` set, when there is no such user or a
// write fails.
bool deleteAuthUser(StackContext &ctx, const QString &id, QString *error);

// The user object as the Auth API returns it.
Json authUserJson(const AuthUser &user);
// What sign-up answers for an address that is already taken while confirmation is on: it must
// look like a fresh sign-up so the response does not reveal that the account exists.
Json obfuscatedUserJson(const QString &email, const Json &userMetadata);

// Canonical lower-case UUID text check (ids in paths and claims).
bool isUuid(const QString &text);

} // namespace localstack
