/*
 * Decides what a token's caller may read, insert, update or delete, both as checks on one JSON row
 * and as SQL conditions on a table. A service token passes every check. A caller that is not a
 * user, or a table missing from kRules, gets nothing from the read and write checks. A user
 * reaches only rows whose owner column equals the token's user id, with two additions on `users`:
 * any courier row is readable, and a user may insert its own row only with a merchant role and
 * fixed status and activation. readCondition is canRead written as SQL, and admitUpdate vets the
 * changed columns before updateCondition picks the rows.
 */
#include "rest/access_rules.h"

#include "core/database.h"
#include "core/schema.h"

#include <algorithm>

namespace localstack::access {

namespace {
// One table's policy: its owner column and which writes a user may make; every listed table lets a
// user read the rows it owns.
struct TableRule {
    std::string_view table;
    const char *owner; // column holding the owning user's id
    bool userInserts;  // a user may insert rows it owns
    bool userUpdates;  // a user may update rows it owns
};

// A table absent here is closed to users; merchant_wallets and payment_transactions are read-only
// for them.
constexpr TableRule kRules[] = {
    {"users", "id", true, true},
    {"delivery_requests", "merchant_id", true, false},
    {"financial_transactions", "user_id", true, false},
    {"merchant_wallets", "merchant_id", false, false},
    {"payment_transactions", "merchant_id", false, false},
    {"orders", "restaurant_id", true, true},
};

// The roles a user may give its own `users` row on insert; any other role, courier included, is
// refused.
constexpr std::string_view kMerchantRoles[] = {
    "merchant", "restaurant", "market",  "cafe",    "bakery",     "grocery", "hardware",
    "pharmacy", "butcher",    "florist", "petshop", "industrial", "other"};

// What a merchant may change on its own `users` row: the profile, never role, approval,
// activation or the commission agreement.
constexpr std::string_view kProfileColumns[] = {"business_name", "owner_name",      "phone",
                                                "address",       "business_phone",  "last_login",
                                                "updated_at",    "business_address"};

// A linear search that returns null for an unlisted table; the read, insert and update-condition
// checks treat null as denial, and admitUpdate treats it as nothing to check.
const TableRule *ruleFor(std::string_view table) {
    for (const auto &r : kRules)
        if (r.table == table) return &r;
    return nullptr;
}

// The owner value must be a JSON string equal to the id, so a numeric, null or missing owner never
// matches.
bool ownedBy(const Json &row, const char *column, const std::string &userId) {
    auto it = row.find(column);
    return it != row.end() && it->is_string() && it->get<std::string>() == userId;
}

template <typename List> bool contains(const List &list, std::string_view value) {
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

// The user id is bound as a parameter rather than spliced into the SQL, and the column name goes
// through Database::ident.
rest::SqlCondition ownerCondition(const TableRule &rule, const std::string &userId) {
    return {Database::ident(rule.owner) + QStringLiteral(" = ?"), {QString::fromStdString(userId)}};
}

// A missing key takes `fallback`; a present one must equal it.
bool fixedOrAbsent(Json &row, const char *column, const Json &fallback) {
    auto it = row.find(column);
    // The row is changed in place. Example with fallback "pending": {"id":"u1"} gains
    // "status":"pending" and passes, while {"status":"approved"} fails.
    if (it == row.end()) {
        row[column] = fallback;
        return true;
    }
    return *it == fallback;
}

// The id must be the token's user and the role a merchant role. status and is_active must be left
// out (then filled as pending and false) or given as exactly those values, so a user cannot
// approve or activate itself.
bool admitMerchantRow(const std::string &me, Json &row) {
    if (!ownedBy(row, "id", me)) return false;
    auto role = row.find("role");
    if (role == row.end() || !role->is_string() ||
        !contains(kMerchantRoles, role->get<std::string>()))
        return false;
    return fixedOrAbsent(row, "status", "pending") && fixedOrAbsent(row, "is_active", false);
}
} // namespace

bool canRead(const Claims &who, std::string_view table, const Json &row) {
    if (who.isService()) return true;
    const TableRule *rule = ruleFor(table);
    if (!who.isUser() || !rule) return false;
    if (ownedBy(row, rule->owner, who.userId)) return true;
    // A non-owner sees nothing, except on `users`, where rows whose role is exactly the string
    // courier are visible.
    if (table != "users") return false;
    auto role = row.find("role");
    return role != row.end() && role->is_string() && role->get<std::string>() == "courier";
}

rest::SqlCondition readCondition(const Claims &who, const TableDef &table) {
    if (who.isService()) return rest::SqlCondition::always();
    const TableRule *rule = ruleFor(table.name);
    if (!who.isUser() || !rule) return rest::SqlCondition::never();
    rest::SqlCondition c = ownerCondition(*rule, who.userId);
    // Example: user u1 on `users` gets (owner = ? OR "role" = ?) with values u1 and courier. The
    // parentheses keep the OR from mixing with other conditions joined to it.
    if (table.name == "users") {
        c.sql = QStringLiteral("(%1 OR \"role\" = ?)").arg(c.sql);
        c.values << QStringLiteral("courier");
    }
    return c;
}

rest::SqlCondition updateCondition(const Claims &who, const TableDef &table) {
    if (who.isService()) return rest::SqlCondition::always();
    const TableRule *rule = ruleFor(table.name);
    // Only tables with userUpdates set (users and orders) let a user update, and then only the
    // rows it owns.
    if (!who.isUser() || !rule || !rule->userUpdates) return rest::SqlCondition::never();
    return ownerCondition(*rule, who.userId);
}

rest::SqlCondition deleteCondition(const Claims &who, const TableDef &) {
    // No table lets a user delete; the platform's own tools do that with the service key.
    return who.isService() ? rest::SqlCondition::always() : rest::SqlCondition::never();
}

bool admitInsert(const Claims &who, const TableDef &table, Json &row) {
    if (who.isService()) return true;
    const TableRule *rule = ruleFor(table.name);
    if (!who.isUser() || !rule || !rule->userInserts) return false;
    // On `users` the merchant checks apply and may fill status and is_active; on the other tables
    // the new row's owner column must hold the user's own id.
    if (table.name == "users") return admitMerchantRow(who.userId, row);
    return ownedBy(row, rule->owner, who.userId);
}

bool admitUpdate(const Claims &who, const TableDef &table, const Json &changes) {
    const TableRule *rule = ruleFor(table.name);
    // Where updateCondition admits no row there is nothing to check.
    if (who.isService() || !who.isUser() || !rule || !rule->userUpdates) return true;
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        // On `users`, every changed column must be a profile column, so id can never change there.
        // On other tables the owner column may appear only with the user's own id.
        if (table.name == "users" && !contains(kProfileColumns, it.key())) return false;
        // A row may not be handed to another owner.
        if (it.key() == rule->owner && !ownedBy(changes, rule->owner, who.userId)) return false;
    }
    return true;
}

} // namespace localstack::access
