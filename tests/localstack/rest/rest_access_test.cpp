/*
 * Checks which rows each kind of caller can read, change and insert through the REST endpoint,
 * using the world that seedWorld creates before every test. Merchant A reads its own rows and the
 * couriers' rows only, and counts hide merchant B's rows too. Anonymous writes fail with 401 and a
 * Bearer challenge. A's updates aimed at B's rows quietly match nothing, while an update that
 * would hand A's row to B fails with 403. The last tests limit which profile columns A may change,
 * what a new merchant may register and which owner ids an insert may carry.
 */
#include "rest_fixture.h"

using namespace resttest;

namespace {
class RestAccess : public RestTest {
protected:
    // Runs the base check that the stack is up first, so seeding never runs against a server that
    // is not ready.
    void SetUp() override {
        RestTest::SetUp();
        seedWorld();
    }
};

// Every table the read test and the anonymous test sweep, one trace per table.
const char *kTables[] = {"users",
                         "delivery_requests",
                         "financial_transactions",
                         "merchant_wallets",
                         "payment_transactions",
                         "orders"};

// The parts of a policy refusal body that are the same on every table; each test adds the
// table-specific "message" before comparing whole bodies.
const Json kRefusal = {{"code", "42501"}, {"details", nullptr}, {"hint", nullptr}};
} // namespace

TEST_F(RestAccess, aMerchantReadsItsOwnRowsAndTheCouriersOnly) {
    // ids() gives ordered lists, so each reply must list its rows in this exact order. No entry
    // ending in "b" appears, and B is not among the users.
    const std::map<std::string, std::vector<std::string>> expected = {
        {"users", {kMerchantA, "courier-1", "courier-2", "courier-3", "courier-4"}},
        {"delivery_requests", {"d-a1", "d-a2", "d-a3", "d-a4", "d-a5", "d-a6"}},
        {"financial_transactions", {"f-a1"}},
        {"merchant_wallets", {"w-a"}},
        {"payment_transactions", {"p-a1", "p-a2"}},
        {"orders", {"o-a1", "o-a2"}},
    };
    for (const char *table : kTables) {
        SCOPED_TRACE(table);
        const auto r = asUser(kMerchantA, "GET", QString(table) + "?select=id", nullptr,
                              {{"Prefer", "count=exact"}});
        ASSERT_EQ(r.status, 200) << r.body.toStdString();
        // For users, for example, five ids are expected, so Content-Range must end in "/5" and not
        // "/6", which would count B as well.
        EXPECT_EQ(ids(r.json()), expected.at(table));
        // Counts follow the same rule: B's rows are not even counted.
        EXPECT_TRUE(r.header("Content-Range")
                        .endsWith("/" + QByteArray::number(qint64(expected.at(table).size()))));
    }
    // Even filtering directly on B's id yields an empty array with no error, so a hidden row looks
    // the same as a missing one.
    const auto direct =
        asUser(kMerchantA, "GET", "users" + query({{"id", std::string("eq.") + kMerchantB}}));
    EXPECT_EQ(direct.json(), Json::array());
}

TEST_F(RestAccess, anonymousCallersReadNothingAndWriteNothing) {
    for (const char *table : kTables) {
        SCOPED_TRACE(table);
        // The anon key doubles as the bearer token here, so no user is signed in.
        const auto read = send("GET", table, stack.anonKey());
        // Anonymous reads are not refused; they just return no rows.
        EXPECT_EQ(read.status, 200);
        EXPECT_EQ(read.json(), Json::array());
        for (const QByteArray method : {"POST", "PATCH", "DELETE"}) {
            // POST targets the bare table. PATCH and DELETE need a filter, and id=eq.x matches no
            // seeded row.
            const QString target = method == "POST" ? QString(table) : QString(table) + "?id=eq.x";
            const auto write = send(method, target, stack.anonKey(), {{"id", "x"}});
            // Unlike reads, anonymous writes are refused outright, whatever the method.
            EXPECT_EQ(write.status, 401) << method.toStdString();
            EXPECT_EQ(write.json()["code"], "42501");
            EXPECT_TRUE(write.header("WWW-Authenticate").startsWith("Bearer"));
        }
    }
    // Confirms that the refused POST with id "x" left no row behind.
    EXPECT_TRUE(serviceRow("users", "x").is_null());
}

TEST_F(RestAccess, aMerchantNeverChangesAnotherMerchantsRows) {
    // B's row is invisible to A, so the PATCH filter matches nothing. With kRepresentation headers
    // this gives 200 and an empty array; without them it gives 204.
    const std::string b = std::string("eq.") + kMerchantB;
    const auto profile = asUser(kMerchantA, "PATCH", "users" + query({{"id", b}}),
                                {{"business_name", "hijacked"}}, kRepresentation);
    EXPECT_EQ(profile.status, 200);
    EXPECT_EQ(profile.json(), Json::array());
    // Checked as the service role, so the policy cannot hide a change.
    EXPECT_EQ(serviceRow("users", kMerchantB)["business_name"], "B Market");

    const auto order = asUser(kMerchantA, "PATCH", "orders" + query({{"id", "eq.o-b1"}}),
                              {{"status", "cancelled"}});
    // 204 here only means the request was accepted. The row read back below shows that nothing
    // changed.
    EXPECT_EQ(order.status, 204);
    EXPECT_EQ(serviceRow("orders", "o-b1")["status"], "pending");

    // Deliveries are advanced by the couriers' side only, even the merchant's own.
    const auto delivery =
        asUser(kMerchantA, "PATCH", "delivery_requests" + query({{"id", "eq.d-a1"}}),
               {{"status", "delivered"}});
    EXPECT_EQ(delivery.status, 204);
    // "assigned" is the status d-a1 was seeded with.
    EXPECT_EQ(serviceRow("delivery_requests", "d-a1")["status"], "assigned");

    // This row is A's, so the filter matches it. The update then fails because the new row would
    // belong to B, and the 403 leaves restaurant_id unchanged.
    const auto moved = asUser(kMerchantA, "PATCH", "orders" + query({{"id", "eq.o-a1"}}),
                              {{"restaurant_id", kMerchantB}});
    EXPECT_EQ(moved.status, 403);
    EXPECT_EQ(moved.json()["message"],
              "new row violates row-level security policy for table \"orders\"");
    EXPECT_EQ(serviceRow("orders", "o-a1")["restaurant_id"], kMerchantA);
}

TEST_F(RestAccess, aMerchantUpdatesOnlyItsProfileColumns) {
    const std::string a = std::string("eq.") + kMerchantA;
    // Every column in this body is one a merchant may change on its own row, so the whole PATCH
    // succeeds with 204.
    const auto profile = asUser(kMerchantA, "PATCH", "users" + query({{"id", a}}),
                                {{"business_name", "A Yeni"},
                                 {"owner_name", "Ayşe"},
                                 {"phone", "0555"},
                                 {"address", "Moda 2"},
                                 {"business_address", "Moda 2"},
                                 {"business_phone", "0216"},
                                 {"last_login", "2025-02-01T09:00:00.000"},
                                 {"updated_at", "2025-02-01T09:00:00.000"}});
    EXPECT_EQ(profile.status, 204) << profile.body.toStdString();
    EXPECT_EQ(serviceRow("users", kMerchantA)["business_name"], "A Yeni");

    // Each change includes at least one blocked column. The last one pairs an allowed column with
    // rejection_reason, so a single blocked column refuses the whole update, including
    // business_name.
    const std::vector<Json> forbidden = {
        {{"status", "approved"}},
        {{"is_active", true}},
        {{"role", "courier"}},
        {{"commission_settings", {{"type", "percentage"}, {"commission_rate", 0}}}},
        {{"business_name", "sneaky"}, {"rejection_reason", nullptr}},
    };
    for (const auto &change : forbidden) {
        SCOPED_TRACE(change.dump());
        const auto r = asUser(kMerchantA, "PATCH", "users" + query({{"id", a}}), change);
        EXPECT_EQ(r.status, 403);
        // kRefusal is copied so that each iteration adds the message to a fresh object.
        Json expected = kRefusal;
        expected["message"] = "new row violates row-level security policy for table \"users\"";
        EXPECT_EQ(r.json(), expected);
    }
    // After the five refusals the row still holds the first PATCH's name, its seeded role and its
    // seeded 12.5 commission rate.
    const Json row = serviceRow("users", kMerchantA);
    EXPECT_EQ(row["business_name"], "A Yeni");
    EXPECT_EQ(row["role"], "restaurant");
    EXPECT_EQ(row["commission_settings"]["commission_rate"], 12.5);
}

TEST_F(RestAccess, aNewMerchantRegistersOnlyItsOwnPendingInactiveRow) {
    const char *me = "merchant-new";
    // Builds the base registration and lets extra overwrite keys. A null value stores an explicit
    // null under the key rather than removing it, so the cases with null role or null status send
    // those columns as null.
    const auto row = [&](Json extra) {
        Json r = {{"id", me},
                  {"role", "merchant"},
                  {"business_name", "Yeni"},
                  {"email", "n@example.com"}};
        r.update(extra);
        return r;
    };
    // Each case changes one thing: another user's id, a different role, a null role, an approved
    // status, an active flag or a null status.
    const std::vector<Json> refused = {
        row({{"id", "someone-else"}}), row({{"role", "courier"}}), row({{"role", nullptr}}),
        row({{"status", "approved"}}), row({{"is_active", true}}), row({{"status", nullptr}}),
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.dump());
        const auto reply = asUser(me, "POST", "users", r);
        EXPECT_EQ(reply.status, 403);
        EXPECT_EQ(reply.json()["message"],
                  "new row violates row-level security policy for table \"users\"");
    }
    // No refused insert wrote anything, either under the caller's id or under the other id.
    EXPECT_TRUE(serviceRow("users", me).is_null());
    EXPECT_TRUE(serviceRow("users", "someone-else").is_null());

    // The base row sets neither status nor is_active, yet the reply must show them as pending and
    // false.
    const auto ok = asUser(me, "POST", "users?select=id,status,is_active", row(Json::object()),
                           kRepresentation);
    EXPECT_EQ(ok.status, 201);
    EXPECT_EQ(ok.json(),
              Json::parse(R"([{"id":"merchant-new","status":"pending","is_active":false}])"));
}

TEST_F(RestAccess, insertsMustCarryTheCallersOwnId) {
    struct Case {
        const char *table;
        Json row;
        int status;
    };
    // Inserts whose owner column names A succeed and those naming B fail. merchant_wallets and
    // payment_transactions refuse A's own id as well.
    const std::vector<Case> cases = {
        {"delivery_requests", {{"id", "i1"}, {"merchant_id", kMerchantB}}, 403},
        {"delivery_requests", {{"id", "i2"}, {"merchant_id", kMerchantA}}, 201},
        {"financial_transactions", {{"id", "i3"}, {"user_id", kMerchantB}, {"amount", 1}}, 403},
        {"financial_transactions", {{"id", "i4"}, {"user_id", kMerchantA}, {"amount", 1}}, 201},
        {"orders", {{"id", "i5"}, {"restaurant_id", kMerchantB}}, 403},
        {"orders", {{"id", "i6"}, {"restaurant_id", kMerchantA}}, 201},
        {"merchant_wallets", {{"id", "i7"}, {"merchant_id", kMerchantA}}, 403},
        {"payment_transactions", {{"id", "i8"}, {"merchant_id", kMerchantA}}, 403},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row.dump());
        const auto r = asUser(kMerchantA, "POST", c.table, c.row);
        EXPECT_EQ(r.status, c.status) << r.body.toStdString();
        // A row must exist afterwards exactly when the insert returned 201.
        EXPECT_EQ(serviceRow(c.table, c.row["id"]).is_null(), c.status != 201);
        // A 201 reply has no refusal message to check.
        if (c.status == 403) {
            EXPECT_EQ(r.json()["message"],
                      std::string("new row violates row-level security policy for table \"") +
                          c.table + "\"");
        }
    }
}

TEST_F(RestAccess, aSignedInUserWithoutARowStillSeesOnlyCouriers) {
    // "stranger" has a valid token but no users row. The courier rows stay visible, and nothing
    // else is.
    const auto r = asUser("stranger", "GET", "users?select=id");
    EXPECT_EQ(ids(r.json()),
              (std::vector<std::string>{"courier-1", "courier-2", "courier-3", "courier-4"}));
    EXPECT_EQ(asUser("stranger", "GET", "orders").json(), Json::array());
}
