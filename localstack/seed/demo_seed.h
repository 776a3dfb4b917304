#pragma once

#include <QString>

namespace localstack {
struct StackContext;
namespace seed {

// True when any account exists (a seeded or used database is left alone).
bool hasData(StackContext &ctx);
// Demo merchant, other merchants, couriers, deliveries, orders, wallet, payments.
bool seedDemo(StackContext &ctx, QString *error);

} // namespace seed
} // namespace localstack
