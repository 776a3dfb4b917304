/*
 * Tests the mapping between Order and the backend's orders rows. orderInsertFrom and
 * orderInsertRow build the row written when an order is created, adding a commission snapshot
 * dated with a fixed clock value. orderJsonFromRow and orderFromRow read rows back leniently: they
 * take numbers as text, JSON held in strings, alternative column names and missing columns, and
 * fall back to defaults and the clock's time instead of throwing. One test inserts the row through
 * a local stack on its own thread and checks that the stored row lists as the same order, apart
 * from the id and creation time that the stack assigns.
 */
#include "order_fixtures.h"
#include "selvo_shared/models/order_row_mapping.h"
#include "support/stack_thread.h"

#include "core/row_store.h"
#include "core/schema.h"
#include "local_stack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using selvo::DateTime;
using selvo::Json;
using selvo::Order;

namespace {

// A local time carrying 250 µs; it shows up as .000250 in the written snapshot date, and reads
// return it when a row has no usable creation time.
const DateTime kNow = DateTime::local(QDate(2025, 2, 1), QTime(9, 30), 250);
// The fixed clock makes each "now" in the mapping equal kNow, so the results do not depend on when
// the test runs.
const selvo::Clock kClock = selvo::fixedClock(kNow);

std::vector<std::string> keysOf(const Json &object) {
    std::vector<std::string> keys;
    for (const auto &[key, value] : object.items())
        keys.push_back(key);
    return keys;
}

// An order as the test-order generator makes it: no courier, note or delivery point.
Order generatedOrder() {
    // Optional fields are set to null rather than removed, which the strict reader accepts, and
    // status, priority and two address parts take the values of a freshly generated order.
    Json j = fixtures::orderJson();
    for (const char *key :
         {"courierName", "courierPhone", "specialNote", "estimatedDeliveryTime", "deliveryLatitude",
          "deliveryLongitude", "deliveryLocation", "deliveryDistrict"})
        j[key] = nullptr;
    j["status"] = "pending";
    j["priority"] = "normal";
    j["customer"]["address"]["buildingNo"] = nullptr;
    j["customer"]["address"]["floor"] = nullptr;
    return Order::fromJson(j);
}

Json insertRowFor(const Order &order) {
    const auto insert = selvo::orderInsertFrom(order, QStringLiteral("merchant-1"));
    // The commission is passed in as the merchant's setting; its integer value 25 is copied as it
    // is.
    return selvo::orderInsertRow(insert, {{"type", "perOrder"}, {"value", 25}}, kNow);
}

TEST(OrderRowMapping, writesTheInsertColumnsOfAnOrderInTheBackendsOrder) {
    const Json row = insertRowFor(generatedOrder());

    EXPECT_EQ(
        keysOf(row),
        (std::vector<std::string>{
            "restaurant_id", "courier_id", "customer_name", "customer_phone", "delivery_address",
            "customer_location", "items", "subtotal", "delivery_fee", "total_amount", "status",
            "payment_method", "payment_status", "commission_type", "commission_value",
            "commission_snapshot_date", "platform", "customer_district", "customer_city"}));
    EXPECT_EQ(row["restaurant_id"], "merchant-1");
    EXPECT_TRUE(row["courier_id"].is_null());
    EXPECT_EQ(row["delivery_address"], "Kadıköy Mah. Bahariye Cad. No:45 D:3");
    // The address coordinates are gathered into one customer_location object.
    EXPECT_EQ(row["customer_location"].dump(), R"({"latitude":40.9908,"longitude":29.0251})");
    EXPECT_EQ(row["items"][0].dump(),
              R"({"name":"Lahmacun","quantity":2,"price":85.5,"note":"acısız"})");
    // The total is split 85/15: 191.0 × 0.85 = 162.35 as subtotal and 191.0 × 0.15 = 28.65 as
    // delivery fee.
    EXPECT_DOUBLE_EQ(row["subtotal"].get<double>(), 191.0 * 0.85);
    EXPECT_DOUBLE_EQ(row["delivery_fee"].get<double>(), 191.0 * 0.15);
    EXPECT_EQ(row["total_amount"], 191.0);
    EXPECT_EQ(row["status"], "pending");
    EXPECT_EQ(row["payment_method"], "cash");
    EXPECT_EQ(row["payment_status"], "pending");
    EXPECT_EQ(row["commission_type"], "perOrder");
    EXPECT_EQ(row["commission_value"].dump(), "25"); // stored as the merchant's row holds it
    // The snapshot date is kNow in local ISO form with six fractional digits and no zone suffix.
    EXPECT_EQ(row["commission_snapshot_date"], "2025-02-01T09:30:00.000250");
    EXPECT_EQ(row["platform"], "trendyol");
    EXPECT_EQ(row["customer_district"], "Kadıköy");
    EXPECT_EQ(row["customer_city"], "İstanbul");
}

TEST(OrderRowMapping, aRowStoredByTheStackListsAsTheOrderItWasCreatedFrom) {
    testsupport::StackThread stack;
    // Asserted first, so a stack that failed to start reports its own error instead of a failure
    // inside the insert.
    ASSERT_TRUE(stack.ok()) << stack.error().toStdString();
    const Order order = generatedOrder();
    Json stored;
    stack.run([&](localstack::LocalStack &s) {
        localstack::RowStore store(s.context());
        localstack::WriteError error;
        // A users row whose id is the restaurant_id used by insertRowFor is stored before the
        // order.
        const Json merchant = {{"id", "merchant-1"}, {"role", "merchant"}};
        ASSERT_TRUE(store.insert(*localstack::findTable("users"), {merchant}, &error))
            << error.message;
        const auto rows =
            store.insert(*localstack::findTable("orders"), {insertRowFor(order)}, &error);
        // insert returns the stored rows, which include the id and created_at the stack filled in;
        // both are read below.
        ASSERT_TRUE(rows && rows->size() == 1) << error.message;
        stored = rows->front();
    });
    ASSERT_TRUE(stored.is_object());

    const Order listed = selvo::orderFromRow(stored, kClock);
    // The expected order is the original with only id and orderTime replaced by what the stack
    // assigned, so every other field must survive both the insert and the listing.
    Order::Fields expected = order.fields();
    expected.id = QString::fromStdString(stored["id"].get<std::string>());
    const auto createdAt =
        selvo::parseIso8601(QString::fromStdString(stored["created_at"].get<std::string>()));
    ASSERT_TRUE(createdAt) << stored["created_at"];
    expected.orderTime = *createdAt;
    EXPECT_FALSE(expected.id.isEmpty());
    EXPECT_EQ(listed, Order(expected)) << listed.toJson().dump(1) << "\n" << stored.dump(1);
}

TEST(OrderRowMapping, aMarketplaceImportRowListsWithItsPlatformStatusAndAddress) {
    // An imported row with integer money, a quantity of 2.0, a second item with no price or note,
    // a one-digit fraction in created_at, and no type or priority column.
    const Json row = Json::parse(R"({
        "id": "3279831245", "restaurant_id": "merchant-1", "courier_id": null,
        "customer_name": "Can Demir", "customer_phone": "5551234567",
        "delivery_address": "Cumhuriyet Mahallesi Selimiye Caddesi",
        "customer_location": {"latitude": 40.9908, "longitude": 29.0251},
        "items": [{"name": "Test Ürün", "quantity": 2.0, "price": 150, "note": null},
                  {"name": "Ayran", "quantity": 1}],
        "subtotal": 300, "delivery_fee": 0, "total_amount": 300, "status": "pickedUp",
        "created_at": "2025-01-31T14:05:09.5", "platform": "trendyol",
        "customer_district": "Kadıköy", "customer_city": "İstanbul"})");
    const Order order = selvo::orderFromRow(row, kClock);

    EXPECT_EQ(order.id(), QStringLiteral("3279831245"));
    EXPECT_EQ(order.platform(), selvo::OrderPlatform::trendyol);
    EXPECT_EQ(order.status(), selvo::OrderStatus::pickedUp);
    EXPECT_EQ(order.customer().name(), QStringLiteral("Can Demir"));
    EXPECT_EQ(order.customer().address().district(), QStringLiteral("Kadıköy"));
    EXPECT_EQ(order.customer().address().city(), QStringLiteral("İstanbul"));
    EXPECT_EQ(order.customer().address().latitude(), 40.9908);
    EXPECT_EQ(order.customer().address().longitude(), 29.0251);
    ASSERT_EQ(order.items().size(), 2u);
    EXPECT_EQ(order.items()[0].quantity(), 2);
    EXPECT_EQ(order.items()[0].price(), 150.0);
    // The missing price reads as 0.0, and the missing type and priority below read as food and
    // normal.
    EXPECT_EQ(order.items()[1].price(), 0.0);
    EXPECT_EQ(order.totalAmount(), 300.0);
    // The one-digit fraction .5 is read as 500 ms and written back with three digits.
    EXPECT_EQ(selvo::toIso8601(order.orderTime()), QStringLiteral("2025-01-31T14:05:09.500"));
    EXPECT_EQ(order.type(), selvo::OrderType::food);
    EXPECT_EQ(order.priority(), selvo::OrderPriority::normal);
    EXPECT_FALSE(order.courierName().has_value());
}

TEST(OrderRowMapping, readsOddColumnValuesLeniently) {
    // Each row holds one column and the rest take defaults; for example, an integer id becomes the
    // text "42", quantity 2.6 rounds to 3, a bad quantity becomes 1, a price given as text is
    // parsed, and items that are not objects are skipped, so the named item moves to index 0.
    struct Case {
        const char *row;
        const char *path;     // into the mapped JSON form
        const char *expected; // its dump
    } cases[] = {
        {R"({"id": 42})", "/id", R"("42")"},
        {R"({"status": "active"})", "/status", R"("active")"},
        {R"({"items": "[{\"name\":\"Su\",\"quantity\":3,\"price\":5}]"})", "/items/0/quantity",
         "3"},
        {R"({"items": [{"quantity": 2.6}]})", "/items/0/quantity", "3"},
        {R"({"items": [{"quantity": "x", "price": "12.5"}]})", "/items/0",
         R"({"name":"","quantity":1,"price":12.5,"note":null})"},
        {R"({"items": [7, {"name": "Çay"}]})", "/items/0/name", R"("Çay")"},
        {R"({"total_amount": "99.9"})", "/totalAmount", "99.9"},
        {R"({"totalAmount": 12})", "/totalAmount", "12.0"},
        {R"({"customer_location": "{\"latitude\":41.0,\"longitude\":29.0}"})",
         "/customer/address/latitude", "41.0"},
        {R"({"customer_location": {"latitude": null}})", "/customer/address/latitude", "null"},
        {R"({"created_at": "bozuk", "commission_snapshot_date": "2025-01-30T10:00:00"})",
         "/orderTime", R"("2025-01-30T10:00:00.000")"},
        {R"({"created_at": "2025-01-31T08:00:00+03:00"})", "/orderTime",
         R"("2025-01-31T05:00:00.000Z")"},
        {R"({"created_at": null})", "/orderTime", R"("2025-02-01T09:30:00.000250")"},
    };
    for (const auto &c : cases) {
        // Checks the JSON form before it becomes an Order, so the status "active" shows exactly as
        // it was copied from the row.
        const Json mapped = selvo::orderJsonFromRow(Json::parse(c.row), kClock);
        EXPECT_EQ(mapped[Json::json_pointer(c.path)].dump(), c.expected) << c.row;
    }
}

TEST(OrderRowMapping, rowsWithNullsAndGarbageListWithDefaultsInsteadOfFailing) {
    // Non-object rows, all-null columns and columns of the wrong type must all list without
    // throwing, each with the same defaults.
    const char *rows[] = {
        "null",
        "[]",
        R"("order")",
        "{}",
        R"({"id": null, "customer_name": null, "items": null, "total_amount": null, "status": null,
            "platform": null, "created_at": null, "customer_location": null})",
        R"({"id": {"a": 1}, "customer_name": ["x"], "items": "not json", "total_amount": true,
            "status": 5, "platform": {"name": "getir"}, "created_at": 1738325109,
            "customer_location": "{bad", "type": [], "estimatedDeliveryTime": "soon",
            "deliveryLatitude": "north"})",
        R"({"customer": 5, "orderTime": 7, "items": [{"quantity": 1e300, "price": "NaN"}]})",
    };
    for (const char *text : rows) {
        Order order;
        // The assignment sits inside ASSERT_NO_THROW, so a throw fails this row and prints its
        // text.
        ASSERT_NO_THROW(order = selvo::orderFromRow(Json::parse(text), kClock)) << text;
        EXPECT_EQ(order.id(), QString()) << text;
        EXPECT_EQ(order.customer().name(), QString()) << text;
        EXPECT_EQ(order.totalAmount(), 0.0) << text;
        EXPECT_EQ(order.status(), selvo::OrderStatus::pending) << text;
        EXPECT_EQ(order.platform(), selvo::OrderPlatform::manuel) << text;
        EXPECT_EQ(order.orderTime(), kNow) << text;
        EXPECT_FALSE(order.estimatedDeliveryTime().has_value()) << text;
        // Prices that are not numbers, such as the text "NaN", end up as 0.0 whenever an item is
        // kept.
        for (const auto &item : order.items())
            EXPECT_EQ(item.price(), 0.0) << text;
    }
}

TEST(OrderRowMapping, takesARowInTheJsonFormAsItIs) {
    const Json json = fixtures::orderJson();
    // A row already in the JSON form maps to the same order the strict reader gives.
    EXPECT_EQ(selvo::orderFromRow(json, kClock), Order::fromJson(json));

    // One value the strict reading refuses does not lose the rest of the order.
    Json odd = json;
    // The strict reader refuses 2.0 as a quantity; the lenient path reads it as 2 and keeps every
    // other field, down to the microseconds of orderTime.
    odd["items"][0]["quantity"] = 2.0;
    const Order order = selvo::orderFromRow(odd, kClock);
    EXPECT_EQ(order.items().at(0).quantity(), 2);
    EXPECT_EQ(order.customer().name(), QStringLiteral("Ayşe Yılmaz"));
    EXPECT_EQ(order.customer().address().city(), QStringLiteral("İstanbul"));
    EXPECT_EQ(order.status(), selvo::OrderStatus::pickedUp);
    EXPECT_EQ(order.courierName(), QStringLiteral("Mehmet Kaya"));
    EXPECT_EQ(order.orderTime().microsecond(), 456);
}

} // namespace
