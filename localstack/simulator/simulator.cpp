#include "simulator/simulator.h"

namespace localstack {

Simulator::Simulator(StackContext &ctx, QObject *parent) : QObject(parent), m_ctx(ctx) {}
void Simulator::start() {}

} // namespace localstack
