// The endpoints that take credentials: sign-up and the token grants.
#include "auth/auth_api.h"

#include "auth/auth_errors.h"
#include "auth/auth_sessions.h"
#include "auth/auth_users.h"
#include "auth/password.h"
#include "core/stack_context.h"

#include <QRegularExpression>

namespace localstack {

namespace {
// Byte bounds for passwords. checkPasswordStrength tests both, and the minimum also appears in the
// weak-password message.
constexpr int kMinPasswordBytes = 6;
constexpr int kMaxPasswordBytes = 72; // bcrypt's limit, kept by the hosted service

// A 400 validation_failed error with no extra top-level keys, so authError adds nothing beyond the
// base fields.
AuthError validationFailed(const std::string &message) {
    return {400, "validation_failed", message, Json::object()};
}

std::string weakPasswordMessage() {
    return "Password should be at least " + std::to_string(kMinPasswordBytes) + " characters.";
}

// Lengths count bytes, not characters, as the hosted service does.
std::optional<AuthError> checkPasswordStrength(const std::string &password) {
    // The upper bound is tested first, so a 100-byte password gets 400 validation_failed rather
    // than weak_password. Only lengths 1 to 5 reach the 422 branch, because readSignup rejects an
    // empty password before calling this.
    if (password.size() > static_cast<size_t>(kMaxPasswordBytes))
        return validationFailed("Password cannot be longer than " +
                                std::to_string(kMaxPasswordBytes) + " characters");
    // The extra value {"weak_password":{"reasons":["length"]}} is merged into the top level of the
    // error body by authError. passwordGrant reads these same reasons back.
    if (password.size() < static_cast<size_t>(kMinPasswordBytes))
        return AuthError{422,
                         "weak_password",
                         weakPasswordMessage(),
                         {{"weak_password", {{"reasons", Json::array({"length"})}}}}};
    return std::nullopt;
}

// Tests run in order: empty, over 255 bytes, then format. An empty address therefore reports
// "required" and never the format message. The pattern is static, so it is compiled once.
std::optional<AuthError> checkEmail(const std::string &email) {
    static const QRegularExpression format(QStringLiteral(
        "^[a-zA-Z0-9.!#$%&'*+/=?^_`{|}~-]+@[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?"
        "(?:\\.[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?)*$"));
    if (email.empty()) return validationFailed("An email address is required");
    if (email.size() > 255) return validationFailed("An email address is too long");
    // Each dot-separated domain label must start and end with a letter or digit and be 1 to 63
    // characters long. Upper case passes; lowering happens later in readSignup.
    if (!format.match(QString::fromStdString(email)).hasMatch())
        return validationFailed("Unable to validate email address: invalid format");
    return std::nullopt;
}

AuthError invalidCredentials() {
    return {400, "invalid_credentials", "Invalid login credentials", Json::object()};
}

AuthError internalError() {
    return {500, "unexpected_failure", "Database error", Json::object()};
}

// The sign-up body after validation. data starts as an empty object, so a body without "data"
// stores {} as user metadata.
struct SignupInput {
    std::string email;
    std::string password;
    Json data = Json::object();
};

// Checks run in order: JSON shape and field types, data, empty password, password strength, email.
// For example, {"email":"x","password":"abc"} fails on weak_password before the bad address is
// reported. Every failure path writes *error, so error must not be null.
std::optional<SignupInput> readSignup(const QByteArray &body, AuthError *error) {
    const auto json = parseJsonObject(body, error);
    SignupInput in;
    if (!json || !readString(*json, "email", &in.email, error) ||
        !readString(*json, "password", &in.password, error))
        return std::nullopt;
    // An absent or null "data" keeps {}. Any other non-object, such as an array, is reported as
    // bad_json.
    const auto data = json->find("data");
    if (data != json->end() && !data->is_null()) {
        if (!data->is_object()) {
            *error = {
                400, "bad_json",
                "Could not parse request body as JSON: json: cannot unmarshal data into a map",
                Json::object()};
            return std::nullopt;
        }
        in.data = *data;
    }
    // A missing password and "" both land here, because readString leaves the string empty when
    // the key is absent.
    if (in.password.empty()) {
        *error = validationFailed("Signup requires a valid password");
        return std::nullopt;
    }
    if (auto weak = checkPasswordStrength(in.password)) {
        *error = *weak;
        return std::nullopt;
    }
    if (auto bad = checkEmail(in.email)) {
        *error = *bad;
        return std::nullopt;
    }
    // Lowercased only after validation so that it matches createAuthUser and findAuthUserByEmail,
    // which also lowercase.
    in.email = QString::fromStdString(in.email).toLower().toStdString();
    return in;
}
} // namespace

HttpResponse AuthApi::signup(const HttpRequest &request) {
    AuthError error;
    const auto in = readSignup(request.body, &error);
    if (!in) return authError(request, error);
    // When on, new users start unconfirmed and get only the user object. When off, they are
    // confirmed at once and receive a session.
    const bool confirm = m_ctx.options.confirmEmail;
    const QString email = QString::fromStdString(in->email);
    auto user = findAuthUserByEmail(m_ctx, email);
    const QByteArray password = QByteArray::fromStdString(in->password);
    // Without confirmation, signing up again over an unconfirmed account would hand its
    // session to anyone who knows the address: only its own password may confirm it.
    const bool taken =
        user && (user->confirmed() || (!confirm && !verifyPassword(user->passwordHash, password)));
    // Cases: a confirmed account is always taken. An unconfirmed account is taken only with
    // confirmation off and a password that does not verify. With confirmation on, an unconfirmed
    // account is never taken.
    if (taken) {
        // With confirmation on, an existing address gets a 200 with a made-up user (random id, no
        // identities) instead of an error, so the response has the same shape as a real sign-up.
        if (!confirm)
            return authError(
                request, {422, "user_already_exists", "User already registered", Json::object()});
        return authJson(request, 200, obfuscatedUserJson(email, in->data));
    }
    // createAuthUser stores confirmed = !confirm. A failed insert or re-read leaves user empty,
    // which becomes 500 below.
    if (!user) {
        QString dbError;
        const auto id = createAuthUser(m_ctx, email, password, !confirm, in->data, &dbError);
        user = id ? findAuthUserById(m_ctx, *id) : std::nullopt;
    } else {
        // An unconfirmed account keeps its password and data: with confirmation on, the
        // caller has not proved to own it.
        stampAuthUser(m_ctx, user->id,
                      confirm ? UserStamp::ConfirmationSent : UserStamp::EmailConfirmed);
        // Reload so the response carries the timestamp stampAuthUser just wrote.
        user = findAuthUserById(m_ctx, user->id);
    }
    if (!user) return authError(request, internalError());
    // With confirmation on, no session is started, only the user JSON is returned.
    if (confirm) return authJson(request, 200, authUserJson(*user));
    const auto session = startSession(m_ctx, *user, issuer(request), &error);
    return session ? authJson(request, 200, *session) : authError(request, error);
}

// grant_type comes from the query string, not the body. A missing or unknown value gets 400
// invalid_credentials with message unsupported_grant_type.
HttpResponse AuthApi::token(const HttpRequest &request) {
    const QString grant = request.queryValue(QStringLiteral("grant_type"));
    if (grant == QLatin1String("password")) return passwordGrant(request);
    if (grant == QLatin1String("refresh_token")) return refreshGrant(request);
    return authError(request,
                     {400, "invalid_credentials", "unsupported_grant_type", Json::object()});
}

HttpResponse AuthApi::passwordGrant(const HttpRequest &request) {
    AuthError error;
    const auto body = parseJsonObject(request.body, &error);
    std::string email, phone, password;
    if (!body || !readString(*body, "email", &email, &error) ||
        !readString(*body, "phone", &phone, &error) ||
        !readString(*body, "password", &password, &error))
        return authError(request, error);
    // Exactly one of email or phone is accepted. Both present and both absent are distinct
    // validation errors.
    if (!email.empty() && !phone.empty())
        return authError(request, validationFailed("Only an email address or phone number should "
                                                   "be provided on login."));
    if (email.empty() && phone.empty())
        return authError(request, validationFailed("missing email or phone"));
    // Phone sign-in is not offered: no user has a phone, so it ends as bad credentials.
    const auto user =
        email.empty() ? std::nullopt : findAuthUserByEmail(m_ctx, QString::fromStdString(email));
    // A user without a stored hash gets the same answer as a wrong password or an unknown address.
    if (!user || user->passwordHash.isEmpty()) return authError(request, invalidCredentials());
    if (!verifyPassword(user->passwordHash, QByteArray::fromStdString(password)))
        return authError(request, invalidCredentials());
    // Tested only after the password verifies, so email_not_confirmed is returned only to a caller
    // who gave the right password.
    if (!user->confirmed())
        return authError(request,
                         {400, "email_not_confirmed", "Email not confirmed", Json::object()});
    auto session = startSession(m_ctx, *user, issuer(request), &error);
    if (!session) return authError(request, error);
    // Sign-in still succeeds with a short password, and the session gains a weak_password key. A
    // password over 72 bytes yields validation_failed here, which the code test filters out, so it
    // adds nothing.
    if (const auto weak = checkPasswordStrength(password); weak && weak->code == "weak_password")
        (*session)["weak_password"] = {{"message", weak->message},
                                       {"reasons", weak->extra["weak_password"]["reasons"]}};
    return authJson(request, 200, *session);
}

// The format check runs before any database work, so a malformed token never reaches
// refreshSession.
HttpResponse AuthApi::refreshGrant(const HttpRequest &request) {
    AuthError error;
    const auto body = parseJsonObject(request.body, &error);
    std::string token;
    if (!body || !readString(*body, "refresh_token", &token, &error))
        return authError(request, error);
    if (token.empty()) return authError(request, validationFailed("refresh_token required"));
    const QString refreshToken = QString::fromStdString(token);
    if (!isRefreshTokenFormat(refreshToken))
        return authError(request, validationFailed("Refresh token is not valid"));
    const auto session = refreshSession(m_ctx, refreshToken, issuer(request), &error);
    return session ? authJson(request, 200, *session) : authError(request, error);
}

} // namespace localstack
