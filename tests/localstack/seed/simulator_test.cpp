/*
 * Tests the simulator on a demo-seeded stack with simulation on and short steps. listen records
 * ChangeBus updates into a Seen struct on the stack's thread, insertRequest adds delivery requests
 * there, and the test thread polls the database with waitFor until a request is delivered. The
 * first test checks the status sequence, that the nearest on-duty courier is chosen (worked out
 * here independently), and the courier's path. The second deletes a request and a courier midway
 * and checks the run continues without touching the deleted request.
 */
#include "seed_test_util.h"

#include "core/change_bus.h"
#include "core/row_store.h"
#include "core/schema.h"
#include "local_stack.h"
#include "simulator/simulator.h"
#include "support/http_client.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>

using namespace seedtest;
using localstack::Json;
using localstack::RowChange;
using testsupport::StackThread;

namespace {

// Polls every 10 ms until the condition holds or the timeout passes. Returns false on timeout so
// callers can ASSERT on it.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs) return false;
        QThread::msleep(10);
    }
    return true;
}

struct Point {
    double lat = 0, lng = 0;
};

// What the stack announced while the test ran (touched only on the stack's thread).
struct Seen {
    // Only this request's statuses are recorded; updatedIds keeps the ids of every delivery
    // request update.
    QString requestId;
    std::vector<std::string> statuses;
    std::vector<std::pair<std::string, Point>> courierMoves;
    Point courierAtPickup;
    std::vector<std::string> updatedIds;
};

// Connecting with `s` as context runs the slot on the stack's thread, the only thread touching
// `seen`. Inserts are ignored, so a request's own pending state never appears.
void listen(StackThread &stack, Seen &seen) {
    stack.run([&](localstack::LocalStack &s) {
        QObject::connect(
            &s.changes(), &localstack::ChangeBus::changed, &s, [&](const RowChange &c) {
                if (c.type != RowChange::Type::Update) return;
                const Json &r = c.record;
                // A move counts only when the location is an object that differs from the old
                // record's, so other edits to a courier are not taken as movement.
                if (c.table == "users" && r["current_location"].is_object() &&
                    r["current_location"] != c.oldRecord["current_location"]) {
                    seen.courierMoves.push_back(
                        {r["id"],
                         {r["current_location"]["latitude"], r["current_location"]["longitude"]}});
                }
                if (c.table != "delivery_requests") return;
                seen.updatedIds.push_back(r["id"]);
                if (r["id"] != seen.requestId.toStdString()) return;
                seen.statuses.push_back(r["status"]);
                // Takes the last recorded move as the courier's position at pickup. That holds
                // only because moves and status updates arrive in order on one thread.
                if (r["status"] == "picked_up" && !seen.courierMoves.empty())
                    seen.courierAtPickup = seen.courierMoves.back().second;
            });
    });
}

// Inserts on the stack's thread; `followed` starts recording the row's steps in the same turn.
QString insertRequest(StackThread &stack, Json row, Seen *followed = nullptr) {
    QString id;
    stack.run([&](localstack::LocalStack &s) {
        localstack::WriteError error;
        const auto stored = localstack::RowStore(s.context())
                                .insert(*localstack::findTable("delivery_requests"), {row}, &error);
        // An id stays empty if the insert failed or stored nothing.
        if (stored && !stored->empty()) id = QString::fromStdString((*stored)[0]["id"]);
        // Set in the same turn as the insert, so the listener knows the id before any simulator
        // step can update the row.
        if (followed) followed->requestId = id;
    });
    return id;
}

Json newRequest(const QString &merchant, const Point &pickup, const char *status) {
    return {{"merchant_id", merchant.toStdString()},
            {"package_count", 2},
            {"declared_amount", 250.0},
            {"pickup_location", {{"latitude", pickup.lat}, {"longitude", pickup.lng}}},
            {"status", status}};
}

Point merchantPoint(StackThread &stack, const QString &merchant) {
    const auto r = rows(stack,
                        "SELECT json_extract(current_location, '$.latitude'),"
                        " json_extract(current_location, '$.longitude') FROM users WHERE id = ?",
                        {merchant});
    // Returns (0, 0) when no row exists. It is reused below to read a courier's stored location.
    return r.empty() ? Point{} : Point{r[0][0].toDouble(), r[0][1].toDouble()};
}

// Worked out here from the rows, independently of the simulator's own search.
QString nearestCourierOnDuty(StackThread &stack, const Point &from) {
    QString best;
    double bestKm = 1e9;
    for (const auto &c :
         rows(stack, "SELECT id, json_extract(current_location, '$.latitude'),"
                     " json_extract(current_location, '$.longitude') FROM users"
                     " WHERE role = 'courier' AND is_available = 1 AND is_active = 1"
                     " AND status IN ('approved', 'active')"
                     " AND current_location IS NOT NULL")) {
        const double km = approxKm(from.lat, from.lng, c[1].toDouble(), c[2].toDouble());
        // Strict comparison keeps the earlier row when two couriers are equally near.
        if (km < bestKm) bestKm = km, best = c[0].toString();
    }
    return best;
}

QString statusOf(StackThread &stack, const QString &id) {
    return scalar(stack, "SELECT status FROM delivery_requests WHERE id = ?", {id}).toString();
}

} // namespace

TEST(Simulator, carriesANewRequestToDeliveredWhileItsCourierMoves) {
    Seen seen; // outlives the stack, whose thread writes into it
    auto options = demoOptions();
    options.simulate = true;
    // A 50 ms step keeps the full run to delivered well within waitFor's 20 seconds.
    options.simulatorStepMs = 50;
    StackThread stack(options);
    ASSERT_TRUE(stack.ok());
    const QString merchant = demoMerchantId(stack);
    const Point pickup = merchantPoint(stack, merchant);
    const QString expectedCourier = nearestCourierOnDuty(stack, pickup);
    listen(stack, seen);

    // Inserted pending at the merchant's own position, so the pickup leg ends at the merchant.
    const QString id = insertRequest(stack, newRequest(merchant, pickup, "pending"), &seen);
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(waitFor([&] { return statusOf(stack, id) == "delivered"; }))
        << statusOf(stack, id).toStdString();

    Seen copy;
    stack.run([&](localstack::LocalStack &) { copy = seen; });
    // pending is absent because it arrives by insert, not update.
    EXPECT_EQ(copy.statuses, (std::vector<std::string>{"assigned", "accepted", "picked_up",
                                                       "in_progress", "delivered"}));
    const auto row = rows(stack,
                          "SELECT courier_id, delivered_at, courier_name FROM delivery_requests"
                          " WHERE id = ?",
                          {id});
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0][0].toString(), expectedCourier);
    EXPECT_TRUE(row[0][1].isValid());
    EXPECT_FALSE(row[0][2].toString().isEmpty());

    std::vector<Point> path;
    for (const auto &move : copy.courierMoves)
        if (move.first == expectedCourier.toStdString()) path.push_back(move.second);
    // At least one full leg to the pickup and one to the dropoff of moves for the chosen courier.
    ASSERT_GE(path.size(), 2u * localstack::Simulator::kMovesPerLeg);
    // Within 50 m of the pickup when the status turned picked_up.
    EXPECT_LT(approxKm(copy.courierAtPickup.lat, copy.courierAtPickup.lng, pickup.lat, pickup.lng),
              0.05);
    const double dropoffKm = approxKm(path.back().lat, path.back().lng, pickup.lat, pickup.lng);
    // The dropoff must lie 1.5 to 5 km from the pickup.
    EXPECT_GT(dropoffKm, 1.5);
    EXPECT_LT(dropoffKm, 5.0);
    const Point stored = merchantPoint(stack, expectedCourier);
    // The courier's stored location must equal its last announced move within 1 m.
    EXPECT_LT(approxKm(stored.lat, stored.lng, path.back().lat, path.back().lng), 0.001);
}

TEST(Simulator, carriesOnWhenARequestOrACourierVanishesMidway) {
    Seen seen;
    auto options = demoOptions();
    options.simulate = true;
    // A slower 200 ms step leaves room to delete rows while deliveries are under way.
    options.simulatorStepMs = 200;
    StackThread stack(options);
    ASSERT_TRUE(stack.ok());
    const QString merchant = demoMerchantId(stack);
    const Point pickup = merchantPoint(stack, merchant);
    listen(stack, seen);
    const QString anyCourier =
        scalar(stack, "SELECT id FROM users WHERE role = 'courier' AND is_available = 1 LIMIT 1")
            .toString();
    // One request starts already assigned to some available courier, the other pending for the
    // simulator to assign.
    Json assigned = newRequest(merchant, pickup, "assigned");
    assigned["courier_id"] = anyCourier.toStdString();
    const QString gone = insertRequest(stack, assigned);
    const QString kept = insertRequest(stack, newRequest(merchant, pickup, "pending"));
    ASSERT_FALSE(gone.isEmpty());
    ASSERT_FALSE(kept.isEmpty());

    QString keptCourier;
    // Waits until the simulator has given the kept request a courier; that courier is then
    // deleted.
    ASSERT_TRUE(waitFor([&] {
        keptCourier = scalar(stack, "SELECT courier_id FROM delivery_requests WHERE id = ?", {kept})
                          .toString();
        return !keptCourier.isEmpty();
    }));
    size_t updatesOfGoneBefore = 0;
    // Deleting both rows and counting the gone request's updates in one turn on the stack's thread
    // means no simulator step can fall in between.
    stack.run([&](localstack::LocalStack &s) {
        localstack::RowStore store(s.context());
        localstack::WriteError error;
        store.deleteByIds(*localstack::findTable("delivery_requests"), {gone.toStdString()},
                          &error);
        store.deleteByIds(*localstack::findTable("users"), {keptCourier.toStdString()}, &error);
        updatesOfGoneBefore =
            std::count(seen.updatedIds.begin(), seen.updatedIds.end(), gone.toStdString());
    });

    ASSERT_TRUE(waitFor([&] { return statusOf(stack, kept) == "delivered"; }));
    EXPECT_EQ(count(stack, "SELECT count(*) FROM delivery_requests WHERE id = ?", {gone}), 0);
    EXPECT_EQ(count(stack, "SELECT count(*) FROM users WHERE id = ?", {keptCourier}), 0);
    size_t updatesOfGoneAfter = 0;
    stack.run([&](localstack::LocalStack &) {
        updatesOfGoneAfter =
            std::count(seen.updatedIds.begin(), seen.updatedIds.end(), gone.toStdString());
    });
    // No update of the deleted request may follow its deletion. The kept request must still reach
    // delivered despite losing its courier.
    EXPECT_EQ(updatesOfGoneAfter, updatesOfGoneBefore);
    // The stack still answers HTTP afterwards.
    EXPECT_EQ(
        testsupport::call("GET", stack.baseUrl() + "/realtime/v1/api/ping", stack.anonKey()).status,
        200);
}
