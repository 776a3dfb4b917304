/*
 * Replays GET reads against the local stack's REST layer, starting every test from the world that
 * RestSelect::SetUp seeds. One table-driven test sends each read the merchant panel makes as
 * merchant A and compares one column per returned row. The other tests cover several cases, each
 * checked against exact replies: aliased column lists, value types, embedding of related rows
 * (to-one, hidden, inner and to-many), error bodies for unknown names, whitespace in select, and
 * single-object replies. The helpers column and keys reduce replies to plain lists so a test can
 * compare them with a single expectation.
 */
#include "rest_fixture.h"

using namespace resttest;

namespace {
class RestSelect : public RestTest {
protected:
    // The base SetUp runs before seedWorld, so every test in this suite sees both merchants' rows
    // and the couriers.
    void SetUp() override {
        RestTest::SetUp();
        seedWorld();
    }
};

// The values of `key` in each returned row (a single object counts as one row).
std::vector<Json> column(const Json &reply, const std::string &key) {
    // Wrapping a lone object in a one-element array lets single-object and array replies be
    // compared the same way: a reply {"id":"x"} with key "id" gives ["x"].
    std::vector<Json> out;
    // A row lacking the key yields the "<missing>" marker instead of indexing a const object with
    // an absent key, so a dropped column shows up as a readable mismatch.
    for (const auto &row : reply.is_array() ? reply : Json::array({reply}))
        out.push_back(row.contains(key) ? row[key] : Json("<missing>"));
    return out;
}

// Keys come out in the reply's own order because Json is the ordered variant, which lets a test
// check the order of columns as well as their names.
std::vector<std::string> keys(const Json &object) {
    std::vector<std::string> out;
    for (auto it = object.begin(); it != object.end(); ++it)
        out.push_back(it.key());
    return out;
}

// One read of the panel: `what` labels failures, `single` both sends kSingle and expects an object
// back, and `expected` lists the values of `key` in reply order.
struct CatalogueCase {
    const char *what;
    const char *table;
    Params params;
    bool single;
    const char *key;
    std::vector<Json> expected;
};

// Status filters in the in.(...) list form; the open set includes pending while the active set
// swaps it for accepted.
const std::string kOpen = "in.(pending,assigned,picked_up,delivering)";
const std::string kActive = "in.(assigned,accepted,picked_up,delivering)";
// Embeds the courier through the courier_id column, keeping only four of its columns.
const std::string kCourierCols = "*,courier:courier_id(id,full_name,phone,vehicle_type)";
} // namespace

// Every read the panel makes, as merchant A, against rows of both merchants.
TEST_F(RestSelect, answersEveryReadTheMerchantPanelMakes) {
    // The equality filter that limits a read to merchant A's own rows.
    const std::string a = std::string("eq.") + kMerchantA;
    // Expected lists depend on the seeded world and on the requested order: for "assignable
    // couriers by rating", average_rating.desc.nullslast puts courier-4 first and any courier
    // without a rating last.
    const std::vector<CatalogueCase> cases = {
        {"own row", "users", {{"select", "*"}, {"id", a}}, true, "id", {kMerchantA}},
        {"dashboard address",
         "users",
         {{"select", "business_address, address, current_location"}, {"id", a}},
         true,
         "business_address",
         {"Kadıköy"}},
        {"active couriers",
         "users",
         {{"select", "id, is_available, status"}, {"role", "eq.courier"}, {"status", "eq.active"}},
         false,
         "id",
         {"courier-3"}},
        {"map couriers",
         "users",
         {{"role", "eq.courier"}, {"is_active", "eq.true"}},
         false,
         "id",
         {"courier-1", "courier-2", "courier-3", "courier-4"}},
        {"assignable couriers by rating",
         "users",
         {{"select", "id, owner_name, current_location, average_rating, total_ratings"},
          {"role", "eq.courier"},
          {"is_available", "eq.true"},
          {"status", "eq.approved"},
          {"order", "average_rating.desc.nullslast"}},
         false,
         "id",
         {"courier-4", "courier-1", "courier-2"}},
        {"commission agreement",
         "users",
         {{"select", "commission_settings"}, {"id", a}},
         true,
         "commission_settings",
         {Json{{"type", "percentage"}, {"commission_rate", 12.5}}}},
        {"open deliveries",
         "delivery_requests",
         {{"merchant_id", a}, {"status", kOpen}, {"order", "created_at.desc.nullslast"}},
         false,
         "id",
         {"d-a6", "d-a2", "d-a1"}},
        {"active deliveries",
         "delivery_requests",
         {{"select", kCourierCols},
          {"merchant_id", a},
          {"status", kActive},
          {"order", "created_at.desc.nullslast"}},
         false,
         "id",
         {"d-a6", "d-a1"}},
        {"closed deliveries",
         "delivery_requests",
         {{"select", kCourierCols},
          {"merchant_id", a},
          {"status", "in.(delivered,cancelled)"},
          {"order", "created_at.desc.nullslast"},
          {"limit", "100"}},
         false,
         "id",
         {"d-a5", "d-a4", "d-a3"}},
        {"recent notifications",
         "delivery_requests",
         {{"select", "*,courier:users!courier_id(owner_name,full_name)"},
          {"merchant_id", a},
          {"created_at", "gte.2025-01-12T00:00:00.000"},
          {"order", "created_at.desc.nullslast"},
          {"limit", "20"}},
         false,
         "id",
         {"d-a6", "d-a5", "d-a4", "d-a3"}},
        {"delivered times on the map",
         "delivery_requests",
         {{"select", "created_at, delivered_at"},
          {"merchant_id", a},
          {"status", "eq.delivered"},
          {"delivered_at", "not.is.null"},
          {"order", "delivered_at.desc.nullslast"},
          {"limit", "10"}},
         false,
         "delivered_at",
         {"2025-01-14T09:30:00.000", "2025-01-12T10:00:00.000"}},
        {"report period",
         "delivery_requests",
         {{"merchant_id", a},
          {"created_at", "gte.2025-01-12"},
          {"order", "created_at.asc.nullslast"}},
         false,
         "id",
         {"d-a3", "d-a4", "d-a5", "d-a6"}},
        {"wallet", "merchant_wallets", {{"merchant_id", a}}, false, "id", {"w-a"}},
        {"payments",
         "payment_transactions",
         {{"merchant_id", a}, {"order", "created_at.desc.nullslast"}, {"limit", "50"}},
         false,
         "id",
         {"p-a2", "p-a1"}},
        {"orders",
         "orders",
         {{"restaurant_id", a}, {"order", "created_at.desc.nullslast"}, {"limit", "50"}},
         false,
         "id",
         {"o-a2", "o-a1"}},
        {"orders of one status",
         "orders",
         {{"restaurant_id", a},
          {"status", "eq.pending"},
          {"order", "created_at.desc.nullslast"},
          {"limit", "50"}},
         false,
         "id",
         {"o-a1"}},
    };
    // SCOPED_TRACE tags each failure with the case label, and the ASSERT on status ends the whole
    // test at the first case that does not answer 200.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = asUser(kMerchantA, "GET", QString(c.table) + query(c.params), nullptr,
                              c.single ? kSingle : Headers{});
        ASSERT_EQ(r.status, 200) << r.body.toStdString();
        // Checks that the reply's shape follows the Accept header, an object for single reads and
        // an array otherwise.
        EXPECT_EQ(r.json().is_object(), c.single);
        EXPECT_EQ(column(r.json(), c.key), c.expected);
    }
}

// The alias name:business_name renames the column in the reply, and the expected object lists its
// keys in the requested order with nothing else.
TEST_F(RestSelect, returnsOnlyTheAskedColumnsUnderTheirAliases) {
    const auto r = asUser(kMerchantA, "GET",
                          "users" + query({{"select", "business_address,name:business_name,id"},
                                           {"id", std::string("eq.") + kMerchantA}}));
    ASSERT_EQ(r.status, 200) << r.body.toStdString();
    EXPECT_EQ(
        r.json(),
        Json::parse(R"([{"business_address":"Kadıköy","name":"A Lokanta","id":"merchant-a"}])"));
}

TEST_F(RestSelect, returnsValuesInTheirColumnTypes) {
    // Seeds the columns with values of different kinds (integer, boolean, nested object,
    // fractional-second timestamp) and leaves status unset.
    seed("users", {{"id", "typed"},
                   {"role", "courier"},
                   {"total_ratings", 7},
                   {"is_available", false},
                   {"current_location", {{"latitude", 41.0}, {"longitude", 29.0}}},
                   {"last_login", "2025-01-31T14:05:09.123456"},
                   {"delivery_radius", 5}});
    const auto r = asService("GET", "users" + query({{"id", "eq.typed"}}), nullptr, kSingle);
    ASSERT_EQ(r.status, 200) << r.body.toStdString();
    const Json row = r.json();
    // Beyond equality, the integer count must come back as a JSON integer and not as a float.
    EXPECT_TRUE(row["total_ratings"].is_number_integer());
    EXPECT_EQ(row["total_ratings"], 7);
    EXPECT_EQ(row["is_available"], false);
    EXPECT_EQ(row["current_location"], Json({{"latitude", 41.0}, {"longitude", 29.0}}));
    EXPECT_EQ(row["last_login"], "2025-01-31T14:05:09.123456");
    // Comparing with 5.0 passes whether the radius is stored as an integer or a float, since the
    // JSON library treats equal numbers of either kind as equal.
    EXPECT_EQ(row["delivery_radius"], 5.0);
    // A column the insert never set reads back as null.
    EXPECT_TRUE(row["status"].is_null());
}

// Names the same relationship three ways: by its column, by table with a column hint, and by table
// with a constraint name. d-a2 has no courier, so its embed is null and not absent.
TEST_F(RestSelect, embedsTheCourierAsAnObjectOrNullInBothForms) {
    const std::string ids = "in.(d-a1,d-a2)";
    for (const std::string select :
         {"id,courier:courier_id(id,full_name)", "id,courier:users!courier_id(id,full_name)",
          "id,courier:users!delivery_requests_courier_id_fkey(id,full_name)"}) {
        SCOPED_TRACE(select);
        const auto r = asUser(kMerchantA, "GET",
                              "delivery_requests" + query({{"select", select}, {"id", ids}}));
        ASSERT_EQ(r.status, 200) << r.body.toStdString();
        EXPECT_EQ(r.json(),
                  Json::parse(R"([{"id":"d-a1","courier":{"id":"courier-1","full_name":"Ali"}},
                                            {"id":"d-a2","courier":null}])"));
    }
}

// Without an alias the embed's key is the text as written ("users"), and (*) expands to every
// users column, which the test counts as 30.
TEST_F(RestSelect, embedsWithoutAliasUseTheNameAsWrittenAndExpandStars) {
    const auto r = asUser(kMerchantA, "GET",
                          "delivery_requests" +
                              query({{"select", "id, users!courier_id(*)"}, {"id", "eq.d-a1"}}));
    ASSERT_EQ(r.status, 200) << r.body.toStdString();
    const Json courier = r.json()[0]["users"];
    EXPECT_EQ(courier["full_name"], "Ali");
    EXPECT_EQ(courier.size(), 30u) << courier.dump();
    EXPECT_EQ(keys(r.json()[0]), (std::vector<std::string>{"id", "users"}));
}

// merchant A still gets the d-odd row, but its courier embed is null because the referenced row
// belongs to merchant B.
TEST_F(RestSelect, embedsAHiddenRowAsNull) {
    // A delivery whose courier column points at another merchant: A may not read that row.
    seed("delivery_requests",
         {{"id", "d-odd"}, {"merchant_id", kMerchantA}, {"courier_id", kMerchantB}});
    const auto r = asUser(kMerchantA, "GET",
                          "delivery_requests" +
                              query({{"select", "id,courier:courier_id(id)"}, {"id", "eq.d-odd"}}));
    ASSERT_EQ(r.status, 200) << r.body.toStdString();
    EXPECT_TRUE(r.json()[0]["courier"].is_null()) << r.body.toStdString();
    // With the service key the same query resolves the embed, which shows the null above comes
    // from visibility and not from a missing row.
    const auto service =
        asService("GET", "delivery_requests" +
                             query({{"select", "id,courier:courier_id(id)"}, {"id", "eq.d-odd"}}));
    EXPECT_EQ(service.json()[0]["courier"]["id"], kMerchantB);
}

// !inner turns a null embed into a dropped row, so d-a2 (no courier) disappears.
TEST_F(RestSelect, innerEmbedsDropRowsWithoutARelatedRow) {
    const auto r =
        asUser(kMerchantA, "GET",
               "delivery_requests" +
                   query({{"select", "id,courier:courier_id!inner(id)"}, {"id", "in.(d-a1,d-a2)"}}),
               nullptr, {{"Prefer", "count=exact"}});
    ASSERT_EQ(r.status, 200) << r.body.toStdString();
    EXPECT_EQ(ids(r.json()), std::vector<std::string>{"d-a1"});
    // With count=exact the range "0-0/1" reads as first index 0, last index 0, total 1, so the
    // total counts only rows that survive the inner embed.
    EXPECT_EQ(r.header("Content-Range"), "0-0/1");
}

// Reading from users toward delivery_requests yields arrays: courier-2 gets one delivery of each
// merchant, while courier-4 gets an empty array and not null.
TEST_F(RestSelect, embedsToManyRowsAsArrays) {
    const auto r = asService(
        "GET", "users" + query({{"select", "id,deliveries:delivery_requests!courier_id(id)"},
                                {"id", "in.(courier-2,courier-4)"}}));
    ASSERT_EQ(r.status, 200) << r.body.toStdString();
    EXPECT_EQ(r.json(),
              Json::parse(R"([{"id":"courier-2","deliveries":[{"id":"d-a3"},{"id":"d-b2"}]},
                                        {"id":"courier-4","deliveries":[]}])"));
}

TEST_F(RestSelect, refusesUnknownColumnsAndRelationships) {
    struct Case {
        std::string select;
        int status;
        const char *code;
        const char *message;
    };
    // Unknown columns answer 42703, unknown relationships (including a hint naming a
    // non-foreign-key column such as status) answer PGRST200, and an unhinted embed with more than
    // one matching relationship answers 300 with PGRST201.
    const std::vector<Case> cases = {
        {"id,nope", 400, "42703", "column delivery_requests.nope does not exist"},
        {"id,courier:courier_id(nope)", 400, "42703", "column users.nope does not exist"},
        {"id,x:nowhere(id)", 400, "PGRST200",
         "Could not find a relationship between 'delivery_requests' and 'nowhere' in the schema "
         "cache"},
        {"id,users!status(id)", 400, "PGRST200",
         "Could not find a relationship between 'delivery_requests' and 'users' in the schema "
         "cache"},
        {"id,users(id)", 300, "PGRST201",
         "Could not embed because more than one relationship was found for 'delivery_requests' and "
         "'users'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.select);
        const auto r =
            asUser(kMerchantA, "GET", "delivery_requests" + query({{"select", c.select}}));
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.json()["code"], c.code);
        EXPECT_EQ(r.json()["message"], c.message);
        // Every error body carries details and hint keys, even when they hold nothing.
        EXPECT_TRUE(r.json().contains("details") && r.json().contains("hint"))
            << r.body.toStdString();
    }
}

// Spaces and a newline around names, the colon and the parentheses must all be ignored.
TEST_F(RestSelect, whitespaceOutsideQuotesIsNotSignificant) {
    const auto r = asUser(
        kMerchantA, "GET",
        "delivery_requests" +
            query({{"select", " id ,\n courier : courier_id ( full_name ) "}, {"id", "eq.d-a1"}}));
    ASSERT_EQ(r.status, 200) << r.body.toStdString();
    EXPECT_EQ(r.json(), Json::parse(R"([{"id":"d-a1","courier":{"full_name":"Ali"}}])"));
}

TEST_F(RestSelect, singleObjectRequestsGetOneObjectOrA406) {
    const auto one =
        asUser(kMerchantA, "GET", "orders" + query({{"id", "eq.o-a1"}}), nullptr, kSingle);
    ASSERT_EQ(one.status, 200);
    EXPECT_EQ(one.json()["id"], "o-a1");
    // A single-object reply carries the vendor media type with a charset instead of plain JSON.
    EXPECT_EQ(one.header("Content-Type"), "application/vnd.pgrst.object+json; charset=utf-8");

    // Zero rows, two rows, and a row hidden from merchant A (o-b1 belongs to merchant B) all fail
    // the same way, and the hidden row counts as zero.
    for (const auto &[filter, count] : std::vector<std::pair<std::string, int>>{
             {"eq.none", 0}, {"in.(o-a1,o-a2)", 2}, {"eq.o-b1", 0}}) {
        SCOPED_TRACE(filter);
        const auto r =
            asUser(kMerchantA, "GET", "orders" + query({{"id", filter}}), nullptr, kSingle);
        EXPECT_EQ(r.status, 406);
        // The whole error body is compared, with the row count written into details.
        EXPECT_EQ(r.json(),
                  Json({{"code", "PGRST116"},
                        {"details", "The result contains " + std::to_string(count) + " rows"},
                        {"hint", nullptr},
                        {"message", "Cannot coerce the result to a single JSON object"}}));
    }
}
