/*
 * Tests the strict reading and writing of Order through fromJson and toJson. Each case starts from
 * the shared fixture, replaces or removes one value through a JSON pointer, and parses the result.
 * Unknown enumeration names fall back to a default, while a required key that is missing or of the
 * wrong kind throws OrderParseError with a message naming it. toJson always writes the full key
 * set in a fixed order, with null for absent values, and a round trip must give back an equal
 * order whose values are unchanged.
 */
#include "order_fixtures.h"
#include "selvo_shared/models/order.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using selvo::Json;
using selvo::Order;
using Pointer = Json::json_pointer;

namespace {

// The fixture with the value at `path` replaced, or removed when `value` is empty.
Json changed(const std::string &path, const std::optional<Json> &value) {
    // Each call parses a new fixture, so the edits of one case never reach another.
    Json j = fixtures::orderJson();
    const Pointer pointer(path);
    // Assigning through the pointer creates or replaces the value; removal goes through the
    // parent, so "/customer/phone" erases the key "phone" from the object at "/customer".
    if (value)
        j[pointer] = *value;
    else
        j[pointer.parent_pointer()].erase(pointer.back());
    return j;
}

std::vector<std::string> keysOf(const Json &object) {
    std::vector<std::string> keys;
    // The expected key lists below are not alphabetical, so they only match if the Json type keeps
    // keys in insertion order.
    for (const auto &[key, value] : object.items())
        keys.push_back(key);
    return keys;
}

// Names must match exactly: a capitalised platform name, "PENDING", a number, a null or an unknown
// alias such as "picked_up" all fall back to the default (manuel, pending), and a missing priority
// gives normal.
TEST(OrderJson, matchesEnumerationNamesExactlyAndFallsBackOtherwise) {
    struct Case {
        const char *key;
        std::optional<Json> value; // empty: key removed
        const char *parsed;
    } cases[] = {
        {"platform", Json("bitaksi"), "bitaksi"}, {"platform", std::nullopt, "manuel"},
        {"platform", Json(nullptr), "manuel"},    {"platform", Json("Trendyol"), "manuel"},
        {"platform", Json(3), "manuel"},          {"status", Json("pickedUp"), "pickedUp"},
        {"status", Json("picked_up"), "pending"}, {"status", Json("accepted"), "pending"},
        {"status", Json("PENDING"), "pending"},   {"status", Json("cancelled"), "cancelled"},
        {"type", Json("document"), "document"},   {"type", Json("Food "), "food"},
        {"priority", Json("urgent"), "urgent"},   {"priority", std::nullopt, "normal"},
    };
    for (const auto &c : cases) {
        // The parsed value is read back through toJson, so each case also shows which name is
        // written for it.
        const Json written = Order::fromJson(changed(std::string("/") + c.key, c.value)).toJson();
        EXPECT_EQ(written[c.key], c.parsed)
            << c.key << " = " << (c.value ? c.value->dump() : "absent");
    }
}

// Nested keys are prefixed with their type, as in Customer: "name". A quantity of 2.0 is refused
// even though it is whole, and so is 5 000 000 000.
TEST(OrderJson, refusesRequiredKeysMissingOrOfTheWrongKind) {
    struct Case {
        const char *path;
        std::optional<Json> value; // empty: key removed
        const char *named;         // what the message must name, so a failed load can be traced
    } cases[] = {
        {"/id", std::nullopt, "\"id\" is missing"},
        {"/id", Json(42), "\"id\" must be text"},
        {"/customer", std::nullopt, "\"customer\""},
        {"/customer", Json("Ayşe"), "\"customer\" must be a map"},
        {"/customer/name", Json(nullptr), "Customer: \"name\""},
        {"/customer/phone", std::nullopt, "\"phone\""},
        {"/customer/address", Json::array(), "\"address\" must be a map"},
        {"/customer/address/city", std::nullopt, "Address: \"city\""},
        {"/customer/address/latitude", Json("40.99"), "\"latitude\""},
        {"/items", Json::object(), "\"items\" must be a list"},
        {"/items/1", Json("Ayran"), "OrderItem must be a map"},
        {"/items/0/quantity", Json(2.0), "\"quantity\" must be an integer (got 2.0)"},
        {"/items/0/quantity", Json("2"), "\"quantity\""},
        {"/items/0/quantity", std::nullopt, "\"quantity\" is missing"},
        {"/items/0/quantity", Json(5'000'000'000LL), "\"quantity\""},
        {"/items/0/price", Json("85.5"), "\"price\" must be a number"},
        {"/items/0/note", Json(false), "\"note\""},
        {"/totalAmount", Json("191"), "\"totalAmount\""},
        {"/totalAmount", std::nullopt, "\"totalAmount\""},
        {"/orderTime", std::nullopt, "\"orderTime\""},
        {"/orderTime", Json("dün"), "\"orderTime\" must be an ISO-8601 date-time"},
        {"/courierName", Json(7), "\"courierName\""},
        {"/estimatedDeliveryTime", Json(1738325109), "\"estimatedDeliveryTime\""},
        {"/deliveryLatitude", Json("41"), "\"deliveryLatitude\""},
    };
    for (const auto &c : cases) {
        try {
            Order::fromJson(changed(c.path, c.value));
            // The parse is wrapped in try rather than EXPECT_THROW, so the message of the
            // exception can also be checked.
            ADD_FAILURE() << c.path << " was accepted";
        } catch (const selvo::OrderParseError &e) {
            // A substring match: the message may add context, but it must contain the expected
            // part.
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos)
                << c.path << ": " << e.what();
        }
    }
    EXPECT_THROW(Order::fromJson(Json::array()), selvo::OrderParseError);
}

// Integers where reals are expected are widened (41 reads as 41.0, and the price 120 is written
// back as a real), while a null and a missing key both read as no value.
TEST(OrderJson, convertsIntegersToRealsAndNullsToNone) {
    Json j = changed("/estimatedDeliveryTime", Json(nullptr));
    j["deliveryLatitude"] = 41;
    j["totalAmount"] = 191;
    j["items"][1]["price"] = 120;
    j["deliveryLongitude"] = nullptr;
    j.erase("deliveryLocation");
    const Order order = Order::fromJson(j);

    EXPECT_EQ(order.items().at(1).price(), 120.0);
    // is_number_float checks that the written value is a real, which equality with 120.0 alone
    // would not show.
    EXPECT_TRUE(order.toJson()["items"][1]["price"].is_number_float());
    EXPECT_EQ(order.deliveryLatitude(), 41.0);
    EXPECT_EQ(order.totalAmount(), 191.0);
    EXPECT_FALSE(order.estimatedDeliveryTime().has_value());
    EXPECT_FALSE(order.deliveryLongitude().has_value());
    EXPECT_FALSE(order.deliveryLocation().has_value());
    EXPECT_FALSE(order.customer().address().apartment().has_value());
}

// The optional top-level keys are removed and the address is cut to three keys, yet toJson still
// writes all 17 top-level keys and all 8 address keys.
TEST(OrderJson, writesEveryKeyInOrderWithAbsentOnesAsNull) {
    Json j = fixtures::orderJson();
    for (const char *key :
         {"courierName", "courierPhone", "specialNote", "estimatedDeliveryTime", "deliveryLatitude",
          "deliveryLongitude", "deliveryLocation", "deliveryDistrict"})
        j.erase(key);
    j["customer"]["address"] = {
        {"fullAddress", "Fatih Mah."}, {"district", "Fatih"}, {"city", "İstanbul"}};
    j["items"][0].erase("note");
    const Json written = Order::fromJson(j).toJson();

    EXPECT_EQ(keysOf(written), (std::vector<std::string>{
                                   "id", "platform", "customer", "items", "totalAmount", "status",
                                   "orderTime", "courierName", "courierPhone", "specialNote",
                                   "type", "priority", "estimatedDeliveryTime", "deliveryLatitude",
                                   "deliveryLongitude", "deliveryLocation", "deliveryDistrict"}));
    EXPECT_EQ(keysOf(written["customer"]), (std::vector<std::string>{"name", "phone", "address"}));
    EXPECT_EQ(keysOf(written["customer"]["address"]),
              (std::vector<std::string>{"fullAddress", "district", "city", "buildingNo",
                                        "apartment", "floor", "latitude", "longitude"}));
    EXPECT_EQ(keysOf(written["items"][0]),
              (std::vector<std::string>{"name", "quantity", "price", "note"}));

    EXPECT_EQ(written["platform"], "trendyol");
    // orderTime is written with all six fractional digits and no zone suffix, as it was read.
    EXPECT_EQ(written["orderTime"], "2025-01-31T14:05:09.123456");
    // The integer quantity stays 2, the price stays 85.5, and the removed note is written as null.
    EXPECT_EQ(written["items"][0].dump(),
              R"({"name":"Lahmacun","quantity":2,"price":85.5,"note":null})");
    for (const char *key :
         {"courierName", "estimatedDeliveryTime", "deliveryLatitude", "deliveryDistrict"})
        EXPECT_TRUE(written[key].is_null()) << key;
    EXPECT_TRUE(written["customer"]["address"]["latitude"].is_null());
}

TEST(OrderJson, roundTripGivesBackTheSameValues) {
    const Order order = Order::fromJson(fixtures::orderJson());
    const Order again = Order::fromJson(order.toJson());
    // Whole-order equality only shows that both sides agree; the checks below show that the values
    // themselves survived.
    EXPECT_EQ(again, order);

    // Spot checks that the values survived, not only that both sides agree.
    EXPECT_EQ(again.orderTime().microsecond(), 456);
    ASSERT_TRUE(again.estimatedDeliveryTime());
    // The "Z" of the fixture must come back as a UTC time, not as local time.
    EXPECT_TRUE(again.estimatedDeliveryTime()->isUtc());
    EXPECT_EQ(again.status(), selvo::OrderStatus::pickedUp);
    EXPECT_EQ(again.priority(), selvo::OrderPriority::high);
    EXPECT_EQ(again.customer().name(), QStringLiteral("Ayşe Yılmaz"));
    EXPECT_EQ(again.items().at(0).note(), QStringLiteral("acısız"));
    EXPECT_EQ(again.deliveryLongitude(), 29.02);
}

} // namespace
