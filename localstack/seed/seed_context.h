#pragma once
// State shared by the parts of the demo data while one seeding runs.

#include "core/json.h"
#include "seed/demo_random.h"
#include "simulator/geo.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <string_view>
#include <vector>

namespace localstack {
struct StackContext;
namespace seed {

struct SeededCourier {
    QString id;
    QString name;
    std::optional<geo::Point> location;
    bool available = false;
};

class SeedContext {
  public:
    SeedContext(StackContext &stack, const QDateTime &now);

    // Inserts rows into a table of the allow-list inside the caller's transaction.
    // Fills `id` and `created_at` when absent. On failure sets `error`.
    bool insert(std::string_view table, const std::vector<Json> &rows);

    // Local wall-clock text without zone, as the panel writes time stamps.
    static std::string stamp(const QDateTime &t);
    // `seconds` ago, squeezed into today when the day is still young, never in the future.
    QDateTime todayAgo(qint64 seconds) const;
    // `days` before today at the given local time of day.
    QDateTime daysAgo(int days, int hour, int minute, int second = 0) const;
    static double money(double v);

    StackContext &stack;
    QDateTime now;
    DemoRandom rng;
    QString error;

    QString merchantId;
    geo::Point merchantLocation;
    std::vector<SeededCourier> couriers;
    std::vector<QString> orderIds;
};

// The parts, in the order they run (each needs the ones before).
bool seedAccounts(SeedContext &ctx);
bool seedDeliveries(SeedContext &ctx);
bool seedOrders(SeedContext &ctx);
bool seedFinance(SeedContext &ctx);

} // namespace seed
} // namespace localstack
