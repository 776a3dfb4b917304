/*
 * Builds the demo orders: one per platform and status, plus kActiveOrders in the "active" state,
 * each with a drawn customer, door, basket and fee. seedOrders picks each creation time, orderRow
 * fills the columns, orderItems draws the basket and addStateTimes adds the stamps that the status
 * implies. Every value comes from ctx.rng, so the rows depend on the order of draws as well as on
 * the seed. ctx.couriers must already be filled, and the drawn ids end up in ctx.orderIds.
 */
#include "seed/demo_places.h"
#include "seed/seed_context.h"

#include <algorithm>

namespace localstack::seed {

namespace {

const std::vector<std::string> kPlatforms = {"trendyol", "yemeksepeti", "getir", "bitaksi",
                                             "manuel"};
const std::vector<std::string> kStatuses = {"pending",  "assigned",  "preparing", "ready",
                                            "pickedUp", "delivered", "cancelled"};
// "active" is what the live map lists: orders on their way right now.
constexpr int kActiveOrders = 4;

bool has(std::initializer_list<const char *> set, const std::string &status) {
    return std::any_of(set.begin(), set.end(), [&](const char *s) { return status == s; });
}

// Draws one to four lines, each a menu item with a quantity of one to three. It resets *subtotal,
// then adds price × quantity for each line; e.g. 2 × 285.0 and 1 × 35.0 give 605.0. A line carries
// a note with probability 0.2, otherwise JSON null.
Json orderItems(SeedContext &ctx, double *subtotal) {
    Json items = Json::array();
    *subtotal = 0.0;
    const int lines = ctx.rng.range(1, 4);
    for (int i = 0; i < lines; ++i) {
        const MenuItem &item = ctx.rng.pick(menu());
        const int quantity = ctx.rng.range(1, 3);
        *subtotal += item.price * quantity;
        items.push_back({{"name", item.name.toStdString()},
                         {"quantity", quantity},
                         {"price", item.price},
                         {"note", ctx.rng.chance(0.2) ? Json("Acısız olsun") : Json(nullptr)}});
    }
    return items;
}

// Each stamp is an offset from created, clamped to ctx.now so that none lies in the future. An
// order created ten minutes ago that is picked up gets picked_up_at = now rather than created + 15
// min. Every status gets updated_at; all but pending and cancelled get accepted_at.
void addStateTimes(SeedContext &ctx, Json &row, const std::string &status,
                   const QDateTime &created) {
    auto at = [&](qint64 secs) {
        return SeedContext::stamp(std::min(created.addSecs(secs), ctx.now));
    };
    row["updated_at"] = at(ctx.rng.range(60, 300));
    if (!has({"pending", "cancelled"}, status)) row["accepted_at"] = at(120);
    if (has({"pickedUp", "delivered", "active"}, status)) row["picked_up_at"] = at(15 * 60);
    if (status == "delivered") row["delivered_at"] = at(ctx.rng.range(28, 50) * 60);
    if (status == "cancelled") row["cancelled_at"] = at(5 * 60);
}

Json orderRow(SeedContext &ctx, const std::string &platform, const std::string &status,
              const QDateTime &created) {
    const Neighbourhood &place = ctx.rng.pick(neighbourhoods());
    const geo::Point door =
        geo::offsetKm(place.centre, ctx.rng.uniform(0.0, 360.0), ctx.rng.uniform(0.0, 0.4));
    const QString address = QStringLiteral("%1 No: %2 D: %3, %4 Mah., %5/İstanbul")
                                .arg(ctx.rng.pick(streets()))
                                .arg(ctx.rng.range(1, 120))
                                .arg(ctx.rng.range(1, 12))
                                .arg(place.name, place.district);
    double subtotal = 0.0;
    Json items = orderItems(ctx, &subtotal);
    // Manual orders never carry a fee; the others get one of three fees, e.g. a subtotal of 605.0
    // with 14.99 gives a total_amount of 619.99.
    const double fee =
        platform == "manuel" ? 0.0 : ctx.rng.pick(std::vector<double>{0.0, 14.99, 19.99});
    // Indexes 0 to 5, so ctx.couriers needs at least six entries; the draw happens even when the
    // status gets no courier.
    const SeededCourier &courier = ctx.couriers[size_t(ctx.rng.range(0, 5))];
    const bool withCourier = has({"assigned", "pickedUp", "delivered", "active"}, status);
    Json row = {
        {"restaurant_id", ctx.merchantId.toStdString()},
        {"courier_id", withCourier ? Json(courier.id.toStdString()) : Json(nullptr)},
        {"customer_name",
         (ctx.rng.pick(firstNames()) + QLatin1Char(' ') + ctx.rng.pick(lastNames())).toStdString()},
        {"customer_phone", QStringLiteral("+90 5%1 %2 %3 %4")
                               .arg(ctx.rng.range(30, 59))
                               .arg(ctx.rng.range(100, 999))
                               .arg(ctx.rng.range(10, 99))
                               .arg(ctx.rng.range(10, 99))
                               .toStdString()},
        {"delivery_address", address.toStdString()},
        {"customer_location", geo::toJson(door)},
        {"items", items},
        {"subtotal", SeedContext::money(subtotal)},
        {"delivery_fee", fee},
        {"total_amount", SeedContext::money(subtotal + fee)},
        {"status", status},
        {"payment_method", ctx.rng.pick(std::vector<std::string>{"cash", "card", "online"})},
        {"payment_status", status == "delivered" ? "completed" : "pending"},
        {"commission_type", "percentage"},
        {"commission_value", 20.0},
        {"commission_snapshot_date", SeedContext::stamp(created)},
        {"created_at", SeedContext::stamp(created)},
        {"platform", platform},
        {"customer_district", place.district.toStdString()},
        {"customer_city", "İstanbul"}};
    addStateTimes(ctx, row, status, created);
    return row;
}

} // namespace

// Makes 5 × 7 = 35 grid rows plus four active ones. Delivered and cancelled orders of the
// platforms at odd indexes go one to six days back, between 11:00 and 22:59. Every other grid row
// falls 5 minutes to 3 hours before now, squeezed by todayAgo.
bool seedOrders(SeedContext &ctx) {
    std::vector<Json> rows;
    // Every platform in every state; open ones are of today, closed ones today or this week.
    for (size_t p = 0; p < kPlatforms.size(); ++p) {
        for (const std::string &status : kStatuses) {
            const bool closed = status == "delivered" || status == "cancelled";
            const QDateTime created =
                closed && p % 2 == 1
                    ? ctx.daysAgo(ctx.rng.range(1, 6), ctx.rng.range(11, 22), ctx.rng.range(0, 59))
                    : ctx.todayAgo(ctx.rng.range(5 * 60, 3 * 3600));
            rows.push_back(orderRow(ctx, kPlatforms[p], status, created));
        }
    }
    // Platforms cycle through indexes 0, 1, 2, 0, and each order is created 3 to 40 minutes ago.
    for (int i = 0; i < kActiveOrders; ++i)
        rows.push_back(orderRow(ctx, kPlatforms[size_t(i) % 3], "active",
                                ctx.todayAgo(ctx.rng.range(3 * 60, 40 * 60))));
    // Ids are set here because insert copies each row and only fills a missing id; this way
    // ctx.orderIds matches what is stored.
    for (auto &row : rows) {
        row["id"] = ctx.rng.uuid().toStdString();
        ctx.orderIds.push_back(QString::fromStdString(row["id"].get<std::string>()));
    }
    return ctx.insert("orders", rows);
}

} // namespace localstack::seed
