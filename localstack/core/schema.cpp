/*
 * Holds the fixed description of the six public tables the stack serves: their columns with value
 * types and their foreign keys. buildTables constructs the list, and publicTables keeps it in a
 * function-local static. findTable, TableDef::column and TableDef::foreignKey answer lookups by
 * linear scan. Because the vector is never changed after construction, pointers returned by these
 * lookups stay valid for the rest of the program. pgTypeName maps each column type to a PostgreSQL
 * type name for the column lists sent with realtime changes.
 */
#include "core/schema.h"

namespace localstack {

namespace {
using T = ColumnType;

// Order matters: users comes first because every other table declares foreign keys to users.id.
// Each table starts with a text id column and has a created_at timestamp, and each entry leaves
// primaryKey at its default "id". Column order here becomes the order of SELECT lists and of
// realtime column lists.
std::vector<TableDef> buildTables() {
    std::vector<TableDef> tables;
    // users declares no foreign keys, so its third member is an empty list.
    tables.push_back({"users",
                      {{"id", T::Text},
                       {"role", T::Text},
                       {"business_name", T::Text},
                       {"owner_name", T::Text},
                       {"full_name", T::Text},
                       {"email", T::Text},
                       {"phone", T::Text},
                       {"address", T::Text},
                       {"business_address", T::Text},
                       {"business_phone", T::Text},
                       {"city", T::Text},
                       {"district", T::Text},
                       {"postal_code", T::Text},
                       {"delivery_radius", T::Real},
                       {"current_location", T::Json},
                       {"commission_settings", T::Json},
                       {"payment_settings", T::Json},
                       {"tax_info", T::Json},
                       {"tax_number", T::Text},
                       {"tax_office", T::Text},
                       {"is_active", T::Boolean},
                       {"status", T::Text},
                       {"rejection_reason", T::Text},
                       {"last_login", T::Timestamp},
                       {"created_at", T::Timestamp},
                       {"updated_at", T::Timestamp},
                       {"is_available", T::Boolean},
                       {"vehicle_type", T::Text},
                       {"average_rating", T::Real},
                       {"total_ratings", T::Integer}},
                      {}});
    // delivery_requests refers to users twice, through merchant_id and through courier_id.
    tables.push_back({"delivery_requests",
                      {{"id", T::Text},
                       {"merchant_id", T::Text},
                       {"courier_id", T::Text},
                       {"package_count", T::Integer},
                       {"declared_amount", T::Real},
                       {"notes", T::Text},
                       {"pickup_location", T::Json},
                       {"merchant_commission_rate", T::Real},
                       {"merchant_payment_due", T::Real},
                       {"courier_commission_rate", T::Real},
                       {"courier_payment_due", T::Real},
                       {"system_commission", T::Real},
                       {"status", T::Text},
                       {"created_at", T::Timestamp},
                       {"delivered_at", T::Timestamp},
                       {"courier_name", T::Text}},
                      {{"merchant_id", "users", "id"}, {"courier_id", "users", "id"}}});
    // financial_transactions ties each entry to one user through user_id.
    tables.push_back({"financial_transactions",
                      {{"id", T::Text},
                       {"user_id", T::Text},
                       {"amount", T::Real},
                       {"type", T::Text},
                       {"description", T::Text},
                       {"status", T::Text},
                       {"created_at", T::Timestamp}},
                      {{"user_id", "users", "id"}}});
    // merchant_wallets links each wallet to one merchant through merchant_id.
    tables.push_back({"merchant_wallets",
                      {{"id", T::Text},
                       {"merchant_id", T::Text},
                       {"balance", T::Real},
                       {"pending_balance", T::Real},
                       {"total_earnings", T::Real},
                       {"total_commissions", T::Real},
                       {"total_withdrawals", T::Real},
                       {"created_at", T::Timestamp},
                       {"updated_at", T::Timestamp}},
                      {{"merchant_id", "users", "id"}}});
    // order_id is plain text with no foreign key declared, so it is not checked against orders.
    tables.push_back({"payment_transactions",
                      {{"id", T::Text},
                       {"merchant_id", T::Text},
                       {"type", T::Text},
                       {"amount", T::Real},
                       {"commission_amount", T::Real},
                       {"status", T::Text},
                       {"order_id", T::Text},
                       {"created_at", T::Timestamp}},
                      {{"merchant_id", "users", "id"}}});
    // orders refers to users through restaurant_id and courier_id; items and customer_location
    // hold JSON values.
    tables.push_back({"orders",
                      {{"id", T::Text},
                       {"restaurant_id", T::Text},
                       {"courier_id", T::Text},
                       {"customer_name", T::Text},
                       {"customer_phone", T::Text},
                       {"delivery_address", T::Text},
                       {"customer_location", T::Json},
                       {"items", T::Json},
                       {"subtotal", T::Real},
                       {"delivery_fee", T::Real},
                       {"total_amount", T::Real},
                       {"status", T::Text},
                       {"payment_method", T::Text},
                       {"payment_status", T::Text},
                       {"commission_type", T::Text},
                       {"commission_value", T::Real},
                       {"commission_snapshot_date", T::Timestamp},
                       {"created_at", T::Timestamp},
                       {"updated_at", T::Timestamp},
                       {"accepted_at", T::Timestamp},
                       {"picked_up_at", T::Timestamp},
                       {"delivered_at", T::Timestamp},
                       {"cancelled_at", T::Timestamp},
                       {"platform", T::Text},
                       {"customer_district", T::Text},
                       {"customer_city", T::Text}},
                      {{"restaurant_id", "users", "id"}, {"courier_id", "users", "id"}}});
    return tables;
}
} // namespace

// Returns the first column whose name matches exactly, or nullptr; callers use the null result to
// reject unknown keys.
const Column *TableDef::column(std::string_view n) const {
    for (const auto &c : columns)
        if (c.name == n) return &c;
    return nullptr;
}

// Returns the foreign key declared on the given column of this table, or nullptr when that column
// has none.
const ForeignKey *TableDef::foreignKey(std::string_view c) const {
    for (const auto &fk : foreignKeys)
        if (fk.column == c) return &fk;
    return nullptr;
}

// The static local is built on the first call, and C++ guarantees this initialisation runs once,
// even if the first callers are concurrent.
const std::vector<TableDef> &publicTables() {
    static const std::vector<TableDef> tables = buildTables();
    return tables;
}

// The match on the table name is exact and case-sensitive; an unknown name gives nullptr.
const TableDef *findTable(std::string_view name) {
    for (const auto &t : publicTables())
        if (t.name == name) return &t;
    return nullptr;
}

// Json maps to jsonb, and Timestamp maps to timestamp without time zone.
const char *pgTypeName(ColumnType type) {
    switch (type) {
    case ColumnType::Text: return "text";
    case ColumnType::Real: return "float8";
    case ColumnType::Integer: return "int4";
    case ColumnType::Boolean: return "bool";
    case ColumnType::Json: return "jsonb";
    case ColumnType::Timestamp: return "timestamp";
    }
    // Reached only for a value outside the enum's six members, which falls back to text.
    return "text";
}

} // namespace localstack
