/*
 * Checks selvo's ISO 8601 writer and parser, the conversion from QDateTime, and the two clocks.
 * Writing is tested against tables of value and expected text. Parsing is tested by writing each
 * parsed value back out, so the writer's rules also fix what the parser must keep: milliseconds
 * always, microseconds only when non-zero, and a trailing Z for UTC. Inputs that carry a zone are
 * expected to land in UTC. Inputs without a zone stay local with no shift by the machine's zone.
 */
#include "selvo_shared/utils/time_format.h"

#include <QDateTime>
#include <gtest/gtest.h>

using selvo::DateTime;

namespace {

// Shared date and time for the cases; the 123 ms part shows up in the writer's millisecond field.
const QDate kDate(2025, 1, 31);
const QTime kTime(14, 5, 9, 123);

// The microsecond count extends the fraction, so 456 turns .123 into .123456. A zero count keeps
// three digits. Year 7 is padded to four digits, and a default DateTime writes an empty string.
TEST(TimeFormat, writesMillisecondsAlwaysAndMicrosecondsOnlyWhenNotZero) {
    struct Case {
        DateTime value;
        const char *text;
    } cases[] = {
        {DateTime::local(kDate, kTime), "2025-01-31T14:05:09.123"},
        {DateTime::local(kDate, kTime, 456), "2025-01-31T14:05:09.123456"},
        {DateTime::local(kDate, QTime(14, 5, 9)), "2025-01-31T14:05:09.000"},
        {DateTime::local(kDate, QTime(14, 5, 9), 7), "2025-01-31T14:05:09.000007"},
        {DateTime::utc(kDate, kTime), "2025-01-31T14:05:09.123Z"},
        {DateTime::utc(QDate(7, 3, 4), QTime(0, 0), 450), "0007-03-04T00:00:00.000450Z"},
        {DateTime(), ""},
    };
    // Streaming c.text names the failing row, since all cases share one test.
    for (const auto &c : cases)
        EXPECT_EQ(selvo::toIso8601(c.value), QString::fromLatin1(c.text)) << c.text;
}

// The offset is subtracted to reach UTC: 14:05 at +03:00 gives 11:05Z, 14:05 at -01:30 gives
// 15:35Z, and 01:00 on Jan 1 at +03:00 crosses back to Dec 31 of the year before. Digits past the
// sixth are cut, not rounded, so .1234567 gives .123456. A comma, a space separator, lowercase t
// or z, and surrounding blanks are all accepted.
TEST(TimeFormat, readsIsoFormsAndKeepsZonedTimesInUtc) {
    struct Case {
        const char *input;
        const char *written; // what the writer gives back for the parsed value
    } cases[] = {
        {"2025-01-31", "2025-01-31T00:00:00.000"},
        {"2025-01-31T14:05", "2025-01-31T14:05:00.000"},
        {"2025-01-31T14:05:09", "2025-01-31T14:05:09.000"},
        {"2025-01-31 14:05:09.5", "2025-01-31T14:05:09.500"},
        {"2025-01-31T14:05:09.123456", "2025-01-31T14:05:09.123456"},
        {"2025-01-31T14:05:09.1234567", "2025-01-31T14:05:09.123456"},
        {" 2025-01-31t14:05:09,25 ", "2025-01-31T14:05:09.250"},
        {"2025-01-31T14:05:09.123Z", "2025-01-31T14:05:09.123Z"},
        {"2025-01-31T14:05:09z", "2025-01-31T14:05:09.000Z"},
        {"2025-01-31T14:05:09+03:00", "2025-01-31T11:05:09.000Z"},
        {"2025-01-31T14:05:09+03", "2025-01-31T11:05:09.000Z"},
        {"2025-01-31T14:05:09.123456-0130", "2025-01-31T15:35:09.123456Z"},
        {"2025-01-01T01:00:00+03:00", "2024-12-31T22:00:00.000Z"},
        {"2024-02-29T23:59:59.999999", "2024-02-29T23:59:59.999999"},
    };
    for (const auto &c : cases) {
        const auto parsed = selvo::parseIso8601(QString::fromLatin1(c.input));
        ASSERT_TRUE(parsed.has_value()) << c.input;
        EXPECT_EQ(selvo::toIso8601(*parsed), QString::fromLatin1(c.written)) << c.input;
    }
}

// Refused inputs include unpadded fields, month 13, Feb 29 in a non-leap year, hour 25, minute or
// second 60, a dot with no digits, a one-digit offset hour, offset +24:00, a T or Z after a bare
// date, and a zone name.
TEST(TimeFormat, refusesTextsThatAreNotIsoDateTimes) {
    for (const char *input :
         {"", "garbage", "31.01.2025", "2025-1-31", "2025-13-01", "2025-02-29", "2025-01-31T25:00",
          "2025-01-31T14:60", "2025-01-31T14:05:60", "2025-01-31T14:05:09.",
          "2025-01-31T14:05:09+3:00", "2025-01-31T14:05:09+24:00", "2025-01-31T", "2025-01-31Z",
          "2025-01-31T14:05:09 UTC"})
        EXPECT_FALSE(selvo::parseIso8601(QString::fromLatin1(input)).has_value()) << input;
}

// The unzoned value keeps 23:30 as written in Qt::LocalTime; the zoned one becomes 20:30 in
// Qt::UTC.
TEST(TimeFormat, showsTimesAsParsedWithoutTheMachinesZone) {
    const auto local = selvo::parseIso8601(u"2025-06-30T23:30:00.250");
    ASSERT_TRUE(local);
    EXPECT_FALSE(local->isUtc());
    EXPECT_EQ(local->toQDateTime().timeSpec(), Qt::LocalTime);
    EXPECT_EQ(local->toQDateTime().time(), QTime(23, 30, 0, 250));

    const auto zoned = selvo::parseIso8601(u"2025-06-30T23:30:00+03:00");
    ASSERT_TRUE(zoned);
    EXPECT_TRUE(zoned->isUtc());
    EXPECT_EQ(zoned->toQDateTime().timeSpec(), Qt::UTC);
    EXPECT_EQ(zoned->toQDateTime().time(), QTime(20, 30));
}

// A fixed offset of 3 * 3600 seconds makes 14:00 into UTC 11:00. A local QDateTime keeps its
// fields, and the second argument supplies the microseconds that QDateTime's millisecond precision
// cannot hold.
TEST(TimeFormat, takesOffsetDateTimesToUtcAndKeepsLocalOnesAsTheyAre) {
    const QDateTime offset(kDate, QTime(14, 0), Qt::OffsetFromUTC, 3 * 3600);
    EXPECT_EQ(DateTime::fromQDateTime(offset), DateTime::utc(kDate, QTime(11, 0)));
    EXPECT_EQ(DateTime::fromQDateTime(QDateTime(kDate, kTime), 9),
              DateTime::local(kDate, kTime, 9));
}

// The system clock's reading is bracketed by two QDateTime readings, so its millisecond distance
// from the first must lie between zero and the span of the bracket.
TEST(TimeFormat, clocksAnswerPinnedOrCurrentLocalTime) {
    const DateTime pinned = DateTime::local(kDate, kTime, 456);
    EXPECT_EQ(selvo::fixedClock(pinned)(), pinned);

    const QDateTime before = QDateTime::currentDateTime();
    const DateTime now = selvo::systemClock()();
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_FALSE(now.isUtc());
    EXPECT_LE(before.msecsTo(now.toQDateTime()), before.msecsTo(after));
    EXPECT_GE(before.msecsTo(now.toQDateTime()), 0);
}

} // namespace
