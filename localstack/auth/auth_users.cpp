#include "auth/auth_users.h"

#include "auth/password.h"
#include "core/database.h"
#include "core/row_store.h"
#include "core/schema.h"
#include "core/stack_context.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QUuid>

namespace localstack {

namespace {
// Order is fixed: readUser reads indices 0 to 8 in exactly this sequence.
const QString kUserColumns = QStringLiteral(
    "id, email, encrypted_password, email_confirmed_at, confirmation_sent_at, last_sign_in_at,"
    " raw_user_meta_data, created_at, updated_at");

QString textOrEmpty(const QSqlQuery &q, int i) {
    return q.isNull(i) ? QString() : q.value(i).toString();
}

// NULL timestamp columns become empty strings, which putIfSet then leaves out of the JSON.
AuthUser readUser(const QSqlQuery &q) {
    AuthUser u;
    u.id = q.value(0).toString();
    u.email = q.value(1).toString();
    u.passwordHash = q.value(2).toString().toLatin1();
    u.emailConfirmedAt = textOrEmpty(q, 3);
    u.confirmationSentAt = textOrEmpty(q, 4);
    u.lastSignInAt = textOrEmpty(q, 5);
    // Parsed without throwing. Anything that is not an object leaves userMetadata at its default.
    const Json meta = Json::parse(q.value(6).toString().toStdString(), nullptr, false);
    if (meta.is_object()) u.userMetadata = meta;
    u.createdAt = q.value(7).toString();
    u.updatedAt = q.value(8).toString();
    return u;
}

// column is pasted into the SQL. Callers pass only "id" or "email".
std::optional<AuthUser> findUserWhere(StackContext &ctx, const QString &column,
                                      const QString &value) {
    QSqlQuery q(ctx.database->db());
    q.prepare(QStringLiteral("SELECT %1 FROM auth_users WHERE %2 = ?").arg(kUserColumns, column));
    q.addBindValue(value);
    if (!q.exec() || !q.next()) return std::nullopt;
    return readUser(q);
}

// An empty value leaves the key absent rather than setting it to null or "".
void putIfSet(Json &object, const char *key, const QString &value) {
    if (!value.isEmpty()) object[key] = value.toStdString();
}

Json appMetadata() {
    return {{"provider", "email"}, {"providers", Json::array({"email"})}};
}

// There is no identities table: an e-mail user has exactly one identity, whose id is derived
// from the user's so it stays the same across requests.
Json identityJson(const AuthUser &u) {
    // The identity id is a name-based (version 5) UUID with the user id as namespace and "email"
    // as name, so it is the same on every request and differs between users.
    const QUuid ns = QUuid::fromString(u.id);
    const std::string identityId = QUuid::createUuidV5(ns, QStringLiteral("email"))
                                       .toString(QUuid::WithoutBraces)
                                       .toStdString();
    Json identity = {{"identity_id", identityId},
                     {"id", u.id.toStdString()},
                     {"user_id", u.id.toStdString()},
                     {"identity_data",
                      {{"email", u.email.toStdString()},
                       {"email_verified", u.confirmed()},
                       {"phone_verified", false},
                       {"sub", u.id.toStdString()}}},
                     {"provider", "email"}};
    // A user who never signed in shows the creation time here.
    putIfSet(identity, "last_sign_in_at", u.lastSignInAt.isEmpty() ? u.createdAt : u.lastSignInAt);
    identity["created_at"] = u.createdAt.toStdString();
    identity["updated_at"] = u.updatedAt.toStdString();
    identity["email"] = u.email.toStdString();
    return identity;
}
} // namespace

// A failed hash or insert returns no id, with a message in *error when error is given.
std::optional<QString> createAuthUser(StackContext &ctx, const QString &email,
                                      const QByteArray &password, bool confirmed,
                                      const Json &userMetadata, QString *error) {
    const QByteArray hash =
        hashPassword(password, ctx.options.pwhashOpsLimit, ctx.options.pwhashMemLimit);
    if (hash.isEmpty()) {
        if (error) *error = QStringLiteral("password hashing failed");
        return std::nullopt;
    }
    const QString id = newUuid();
    const QString now = nowRfc3339();
    const Json meta = userMetadata.is_object() ? userMetadata : Json::object();
    QSqlQuery q(ctx.database->db());
    q.prepare(
        QStringLiteral("INSERT INTO auth_users (id, email, encrypted_password, email_confirmed_at,"
                       " confirmation_sent_at, raw_user_meta_data, created_at, updated_at)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    q.addBindValue(id);
    // Trimmed and lowercased, the same normalisation findAuthUserByEmail applies, so stored
    // addresses and lookups agree.
    q.addBindValue(email.trimmed().toLower());
    q.addBindValue(QString::fromLatin1(hash));
    // Exactly one of the two timestamps is set: confirmed users get email_confirmed_at, others
    // confirmation_sent_at.
    q.addBindValue(confirmed ? QVariant(now) : QVariant());
    q.addBindValue(confirmed ? QVariant() : QVariant(now));
    q.addBindValue(QString::fromStdString(meta.dump()));
    q.addBindValue(now);
    q.addBindValue(now);
    if (!ctx.database->exec(q, error)) return std::nullopt;
    return id;
}

std::optional<AuthUser> findAuthUserById(StackContext &ctx, const QString &id) {
    return findUserWhere(ctx, QStringLiteral("id"), id);
}

std::optional<AuthUser> findAuthUserByEmail(StackContext &ctx, const QString &email) {
    return findUserWhere(ctx, QStringLiteral("email"), email.trimmed().toLower());
}

// Succeeds only if exactly one row changed, so an unknown id returns false. startSession relies on
// this to roll back.
bool stampAuthUser(StackContext &ctx, const QString &id, UserStamp stamp) {
    const char *column = stamp == UserStamp::EmailConfirmed     ? "email_confirmed_at"
                         : stamp == UserStamp::ConfirmationSent ? "confirmation_sent_at"
                                                                : "last_sign_in_at";
    const QString now = nowRfc3339();
    QSqlQuery q(ctx.database->db());
    q.prepare(QStringLiteral("UPDATE auth_users SET %1 = ?, updated_at = ? WHERE id = ?")
                  .arg(QLatin1String(column)));
    q.addBindValue(now);
    q.addBindValue(now);
    q.addBindValue(id);
    return q.exec() && q.numRowsAffected() == 1;
}

// Checks existence first, so an unknown id yields "User not found". If the profile delete fails,
// the user row is kept.
bool deleteAuthUser(StackContext &ctx, const QString &id, QString *error) {
    if (!findAuthUserById(ctx, id)) {
        if (error) *error = QStringLiteral("User not found");
        return false;
    }
    if (const TableDef *profiles = findTable("users")) {
        WriteError writeError;
        RowStore store(ctx);
        if (!store.deleteByIds(*profiles, {id.toStdString()}, &writeError)) {
            if (error) *error = QString::fromStdString(writeError.message);
            return false;
        }
    }
    // Sessions and refresh tokens follow through their foreign keys.
    QSqlQuery q(ctx.database->db());
    q.prepare(QStringLiteral("DELETE FROM auth_users WHERE id = ?"));
    q.addBindValue(id);
    return ctx.database->exec(q, error);
}

// confirmed_at and email_confirmed_at both come from the same column and are both absent for an
// unconfirmed user.
Json authUserJson(const AuthUser &u) {
    Json user = {{"id", u.id.toStdString()},
                 {"aud", "authenticated"},
                 {"role", "authenticated"},
                 {"email", u.email.toStdString()}};
    putIfSet(user, "email_confirmed_at", u.emailConfirmedAt);
    user["phone"] = "";
    putIfSet(user, "confirmation_sent_at", u.confirmationSentAt);
    putIfSet(user, "confirmed_at", u.emailConfirmedAt);
    putIfSet(user, "last_sign_in_at", u.lastSignInAt);
    user["app_metadata"] = appMetadata();
    user["user_metadata"] = u.userMetadata;
    user["identities"] = Json::array({identityJson(u)});
    user["created_at"] = u.createdAt.toStdString();
    user["updated_at"] = u.updatedAt.toStdString();
    user["is_anonymous"] = false;
    return user;
}

// A new random id on each call, an empty role and no identities. The user metadata falls back to
// {} when not an object.
Json obfuscatedUserJson(const QString &email, const Json &userMetadata) {
    const std::string now = nowRfc3339().toStdString();
    return {{"id", newUuid().toStdString()},
            {"aud", "authenticated"},
            {"role", ""},
            {"email", email.toStdString()},
            {"phone", ""},
            {"confirmation_sent_at", now},
            {"app_metadata", appMetadata()},
            {"user_metadata", userMetadata.is_object() ? userMetadata : Json::object()},
            {"identities", Json::array()},
            {"created_at", now},
            {"updated_at", now},
            {"is_anonymous", false}};
}

// Hex digits in either case in 8-4-4-4-12 groups. Braces or extra text fail the match.
bool isUuid(const QString &text) {
    static const QRegularExpression re(QStringLiteral(
        "^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    return re.match(text).hasMatch();
}

} // namespace localstack
