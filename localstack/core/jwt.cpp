/*
 * Signs and checks HS256 tokens made of three base64url parts (header, claims and HMAC-SHA256
 * signature) joined by dots, and maps verified claims to a Claims role. sign encodes a fixed
 * header, verify decodes both JSON parts before comparing the signature, and peek decodes the
 * claims with no check.
 */
#include "core/jwt.h"

#include <QDateTime>
#include <QList>
#include <sodium.h>

namespace localstack {

namespace {
// Base64url without '=' padding, as all three token parts use.
constexpr auto kB64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray hmac(const QByteArray &data, const QByteArray &secret) {
    unsigned char out[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char *>(secret.constData()),
                                static_cast<size_t>(secret.size()));
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char *>(data.constData()),
                                  static_cast<unsigned long long>(data.size()));
    crypto_auth_hmacsha256_final(&state, out);
    return QByteArray(reinterpret_cast<const char *>(out), sizeof out);
}

std::optional<Json> decodePart(const QByteArray &part) {
    // Strict decode: any non-base64url byte rejects the part, and the JSON must parse, without
    // exceptions, to an object.
    const auto decoded = QByteArray::fromBase64Encoding(part, kB64 | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    Json j = Json::parse(decoded.decoded.constData(),
                         decoded.decoded.constData() + decoded.decoded.size(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}
} // namespace

QByteArray Jwt::sign(const Json &claims, const QByteArray &secret) {
    // The header never changes, so it is encoded once.
    static const QByteArray header =
        QByteArray(R"({"alg":"HS256","typ":"JWT"})").toBase64(kB64);
    const std::string body = claims.dump();
    const QByteArray signingInput =
        header + '.' + QByteArray::fromStdString(body).toBase64(kB64);
    return signingInput + '.' + hmac(signingInput, secret).toBase64(kB64);
}

std::optional<Json> Jwt::peek(const QByteArray &token) {
    const QList<QByteArray> parts = token.split('.');
    if (parts.size() != 3) return std::nullopt;
    return decodePart(parts[1]);
}

std::optional<Json> Jwt::verify(const QByteArray &token, const QByteArray &secret, Error *error,
                                qint64 nowSeconds) {
    auto fail = [&](Error e) -> std::optional<Json> {
        if (error) *error = e;
        return std::nullopt;
    };
    const QList<QByteArray> parts = token.split('.');
    if (parts.size() != 3) return fail(Error::Malformed);
    const auto header = decodePart(parts[0]);
    const auto claims = decodePart(parts[1]);
    if (!header || !claims) return fail(Error::Malformed);
    // Read without value(): a non-string "alg" would throw, and the header is not yet trusted.
    const auto alg = header->find("alg");
    // Only an alg of exactly "HS256" passes; any other value or a missing alg is BadSignature
    // before the signature is computed.
    if (alg == header->end() || *alg != "HS256") return fail(Error::BadSignature);
    const auto sig = QByteArray::fromBase64Encoding(parts[2], kB64 | QByteArray::AbortOnBase64DecodingErrors);
    if (!sig) return fail(Error::Malformed);
    const QByteArray expected = hmac(parts[0] + '.' + parts[1], secret);
    // A length check, then sodium_memcmp, which takes the same time whichever bytes differ.
    if (sig.decoded.size() != expected.size() ||
        sodium_memcmp(sig.decoded.constData(), expected.constData(),
                      static_cast<size_t>(expected.size())) != 0)
        return fail(Error::BadSignature);
    // role is required; exp is optional, but when present it must be a number.
    if (!claims->contains("role")) return fail(Error::MissingClaims);
    if (claims->contains("exp")) {
        const auto &exp = (*claims)["exp"];
        if (!exp.is_number()) return fail(Error::MissingClaims);
        // A negative nowSeconds means the wall clock; a fixed value makes expiry testable.
        const qint64 now = nowSeconds >= 0 ? nowSeconds : QDateTime::currentSecsSinceEpoch();
        // A token expires at its exp second: exp 1000 fails at now 1000 and passes at 999.
        if (exp.get<double>() <= static_cast<double>(now)) return fail(Error::Expired);
    }
    if (error) *error = Error::None;
    return claims;
}

Claims Claims::fromJwt(const Json &claims) {
    Claims c;
    const std::string role = claims.value("role", "");
    // service_role and supabase_admin both map to Service; any other role name, or none, gives
    // Anon.
    if (role == "service_role" || role == "supabase_admin") c.role = Role::Service;
    else if (role == "authenticated") c.role = Role::Authenticated;
    else c.role = Role::Anon;
    // Claims that are not strings are ignored, leaving the field empty.
    if (claims.contains("sub") && claims["sub"].is_string()) c.userId = claims["sub"];
    if (claims.contains("session_id") && claims["session_id"].is_string())
        c.sessionId = claims["session_id"];
    if (claims.contains("email") && claims["email"].is_string()) c.email = claims["email"];
    // A fractional exp is truncated, so 1.9 gives 1.
    if (claims.contains("exp") && claims["exp"].is_number()) c.exp = claims["exp"].get<qint64>();
    return c;
}

} // namespace localstack
