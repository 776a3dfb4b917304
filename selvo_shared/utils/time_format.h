#pragma once
// Time stamps as the backend stores them: ISO-8601 text of the local wall clock without a
// zone, with milliseconds always and microseconds when they are not zero. QDateTime keeps only
// milliseconds, so DateTime carries the extra three digits beside it.

#include <QDate>
#include <QString>
#include <QTime>

#include <functional>
#include <optional>

class QDateTime;

namespace selvo {

// A calendar date and time of day as written or parsed, never shifted to the machine's zone.
// A UTC value (one read with "Z" or an offset) remembers that, so it is written back with "Z".
class DateTime {
public:
    DateTime() = default; // null

    // `microsecond` is the part below the millisecond of `time` (0-999).
    static DateTime local(QDate date, QTime time, int microsecond = 0);
    static DateTime utc(QDate date, QTime time, int microsecond = 0);
    // Local and UTC values keep their wall clock; an offset value is taken to UTC.
    static DateTime fromQDateTime(const QDateTime &value, int microsecond = 0);

    bool isNull() const { return !m_date.isValid(); }
    bool isUtc() const { return m_utc; }
    QDate date() const { return m_date; }
    QTime time() const { return m_time; }
    int microsecond() const { return m_micro; }

    // Local values give Qt::LocalTime, UTC values Qt::UTC, with the same wall clock.
    QDateTime toQDateTime() const;

    // Orders by wall clock as shown; the zone flag only breaks ties.
    bool operator<(const DateTime &other) const;
    bool operator==(const DateTime &other) const = default;

private:
    DateTime(QDate date, QTime time, int microsecond, bool utc);

    QDate m_date;
    QTime m_time;
    int m_micro = 0;
    bool m_utc = false;
};

// "Now", injected wherever a rule depends on it so that tests can pin it.
using Clock = std::function<DateTime()>;

// The machine's local clock, to the microsecond.
Clock systemClock();
// Always answers `now`.
Clock fixedClock(DateTime now);

// 2025-01-31T14:05:09.123, 2025-01-31T14:05:09.123456, 2025-01-31T14:05:09.123Z.
// A null value gives an empty text.
QString toIso8601(const DateTime &value);

// Reads ISO-8601: a date alone (midnight), or date and time with "T" or a space between,
// minutes or seconds optional, a fraction of any length (kept to the microsecond), and an
// optional "Z" or offset (+03:00, +0300, +03). A value with a zone is kept in UTC.
// Anything else, or an impossible date or time, gives nullopt.
std::optional<DateTime> parseIso8601(QStringView text);

} // namespace selvo
