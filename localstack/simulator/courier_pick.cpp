/*
 * Reads couriers from the users table. nearestCourier scans every courier on duty and keeps the
 * one with the lowest score; userLocation reads one user's stored position. Both decode the
 * current_location JSON through parseLocation.
 */
#include "simulator/courier_pick.h"

#include "core/database.h"
#include "core/stack_context.h"

#include <QSqlQuery>

namespace localstack::simulator {

namespace {
constexpr double kSearchRadiusKm = 50.0;

std::optional<geo::Point> parseLocation(const QSqlQuery &q, int index) {
    // A NULL column gives nullopt. Text that does not parse to an object with numeric latitude and
    // longitude is rejected by geo::fromJson.
    if (q.isNull(index)) return std::nullopt;
    const Json value = Json::parse(q.value(index).toString().toStdString(), nullptr, false);
    return geo::fromJson(value);
}
} // namespace

std::optional<CourierChoice> nearestCourier(StackContext &ctx, const geo::Point &from,
                                            const std::set<QString> &busy) {
    QSqlQuery q(ctx.database->db());
    q.prepare(QStringLiteral(
        "SELECT id, full_name, owner_name, current_location FROM users WHERE role = ?"
        " AND is_available = 1 AND is_active = 1 AND status IN (?, ?)"));
    q.addBindValue(QStringLiteral("courier"));
    q.addBindValue(QStringLiteral("approved"));
    q.addBindValue(QStringLiteral("active"));
    // A failed query reads the same as finding no courier.
    if (!q.exec()) return std::nullopt;
    std::optional<CourierChoice> best;
    double bestScore = 0.0;
    while (q.next()) {
        const auto where = parseLocation(q, 3);
        if (!where) continue;
        const double km = geo::distanceKm(from, *where);
        if (km > kSearchRadiusKm) continue;
        const QString id = q.value(0).toString();
        // A courier already on a trip only gets another one when nobody else is free.
        const double score = km + (busy.count(id) ? 1000.0 : 0.0);
        if (!best || score < bestScore) {
            // owner_name stands in when full_name is NULL.
            const QString name = q.isNull(1) ? q.value(2).toString() : q.value(1).toString();
            best = CourierChoice{id, name, *where};
            bestScore = score;
        }
    }
    return best;
}

std::optional<geo::Point> userLocation(StackContext &ctx, const QString &userId) {
    QSqlQuery q(ctx.database->db());
    q.prepare(QStringLiteral("SELECT current_location FROM users WHERE id = ?"));
    q.addBindValue(userId);
    if (!q.exec() || !q.next()) return std::nullopt;
    return parseLocation(q, 0);
}

} // namespace localstack::simulator
