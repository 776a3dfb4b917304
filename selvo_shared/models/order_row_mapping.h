#pragma once
// Between stored `orders` rows (snake_case columns) and the Order JSON form (camelCase keys).
//
// Reading a row never fails, so one odd row cannot empty a whole order list. What no column
// holds, or what is missing or unreadable, gets a plain default:
//   texts (id, customer name, phone, address, district, city) → "" (shown as blank)
//   items missing or not a list → no items; a line that is not a map is skipped
//   line quantity: an integer as is; a real (2.0 from a JSON column) rounded; missing → 1
//   line price, total amount missing → 0.0
//   status, platform, type, priority: the text as stored, so unknown values take the
//     enumeration's fallback (pending, manuel, food, normal)
//   order time: `created_at`, else the JSON form's `orderTime`, else
//     `commission_snapshot_date`, else the injected clock's now
//   courier, note, estimated time, delivery point: from the JSON form's keys when present,
//     else none
// A row that already is in the JSON form (has "customer" and "orderTime") and parses as such
// is taken as is; otherwise every value above is read from the column, then from the JSON
// form's key of the same meaning.

#include "selvo_shared/json.h"
#include "selvo_shared/models/order.h"
#include "selvo_shared/utils/time_format.h"

#include <QString>

#include <optional>

namespace selvo {

// The Order JSON form of a stored row; `Order::fromJson` always accepts it.
Json orderJsonFromRow(const Json &row, const Clock &clock);

// The Order of a stored row; never throws.
Order orderFromRow(const Json &row, const Clock &clock);

// The values a new `orders` row is made of (the order service's creation arguments).
struct OrderInsert {
    QString restaurantId;
    QString customerName;
    QString customerPhone;
    QString deliveryAddress;
    Json customerLocation = Json::object(); // {"latitude", "longitude"}, stored unchanged
    Json items = Json::array();             // the lines' JSON maps, stored unchanged
    double subtotal = 0.0;
    double deliveryFee = 0.0;
    double totalAmount = 0.0;
    // Written only when set, so that rows list with their platform, district and city.
    std::optional<QString> platform;
    std::optional<QString> customerDistrict;
    std::optional<QString> customerCity;
};

// The creation arguments for an order: its customer, lines and address; the total split into
// 85 % subtotal and 15 % delivery fee.
OrderInsert orderInsertFrom(const Order &order, const QString &restaurantId);

// The `orders` row to insert, columns in the order the backend expects them: the new order
// is "pending", paid in cash, and carries a copy of the merchant's commission
// (`commission` = {"type", "value"}) taken at `snapshotTime`.
Json orderInsertRow(const OrderInsert &insert, const Json &commission,
                    const DateTime &snapshotTime);

} // namespace selvo
