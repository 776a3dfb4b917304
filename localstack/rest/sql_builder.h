#pragma once
// Turns checked filters and order terms into SQL. Names come only from the schema; every value
// is bound, converted to the column's type first as PostgreSQL would (22P02 when it cannot be).

#include "core/schema.h"
#include "rest/query_ast.h"
#include "rest/sql_condition.h"

#include <QVariant>
#include <optional>

namespace localstack::rest {

// The column as compared and sorted: timestamps in one text form, so "…09.5" equals "…09.500".
QString columnExpression(const Column &column);
// A filter value as the column's type; throws 22P02 / 22007.
QVariant typedValue(const Column &column, const std::string &text);
// Canonical `YYYY-MM-DDTHH:MM:SS.ffffff` for a timestamp text (a zone suffix is dropped).
std::optional<std::string> normalizeTimestamp(const std::string &text);

SqlCondition filterCondition(const TableDef &table, const std::vector<FilterNode> &filters);
// " ORDER BY ..." ending with insertion order, so ties come back in a stable order.
QString orderClause(const TableDef &table, const std::vector<OrderTerm> &order);

} // namespace localstack::rest
