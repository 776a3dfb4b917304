#pragma once
// Direct reads of a test stack's database, plus small helpers of the seed suite.

#include "core/stack_context.h"
#include "support/stack_thread.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace seedtest {

// Rows of a query with bound values, run on the stack's thread; SQL NULL is an invalid QVariant.
std::vector<QVariantList> rows(testsupport::StackThread &stack, const QString &sql,
                               const QVariantList &binds = {});
qlonglong count(testsupport::StackThread &stack, const QString &sql,
                const QVariantList &binds = {});
QVariant scalar(testsupport::StackThread &stack, const QString &sql,
                const QVariantList &binds = {});

// In memory, demo data, cheapest hashing, any free port.
localstack::StackOptions demoOptions();
QString demoMerchantId(testsupport::StackThread &stack);

// Equirectangular distance in km: plenty for these checks and independent of the stack's code.
double approxKm(double lat1, double lng1, double lat2, double lng2);
// A loopback port nothing listens on right now.
quint16 freePort();

} // namespace seedtest
