/*
 * Fills an empty database with demo data. hasData refuses any database that already holds
 * accounts; then the four seeding parts run in their fixed order on one SeedContext, inside one
 * transaction.
 */
#include "seed/demo_seed.h"

#include "core/database.h"
#include "core/stack_context.h"
#include "seed/seed_context.h"

#include <QDateTime>
#include <QSqlQuery>

namespace localstack::seed {

// A failed query, such as one on a missing table, counts as no data; a single row in either table
// is enough.
bool hasData(StackContext &ctx) {
    QSqlQuery q(ctx.database->db());
    for (const char *sql : {"SELECT 1 FROM auth_users LIMIT 1", "SELECT 1 FROM users LIMIT 1"}) {
        if (q.exec(QString::fromLatin1(sql)) && q.next()) return true;
    }
    return false;
}

bool seedDemo(StackContext &ctx, QString *error) {
    return seedDemoAt(ctx, QDateTime::currentDateTime(), error);
}

bool seedDemoAt(StackContext &ctx, const QDateTime &now, QString *error) {
    if (hasData(ctx)) {
        if (error)
            *error = QStringLiteral("the database already holds accounts; demo data goes "
                                    "only into an empty one");
        return false;
    }
    auto &db = ctx.database->db();
    // One transaction: fast, and a failure leaves the database empty rather than half seeded.
    if (!db.transaction()) {
        if (error) *error = QStringLiteral("cannot start a transaction for the demo data");
        return false;
    }
    SeedContext seed(ctx, now);
    // && stops at the first part that fails, so later parts never run on a half-built context.
    const bool ok =
        seedAccounts(seed) && seedDeliveries(seed) && seedOrders(seed) && seedFinance(seed);
    // A failed commit is rolled back as well, so the database is left as it was.
    if (!ok || !db.commit()) {
        db.rollback();
        if (error) *error = QStringLiteral("demo data could not be stored: ") + seed.error;
        return false;
    }
    return true;
}

} // namespace localstack::seed
