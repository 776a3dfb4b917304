/*
 * Exercises writes through the REST layer (inserts, updates, deletes), checking status, reply
 * shape and headers, and then the stored state through serviceRow. RestWrite seeds the world
 * before each test and adds count, which reads a table's exact row total. deliveryFor builds a
 * complete delivery row, so arrays of them share one key set. Refused writes are checked to store
 * nothing, and the last test listens on the stack's change bus to confirm each successful write is
 * announced.
 */
#include "rest_fixture.h"

#include "core/change_bus.h"
#include "local_stack.h"

#include <QMutex>

using namespace resttest;

namespace {
class RestWrite : public RestTest {
protected:
    void SetUp() override {
        RestTest::SetUp();
        seedWorld();
    }
    // Asks for an exact count and takes the total after the '/' in Content-Range: "0-9/10" gives
    // 10. If the header were missing, toLongLong would return 0.
    qint64 count(const std::string &table) const {
        const auto r = asService("GET", QString::fromStdString(table) + "?select=id", nullptr,
                                 {{"Prefer", "count=exact"}});
        return r.header("Content-Range").split('/').last().toLongLong();
    }
};

// Every key is filled and courier-1 exists in the seeded world, so the row passes the foreign key
// and arrays of these rows have matching keys.
Json deliveryFor(const char *merchant, const char *id) {
    return {{"id", id},
            {"merchant_id", merchant},
            {"courier_id", "courier-1"},
            {"package_count", 3},
            {"declared_amount", 120.0},
            {"status", "assigned"},
            {"created_at", "2025-02-01T10:00:00.000"},
            {"pickup_location", {{"latitude", 41.0}, {"longitude", 29.0}}}};
}
} // namespace

TEST_F(RestWrite, insertsAnObjectAndReturnsItShapedBySelectWhenAsked) {
    const auto minimal =
        asUser(kMerchantA, "POST", "delivery_requests", deliveryFor(kMerchantA, "new-1"));
    EXPECT_EQ(minimal.status, 201);
    EXPECT_TRUE(minimal.body.isEmpty());
    EXPECT_EQ(minimal.header("Content-Range"), "*/*");
    EXPECT_EQ(serviceRow("delivery_requests", "new-1")["declared_amount"], 120.0);

    const auto full =
        asUser(kMerchantA, "POST",
               "delivery_requests" +
                   query({{"select", "id,pickup_location,courier:courier_id(full_name)"}}),
               deliveryFor(kMerchantA, "new-2"), kRepresentation);
    EXPECT_EQ(full.status, 201);
    EXPECT_EQ(full.json(),
              Json::parse(R"([{"id":"new-2","pickup_location":{"latitude":41.0,"longitude":29.0},
                                           "courier":{"full_name":"Ali"}}])"));

    // Asking for a representation and a single object together makes the insert return the new row
    // as an object, including the id and created_at the stack filled in.
    Headers single = kRepresentation;
    single.append(kSingle);
    const auto object = asUser(
        kMerchantA, "POST", "orders",
        {{"restaurant_id", kMerchantA}, {"status", "pending"}, {"items", Json::array()}}, single);
    EXPECT_EQ(object.status, 201);
    ASSERT_TRUE(object.json().is_object()) << object.body.toStdString();
    EXPECT_FALSE(object.json()["id"].get<std::string>().empty()) << "the stack fills the id";
    EXPECT_FALSE(object.json()["created_at"].is_null());
    EXPECT_EQ(object.json()["items"], Json::array());
}

TEST_F(RestWrite, insertsArraysWithMatchingKeysOrTheNamedColumns) {
    const Json pair =
        Json::array({deliveryFor(kMerchantA, "arr-1"), deliveryFor(kMerchantA, "arr-2")});
    const auto both =
        asUser(kMerchantA, "POST", "delivery_requests?select=id", pair, kRepresentation);
    EXPECT_EQ(both.status, 201);
    EXPECT_EQ(ids(both.json()), (std::vector<std::string>{"arr-1", "arr-2"}));

    // The second object lacks most keys, so the array is refused as a whole: even arr-3, which is
    // complete, must not be stored.
    Json uneven = Json::array(
        {deliveryFor(kMerchantA, "arr-3"), {{"id", "arr-4"}, {"merchant_id", kMerchantA}}});
    const auto refused = asUser(kMerchantA, "POST", "delivery_requests", uneven);
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.json()["code"], "PGRST102");
    EXPECT_EQ(refused.json()["message"], "All object keys must match");
    EXPECT_TRUE(serviceRow("delivery_requests", "arr-3").is_null());

    // With columns= the union of keys is named: missing keys take defaults, others are ignored.
    uneven[1]["ignored_key"] = 1;
    // Only the named columns are written: arr-3 keeps status from its body but its package_count
    // of 3 is dropped, and arr-4 has no status so it reads null.
    const auto named =
        asUser(kMerchantA, "POST",
               "delivery_requests" + query({{"columns", R"("id","merchant_id","status")"},
                                            {"select", "id,status,package_count"}}),
               uneven, kRepresentation);
    EXPECT_EQ(named.status, 201) << named.body.toStdString();
    EXPECT_EQ(named.json(), Json::parse(R"([{"id":"arr-3","status":"assigned","package_count":null},
                                            {"id":"arr-4","status":null,"package_count":null}])"));
}

TEST_F(RestWrite, refusesBadBodiesAndConflictsWithoutStoringAnything) {
    struct Case {
        const char *what;
        QString target;
        // The body is raw bytes and not Json, so broken JSON and an empty body can be sent exactly
        // as written.
        QByteArray body;
        int status;
        const char *code;
        const char *message;
    };
    // Reuses the seeded id d-a1, so the insert breaks the unique constraint.
    const QByteArray dup = QByteArray::fromStdString(deliveryFor(kMerchantA, "d-a1").dump());
    const std::vector<Case> cases = {
        {"duplicate id", "delivery_requests", dup, 409, "23505",
         "duplicate key value violates unique constraint \"delivery_requests_id_key\""},
        {"unknown courier", "delivery_requests",
         R"({"id":"x1","merchant_id":"merchant-a","courier_id":"ghost"})", 409, "23503", nullptr},
        {"broken json", "delivery_requests", R"({"id":"x2",)", 400, "PGRST102",
         "Empty or invalid json"},
        {"empty body", "delivery_requests", "", 400, "PGRST102", "Empty or invalid json"},
        {"scalar body", "delivery_requests", "42", 400, "PGRST102", "Empty or invalid json"},
        {"array of scalars", "delivery_requests", "[1,2]", 400, "PGRST102",
         "All object keys must match"},
        {"unknown key", "delivery_requests",
         R"({"id":"x3","merchant_id":"merchant-a","colour":"red"})", 400, "PGRST204",
         "Could not find the 'colour' column of 'delivery_requests' in the schema cache"},
        {"unknown named column", "delivery_requests?columns=id,colour", R"({"id":"x4"})", 400,
         "PGRST204",
         "Could not find the 'colour' column of 'delivery_requests' in the schema cache"},
        {"integer as text", "delivery_requests",
         R"({"id":"x5","merchant_id":"merchant-a","package_count":"many"})", 400, "22P02",
         R"(invalid input syntax for type integer: "many")"},
        {"malformed time", "delivery_requests",
         R"({"id":"x6","merchant_id":"merchant-a","created_at":"soon"})", 400, "22007",
         R"(invalid input syntax for type timestamp: "soon")"},
    };
    const qint64 before = count("delivery_requests");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Calls the HTTP helper directly with the anon key and merchant A's token because the
        // fixture's senders only accept a Json body.
        const auto r = testsupport::call("POST", stack.baseUrl() + "/rest/v1/" + c.target,
                                         stack.anonKey(), userToken(kMerchantA), c.body,
                                         {{"Content-Type", "application/json"}});
        EXPECT_EQ(r.status, c.status) << r.body.toStdString();
        EXPECT_EQ(r.json()["code"], c.code);
        // A null message means only the error code is checked for that case.
        if (c.message) {
            EXPECT_EQ(r.json()["message"], c.message);
        }
    }
    // The unchanged total shows that no failing insert stored a row.
    EXPECT_EQ(count("delivery_requests"), before);
}

TEST_F(RestWrite, updatesMatchingRowsAndReturnsThemWhenAsked) {
    const Json change = {{"status", "preparing"}, {"updated_at", "2025-02-02T12:00:00.000"}};
    const auto minimal = asUser(kMerchantA, "PATCH", "orders" + query({{"id", "eq.o-a1"}}), change);
    // An update without Prefer answers 204 with an empty body.
    EXPECT_EQ(minimal.status, 204);
    EXPECT_TRUE(minimal.body.isEmpty());
    EXPECT_EQ(serviceRow("orders", "o-a1")["status"], "preparing");

    const auto full = asUser(kMerchantA, "PATCH",
                             "orders" + query({{"restaurant_id", std::string("eq.") + kMerchantA},
                                               {"select", "id,status"}}),
                             {{"status", "ready"}}, kRepresentation);
    EXPECT_EQ(full.status, 200);
    EXPECT_EQ(full.json(),
              Json::parse(R"([{"id":"o-a1","status":"ready"},{"id":"o-a2","status":"ready"}])"));
    EXPECT_EQ(full.header("Content-Range"), "0-1/*");

    Headers single = kRepresentation;
    single.append(kSingle);
    const auto tooMany = asUser(
        kMerchantA, "PATCH", "orders" + query({{"restaurant_id", std::string("eq.") + kMerchantA}}),
        {{"status", "cancelled"}}, single);
    // Two matching rows fail the single-object request with 406, and o-a2 keeping "ready" from the
    // step before shows the whole update was undone.
    EXPECT_EQ(tooMany.status, 406);
    EXPECT_EQ(tooMany.json()["details"], "The result contains 2 rows");
    EXPECT_EQ(serviceRow("orders", "o-a2")["status"], "ready")
        << "a refused single update writes nothing";

    // Even the service key cannot update without a filter; the refusal carries code 21000.
    const auto noWhere = asService("PATCH", "orders", {{"status", "cancelled"}});
    EXPECT_EQ(noWhere.status, 400);
    EXPECT_EQ(noWhere.json()["code"], "21000");
    EXPECT_EQ(noWhere.json()["message"], "UPDATE requires a WHERE clause");
}

TEST_F(RestWrite, deletesOnlyWithTheServiceKey) {
    const auto user = asUser(kMerchantA, "DELETE", "orders" + query({{"id", "eq.o-a1"}}), nullptr,
                             kRepresentation);
    // A user's delete answers 200 with an empty array and the row is still there, so only the
    // service key removes rows.
    EXPECT_EQ(user.status, 200);
    EXPECT_EQ(user.json(), Json::array());
    EXPECT_FALSE(serviceRow("orders", "o-a1").is_null());

    const auto service = asService("DELETE", "orders" + query({{"id", "eq.o-a1"}}));
    EXPECT_EQ(service.status, 204);
    EXPECT_TRUE(serviceRow("orders", "o-a1").is_null());

    const auto noWhere = asService("DELETE", "orders");
    EXPECT_EQ(noWhere.status, 400);
    EXPECT_EQ(noWhere.json()["message"], "DELETE requires a WHERE clause");
    // The total confirms the unfiltered delete that was refused removed nothing beyond o-a1.
    EXPECT_EQ(count("orders"), 2);
}

TEST_F(RestWrite, everyWriteIsAnnouncedToRealtime) {
    QMutex mutex;
    std::vector<std::string> seen;
    QMetaObject::Connection listening;
    // The connection is made inside stack.run with the change bus as context, so the slot runs on
    // the bus's thread; the mutex guards seen because the test thread reads it afterwards.
    stack.run([&](localstack::LocalStack &s) {
        listening =
            QObject::connect(&s.changes(), &localstack::ChangeBus::changed, &s.changes(),
                             [&](const localstack::RowChange &c) {
                                 QMutexLocker lock(&mutex);
                                 // A change with a null record takes its id from oldRecord, which
                                 // is how the delete below still yields "orders:o-b1".
                                 const Json &row = c.record.is_null() ? c.oldRecord : c.record;
                                 seen.push_back(c.table + ":" + row.value("id", std::string()));
                             });
    });
    // One insert, one update and one delete, expected back in this same order.
    asUser(kMerchantA, "POST", "delivery_requests", deliveryFor(kMerchantA, "rt-1"));
    asUser(kMerchantA, "PATCH", "orders" + query({{"id", "eq.o-a2"}}), {{"status", "ready"}});
    asService("DELETE", "orders" + query({{"id", "eq.o-b1"}}));
    // Disconnects through stack.run as well, before the test thread locks and reads seen.
    stack.run([&](localstack::LocalStack &) { QObject::disconnect(listening); });
    QMutexLocker lock(&mutex);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"delivery_requests:rt-1", "orders:o-a2", "orders:o-b1"}));
}
