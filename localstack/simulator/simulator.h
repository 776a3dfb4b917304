#pragma once

#include "simulator/geo.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <optional>

class QTimer;

namespace localstack {

struct StackContext;
struct RowChange;

// Plays the courier application: for each new delivery request it assigns a courier when
// none is set, then accepts, picks up, carries and delivers it, moving the courier on the map.
// Every write goes through RowStore, so realtime subscribers see each step.
class Simulator : public QObject {
    Q_OBJECT
  public:
    explicit Simulator(StackContext &ctx, QObject *parent = nullptr);
    ~Simulator() override;
    void start();

    // Moves per leg (to the pickup, then to the drop-off).
    static constexpr int kMovesPerLeg = 4;

  private:
    struct Trip {
        QString courierId;
        geo::Point courierStart;
        geo::Point pickup;
        geo::Point dropoff;
        int step = 0;
        int assignAttempts = 0;
        QTimer *timer = nullptr;
    };

    void onChange(const RowChange &change);
    void advance(const QString &requestId);
    // Runs the trip's current step; false when the trip is over (done, or its row is gone).
    bool runStep(const QString &requestId, Trip &trip);
    bool ensureCourier(const QString &requestId, Trip &trip, const std::string &currentCourier);
    void moveCourier(const Trip &trip, const geo::Point &from, const geo::Point &to, int move);
    bool setStatus(const QString &requestId, const char *status);
    void finish(const QString &requestId);

    StackContext &m_ctx;
    std::map<QString, Trip> m_trips;
};

} // namespace localstack
