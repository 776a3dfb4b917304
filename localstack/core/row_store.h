#pragma once
// Typed row writes shared by REST, seed, simulator and administration. Every write that
// changes a public table goes through here so realtime hears about it.

#include "core/json.h"

#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace localstack {

struct StackContext;
struct TableDef;

struct WriteError {
    std::string code;    // SQLSTATE-like ("23505", "23503", "22P02", "PGRST204"...)
    std::string message;
    std::string details;
};

class RowStore {
public:
    explicit RowStore(StackContext &ctx) : m_ctx(ctx) {}

    // Inserts rows (objects keyed by column name). Fills `id` and `created_at` when absent.
    // All or nothing; returns the stored rows, all columns, in insertion order.
    std::optional<std::vector<Json>> insert(const TableDef &table, const std::vector<Json> &rows,
                                            WriteError *error);
    // Updates the rows whose primary keys are given, with the same changes; returns new rows.
    std::optional<std::vector<Json>> updateByIds(const TableDef &table,
                                                 const std::vector<std::string> &ids,
                                                 const Json &changes, WriteError *error);
    std::optional<std::vector<Json>> deleteByIds(const TableDef &table,
                                                 const std::vector<std::string> &ids,
                                                 WriteError *error);
    // Reads whole rows by primary key, in the order given (missing ones skipped).
    std::vector<Json> fetchByIds(const TableDef &table, const std::vector<std::string> &ids);

private:
    StackContext &m_ctx;
};

// Maps a SQLite error text to a PostgreSQL-like error.
WriteError mapSqliteError(const TableDef &table, const QString &sqliteText);

} // namespace localstack
