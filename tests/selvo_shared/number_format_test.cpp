/*
 * Table tests for two number formatters: shortestDecimal writes the shortest text that reads back
 * as the same double, while formatMoney always writes exactly two decimals.
 */
#include "selvo_shared/utils/number_format.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(NumberFormat, writesTheShortestRoundTripDecimalWithAPoint) {
    struct Case {
        double value;
        const char *text;
    } cases[] = {
        {150, "150.0"},
        {41.049, "41.049"},
        {0.1 + 0.2, "0.30000000000000004"},
        {28.9784, "28.9784"},
        {-2.5, "-2.5"},
        {0.0, "0.0"},
        {1e21, "1000000000000000000000.0"},
        {1e-7, "0.0000001"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    // Whole values gain ".0", 1e21 and 1e-7 are written out without an exponent, and the
    // non-finite values are spelled NaN and -Infinity.
    for (const auto &c : cases)
        EXPECT_EQ(selvo::shortestDecimal(c.value), QString::fromLatin1(c.text)) << c.text;
}

// Rounding can carry into the integer part, so 99.999 becomes 100.00, and -0.001 rounds to zero
// and is written without a minus sign.
TEST(NumberFormat, writesMoneyWithTwoDecimals) {
    struct Case {
        double value;
        const char *text;
    } cases[] = {
        {1234.5, "1234.50"}, {0.0, "0.00"},    {99.999, "100.00"}, {-7.1, "-7.10"},
        {1e6, "1000000.00"}, {-0.001, "0.00"}, {12.344, "12.34"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(selvo::formatMoney(c.value), QString::fromLatin1(c.text)) << c.text;
}

} // namespace
