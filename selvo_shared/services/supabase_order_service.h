#pragma once
// Platform orders in the backend's `orders` table: the merchant's list, a new order with a copy
// of the merchant's commission agreement, and status changes with their state times.

#include "selvo_shared/json.h"
#include "selvo_shared/models/order_row_mapping.h"
#include "selvo_shared/utils/time_format.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace selvo {

// The arguments of a new order, by name (see OrderInsert).
using CreateOrderArgs = OrderInsert;

// {"type", "value"} of the merchant's `commission_settings` map: "percentage" (the default
// type) with `commission_rate` or 15.0, "perOrder" with `per_order_fee` or 0.0, any other type
// percentage 15.0. A stored rate or fee is passed on as stored. None when `settings` is not a
// map.
std::optional<Json> orderCommissionFrom(const Json &settings);
// Percentage 15.0: what an order gets when the merchant's agreement cannot be read.
Json defaultOrderCommission();

// The columns a change to `newStatus` writes: status and updated_at, plus the state time of
// "accepted", "picked_up", "delivered" (which also completes the payment) and "cancelled".
Json orderStatusChanges(const QString &newStatus, const Clock &clock);

class SupabaseOrderService final {
public:
    SupabaseOrderService() = delete;

    // The merchant's 50 newest orders (rows without `created_at` last), only those in
    // `status` when given. Empty (after an error line) when the backend fails.
    static QCoro::Task<std::vector<Json>>
    getMerchantOrders(QString restaurantId, std::optional<QString> status = std::nullopt);

    // Inserts a "pending" cash order carrying the merchant's commission; the stored row, or
    // none (after an error line) when the insert failed.
    static QCoro::Task<std::optional<Json>> createOrder(CreateOrderArgs order);

    // True when the backend accepted the update (also when no row has that id).
    static QCoro::Task<bool> updateOrderStatus(QString orderId, QString newStatus);

private:
    // Never fails: falls back to defaultOrderCommission() with a warning or error line.
    static QCoro::Task<Json> _getMerchantCommission(QString restaurantId);
};

} // namespace selvo
