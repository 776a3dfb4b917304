#pragma once
// The allow-list of tables and columns the stack serves. Every SQL identifier comes from here.

#include <string>
#include <string_view>
#include <vector>

namespace localstack {

enum class ColumnType { Text, Real, Integer, Boolean, Json, Timestamp };

struct Column {
    std::string name;
    ColumnType type;
};

struct ForeignKey {
    std::string column;   // column of this table
    std::string table;    // referenced table
    std::string refColumn;
};

struct TableDef {
    std::string name;
    std::vector<Column> columns;
    std::vector<ForeignKey> foreignKeys;
    std::string primaryKey = "id";

    const Column *column(std::string_view name) const;
    const ForeignKey *foreignKey(std::string_view column) const;
};

// The public tables, in creation order (referenced tables first).
const std::vector<TableDef> &publicTables();
const TableDef *findTable(std::string_view name);

// PostgreSQL type names, for realtime's column lists.
const char *pgTypeName(ColumnType type);

} // namespace localstack
