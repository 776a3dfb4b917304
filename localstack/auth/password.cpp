/*
 * Hashes and checks passwords as libsodium Argon2id strings that carry their salt and cost, so
 * verifyPassword needs only the stored hash and the candidate.
 */
#include "auth/password.h"

#include <sodium.h>

namespace localstack {

QByteArray hashPassword(const QByteArray &password, unsigned long long opsLimit, size_t memLimit) {
    char out[crypto_pwhash_STRBYTES];
    // Costs below libsodium's minimums are raised to them, so a low configured cost still hashes.
    if (opsLimit < crypto_pwhash_OPSLIMIT_MIN) opsLimit = crypto_pwhash_OPSLIMIT_MIN;
    if (memLimit < crypto_pwhash_MEMLIMIT_MIN) memLimit = crypto_pwhash_MEMLIMIT_MIN;
    if (crypto_pwhash_str_alg(out, password.constData(),
                              static_cast<unsigned long long>(password.size()), opsLimit, memLimit,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return QByteArray(out);
}

bool verifyPassword(const QByteArray &hash, const QByteArray &password) {
    // An empty stored hash never verifies.
    if (hash.isEmpty()) return false;
    return crypto_pwhash_str_verify(hash.constData(), password.constData(),
                                    static_cast<unsigned long long>(password.size())) == 0;
}

} // namespace localstack
