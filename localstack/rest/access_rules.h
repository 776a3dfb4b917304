#pragma once
// Row-level access rules, enforced for every request from the token's user. The same rules
// are written as row-level security for a hosted project (supabase/ migrations).

#include "core/json.h"
#include "core/jwt.h"

#include <string_view>

namespace localstack::access {

// May `who` see this row of `table`? (selects, representations, realtime events)
bool canRead(const Claims &who, std::string_view table, const Json &row);

} // namespace localstack::access
