/*
 * Converts the order value types to and from their camelCase JSON, strictly when reading. Each
 * fromJson wraps its object in a Reader, which throws OrderParseError naming the class and key for
 * a missing required key, a value of the wrong kind or an unreadable time. Nested objects are read
 * through the nested class's own fromJson, so an error names the innermost class. Enumeration keys
 * are the exception: enumName never throws, and a missing or unknown name becomes the enum's
 * fallback. toJson writes every key that fromJson reads and writes null for each empty optional.
 */
#include "selvo_shared/models/order.h"

#include <cstdint>
#include <limits>

namespace selvo {

namespace {

// Compact dump for error messages; anything over 40 characters keeps its first 37 and gains "...",
// so a 100-character dump shows as exactly 40.
std::string describe(const Json &value) {
    std::string text = value.dump();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

// Reads one class's keys strictly; every failure names the class and the key.
class Reader {
public:
    // Rejecting a non-object here means every later find() runs on a map. The Reader holds a
    // reference and a pointer, so both the JSON and the owner text must outlive it.
    Reader(const Json &json, const char *owner) : m_json(json), m_owner(owner) {
        if (!json.is_object())
            throw OrderParseError(std::string(owner) + " must be a map (got " + describe(json) +
                                  ")");
    }

    // A present null is not text, so required keys reject null as well as absence.
    QString text(const char *key) const {
        const Json &v = required(key);
        if (!v.is_string()) fail(key, "must be text", v);
        return QString::fromStdString(v.get_ref<const std::string &>());
    }

    // Absent and null both give nullopt; any other non-text value fails.
    std::optional<QString> optionalText(const char *key) const {
        const Json *v = present(key);
        if (!v) return std::nullopt;
        if (!v->is_string()) fail(key, "must be text or null", *v);
        return QString::fromStdString(v->get_ref<const std::string &>());
    }

    // Accepts integer, unsigned and real JSON numbers alike, e.g. 12 reads as 12.0.
    double number(const char *key) const {
        const Json &v = required(key);
        if (!v.is_number()) fail(key, "must be a number", v);
        return v.get<double>();
    }

    std::optional<double> optionalNumber(const char *key) const {
        const Json *v = present(key);
        if (!v) return std::nullopt;
        if (!v->is_number()) fail(key, "must be a number or null", *v);
        return v->get<double>();
    }

    // Unsigned values are checked first against int's maximum, then signed ones against both
    // bounds; reals and non-numbers fail. For example, 3000000000 fails, as do 2.0 and "3", while
    // -5 passes. Once the value fits, get<std::int64_t> holds it exactly.
    int integer(const char *key) const {
        const Json &v = required(key);
        constexpr auto kMax = std::numeric_limits<int>::max();
        constexpr auto kMin = std::numeric_limits<int>::min();
        const bool fits = v.is_number_unsigned() ? v.get<std::uint64_t>() <= std::uint64_t(kMax)
                          : v.is_number_integer()
                              ? v.get<std::int64_t>() >= kMin && v.get<std::int64_t>() <= kMax
                              : false;
        if (!fits) fail(key, "must be an integer", v);
        return static_cast<int>(v.get<std::int64_t>());
    }

    // The returned reference points into the source JSON and is valid only while that JSON lives.
    const Json &object(const char *key) const {
        const Json &v = required(key);
        if (!v.is_object()) fail(key, "must be a map", v);
        return v;
    }

    const Json &array(const char *key) const {
        const Json &v = required(key);
        if (!v.is_array()) fail(key, "must be a list", v);
        return v;
    }

    // Two different messages: the wrong kind is reported here, and text that does not parse is
    // reported by parseTime.
    DateTime dateTime(const char *key) const {
        const Json &v = required(key);
        if (!v.is_string()) fail(key, "must be an ISO-8601 text", v);
        return parseTime(key, v);
    }

    std::optional<DateTime> optionalDateTime(const char *key) const {
        const Json *v = present(key);
        if (!v) return std::nullopt;
        if (!v->is_string()) fail(key, "must be an ISO-8601 text or null", *v);
        return parseTime(key, *v);
    }

    // The text of an enumeration key; absent, null or another kind match nothing.
    std::string_view enumName(const char *key) const {
        const Json *v = present(key);
        return v && v->is_string() ? std::string_view(v->get_ref<const std::string &>())
                                   : std::string_view();
    }

private:
    // Null counts as absent, which lets the optional readers treat null and a missing key alike.
    const Json *present(const char *key) const {
        const auto it = m_json.find(key);
        return it == m_json.end() || it->is_null() ? nullptr : &*it;
    }

    // Only a missing key throws here; a null is returned, and the caller's kind check then rejects
    // it with "(got null)".
    const Json &required(const char *key) const {
        const auto it = m_json.find(key);
        if (it == m_json.end())
            throw OrderParseError(std::string(m_owner) + ": \"" + key + "\" is missing");
        return *it;
    }

    DateTime parseTime(const char *key, const Json &v) const {
        const auto parsed = parseIso8601(QString::fromStdString(v.get_ref<const std::string &>()));
        if (!parsed) fail(key, "must be an ISO-8601 date-time", v);
        return *parsed;
    }

    // Marked noreturn, so callers can go on after "if (...) fail(...)" without returning. A sample
    // message is: Order: "id" must be text (got 5).
    [[noreturn]] void fail(const char *key, const char *rule, const Json &got) const {
        throw OrderParseError(std::string(m_owner) + ": \"" + key + "\" " + rule + " (got " +
                              describe(got) + ")");
    }

    const Json &m_json;
    const char *m_owner;
};

// Overloads chosen by argument type: a plain QString always becomes a string, and an empty
// optional becomes null.
Json text(const QString &value) {
    return value.toStdString();
}

Json text(const std::optional<QString> &value) {
    return value ? Json(value->toStdString()) : Json(nullptr);
}

Json number(const std::optional<double> &value) {
    return value ? Json(*value) : Json(nullptr);
}

Json timeText(const std::optional<DateTime> &value) {
    return value ? Json(toIso8601(*value).toStdString()) : Json(nullptr);
}

} // namespace

// Designated initializers must follow the order of Address::Fields. Full address, district and
// city are required; the rest may be missing or null.
Address Address::fromJson(const Json &json) {
    const Reader r(json, "Address");
    return Address({.fullAddress = r.text("fullAddress"),
                    .district = r.text("district"),
                    .city = r.text("city"),
                    .buildingNo = r.optionalText("buildingNo"),
                    .apartment = r.optionalText("apartment"),
                    .floor = r.optionalText("floor"),
                    .latitude = r.optionalNumber("latitude"),
                    .longitude = r.optionalNumber("longitude")});
}

// Empty optionals are written as null, which fromJson reads back as empty.
Json Address::toJson() const {
    Json j = Json::object();
    j["fullAddress"] = text(m.fullAddress);
    j["district"] = text(m.district);
    j["city"] = text(m.city);
    j["buildingNo"] = text(m.buildingNo);
    j["apartment"] = text(m.apartment);
    j["floor"] = text(m.floor);
    j["latitude"] = number(m.latitude);
    j["longitude"] = number(m.longitude);
    return j;
}

// A wrong or missing address is reported under "Customer", while errors inside the address are
// reported under "Address".
Customer Customer::fromJson(const Json &json) {
    const Reader r(json, "Customer");
    return Customer({.name = r.text("name"),
                     .phone = r.text("phone"),
                     .address = Address::fromJson(r.object("address"))});
}

Json Customer::toJson() const {
    Json j = Json::object();
    j["name"] = text(m.name);
    j["phone"] = text(m.phone);
    j["address"] = m.address.toJson();
    return j;
}

// The quantity must be a whole number that fits an int, but the price may be any number.
OrderItem OrderItem::fromJson(const Json &json) {
    const Reader r(json, "OrderItem");
    return OrderItem({.name = r.text("name"),
                      .quantity = r.integer("quantity"),
                      .price = r.number("price"),
                      .note = r.optionalText("note")});
}

Json OrderItem::toJson() const {
    Json j = Json::object();
    j["name"] = text(m.name);
    j["quantity"] = m.quantity;
    j["price"] = m.price;
    j["note"] = text(m.note);
    return j;
}

// Keys are read in this order, and the first failure throws, so only one error is reported. An
// item error names OrderItem but not its position in the list. A platform, status, type or
// priority that is missing, null or unknown never fails and takes the fallback.
Order Order::fromJson(const Json &json) {
    const Reader r(json, "Order");
    Fields f;
    f.id = r.text("id");
    f.platform = orderPlatformFromName(r.enumName("platform"));
    f.customer = Customer::fromJson(r.object("customer"));
    for (const Json &item : r.array("items"))
        f.items.push_back(OrderItem::fromJson(item));
    f.totalAmount = r.number("totalAmount");
    f.status = orderStatusFromName(r.enumName("status"));
    f.orderTime = r.dateTime("orderTime");
    f.courierName = r.optionalText("courierName");
    f.courierPhone = r.optionalText("courierPhone");
    f.specialNote = r.optionalText("specialNote");
    f.type = orderTypeFromName(r.enumName("type"));
    f.priority = orderPriorityFromName(r.enumName("priority"));
    f.estimatedDeliveryTime = r.optionalDateTime("estimatedDeliveryTime");
    f.deliveryLatitude = r.optionalNumber("deliveryLatitude");
    f.deliveryLongitude = r.optionalNumber("deliveryLongitude");
    f.deliveryLocation = r.optionalText("deliveryLocation");
    f.deliveryDistrict = r.optionalText("deliveryDistrict");
    return Order(std::move(f));
}

// Enumerations are written by their bare names through toName, and orderTime is always written,
// since fromJson requires it.
Json Order::toJson() const {
    Json j = Json::object();
    j["id"] = text(m.id);
    j["platform"] = std::string(toName(m.platform));
    j["customer"] = m.customer.toJson();
    Json items = Json::array();
    for (const OrderItem &item : m.items)
        items.push_back(item.toJson());
    j["items"] = std::move(items);
    j["totalAmount"] = m.totalAmount;
    j["status"] = std::string(toName(m.status));
    j["orderTime"] = toIso8601(m.orderTime).toStdString();
    j["courierName"] = text(m.courierName);
    j["courierPhone"] = text(m.courierPhone);
    j["specialNote"] = text(m.specialNote);
    j["type"] = std::string(toName(m.type));
    j["priority"] = std::string(toName(m.priority));
    j["estimatedDeliveryTime"] = timeText(m.estimatedDeliveryTime);
    j["deliveryLatitude"] = number(m.deliveryLatitude);
    j["deliveryLongitude"] = number(m.deliveryLongitude);
    j["deliveryLocation"] = text(m.deliveryLocation);
    j["deliveryDistrict"] = text(m.deliveryDistrict);
    return j;
}

} // namespace selvo
