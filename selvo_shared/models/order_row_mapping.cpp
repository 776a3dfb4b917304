/*
 * Turns stored `orders` rows into the Order JSON form and builds the row a new order is inserted
 * as. Reading goes through small lookups: field finds a non-null value, jsonColumn and mapField
 * also accept a column that holds JSON as text, and textOf, numberOf, timeOf and quantityOf read
 * typed values from them, yielding none or a default rather than throwing. customerJson, itemsJson
 * and orderTimeOf assemble the nested parts, each trying the snake_case column first and the
 * camelCase key second, and orderJsonFromRow joins them for orderFromRow. Writing runs the other
 * way: orderInsertFrom collects an Order's values into an OrderInsert, and orderInsertRow turns
 * that plus a commission map into columns.
 */
#include "selvo_shared/models/order_row_mapping.h"

#include "selvo_shared/backend_tables.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace selvo {

namespace {

// Shared empty map that mapField returns by reference, so its result stays valid even when the
// caller's storage was not used.
const Json kEmptyObject = Json::object();

// A non-null value under `key`, or nullptr (also when `object` is not a map).
const Json *field(const Json &object, const char *key) {
    // A list or scalar has no keys, so find is never called on it.
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// A JSON column may arrive as its text; such a text is read as JSON into `storage`.
const Json *jsonColumn(const Json &object, const char *key, Json &storage) {
    const Json *v = field(object, key);
    if (v && v->is_string()) {
        // Parsing is asked not to throw; text that is not JSON yields a value that is neither map
        // nor list, which mapField and itemsJson then treat as absent. The returned pointer points
        // into `storage`, so it is only valid while the caller's storage lives.
        storage = Json::parse(v->get_ref<const std::string &>(), nullptr, false);
        return &storage;
    }
    return v;
}

// The map under `key`, or an empty map.
const Json &mapField(const Json &object, const char *key, Json &storage) {
    const Json *v = jsonColumn(object, key, storage);
    // A column that is missing, null, unparsable or not a map gives the empty map in every case.
    return v && v->is_object() ? *v : kEmptyObject;
}

std::optional<std::string> textOf(const Json *v) {
    if (!v) return std::nullopt;
    if (v->is_string()) return v->get<std::string>();
    // Integer ids are rendered as their digits, e.g. 42 → "42"; reals, booleans, maps and lists
    // give none.
    if (v->is_number_integer()) return v->dump(); // numeric ids
    return std::nullopt;
}

std::optional<double> numberOf(const Json *v) {
    if (!v) return std::nullopt;
    // Starts as NaN so a value that is neither number nor text, such as a boolean or a map, falls
    // through to the finiteness check and gives none.
    double value = std::numeric_limits<double>::quiet_NaN();
    if (v->is_number()) {
        value = v->get<double>();
    } else if (v->is_string()) {
        bool ok = false;
        // Text is trimmed before conversion, so " 12.5 " reads as 12.5; text that does not convert
        // gives none.
        value = QString::fromStdString(v->get<std::string>()).trimmed().toDouble(&ok);
        if (!ok) return std::nullopt;
    }
    // Rejects NaN and infinities, so every number returned is finite.
    return std::isfinite(value) ? std::optional(value) : std::nullopt;
}

Json textOrNull(const Json *v) {
    const auto text = textOf(v);
    return text ? Json(*text) : Json(nullptr);
}

Json numberOrNull(const Json *v) {
    const auto number = numberOf(v);
    return number ? Json(*number) : Json(nullptr);
}

// The first readable text among (object, key) pairs.
std::string firstText(std::initializer_list<std::pair<const Json *, const char *>> places) {
    // Places are tried in order and the first value textOf can read wins, even empty text; with
    // none readable the result is "". Each object pointer is dereferenced, so callers must pass
    // addresses of live values.
    for (const auto &[object, key] : places)
        if (const auto text = textOf(field(*object, key))) return *text;
    return {};
}

std::optional<DateTime> timeOf(const Json *v) {
    if (!v || !v->is_string()) return std::nullopt;
    // Only text is parsed; a number stored under the key gives none.
    return parseIso8601(QString::fromStdString(v->get<std::string>()));
}

int quantityOf(const Json *v) {
    const auto number = numberOf(v);
    // A missing or unreadable quantity counts as one unit.
    if (!number) return 1;
    // Rounds half away from zero, e.g. 2.5 → 3 and 1.4 → 1, then clamps so a huge value such as
    // 1e12 becomes the int maximum before the cast.
    const double rounded = std::round(*number);
    constexpr double kMax = std::numeric_limits<int>::max();
    constexpr double kMin = std::numeric_limits<int>::min();
    return static_cast<int>(std::clamp(rounded, kMin, kMax));
}

Json itemJson(const Json &line) {
    Json item = Json::object();
    // A line without a readable name keeps ""; a missing or unreadable price becomes 0.0.
    item["name"] = firstText({{&line, order_item::kName}});
    item["quantity"] = quantityOf(field(line, order_item::kQuantity));
    item["price"] = numberOf(field(line, order_item::kPrice)).value_or(0.0);
    item["note"] = textOrNull(field(line, order_item::kNote));
    return item;
}

Json itemsJson(const Json &row) {
    Json storage;
    const Json *v = jsonColumn(row, orders::kItems, storage);
    Json items = Json::array();
    // Lines that are not maps are dropped one at a time, so one bad line does not empty the list.
    if (v && v->is_array())
        for (const Json &line : *v)
            if (line.is_object()) items.push_back(itemJson(line));
    return items;
}

Json customerJson(const Json &row) {
    Json locationStorage;
    // Each nested map gets its own storage because mapField may point into it; `address` is read
    // from inside `customer`, so both storages must outlive these references.
    const Json &location = mapField(row, orders::kCustomerLocation, locationStorage);
    Json customerStorage, addressStorage;
    const Json &customer = mapField(row, "customer", customerStorage);
    const Json &address = mapField(customer, "address", addressStorage);

    Json a = Json::object();
    // Row columns win over the nested customer address; an empty delivery address text still wins,
    // because firstText accepts any readable text.
    a["fullAddress"] = firstText({{&row, orders::kDeliveryAddress}, {&address, "fullAddress"}});
    a["district"] = firstText({{&row, orders::kCustomerDistrict}, {&address, "district"}});
    a["city"] = firstText({{&row, orders::kCustomerCity}, {&address, "city"}});
    a["buildingNo"] = textOrNull(field(address, "buildingNo"));
    a["apartment"] = textOrNull(field(address, "apartment"));
    a["floor"] = textOrNull(field(address, "floor"));
    // The fallback to the address keys happens only when the location column has no non-null value
    // there; a present but unreadable latitude such as "abc" gives null rather than the address's
    // latitude.
    const Json *lat = field(location, location::kLatitude);
    const Json *lng = field(location, location::kLongitude);
    a["latitude"] = numberOrNull(lat ? lat : field(address, "latitude"));
    a["longitude"] = numberOrNull(lng ? lng : field(address, "longitude"));

    Json c = Json::object();
    c["name"] = firstText({{&row, orders::kCustomerName}, {&customer, "name"}});
    c["phone"] = firstText({{&row, orders::kCustomerPhone}, {&customer, "phone"}});
    c["address"] = std::move(a);
    return c;
}

DateTime orderTimeOf(const Json &row, const Clock &clock) {
    // The first key holding parsable time text wins; unparsable text moves on to the next key.
    for (const char *key : {orders::kCreatedAt, "orderTime", orders::kCommissionSnapshotDate})
        if (const auto time = timeOf(field(row, key))) return *time;
    const DateTime now = clock ? clock() : systemClock()();
    // An empty clock falls back to the system clock, and a null time to the fixed local midnight
    // below, so orderTime is never empty.
    return now.isNull() ? DateTime::local(QDate(1970, 1, 1), QTime(0, 0)) : now;
}

Json optionalTime(const Json &row, const char *key) {
    const auto time = timeOf(field(row, key));
    return time ? Json(toIso8601(*time).toStdString()) : Json(nullptr);
}

bool looksLikeOrderJson(const Json &row) {
    // Only the presence of the keys is tested; their values may still be null or malformed, which
    // the parse in orderFromRow has to cope with.
    return row.is_object() && row.contains("customer") && row.contains("orderTime");
}

} // namespace

Json orderJsonFromRow(const Json &row, const Clock &clock) {
    Json j = Json::object();
    j["id"] = firstText({{&row, orders::kId}});
    j["platform"] = textOrNull(field(row, orders::kPlatform));
    j["customer"] = customerJson(row);
    j["items"] = itemsJson(row);
    const auto total = numberOf(field(row, orders::kTotalAmount));
    // The snake_case total column wins when it reads as a number; otherwise the camelCase key,
    // else 0.0.
    j["totalAmount"] = total ? *total : numberOf(field(row, "totalAmount")).value_or(0.0);
    j["status"] = textOrNull(field(row, orders::kStatus));
    j["orderTime"] = toIso8601(orderTimeOf(row, clock)).toStdString();
    j["courierName"] = textOrNull(field(row, "courierName"));
    j["courierPhone"] = textOrNull(field(row, "courierPhone"));
    j["specialNote"] = textOrNull(field(row, "specialNote"));
    j["type"] = textOrNull(field(row, "type"));
    j["priority"] = textOrNull(field(row, "priority"));
    j["estimatedDeliveryTime"] = optionalTime(row, "estimatedDeliveryTime");
    j["deliveryLatitude"] = numberOrNull(field(row, "deliveryLatitude"));
    j["deliveryLongitude"] = numberOrNull(field(row, "deliveryLongitude"));
    j["deliveryLocation"] = textOrNull(field(row, "deliveryLocation"));
    j["deliveryDistrict"] = textOrNull(field(row, "deliveryDistrict"));
    return j;
}

Order orderFromRow(const Json &row, const Clock &clock) {
    if (looksLikeOrderJson(row)) {
        // Only OrderParseError is caught; such a row is then rebuilt value by value through
        // orderJsonFromRow.
        try {
            return Order::fromJson(row);
        } catch (const OrderParseError &) {
            // Read what can be read below, like any other stored row.
        }
    }
    return Order::fromJson(orderJsonFromRow(row, clock));
}

OrderInsert orderInsertFrom(const Order &order, const QString &restaurantId) {
    const Customer &customer = order.customer();
    const Address &address = customer.address();
    // A missing coordinate is stored as JSON null, so the location map always has both keys.
    const auto orNull = [](std::optional<double> v) { return v ? Json(*v) : Json(nullptr); };

    OrderInsert insert;
    insert.restaurantId = restaurantId;
    insert.customerName = customer.name();
    insert.customerPhone = customer.phone();
    insert.deliveryAddress = address.fullAddress();
    insert.customerLocation = Json::object();
    insert.customerLocation[location::kLatitude] = orNull(address.latitude());
    insert.customerLocation[location::kLongitude] = orNull(address.longitude());
    for (const OrderItem &item : order.items())
        insert.items.push_back(item.toJson());
    // E.g. a total of 200.0 gives subtotal 170.0 and delivery fee 30.0; both come from the total
    // alone.
    insert.subtotal = order.totalAmount() * 0.85;
    insert.deliveryFee = order.totalAmount() * 0.15;
    insert.totalAmount = order.totalAmount();
    // platform is assigned on every call, so rows built from this insert always carry the platform
    // column.
    insert.platform = QString::fromLatin1(toName(order.platform()));
    insert.customerDistrict = address.district();
    insert.customerCity = address.city();
    return insert;
}

Json orderInsertRow(const OrderInsert &insert, const Json &commission,
                    const DateTime &snapshotTime) {
    // A commission that is not a map, or lacks the key, gives null for that column rather than
    // failing.
    const auto commissionPart = [&](const char *key) {
        const Json *v = field(commission, key);
        return v ? *v : Json(nullptr);
    };
    Json row = Json::object();
    row[orders::kRestaurantId] = insert.restaurantId.toStdString();
    // A new order has no courier yet; the column is written explicitly as null.
    row[orders::kCourierId] = nullptr;
    row[orders::kCustomerName] = insert.customerName.toStdString();
    row[orders::kCustomerPhone] = insert.customerPhone.toStdString();
    row[orders::kDeliveryAddress] = insert.deliveryAddress.toStdString();
    row[orders::kCustomerLocation] = insert.customerLocation;
    row[orders::kItems] = insert.items;
    row[orders::kSubtotal] = insert.subtotal;
    row[orders::kDeliveryFee] = insert.deliveryFee;
    row[orders::kTotalAmount] = insert.totalAmount;
    row[orders::kStatus] = order_status::kPending;
    row[orders::kPaymentMethod] = order_payment::kMethodCash;
    row[orders::kPaymentStatus] = order_payment::kStatusPending;
    row[orders::kCommissionType] = commissionPart("type");
    row[orders::kCommissionValue] = commissionPart("value");
    // Records when the commission values were taken; orderTimeOf also falls back to this column
    // when no creation time can be read.
    row[orders::kCommissionSnapshotDate] = toIso8601(snapshotTime).toStdString();
    // Optional columns are left out entirely when unset rather than written as null.
    if (insert.platform) row[orders::kPlatform] = insert.platform->toStdString();
    if (insert.customerDistrict)
        row[orders::kCustomerDistrict] = insert.customerDistrict->toStdString();
    if (insert.customerCity) row[orders::kCustomerCity] = insert.customerCity->toStdString();
    return row;
}

} // namespace selvo
