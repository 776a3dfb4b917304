#pragma once
// Reads whole rows of a table under a condition; shaping for the response happens afterwards.

#include "core/json.h"
#include "core/schema.h"
#include "rest/sql_condition.h"

#include <QtGlobal>
#include <optional>
#include <vector>

namespace localstack {
class Database;
}

namespace localstack::rest {

struct ReadSpec {
    SqlCondition where = SqlCondition::always();
    QString orderBy; // " ORDER BY ..." or empty
    std::optional<qint64> limit;
    qint64 offset = 0;
};

std::vector<Json> readRows(Database &db, const TableDef &table, const ReadSpec &spec);
qint64 countRows(Database &db, const TableDef &table, const SqlCondition &where);
// Primary keys of the matching rows, in insertion order.
std::vector<std::string> readIds(Database &db, const TableDef &table, const SqlCondition &where);

} // namespace localstack::rest
