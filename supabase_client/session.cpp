/*
 * Turns auth JSON into Session and User values. The two public factories decide which fields must
 * be present, then share one builder that copies the known fields out and keeps the whole object.
 * A fresh response may lack expires_at and gets it computed from the caller's clock, while a
 * stored value must already carry it, so both paths reach build with expires_at set.
 */
#include "supabase_client/session.h"

namespace supabase {

namespace {
QString text(const Json &json, const char *key) {
    auto it = json.find(key);
    return it != json.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                               : QString();
}

bool hasText(const Json &json, const char *key) {
    auto it = json.find(key);
    return it != json.end() && it->is_string() && !it->get<std::string>().empty();
}

bool hasNumber(const Json &json, const char *key) {
    auto it = json.find(key);
    return it != json.end() && it->is_number();
}

Session build(const Json &json) {
    Session s;
    s.accessToken = text(json, "access_token").toUtf8();
    s.refreshToken = text(json, "refresh_token").toUtf8();
    s.tokenType = text(json, "token_type");
    // expires_in is optional here because a stored value need not carry it; it then reads as 0.
    s.expiresIn = hasNumber(json, "expires_in") ? json["expires_in"].get<qint64>() : 0;
    s.expiresAt = json["expires_at"].get<qint64>();
    if (auto it = json.find("user"); it != json.end()) s.user = User::fromJson(*it);
    s.json = json;
    return s;
}
} // namespace

std::optional<User> User::fromJson(const Json &json) {
    if (!json.is_object() || !hasText(json, "id")) return std::nullopt;
    return User{text(json, "id"), text(json, "email"), json};
}

std::optional<Session> Session::fromResponse(Json json, qint64 nowSeconds) {
    if (!json.is_object() || !hasText(json, "access_token") || !hasText(json, "refresh_token") ||
        !hasNumber(json, "expires_in"))
        return std::nullopt;
    // Example: nowSeconds 1000 and expires_in 3600 give expires_at 4600, and the filled-in object
    // later passes fromStored as it is.
    if (!hasNumber(json, "expires_at"))
        json["expires_at"] = nowSeconds + json["expires_in"].get<qint64>();
    return build(json);
}

std::optional<Session> Session::fromStored(const Json &json) {
    if (!json.is_object() || !hasText(json, "access_token") || !hasText(json, "refresh_token") ||
        !hasNumber(json, "expires_at"))
        return std::nullopt;
    return build(json);
}

} // namespace supabase
