/*
 * Builds the demo merchant's delivery requests: twelve of today in fixed states, five of yesterday
 * and about a year of closed history, all inserted in one call. It reads ctx.merchantId,
 * ctx.merchantLocation and ctx.couriers, which the account seeding must have filled first. Each
 * row's money fields derive from one declared amount and the two fixed rates.
 */
#include "seed/demo_places.h"
#include "seed/seed_context.h"

#include <algorithm>

namespace localstack::seed {

namespace {

constexpr double kMerchantRate = 20.0; // the demo merchant's agreement
constexpr double kCourierRate = 18.0;  // the courier's share is fixed platform-wide

struct TodayPlan {
    const char *status;
    qint64 secondsAgo;
};

// One or more requests of today in every state, newest first, so the dashboard's badge,
// the active list and the notifications all have something to show.
const TodayPlan kToday[] = {
    {"pending", 240},    {"assigned", 600},    {"assigned", 1500},    {"accepted", 1800},
    {"picked_up", 2700}, {"delivering", 3300}, {"in_progress", 3900}, {"delivered", 4800},
    {"cancelled", 5400}, {"delivered", 6000},  {"delivered", 7600},   {"delivered", 9600},
};

// Keeps a delivery time built from a trip length from landing in the future for a request created
// only moments ago.
QDateTime notAfter(const QDateTime &t, const QDateTime &now) {
    return std::min(t, now);
}

Json deliveryRow(SeedContext &ctx, const std::string &status, const SeededCourier *courier,
                 const QDateTime &created) {
    // With declared 500.00, the merchant owes 100.00, the courier is due 90.00 and the system
    // keeps the 10.00 difference.
    const double declared = SeedContext::money(ctx.rng.uniform(80.0, 1200.0));
    const double merchantDue = SeedContext::money(declared * kMerchantRate / 100.0);
    const double courierDue = SeedContext::money(declared * kCourierRate / 100.0);
    Json row = {{"merchant_id", ctx.merchantId.toStdString()},
                {"courier_id", courier ? Json(courier->id.toStdString()) : Json(nullptr)},
                {"package_count", ctx.rng.range(1, 5)},
                {"declared_amount", declared},
                {"notes", ctx.rng.pick(deliveryNotes()).toStdString()},
                {"pickup_location", geo::toJson(ctx.merchantLocation)},
                {"merchant_commission_rate", kMerchantRate},
                {"merchant_payment_due", merchantDue},
                {"courier_commission_rate", kCourierRate},
                {"courier_payment_due", courierDue},
                {"system_commission", SeedContext::money(merchantDue - courierDue)},
                {"status", status},
                {"created_at", SeedContext::stamp(created)}};
    if (courier) row["courier_name"] = courier->name.toStdString();
    if (status == "delivered") {
        // A trip of 18 to 55 minutes, drawn in seconds, is added to the creation time.
        const qint64 trip = ctx.rng.range(18 * 60, 55 * 60);
        row["delivered_at"] = SeedContext::stamp(notAfter(created.addSecs(trip), ctx.now));
    }
    return row;
}

// Keeps couriers whose flag from seedCouriers (available and active) is set and whose position
// lies within 50 km of the merchant; those without a location are left out.
std::vector<const SeededCourier *> couriersOnDuty(const SeedContext &ctx) {
    std::vector<const SeededCourier *> list;
    for (const auto &c : ctx.couriers)
        if (c.available && c.location && geo::distanceKm(*c.location, ctx.merchantLocation) < 50.0)
            list.push_back(&c);
    return list;
}

void addRecent(SeedContext &ctx, std::vector<Json> &rows) {
    const auto onDuty = couriersOnDuty(ctx);
    size_t next = 0;
    for (const TodayPlan &plan : kToday) {
        const std::string status = plan.status;
        // Only the pending and the cancelled request stay without a courier; the other ten take
        // on-duty couriers in turn, so with three on duty the fourth such request gets entry 0
        // again.
        const bool needsCourier = status != "pending" && !(status == "cancelled");
        const SeededCourier *courier =
            needsCourier && !onDuty.empty() ? onDuty[next++ % onDuty.size()] : nullptr;
        rows.push_back(deliveryRow(ctx, status, courier, ctx.todayAgo(plan.secondsAgo)));
    }
    // Yesterday from noon on is always inside the notifications' 48 hours.
    for (int hour : {12, 14, 17, 19, 21}) {
        // Yesterday's couriers are drawn at random instead of in turn; the 17:00 request is the
        // cancelled one.
        const SeededCourier *courier = onDuty.empty() ? nullptr : ctx.rng.pick(onDuty);
        const std::string status = hour == 17 ? "cancelled" : "delivered";
        rows.push_back(
            deliveryRow(ctx, status, courier, ctx.daysAgo(1, hour, ctx.rng.range(0, 59))));
    }
}

// A year of closed requests for the reports: denser in the last month.
void addHistory(SeedContext &ctx, std::vector<Json> &rows) {
    // History draws from every seeded courier, including those off duty or without a position.
    std::vector<const SeededCourier *> all;
    for (const auto &c : ctx.couriers)
        all.push_back(&c);
    for (int day = 2; day <= 365; ++day) {
        // Starts at day 2 because day 1 is filled by addRecent; days up to 30 draw rng.range(1, 3)
        // requests, older days one with chance 0.8, otherwise none.
        const int count = day <= 30 ? ctx.rng.range(1, 3) : (ctx.rng.chance(0.8) ? 1 : 0);
        for (int i = 0; i < count; ++i) {
            const QDateTime created =
                ctx.daysAgo(day, ctx.rng.range(10, 22), ctx.rng.range(0, 59), ctx.rng.range(0, 59));
            const bool delivered = ctx.rng.chance(0.88);
            // A courier is drawn for every request, but a cancelled one keeps it only when
            // chance(0.5) succeeds; that draw happens only for cancelled requests because || stops
            // at a delivered one.
            const SeededCourier *courier = ctx.rng.pick(all);
            rows.push_back(deliveryRow(ctx, delivered ? "delivered" : "cancelled",
                                       delivered || ctx.rng.chance(0.5) ? courier : nullptr,
                                       created));
        }
    }
}

} // namespace

bool seedDeliveries(SeedContext &ctx) {
    std::vector<Json> rows;
    addRecent(ctx, rows);
    addHistory(ctx, rows);
    return ctx.insert("delivery_requests", rows);
}

} // namespace localstack::seed
