/*
 * Drives simulated deliveries. Each newly inserted delivery_requests row in the pending or
 * assigned state gets a Trip with a pickup, a drop-off and its own timer. On each tick, runStep
 * re-reads the request, assigns a courier, moves it in straight steps to the pickup and then to
 * the drop-off, and writes the matching statuses. m_trips, keyed by request id, holds every
 * running trip; ensureCourier reads it to find busy couriers, and finish removes the trip and its
 * timer.
 */
#include "simulator/simulator.h"

#include "core/change_bus.h"
#include "core/database.h"
#include "core/row_store.h"
#include "core/schema.h"
#include "core/stack_context.h"
#include "simulator/courier_pick.h"

#include <QDebug>
#include <QHash>
#include <QTimer>

#include <algorithm>
#include <set>

namespace localstack {

namespace {
// Where a request without any known pickup point starts (central Kadıköy).
constexpr geo::Point kFallbackPickup{40.990300, 29.027100};
// A request nobody can take is retried for a while, then left as it is.
constexpr int kMaxAssignAttempts = 30;

// Dereferences findTable's result, so both tables must exist in the schema.
const TableDef &requests() {
    return *findTable("delivery_requests");
}
const TableDef &users() {
    return *findTable("users");
}

// Missing keys and non-string values both give an empty string, which onChange treats as no id or
// no status.
std::string text(const Json &row, const char *key) {
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A drop-off two to four kilometres away, fixed per request so a restart would agree.
geo::Point dropoffFor(const QString &requestId, const geo::Point &pickup) {
    // The bearing is h mod 360 degrees and the distance is 2.00 plus a hundredth of (h / 360) mod
    // 200 km, so 2.00 to 3.99 km. E.g. h = 1000 gives a bearing of 280 and 2.02 km.
    const uint h = qHash(requestId, 0x5e1f0u);
    return geo::offsetKm(pickup, double(h % 360u), 2.0 + double((h / 360u) % 200u) / 100.0);
}
} // namespace

Simulator::Simulator(StackContext &ctx, QObject *parent) : QObject(parent), m_ctx(ctx) {}

Simulator::~Simulator() = default;

void Simulator::start() {
    connect(m_ctx.changes, &ChangeBus::changed, this, &Simulator::onChange);
}

void Simulator::onChange(const RowChange &change) {
    if (change.type != RowChange::Type::Insert || change.table != "delivery_requests") return;
    const std::string status = text(change.record, "status");
    const QString id = QString::fromStdString(text(change.record, "id"));
    // Already-tracked ids are skipped, so a request never runs as two trips at once.
    if ((status != "pending" && status != "assigned") || id.isEmpty() || m_trips.count(id)) return;

    Trip trip;
    const QString merchant = QString::fromStdString(text(change.record, "merchant_id"));
    const auto stated = geo::fromJson(change.record.value("pickup_location", Json()));
    // The pickup falls back from the request's own pickup_location to the merchant's stored
    // position, then to kFallbackPickup.
    trip.pickup =
        stated ? *stated : simulator::userLocation(m_ctx, merchant).value_or(kFallbackPickup);
    trip.dropoff = dropoffFor(id, trip.pickup);
    // The first step waits one tick: the insert is still being announced to other listeners.
    trip.timer = new QTimer(this);
    // Half the configured step, at least 1 ms: 2000 gives 1000 ms, and 0 or 1 gives 1 ms. The
    // interval stays the same for every later tick.
    trip.timer->setInterval(std::max(1, m_ctx.options.simulatorStepMs / 2));
    // advance looks the trip up on each tick, so a tick that arrives after finish does nothing.
    connect(trip.timer, &QTimer::timeout, this, [this, id] { advance(id); });
    trip.timer->start();
    m_trips.emplace(id, trip);
}

void Simulator::advance(const QString &requestId) {
    auto it = m_trips.find(requestId);
    if (it == m_trips.end()) return;
    // Any false from runStep ends the trip, including after the final delivered step.
    if (!runStep(requestId, it->second)) finish(requestId);
}

bool Simulator::runStep(const QString &id, Trip &trip) {
    constexpr int M = kMovesPerLeg;
    const auto rows = RowStore(m_ctx).fetchByIds(requests(), {id.toStdString()});
    if (rows.empty()) return false; // deleted meanwhile
    const std::string status = text(rows.front(), "status");
    if (status == "delivered" || status == "cancelled") return false; // closed by someone else

    // With M moves per leg, the steps are: 0 courier, 1 accepted, 2 to 1+M moves to the pickup,
    // 2+M picked_up, 3+M in_progress, then M moves to the drop-off, and delivered at 4+2M. With M
    // = 4, for example, delivered is step 12.
    const int s = trip.step;
    if (s == 0) {
        if (!ensureCourier(id, trip, text(rows.front(), "courier_id")))
            return ++trip.assignAttempts < kMaxAssignAttempts;
    } else if (s == 1) {
        if (!setStatus(id, "accepted")) return false;
    } else if (s <= 1 + M) {
        // move runs from 1 to M, so the last move puts the courier exactly on the pickup.
        moveCourier(trip, trip.courierStart, trip.pickup, s - 1);
    } else if (s == 2 + M) {
        if (!setStatus(id, "picked_up")) return false;
    } else if (s == 3 + M) {
        if (!setStatus(id, "in_progress")) return false;
    } else if (s <= 3 + 2 * M) {
        moveCourier(trip, trip.pickup, trip.dropoff, s - 3 - M);
    } else {
        // The write's result is ignored; the trip ends either way.
        setStatus(id, "delivered");
        qInfo().noquote() << "🚴 simulator: delivered" << id.left(8);
        return false;
    }
    // Reached only after the step succeeded; every failed status write has already returned false.
    ++trip.step;
    return true;
}

bool Simulator::ensureCourier(const QString &id, Trip &trip, const std::string &currentCourier) {
    // A courier already named in the row, such as on a request inserted as assigned, is adopted
    // without writing to the row.
    if (!currentCourier.empty()) {
        trip.courierId = QString::fromStdString(currentCourier);
    } else {
        std::set<QString> busy;
        // Couriers of other running trips count as busy; this trip's courierId is still empty at
        // this point.
        for (const auto &entry : m_trips)
            if (!entry.second.courierId.isEmpty()) busy.insert(entry.second.courierId);
        const auto choice = simulator::nearestCourier(m_ctx, trip.pickup, busy);
        if (!choice) return false;
        WriteError error;
        const Json changes = {{"courier_id", choice->id.toStdString()},
                              {"courier_name", choice->name.toStdString()},
                              {"status", "assigned"}};
        const auto updated =
            RowStore(m_ctx).updateByIds(requests(), {id.toStdString()}, changes, &error);
        // Zero updated rows, such as when the request was deleted, counts as a failure and is
        // retried like finding no courier.
        if (!updated || updated->empty()) return false;
        trip.courierId = choice->id;
        qInfo().noquote() << "🚴 simulator:" << choice->name << "assigned to" << id.left(8);
    }
    // A courier without a known position sets off from somewhere near the pickup.
    trip.courierStart = simulator::userLocation(m_ctx, trip.courierId)
                            .value_or(geo::offsetKm(trip.pickup, 225.0, 1.5));
    return true;
}

void Simulator::moveCourier(const Trip &trip, const geo::Point &from, const geo::Point &to,
                            int move) {
    const geo::Point here = geo::lerp(from, to, double(move) / kMovesPerLeg);
    const Json changes = {{"current_location", geo::toJson(here)},
                          {"updated_at", nowTimestamp().toStdString()}};
    WriteError error; // a courier removed meanwhile simply updates nothing
    // The result is ignored, so a missed position write never stops the trip.
    RowStore(m_ctx).updateByIds(users(), {trip.courierId.toStdString()}, changes, &error);
}

bool Simulator::setStatus(const QString &id, const char *status) {
    Json changes = {{"status", status}};
    if (std::string_view(status) == "delivered")
        changes["delivered_at"] = nowTimestamp().toStdString();
    WriteError error;
    const auto updated =
        RowStore(m_ctx).updateByIds(requests(), {id.toStdString()}, changes, &error);
    // Success means at least one row was changed.
    return updated && !updated->empty();
}

void Simulator::finish(const QString &id) {
    auto it = m_trips.find(id);
    if (it == m_trips.end()) return;
    // The timer may be the sender of the running slot: let the event loop delete it.
    it->second.timer->stop();
    it->second.timer->deleteLater();
    m_trips.erase(it);
}

} // namespace localstack
