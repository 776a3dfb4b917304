#pragma once
// Small spherical helpers shared by the demo data and the simulator.

#include "core/json.h"

#include <optional>

namespace localstack::geo {

struct Point {
    double lat = 0.0;
    double lng = 0.0;
};

// Great-circle distance in kilometres (haversine, mean Earth radius).
double distanceKm(const Point &a, const Point &b);
// The point `km` away from `from` on the initial bearing `bearingDeg` (0 = north).
Point offsetKm(const Point &from, double bearingDeg, double km);
// Straight interpolation; good enough over the few kilometres of a delivery.
Point lerp(const Point &a, const Point &b, double t);

// {"latitude", "longitude"} as stored in location columns; nullopt for other shapes.
std::optional<Point> fromJson(const Json &value);
Json toJson(const Point &p);

} // namespace localstack::geo
