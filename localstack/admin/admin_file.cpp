/*
 * Carries out the administration commands on the database file while no stack listens. Each
 * command builds a FileStack, opens the file through it, then queries or updates; the FileStack's
 * context lets RowStore and the demo seeder work as they would inside a server. Review finds the
 * user by e-mail, refuses couriers and writes the verdict by id; listing selects non-courier users
 * whose status is null or pending; reset wipes everything and seeds demo data unless the seed
 * option is "none".
 */
#include "admin/admin_internal.h"

#include "core/change_bus.h"
#include "core/database.h"
#include "core/row_store.h"
#include "seed/demo_seed.h"

#include <QFileInfo>
#include <QSqlQuery>

namespace localstack::admin {

namespace {

// A stack's storage without its server, for commands run while no stack is listening.
struct FileStack {
    // `ctx` holds pointers to `database` and `changes`, so a copied FileStack would leave its
    // context pointing at the original's members.
    Database database;
    ChangeBus changes;
    StackContext ctx;

    // Refuses in-memory or pathless options, then the existence check for review and list; reset
    // passes false so a missing file is not refused here. ctx is wired before the database opens.
    bool open(const StackOptions &options, bool mustExist, QString *error) {
        if (options.inMemory || options.dbPath.isEmpty()) {
            *error = QStringLiteral("administration commands need a database file (--db PATH)");
            return false;
        }
        if (mustExist && !QFileInfo::exists(options.dbPath)) {
            *error = QStringLiteral("no database at %1").arg(options.dbPath);
            return false;
        }
        ctx.options = options;
        ctx.database = &database;
        ctx.changes = &changes;
        return database.open(options.dbPath, error);
    }
};

Outcome failure(const QString &message) {
    return {false, message, {}};
}

} // namespace

Outcome reviewInFile(const StackOptions &options, const QString &email, const Json &changes) {
    FileStack stack;
    QString error;
    if (!stack.open(options, true, &error)) return failure(error);
    QSqlQuery q(stack.database.db());
    q.prepare(QStringLiteral("SELECT id, role, business_name FROM users WHERE lower(email) = ?"));
    q.addBindValue(email);
    if (!stack.database.exec(q, &error)) return failure(error);
    // No row means no such e-mail; a courier row is refused so that only merchants get verdicts.
    if (!q.next()) return failure(QStringLiteral("no merchant with the e-mail %1").arg(email));
    if (q.value(1).toString() == QLatin1String("courier"))
        return failure(QStringLiteral("%1 is a courier account, not a merchant").arg(email));
    const std::string id = q.value(0).toString().toStdString();
    const QString business = q.value(2).toString();
    // Ends the select before the update is issued on the same connection.
    q.finish();

    WriteError writeError;
    // Updates the single row by id through RowStore; an absent or empty result is a failure
    // carrying writeError's message.
    const auto updated =
        RowStore(stack.ctx).updateByIds(*findTable("users"), {id}, changes, &writeError);
    if (!updated || updated->empty())
        return failure(QStringLiteral("could not update %1: %2")
                           .arg(email, QString::fromStdString(writeError.message)));
    // The message leads with the written status, as in "approved <email> (<business>)".
    return {true,
            QStringLiteral("%1 %2 (%3)")
                .arg(QString::fromStdString(changes["status"].get<std::string>()), email, business),
            {}};
}

Outcome listInFile(const StackOptions &options) {
    FileStack stack;
    QString error;
    if (!stack.open(options, true, &error)) return failure(error);
    QSqlQuery q(stack.database.db());
    q.prepare(
        QStringLiteral("SELECT email, business_name, owner_name, role, created_at FROM users"
                       " WHERE role <> ? AND (status IS NULL OR status = ?) ORDER BY created_at"));
    q.addBindValue(QStringLiteral("courier"));
    q.addBindValue(QStringLiteral("pending"));
    if (!stack.database.exec(q, &error)) return failure(error);
    Outcome outcome{true, QString(), {}};
    while (q.next()) {
        Json user = Json::object();
        const char *keys[] = {"email", "business_name", "owner_name", "role", "created_at"};
        for (int i = 0; i < 5; ++i)
            user[keys[i]] = q.isNull(i) ? Json(nullptr) : Json(q.value(i).toString().toStdString());
        outcome.lines << pendingLine(user);
    }
    // The count equals the number of lines, so zero rows still succeed with "0 merchant(s) waiting
    // for approval".
    outcome.message =
        QStringLiteral("%1 merchant(s) waiting for approval").arg(outcome.lines.size());
    return outcome;
}

Outcome resetFile(const StackOptions &options) {
    FileStack stack;
    QString error;
    if (!stack.open(options, false, &error)) return failure(error);
    if (!stack.database.clearAll(&error)) return failure(QStringLiteral("wipe failed: ") + error);
    if (options.seed == QLatin1String("none"))
        return {true, QStringLiteral("database wiped: %1").arg(options.dbPath), {}};
    if (!seed::seedDemo(stack.ctx, &error)) return failure(error);
    return {
        true, QStringLiteral("database wiped and demo data seeded: %1").arg(options.dbPath), {}};
}

} // namespace localstack::admin
