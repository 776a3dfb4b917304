/*
 * Reads and writes the `orders` table and derives the commission a new order carries.
 * getMerchantOrders lists rows, updateOrderStatus writes the columns orderStatusChanges builds,
 * and createOrder first awaits _getMerchantCommission, which reads the merchant's `users` row and
 * maps its settings through orderCommissionFrom, then inserts the row orderInsertRow builds. Each
 * public call catches std::exception, writes an error line and returns an empty, none or false
 * result instead of throwing. Times come from SupabaseService::now, so a clock pinned there
 * applies.
 */
#include "selvo_shared/services/supabase_order_service.h"

#include "selvo_shared/backend_tables.h"
#include "selvo_shared/services/service_console.h"
#include "selvo_shared/services/supabase_service.h"

namespace selvo {

namespace {

constexpr int kListLimit = 50;
constexpr double kDefaultRate = 15.0;
constexpr double kDefaultFee = 0.0;

Json commission(const char *type, Json value) {
    Json c = Json::object();
    c["type"] = type;
    c["value"] = std::move(value);
    return c;
}

// The stored number as it is (integer or real); anything else takes the default.
Json storedNumberOr(const Json &settings, const char *key, double fallback) {
    // Only a JSON number is passed on, integer or real as stored, e.g. 20 stays 20; text such as
    // "20" or null takes the fallback. Callers pass only maps, since orderCommissionFrom checks
    // that first.
    auto it = settings.find(key);
    return it != settings.end() && it->is_number() ? *it : Json(fallback);
}

} // namespace

std::optional<Json> orderCommissionFrom(const Json &settings) {
    if (!settings.is_object()) return std::nullopt;
    auto typeIt = settings.find(commission_settings::kType);
    // An absent or null type counts as percentage; a type that is not text becomes the empty kind,
    // which matches neither branch and ends in the default.
    const bool typeAbsent = typeIt == settings.end() || typeIt->is_null();
    const std::string kind = typeAbsent            ? std::string(commission_type::kPercentage)
                             : typeIt->is_string() ? typeIt->get<std::string>()
                                                   : std::string();
    if (kind == commission_type::kPercentage)
        return commission(
            commission_type::kPercentage,
            storedNumberOr(settings, commission_settings::kCommissionRate, kDefaultRate));
    if (kind == commission_type::kPerOrder)
        return commission(commission_type::kPerOrder,
                          storedNumberOr(settings, commission_settings::kPerOrderFee, kDefaultFee));
    return defaultOrderCommission();
}

Json defaultOrderCommission() {
    return commission(commission_type::kPercentage, kDefaultRate);
}

Json orderStatusChanges(const QString &newStatus, const Clock &clock) {
    // The clock is read again for each stamp, so with a running clock updated_at and the state
    // time may differ slightly.
    const auto stamp = [&] { return toIso8601(clock()).toStdString(); };
    Json changes = Json::object();
    changes[orders::kStatus] = newStatus.toStdString();
    changes[orders::kUpdatedAt] = stamp();
    // Any status not listed here writes only status and updated_at.
    if (newStatus == QLatin1String(order_status::kAccepted)) {
        changes[orders::kAcceptedAt] = stamp();
    } else if (newStatus == QLatin1String(order_status::kPickedUpStamped)) {
        changes[orders::kPickedUpAt] = stamp();
    } else if (newStatus == QLatin1String(order_status::kDelivered)) {
        changes[orders::kDeliveredAt] = stamp();
        // Delivery is the only change that also writes the payment status.
        changes[orders::kPaymentStatus] = order_payment::kStatusCompleted;
    } else if (newStatus == QLatin1String(order_status::kCancelled)) {
        changes[orders::kCancelledAt] = stamp();
    }
    return changes;
}

QCoro::Task<std::vector<Json>>
SupabaseOrderService::getMerchantOrders(QString restaurantId, std::optional<QString> status) {
    try {
        auto query = SupabaseService::from(tables::kOrders);
        query.select().eq(orders::kRestaurantId, restaurantId);
        if (status) query.eq(orders::kStatus, *status);
        // Newest first by created_at, capped at kListLimit rows; the status filter, when given, is
        // added before the ordering.
        query.order(orders::kCreatedAt, false).limit(kListLimit);
        const Json rows = co_await query.execute();
        std::vector<Json> list;
        // A response that is not a list yields an empty list, the same as an error.
        if (rows.is_array()) list.assign(rows.begin(), rows.end());
        co_return list;
    } catch (const std::exception &e) {
        console::line(QStringLiteral("❌ Merchant siparişleri getirme hatası: ") +
                      console::describe(e));
    }
    co_return std::vector<Json>();
}

QCoro::Task<Json> SupabaseOrderService::_getMerchantCommission(QString restaurantId) {
    try {
        const Json row = co_await SupabaseService::from(tables::kUsers)
                             .select(users::kCommissionSettings)
                             .eq(users::kId, restaurantId)
                             .single();
        auto settings = row.find(users::kCommissionSettings);
        // A missing settings column passes JSON null, which orderCommissionFrom rejects, so the
        // warning is written and the default returned.
        if (auto c = orderCommissionFrom(settings != row.end() ? *settings : Json())) co_return *c;
        console::line(
            QStringLiteral("⚠️ Merchant komisyon ayarı yok, default %15 uygulanıyor"));
    } catch (const std::exception &e) {
        // Any std::exception from the query also ends in the default, so the caller gets a
        // commission map instead of an exception.
        console::line(QStringLiteral("❌ Komisyon bilgisi alınamadı: ") + console::describe(e));
    }
    co_return defaultOrderCommission();
}

QCoro::Task<std::optional<Json>> SupabaseOrderService::createOrder(CreateOrderArgs order) {
    // Awaited outside the try, since _getMerchantCommission handles its own std::exception
    // failures by returning the default.
    const Json agreement = co_await _getMerchantCommission(order.restaurantId);
    try {
        // The snapshot time comes from SupabaseService::now, so a pinned clock also fixes
        // commission_snapshot_date.
        const Json row = orderInsertRow(order, agreement, SupabaseService::now());
        Json stored = co_await SupabaseService::from(tables::kOrders).insert(row).select().single();
        const auto id = stored.find(orders::kId);
        // A stored row without an id still logs, with the text of JSON null.
        console::line(QStringLiteral("✅ Sipariş oluşturuldu: ") +
                      console::valueText(id != stored.end() ? *id : Json()));
        console::line(QStringLiteral("💰 Komisyon: %1 = %2")
                          .arg(console::valueText(agreement.at("type")),
                               console::valueText(agreement.at("value"))));
        co_return std::optional<Json>(std::move(stored));
    } catch (const std::exception &e) {
        console::line(QStringLiteral("❌ Sipariş oluşturma hatası: ") + console::describe(e));
    }
    co_return std::nullopt;
}

QCoro::Task<bool> SupabaseOrderService::updateOrderStatus(QString orderId, QString newStatus) {
    try {
        // Passing SupabaseService::now as the clock makes every stamp follow the clock tests set.
        const Json changes = orderStatusChanges(newStatus, &SupabaseService::now);
        co_await SupabaseService::from(tables::kOrders)
            .update(changes)
            .eq(orders::kId, orderId)
            .execute();
        console::line(QStringLiteral("✅ Sipariş durumu güncellendi: ") + newStatus);
        co_return true;
    } catch (const std::exception &e) {
        console::line(QStringLiteral("❌ Sipariş durum güncelleme hatası: ") + console::describe(e));
    }
    co_return false;
}

} // namespace selvo
