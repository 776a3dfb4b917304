#pragma once

#include "supabase_client/json.h"

namespace supabase {

// Turns the `data` of a postgres_changes event into what subscribers get:
// {schema, table, commit_timestamp, eventType, new, old, errors}. Values the server sent as
// text are converted by their column type (numbers, booleans, JSON), as the official
// clients do; `new`/`old` are {} when the event has none.
Json changeFromEventData(const Json &data);

} // namespace supabase
