#pragma once

#include <QString>

class QDateTime;

namespace localstack {
struct StackContext;
namespace seed {

// True when any account exists (a seeded or used database is left alone).
bool hasData(StackContext &ctx);
// Demo merchant, other merchants, couriers, deliveries, orders, wallet, payments, all in one
// transaction. Refuses a database that already holds accounts.
bool seedDemo(StackContext &ctx, QString *error);
// The same, with times relative to `now` instead of the clock.
bool seedDemoAt(StackContext &ctx, const QDateTime &now, QString *error);

} // namespace seed
} // namespace localstack
