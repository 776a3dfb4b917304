#pragma once
// Row-level access rules, enforced for every request from the token's user. The same rules
// are written as row-level security for a hosted project (supabase/ migrations).

#include "core/json.h"
#include "core/jwt.h"
#include "rest/sql_condition.h"

#include <string_view>

namespace localstack {
struct TableDef;
}

namespace localstack::access {

// May `who` see this row of `table`? (selects, representations, realtime events)
bool canRead(const Claims &who, std::string_view table, const Json &row);

// The same read rule as a SQL condition on `table`'s own columns (unqualified names).
rest::SqlCondition readCondition(const Claims &who, const TableDef &table);
// Rows `who` may change or remove; others are silently left alone, as row-level security does.
rest::SqlCondition updateCondition(const Claims &who, const TableDef &table);
rest::SqlCondition deleteCondition(const Claims &who, const TableDef &table);

// May `who` insert this row? Fills the values the rules fix when the row leaves them out.
bool admitInsert(const Claims &who, const TableDef &table, Json &row);
// May `who` write these columns and values to rows updateCondition admits? Checked before
// any row is touched.
bool admitUpdate(const Claims &who, const TableDef &table, const Json &changes);

} // namespace localstack::access
