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

} // namespace localstack
