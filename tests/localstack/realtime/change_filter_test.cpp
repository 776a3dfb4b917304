/*
 * Tests ChangeFilter::parse and matches directly against schema table definitions, without a
 * running stack. parse takes a column=operator.value string and either returns a filter or writes
 * a reason into the error string. matches then evaluates a JSON row using the filtered column's
 * declared type.
 */
#include "core/schema.h"
#include "realtime/change_filter.h"

#include <gtest/gtest.h>

using localstack::Json;
using localstack::realtime::ChangeFilter;

namespace {
// Dereferences findTable's result, so the name must be a table in the schema.
const localstack::TableDef &table(const char *name) {
    return *localstack::findTable(name);
}

std::string parseError(const char *tableName, const std::string &text) {
    std::string error;
    const auto filter = ChangeFilter::parse(table(tableName), text, &error);
    // A successful parse returns the marker "<parsed>", so a filter that should have failed shows
    // up in the failure output instead of as an empty error.
    return filter ? std::string("<parsed>") : error;
}
} // namespace

TEST(ChangeFilter, refusesFiltersItCannotServeWithAReason) {
    // Builds in.(0,1,...,100): i runs from 0 to 100 inclusive, giving 101 values, one above the
    // limit of 100. The first value gets no leading comma.
    std::string hundredAndOne = "id=in.(";
    for (int i = 0; i <= 100; ++i)
        hundredAndOne += (i ? "," : "") + std::to_string(i);
    hundredAndOne += ")";
    const std::pair<std::string, std::string> cases[] = {
        {"merchant_id", "column=operator.value"},
        {"merchant_id=eq", "column=operator.value"},
        {"nope=eq.1", "column `nope` does not exist"},
        {"status=like.a%", "unknown operator `like`"},
        {"status=in.pending", "parentheses"},
        {"status=in.(\"pending)", "unterminated quote"},
        {"package_count=eq.abc", "invalid input syntax for type int4: \"abc\""},
        {"declared_amount=gt.much", "invalid input syntax for type float8"},
        {"created_at=gt.yesterday", "invalid input syntax for type timestamp"},
        {"pickup_location=gt.{}", "does not apply to jsonb"},
        {hundredAndOne, "too many values for `in` filter. Maximum 100"},
    };
    for (const auto &[text, expected] : cases) {
        const std::string error = parseError("delivery_requests", text);
        // Every error starts with the same prefix, and the expected text only has to appear
        // somewhere in it.
        EXPECT_NE(error.find("Error parsing `filter` params"), std::string::npos) << text;
        EXPECT_NE(error.find(expected), std::string::npos) << text << " gave " << error;
    }
}

TEST(ChangeFilter, matchesRowsWithTheColumnTypesComparison) {
    struct Case {
        const char *table;
        std::string filter;
        Json row;
        bool matches;
    };
    // A row that lacks the filtered column, or holds null there, matches neither eq nor neq.
    // Quoted in-list values may contain commas and unquoted ones may follow a space. An empty list
    // matches nothing, not even an empty string. Timestamps accept a date-only bound, a trailing
    // Z, or a space instead of T, and booleans accept true and f.
    const Case cases[] = {
        {"delivery_requests", "merchant_id=eq.A", {{"merchant_id", "A"}}, true},
        {"delivery_requests", "merchant_id=eq.A", {{"merchant_id", "B"}}, false},
        {"delivery_requests", "merchant_id=eq.A", {{"merchant_id", nullptr}}, false},
        {"delivery_requests", "merchant_id=eq.A", {{"status", "A"}}, false},
        {"delivery_requests", "merchant_id=neq.A", {{"merchant_id", "B"}}, true},
        // SQL: a null is neither equal nor different.
        {"delivery_requests", "merchant_id=neq.A", {{"merchant_id", nullptr}}, false},
        // Numbers compare as numbers, not text ("10" < "9" as text).
        {"delivery_requests", "package_count=gt.9", {{"package_count", 10}}, true},
        {"delivery_requests", "package_count=gt.2", {{"package_count", 2}}, false},
        {"delivery_requests", "package_count=gte.2", {{"package_count", 2}}, true},
        {"delivery_requests", "package_count=lt.2", {{"package_count", 1}}, true},
        {"delivery_requests", "package_count=lte.2", {{"package_count", 3}}, false},
        {"delivery_requests", "declared_amount=lte.10.5", {{"declared_amount", 10.5}}, true},
        {"delivery_requests", "declared_amount=lte.10.5", {{"declared_amount", 10.51}}, false},
        {"delivery_requests", "declared_amount=eq.10", {{"declared_amount", 10.0}}, true},
        {"delivery_requests",
         "status=in.(\"pending\",\"accepted\")",
         {{"status", "accepted"}},
         true},
        {"delivery_requests",
         "status=in.(\"pending\",\"accepted\")",
         {{"status", "delivered"}},
         false},
        {"delivery_requests", "status=in.(pending, accepted)", {{"status", "accepted"}}, true},
        {"delivery_requests", "notes=in.(\"a,b\",c)", {{"notes", "a,b"}}, true},
        {"delivery_requests", "notes=in.(\"a,b\",c)", {{"notes", "a"}}, false},
        {"delivery_requests", "notes=in.()", {{"notes", ""}}, false},
        // The value is everything after the first dot.
        {"delivery_requests", "notes=eq.a.b", {{"notes", "a.b"}}, true},
        {"delivery_requests",
         "created_at=gt.2026-01-01",
         {{"created_at", "2026-01-01T10:00:00.000000"}},
         true},
        {"delivery_requests",
         "created_at=gt.2026-01-01",
         {{"created_at", "2025-12-31T23:59:59.999000"}},
         false},
        {"delivery_requests",
         "created_at=lt.2026-01-01T00:00:00Z",
         {{"created_at", "2025-12-31 23:00:00"}},
         true},
        {"users", "is_active=eq.true", {{"is_active", true}}, true},
        {"users", "is_active=eq.f", {{"is_active", true}}, false},
        {"delivery_requests",
         "pickup_location=eq.{\"lat\":41}",
         {{"pickup_location", {{"lat", 41}}}},
         true},
    };
    for (const auto &c : cases) {
        std::string error;
        const auto filter = ChangeFilter::parse(table(c.table), c.filter, &error);
        // ASSERT stops the whole test at the first filter that fails to parse, since matches
        // cannot be called on a null result.
        ASSERT_TRUE(filter) << c.filter << ": " << error;
        EXPECT_EQ(filter->matches(c.row), c.matches) << c.filter << " on " << c.row.dump();
    }
}
