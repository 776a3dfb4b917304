#include "seed/demo_seed.h"

#include "core/database.h"
#include "core/stack_context.h"

#include <QSqlQuery>

namespace localstack::seed {

bool hasData(StackContext &ctx) {
    QSqlQuery q(ctx.database->db());
    return q.exec(QStringLiteral("SELECT 1 FROM auth_users LIMIT 1")) && q.next();
}

bool seedDemo(StackContext &, QString *) { return true; }

} // namespace localstack::seed
