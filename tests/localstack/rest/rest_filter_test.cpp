/*
 * Checks that filter, order and paging parameters match PostgREST's parsing and Postgres's typing.
 * The cases cover quoting and escaping in values, logic trees, comparisons by column type, errors
 * when a value does not fit its column, where nulls sort, and Content-Range with limit and offset.
 * Every case compares ordered id lists from ids(), so row order is part of each expectation. Reads
 * go through merchant A or the service role on rows from seedWorld, plus extra users for the
 * parsing cases.
 */
#include "rest_fixture.h"

using namespace resttest;

namespace {
class RestFilter : public RestTest {
protected:
    void SetUp() override {
        RestTest::SetUp();
        seedWorld();
    }
};

// One table-driven case: a trace label, the query parameters and the ids expected in reply order.
struct FilterCase {
    const char *what;
    Params params;
    std::vector<std::string> expected;
};
} // namespace

TEST_F(RestFilter, parsesValuesExactlyAsPostgrestDoes) {
    // Builds a courier row whose business_name holds the text under test.
    const auto named = [](const char *id, Json name) {
        return Json{{"id", id}, {"role", "courier"}, {"business_name", name}};
    };
    seed("users",
         Json::array({named("n1", "Hebdon,John"), named("n2", "Quote:\""), named("n3", "plain"),
                      named("n4", "a.b(c),d"), named("n5", "\"x\""), named("n6", nullptr),
                      named("n7", "back\\slash"), named("n8", "a+b c")}));
    // The business names, in order: n1 has a comma, n2 a quote, n3 is plain, n4 has dots, parens
    // and a comma, n5 is wrapped in quotes, n6 is null, n7 has a backslash and n8 has a plus and a
    // space. For example, "neq leaves nulls out" keeps n5 alone, because n3 equals plain and n6's
    // null never satisfies neq.
    const std::vector<FilterCase> cases = {
        {"quoted list items",
         {{"business_name", R"(in.("Hebdon,John","Quote:\"",plain))"}},
         {"n1", "n2", "n3"}},
        {"backslash escapes", {{"business_name", R"(in.("back\\slash"))"}}, {"n7"}},
        {"simple values are verbatim", {{"business_name", "eq.a.b(c),d"}}, {"n4"}},
        {"quotes are not removed from simple values", {{"business_name", "eq.\"x\""}}, {"n5"}},
        {"plus and space", {{"business_name", "eq.a+b c"}}, {"n8"}},
        {"is null", {{"business_name", "is.null"}}, {"n6"}},
        {"not is null", {{"business_name", "not.is.null"}, {"id", "in.(n3,n6)"}}, {"n3"}},
        {"neq leaves nulls out", {{"business_name", "neq.plain"}, {"id", "in.(n3,n5,n6)"}}, {"n5"}},
        {"not in",
         {{"business_name", R"(not.in.(plain,"Hebdon,John"))"}, {"id", "in.(n1,n3,n4)"}},
         {"n4"}},
        {"like is case sensitive", {{"business_name", "like.*john"}}, {}},
        {"like with star", {{"business_name", "like.*John"}}, {"n1"}},
        {"ilike ignores case", {{"business_name", "ilike.*JOHN"}}, {"n1"}},
        {"empty list", {{"business_name", "in.()"}}, {}},
        {"or tree", {{"or", "(business_name.eq.plain,id.eq.n7)"}}, {"n3", "n7"}},
        {"nested and in or",
         {{"or", R"((id.eq.n1,and(business_name.like.a*,id.neq.n8)))"}},
         {"n1", "n4"}},
        {"not.or tree", {{"not.or", "(business_name.is.null,id.neq.n2)"}}, {"n2"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Params params = c.params;
        // Adds id like n* so seeded merchants and couriers never match. In like, * is the
        // wildcard, so "like.*John" means any text ending in John.
        params.push_back({"id", "like.n*"});
        const auto r = asService("GET", "users" + query(params));
        ASSERT_EQ(r.status, 200) << r.body.toStdString();
        EXPECT_EQ(ids(r.json()), c.expected);
    }
}

TEST_F(RestFilter, comparesNumbersBooleansAndTimesByColumnType) {
    const std::string a = std::string("eq.") + kMerchantA;
    // Amounts are 100, 9, 10, 55.5, 20 and 30 for d-a1 to d-a6, and every package_count is 2. So
    // lt.11 with lte.2 leaves d-a2 and d-a3, and gte.55 or pending gives d-a1, d-a2 and d-a4.
    const std::vector<FilterCase> cases = {
        // As text "100" < "9"; as numbers it is not.
        {"real", {{"declared_amount", "gt.9"}}, {"d-a1", "d-a3", "d-a4", "d-a5", "d-a6"}},
        {"real with decimals", {{"declared_amount", "eq.55.5"}}, {"d-a4"}},
        {"integer", {{"package_count", "lte.2"}, {"declared_amount", "lt.11"}}, {"d-a2", "d-a3"}},
        {"time with fewer digits", {{"created_at", "eq.2025-01-10T09:00:00"}}, {"d-a1"}},
        {"time with a space and micros",
         {{"created_at", "lt.2025-01-11 09:00:00.000001"}},
         {"d-a1", "d-a2"}},
        {"time with a zone", {{"created_at", "gt.2025-01-14T09:00:00+00:00"}}, {"d-a6"}},
        {"or mixing types",
         {{"or", "(status.eq.pending,declared_amount.gte.55)"}},
         {"d-a1", "d-a2", "d-a4"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Params params = c.params;
        // Pins the merchant so the results do not depend on what the policy shows.
        params.push_back({"merchant_id", a});
        const auto r = asUser(kMerchantA, "GET", "delivery_requests" + query(params));
        ASSERT_EQ(r.status, 200) << r.body.toStdString();
        EXPECT_EQ(ids(r.json()), c.expected);
    }
    // Only courier-3 was seeded unavailable. Merchants have no is_available value, so neither
    // eq.false nor is.false matches them.
    const auto offDuty = asService("GET", "users" + query({{"is_available", "eq.false"}}));
    EXPECT_EQ(ids(offDuty.json()), std::vector<std::string>{"courier-3"});
    const auto isFalse = asService("GET", "users" + query({{"is_available", "is.false"}}));
    EXPECT_EQ(ids(isFalse.json()), std::vector<std::string>{"courier-3"});
}

TEST_F(RestFilter, refusesValuesThatDoNotFitTheColumnType) {
    struct Case {
        Params params;
        int status;
        const char *code;
        const char *message;
    };
    // Each case expects the server's SQLSTATE and message, and like on a double precision column
    // is expected to give 404.
    const std::vector<Case> cases = {
        {{{"package_count", "eq.abc"}},
         400,
         "22P02",
         R"(invalid input syntax for type integer: "abc")"},
        {{{"package_count", "in.(1,2.5)"}},
         400,
         "22P02",
         R"(invalid input syntax for type integer: "2.5")"},
        {{{"declared_amount", "gt.ten"}},
         400,
         "22P02",
         R"(invalid input syntax for type double precision: "ten")"},
        {{{"created_at", "gte.yesterday"}},
         400,
         "22007",
         R"(invalid input syntax for type timestamp: "yesterday")"},
        {{{"status", "is.true"}},
         400,
         "42804",
         "argument of IS TRUE must be type boolean, not type text"},
        {{{"declared_amount", "like.1*"}},
         404,
         "42883",
         "operator does not exist: float8 ~~ unknown"},
        {{{"nope", "eq.1"}}, 400, "42703", "column delivery_requests.nope does not exist"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        const auto r = asUser(kMerchantA, "GET", "delivery_requests" + query(c.params));
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.json()["code"], c.code);
        EXPECT_EQ(r.json()["message"], c.message);
    }
    // Read as the service role because the users table holds the boolean column being tested.
    const auto boolean = asService("GET", "users" + query({{"is_active", "eq.maybe"}}));
    EXPECT_EQ(boolean.status, 400);
    EXPECT_EQ(boolean.json()["message"], R"(invalid input syntax for type boolean: "maybe")");
}

TEST_F(RestFilter, ordersWithNullsLastAscendingAndFirstDescending) {
    // Ratings are courier-1 4.5, courier-2 null, courier-3 4.9 and courier-4 4.8. The default
    // ascending order gives 4.5, 4.8, 4.9 and then null. In the last case the available couriers
    // 1, 2 and 4 come first, sorted by id descending, then courier-3.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"average_rating", {"courier-1", "courier-4", "courier-3", "courier-2"}},
        {"average_rating.desc", {"courier-2", "courier-3", "courier-4", "courier-1"}},
        {"average_rating.asc.nullsfirst", {"courier-2", "courier-1", "courier-4", "courier-3"}},
        {"average_rating.desc.nullslast", {"courier-3", "courier-4", "courier-1", "courier-2"}},
        {"is_available.desc,id.desc", {"courier-4", "courier-2", "courier-1", "courier-3"}},
    };
    for (const auto &[order, expected] : cases) {
        SCOPED_TRACE(order);
        const auto r =
            asUser(kMerchantA, "GET", "users" + query({{"role", "eq.courier"}, {"order", order}}));
        ASSERT_EQ(r.status, 200) << r.body.toStdString();
        EXPECT_EQ(ids(r.json()), expected);
    }
}

TEST_F(RestFilter, pagesWithLimitOffsetAndExactCounts) {
    struct Case {
        Params params;
        bool count;
        int status;
        QByteArray range;
        std::vector<std::string> expected;
    };
    const Headers counted = {{"Prefer", "count=exact"}};
    // Without count=exact the total reads "*", and a full answer is 200 while a partial one is
    // 206. For example, limit 2 with offset 2 covers rows at positions 2 and 3, so "2-3/6".
    const std::vector<Case> cases = {
        {{{"limit", "2"}}, false, 200, "0-1/*", {"d-a1", "d-a2"}},
        {{{"limit", "2"}, {"offset", "2"}}, false, 200, "2-3/*", {"d-a3", "d-a4"}},
        {{{"limit", "2"}, {"offset", "2"}}, true, 206, "2-3/6", {"d-a3", "d-a4"}},
        {{}, true, 200, "0-5/6", {"d-a1", "d-a2", "d-a3", "d-a4", "d-a5", "d-a6"}},
        {{{"offset", "5"}}, true, 206, "5-5/6", {"d-a6"}},
        {{{"offset", "10"}}, false, 200, "*/*", {}},
        {{{"limit", "0"}}, true, 206, "*/6", {}},
    };
    for (const auto &c : cases) {
        Params params = c.params;
        // Ordering by created_at puts d-a1 to d-a6 in seed order, since they were created one day
        // apart.
        params.push_back({"order", "created_at.asc"});
        SCOPED_TRACE(query(params).toStdString());
        const auto r = asUser(kMerchantA, "GET", "delivery_requests" + query(params), nullptr,
                              c.count ? counted : Headers{});
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.header("Content-Range"), c.range);
        EXPECT_EQ(ids(r.json()), c.expected);
    }
    // With a count, an offset of 7 lies past the 6 visible rows, so the reply is 416. Without a
    // count, offset 10 above still got 200.
    const auto past =
        asUser(kMerchantA, "GET", "delivery_requests" + query({{"offset", "7"}}), nullptr, counted);
    EXPECT_EQ(past.status, 416);
    EXPECT_EQ(past.json()["code"], "PGRST103");
    EXPECT_EQ(past.json()["details"], "An offset of 7 was requested, but there are only 6 rows.");
}
