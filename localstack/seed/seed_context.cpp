/*
 * Implements the shared seeding state. It provides a random source reseeded with the same constant
 * for every SeedContext, time helpers anchored on the given now, and an insert that turns JSON
 * rows into parameterised INSERT statements checked against the schema. A key that is not a column
 * of the table stops the whole insert.
 */
#include "seed/seed_context.h"

#include "core/database.h"
#include "core/schema.h"
#include "core/stack_context.h"

#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace localstack::seed {

namespace {
// Fixed so that the demo looks the same on every machine and after every reset.
constexpr std::uint32_t kSeed = 20240917;
// Today's activity is spread over at most this much of the day.
constexpr qint64 kTodayWindowSeconds = 3 * 3600;
} // namespace

SeedContext::SeedContext(StackContext &stackContext, const QDateTime &nowTime)
    : stack(stackContext), now(nowTime), rng(kSeed) {}

std::string SeedContext::stamp(const QDateTime &t) {
    // Milliseconds are followed by three literal zeros, giving a six-digit fraction, e.g.
    // 14:05:07.250 becomes "14:05:07.250000".
    return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz000")).toStdString();
}

QDateTime SeedContext::todayAgo(qint64 seconds) const {
    const qint64 elapsed = QDateTime(now.date(), QTime(0, 0)).secsTo(now);
    // Just after midnight the window shrinks so every "today" row stays on today's date.
    const double squeeze = std::min(1.0, 0.95 * double(elapsed) / double(kTodayWindowSeconds));
    // At 01:00, elapsed is 3600 and squeeze is 0.95 × 3600 / 10800 ≈ 0.317, so a request for 3
    // hours ago lands about 57 minutes ago, at 00:03. From about 03:10 on, squeeze is 1.
    return now.addSecs(-static_cast<qint64>(double(seconds) * squeeze));
}

QDateTime SeedContext::daysAgo(int days, int hour, int minute, int second) const {
    return QDateTime(now.date().addDays(-days), QTime(hour, minute, second));
}

double SeedContext::money(double v) {
    // Rounds to cents, e.g. 0.1 + 0.2 gives 0.3 instead of 0.30000000000000004.
    return std::round(v * 100.0) / 100.0;
}

bool SeedContext::insert(std::string_view tableName, const std::vector<Json> &rows) {
    const TableDef *table = findTable(tableName);
    if (!table) {
        error = QStringLiteral("unknown table %1")
                    .arg(QString::fromUtf8(tableName.data(), int(tableName.size())));
        return false;
    }
    // Each row is copied, so the filled id and created_at never reach the caller's vector. Rows
    // inserted before a failing one stay, leaving cleanup to the caller's transaction.
    for (Json row : rows) {
        if (!row.contains("id")) row["id"] = rng.uuid().toStdString();
        if (table->column("created_at") && !row.contains("created_at"))
            row["created_at"] = stamp(now);
        QStringList cols, marks;
        QVariantList values;
        for (auto it = row.begin(); it != row.end(); ++it) {
            const Column *col = table->column(it.key());
            std::string why;
            const auto value = col ? Database::toSql(*col, it.value(), &why) : std::nullopt;
            if (!value) {
                error = QStringLiteral("%1.%2: %3")
                            .arg(QString::fromStdString(table->name),
                                 QString::fromStdString(it.key()), QString::fromStdString(why));
                return false;
            }
            // col is non-null here: a key without a column yields no value and has already
            // returned above.
            cols << Database::ident(col->name);
            marks << QStringLiteral("?");
            values << *value;
        }
        QSqlQuery q(stack.database->db());
        q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(Database::ident(table->name), cols.join(QLatin1Char(',')),
                           marks.join(QLatin1Char(','))));
        // Values bind by position, in the row's key order, which is the same order the column list
        // was built in.
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        if (!stack.database->exec(q, &error)) return false;
    }
    return true;
}

} // namespace localstack::seed
