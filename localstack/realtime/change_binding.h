#pragma once
// One entry of a channel's `config.postgres_changes`: which table, event and rows it wants.

#include "core/json.h"
#include "realtime/change_filter.h"

#include <QtGlobal>

#include <optional>
#include <string>

namespace localstack {
struct RowChange;
struct TableDef;
} // namespace localstack

namespace localstack::realtime {

struct ChangeBinding {
    qint64 id = 0;
    std::string event;               // "*", "INSERT", "UPDATE" or "DELETE"
    const TableDef *table = nullptr; // null: every table of the schema
    std::optional<ChangeFilter> filter;

    // Validates a join entry; nullopt with the subscription error text when it cannot be served.
    static std::optional<ChangeBinding> parse(const Json &entry, std::string *error);
    // The id the join reply carries: a stable hash of the entry, like the hosted server's.
    static qint64 idFor(const Json &entry);

    // Table and event type, then the filter: on the new row for INSERT/UPDATE, on the full
    // old row for DELETE (the tables keep the whole old row, REPLICA IDENTITY FULL).
    bool admits(const RowChange &change) const;
};

// The `payload` of a postgres_changes push for one change and the matching binding ids.
Json changePayload(const RowChange &change, const TableDef &table, const Json &ids,
                   bool fullOldRecord);

} // namespace localstack::realtime
