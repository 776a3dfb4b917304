#pragma once

#include "core/jwt.h"

#include <QByteArray>
#include <QString>

namespace localstack {

class Database;
class ChangeBus;

struct StackOptions {
    quint16 port = 54321;
    QString dbPath;          // empty with inMemory = true: in memory
    bool inMemory = false;
    QString seed = QStringLiteral("demo"); // "demo" or "none"
    bool simulate = false;
    int accessTokenTtlSeconds = 3600;
    bool confirmEmail = false; // sign-up must confirm the e-mail first
    // Argon2id cost; tests set the library minimum.
    unsigned long long pwhashOpsLimit = 2;
    size_t pwhashMemLimit = 64ull * 1024 * 1024;
    QByteArray jwtSecret;
    QByteArray anonKey;
    QByteArray serviceKey;
    qint64 maxBodyBytes = 1024 * 1024;
    // Simulator pace: milliseconds between a delivery's steps.
    int simulatorStepMs = 8000;
};

// What every service of the stack shares. Lives as long as the stack.
struct StackContext {
    StackOptions options;
    Database *database = nullptr;
    ChangeBus *changes = nullptr;

    // Verifies a token signed with the stack's secret.
    std::optional<Json> verifyToken(const QByteArray &token, Jwt::Error *error = nullptr) const {
        return Jwt::verify(token, options.jwtSecret, error);
    }
};

} // namespace localstack
