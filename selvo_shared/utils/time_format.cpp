/*
 * Builds, prints and parses DateTime values made of a date, a time to the millisecond, an extra
 * 0–999 microseconds and a UTC flag. Every factory goes through the private constructor, which
 * turns any invalid part into the null value. toIso8601 and parseIso8601 are the text round trip,
 * and the Clock helpers give "now" either from the system clock or as a fixed value.
 */
#include "selvo_shared/utils/time_format.h"

#include <QDateTime>
#include <QRegularExpression>

#include <chrono>
#include <tuple>

namespace selvo {

DateTime::DateTime(QDate date, QTime time, int microsecond, bool utc)
    : m_date(date), m_time(time), m_micro(microsecond), m_utc(utc) {
    // A bad date, time or sub-millisecond part gives the null DateTime rather than a half-valid
    // one, so isNull() covers every invalid input.
    if (!m_date.isValid() || !m_time.isValid() || microsecond < 0 || microsecond > 999)
        *this = DateTime();
}

DateTime DateTime::local(QDate date, QTime time, int microsecond) {
    return DateTime(date, time, microsecond, false);
}

DateTime DateTime::utc(QDate date, QTime time, int microsecond) {
    return DateTime(date, time, microsecond, true);
}

DateTime DateTime::fromQDateTime(const QDateTime &value, int microsecond) {
    if (!value.isValid()) return {};
    switch (value.timeSpec()) {
    case Qt::LocalTime:
        return local(value.date(), value.time(), microsecond);
    case Qt::UTC:
        return utc(value.date(), value.time(), microsecond);
    // Offset and named-zone values have no wall clock of their own to keep, so they are converted
    // to UTC and flagged as UTC.
    default: {
        const QDateTime inUtc = value.toUTC();
        return utc(inUtc.date(), inUtc.time(), microsecond);
    }
    }
}

QDateTime DateTime::toQDateTime() const {
    if (isNull()) return {};
    return QDateTime(m_date, m_time, m_utc ? Qt::UTC : Qt::LocalTime);
}

bool DateTime::operator<(const DateTime &other) const {
    return std::tuple(m_date, m_time, m_micro, m_utc) <
           std::tuple(other.m_date, other.m_time, other.m_micro, other.m_utc);
}

Clock systemClock() {
    return [] {
        using namespace std::chrono;
        // Microseconds since the epoch are split: us / 1000 gives the milliseconds QDateTime can
        // hold and us % 1000 the rest, so 5123456 gives 5123 ms and 456.
        const auto us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(us / 1000);
        return DateTime::fromQDateTime(now, static_cast<int>(us % 1000));
    };
}

Clock fixedClock(DateTime now) {
    return [now] { return now; };
}

QString toIso8601(const DateTime &value) {
    if (value.isNull()) return {};
    const QDate d = value.date();
    const QTime t = value.time();
    QString text = QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d.%03d", d.year(), d.month(),
                                     d.day(), t.hour(), t.minute(), t.second(), t.msec());
    // Milliseconds are always printed, and the three microsecond digits follow them directly, so
    // msec 123 with microsecond 456 prints ".123456".
    if (value.microsecond() != 0) text += QString::asprintf("%03d", value.microsecond());
    if (value.isUtc()) text += QLatin1Char('Z');
    return text;
}

namespace {

// Groups: 1 year, 2 month, 3 day, 4 hour, 5 minute, 6 second, 7 fraction, 8 Z,
// 9 offset sign, 10 offset hours, 11 offset minutes.
const QRegularExpression &isoPattern() {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2}))"
                       R"((?:[Tt ](\d{2})(?::(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?)"
                       R"( ?(?:([Zz])|([+-])(\d{2})(?::?(\d{2}))?)?)?$)"));
    return pattern;
}

int group(const QRegularExpressionMatch &m, int n) {
    return m.capturedView(n).isEmpty() ? 0 : m.capturedView(n).toInt();
}

// The fraction of a second in microseconds; digits past the sixth are dropped.
int fractionMicros(QStringView digits) {
    // Only the first six digits are kept, padded on the right, so "5" becomes "500000" (half a
    // second) and "1234567" becomes "123456".
    QString six = digits.left(6).toString();
    six = six.leftJustified(6, QLatin1Char('0'));
    return six.toInt();
}

} // namespace

std::optional<DateTime> parseIso8601(QStringView text) {
    const auto m = isoPattern().match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;

    // Missing time groups read as 0, so a date alone gives midnight.
    const QDate date(group(m, 1), group(m, 2), group(m, 3));
    const int micros = fractionMicros(m.capturedView(7));
    // The micros are split into whole milliseconds for QTime and the remainder for DateTime, so
    // 123456 gives 123 ms and 456.
    const QTime time(group(m, 4), group(m, 5), group(m, 6), micros / 1000);
    if (!date.isValid() || !time.isValid()) return std::nullopt;

    if (!m.capturedView(8).isEmpty()) return DateTime::utc(date, time, micros % 1000);
    if (m.capturedView(9).isEmpty()) return DateTime::local(date, time, micros % 1000);

    const int hours = group(m, 10);
    const int minutes = group(m, 11);
    // The pattern only limits offsets to two digits, so values such as +24 or +03:60 are rejected
    // here.
    if (hours > 23 || minutes > 59) return std::nullopt;
    const int sign = m.capturedView(9) == QLatin1String("-") ? -1 : 1;
    // Subtracting the signed offset moves the wall clock to UTC: 02:00 at +03:00 becomes 23:00 of
    // the previous day.
    const QDateTime inUtc =
        QDateTime(date, time, Qt::UTC).addSecs(-sign * (hours * 3600 + minutes * 60));
    return DateTime::utc(inUtc.date(), inUtc.time(), micros % 1000);
}

} // namespace selvo
