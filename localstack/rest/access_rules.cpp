#include "rest/access_rules.h"

namespace localstack::access {

namespace {
bool ownedBy(const Json &row, const char *column, const std::string &userId) {
    auto it = row.find(column);
    return it != row.end() && it->is_string() && it->get<std::string>() == userId;
}
} // namespace

bool canRead(const Claims &who, std::string_view table, const Json &row) {
    if (who.isService()) return true;
    if (!who.isUser()) return false;
    const std::string &me = who.userId;
    if (table == "users") {
        if (ownedBy(row, "id", me)) return true;
        auto role = row.find("role");
        return role != row.end() && role->is_string() && role->get<std::string>() == "courier";
    }
    if (table == "delivery_requests" || table == "merchant_wallets" ||
        table == "payment_transactions")
        return ownedBy(row, "merchant_id", me);
    if (table == "financial_transactions") return ownedBy(row, "user_id", me);
    if (table == "orders") return ownedBy(row, "restaurant_id", me);
    return false;
}

} // namespace localstack::access
