#pragma once

#include <QByteArray>
#include <cstddef>

namespace localstack {

// Argon2id through libsodium; the result is the self-describing "$argon2id$..." string.
QByteArray hashPassword(const QByteArray &password, unsigned long long opsLimit, size_t memLimit);
bool verifyPassword(const QByteArray &hash, const QByteArray &password);

} // namespace localstack
