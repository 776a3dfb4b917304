#pragma once
// How the simulator chooses and locates couriers.

#include "simulator/geo.h"

#include <QString>
#include <optional>
#include <set>

namespace localstack {

struct StackContext;

namespace simulator {

struct CourierChoice {
    QString id;
    QString name;
    geo::Point location;
};

// The nearest courier on duty (available, active, approved or active status, with a
// position, within 50 km), preferring those not in `busy`. nullopt when there is none.
std::optional<CourierChoice> nearestCourier(StackContext &ctx, const geo::Point &from,
                                            const std::set<QString> &busy);
// The stored `current_location` of a user (merchant or courier), if any.
std::optional<geo::Point> userLocation(StackContext &ctx, const QString &userId);

} // namespace simulator
} // namespace localstack
