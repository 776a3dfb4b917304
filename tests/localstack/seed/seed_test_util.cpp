/*
 * Helpers shared by the seed tests. rows runs a prepared query through StackThread::run on the
 * stack's thread and copies the results out. scalar and count narrow that result to one value, and
 * the rest supply demo options, the demo merchant's id, a flat distance and a free loopback port.
 */
#include "seed_test_util.h"

#include "core/database.h"
#include "local_stack.h"
#include "seed/demo_accounts.h"

#include <QHostAddress>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTcpServer>

#include <cmath>

namespace seedtest {

std::vector<QVariantList> rows(testsupport::StackThread &stack, const QString &sql,
                               const QVariantList &binds) {
    std::vector<QVariantList> result;
    stack.run([&](localstack::LocalStack &s) {
        QSqlQuery q(s.database().db());
        q.prepare(sql);
        for (int i = 0; i < binds.size(); ++i)
            q.bindValue(i, binds[i]);
        // A failed query yields no rows, so scalar returns an invalid QVariant and count returns
        // -1.
        if (!q.exec()) return;
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << (q.isNull(i) ? QVariant() : q.value(i));
            result.push_back(row);
        }
    });
    return result;
}

QVariant scalar(testsupport::StackThread &stack, const QString &sql, const QVariantList &binds) {
    const auto r = rows(stack, sql, binds);
    return r.empty() || r.front().isEmpty() ? QVariant() : r.front().front();
}

qlonglong count(testsupport::StackThread &stack, const QString &sql, const QVariantList &binds) {
    const QVariant v = scalar(stack, sql, binds);
    // -1 can never be a real count, so lower bounds of 0 or more still fail on a broken query.
    return v.isValid() ? v.toLongLong() : -1;
}

localstack::StackOptions demoOptions() {
    auto o = testsupport::testOptions();
    o.seed = QStringLiteral("demo");
    return o;
}

QString demoMerchantId(testsupport::StackThread &stack) {
    return scalar(stack, QStringLiteral("SELECT id FROM users WHERE email = ?"),
                  {localstack::seed::demoAccounts().front().email})
        .toString();
}

double approxKm(double lat1, double lng1, double lat2, double lng2) {
    const double kmPerDegree = 111.195;
    // Degrees are converted to radians for cos. Example: 0.1 degree of latitude alone gives 0.1 ×
    // 111.195 ≈ 11.12 km.
    const double midLat = (lat1 + lat2) / 2 * 3.14159265358979 / 180.0;
    const double dy = (lat2 - lat1) * kmPerDegree;
    const double dx = (lng2 - lng1) * kmPerDegree * std::cos(midLat);
    return std::sqrt(dx * dx + dy * dy);
}

quint16 freePort() {
    QTcpServer probe;
    // The probe closes on return, so the port is free afterwards but could be taken by anyone
    // before it is used.
    probe.listen(QHostAddress(QHostAddress::LocalHost), 0);
    return probe.serverPort();
}

} // namespace seedtest
