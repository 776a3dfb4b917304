#pragma once
// Shapes whole rows into the response objects a select plan asks for, fetching embedded rows
// under the caller's read rules: a hidden target row embeds as null, like row-level security.

#include "core/json.h"
#include "core/jwt.h"
#include "rest/select_plan.h"
#include "rest/sql_condition.h"

#include <vector>

namespace localstack {
class Database;
}

namespace localstack::rest {

// A JSON array of shaped rows; parents of an `!inner` embed without a related row are dropped.
Json shapeRows(Database &db, const Claims &who, const SelectPlan &plan,
               const std::vector<Json> &rows);

// EXISTS conditions for the top level's `!inner` embeds, so counts and pages agree with them.
SqlCondition innerJoinCondition(const Claims &who, const SelectPlan &plan);

} // namespace localstack::rest
