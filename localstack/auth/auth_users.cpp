#include "auth/auth_users.h"

#include "auth/password.h"
#include "core/database.h"
#include "core/stack_context.h"

#include <QSqlQuery>

namespace localstack {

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
    q.prepare(QStringLiteral(
        "INSERT INTO auth_users (id, email, encrypted_password, email_confirmed_at,"
        " confirmation_sent_at, raw_user_meta_data, created_at, updated_at)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    q.addBindValue(id);
    q.addBindValue(email.trimmed().toLower());
    q.addBindValue(QString::fromLatin1(hash));
    q.addBindValue(confirmed ? QVariant(now) : QVariant());
    q.addBindValue(confirmed ? QVariant() : QVariant(now));
    q.addBindValue(QString::fromStdString(meta.dump()));
    q.addBindValue(now);
    q.addBindValue(now);
    if (!ctx.database->exec(q, error)) return std::nullopt;
    return id;
}

} // namespace localstack
