/*
 * Implements the spherical helpers on a sphere of radius 6371 km, taking degrees at the interface
 * and using radians inside. It also provides plain linear interpolation and conversion to and from
 * the latitude/longitude JSON object.
 */
#include "simulator/geo.h"

#include <cmath>
#include <numbers>

namespace localstack::geo {

namespace {
constexpr double kEarthRadiusKm = 6371.0;
double rad(double deg) {
    return deg * std::numbers::pi / 180.0;
}
double deg(double rad) {
    return rad * 180.0 / std::numbers::pi;
}
} // namespace

double distanceKm(const Point &a, const Point &b) {
    const double dLat = rad(b.lat - a.lat);
    const double dLng = rad(b.lng - a.lng);
    const double h =
        std::sin(dLat / 2) * std::sin(dLat / 2) +
        std::cos(rad(a.lat)) * std::cos(rad(b.lat)) * std::sin(dLng / 2) * std::sin(dLng / 2);
    // Clamping sqrt(h) to 1 keeps asin in its domain when rounding pushes h just above 1. For
    // scale, 0.01° of latitude gives about 1.11 km.
    return 2 * kEarthRadiusKm * std::asin(std::min(1.0, std::sqrt(h)));
}

Point offsetKm(const Point &from, double bearingDeg, double km) {
    // Angular distance in radians; 1.5 km is about 0.000235.
    const double d = km / kEarthRadiusKm;
    const double b = rad(bearingDeg);
    const double lat1 = rad(from.lat);
    const double lng1 = rad(from.lng);
    const double lat2 =
        std::asin(std::sin(lat1) * std::cos(d) + std::cos(lat1) * std::sin(d) * std::cos(b));
    const double lng2 = lng1 + std::atan2(std::sin(b) * std::sin(d) * std::cos(lat1),
                                          std::cos(d) - std::sin(lat1) * std::sin(lat2));
    return {deg(lat2), deg(lng2)};
}

Point lerp(const Point &a, const Point &b, double t) {
    // Interpolates degrees directly: t = 0 gives a, t = 1 gives b, and t = 0.5 the midpoint of
    // both coordinates.
    return {a.lat + (b.lat - a.lat) * t, a.lng + (b.lng - a.lng) * t};
}

std::optional<Point> fromJson(const Json &value) {
    if (!value.is_object()) return std::nullopt;
    const auto lat = value.find("latitude");
    const auto lng = value.find("longitude");
    // Both keys must be present and numeric; any other shape, including a JSON null, gives
    // nullopt.
    if (lat == value.end() || lng == value.end() || !lat->is_number() || !lng->is_number())
        return std::nullopt;
    return Point{lat->get<double>(), lng->get<double>()};
}

Json toJson(const Point &p) {
    // Six decimals are about 10 cm: enough, and the stored JSON stays readable.
    auto round6 = [](double v) { return std::round(v * 1e6) / 1e6; };
    return Json{{"latitude", round6(p.lat)}, {"longitude", round6(p.lng)}};
}

} // namespace localstack::geo
