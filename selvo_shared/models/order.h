/*
 * Declares the order value types (Address, Customer, OrderItem and Order) and the four order
 * enumerations. Each class wraps a public Fields aggregate behind read-only accessors, with
 * memberwise equality and fromJson/toJson. Order holds a Customer and a list of OrderItems, and
 * Customer holds an Address, so parsing and writing recurse down that chain. To change a value,
 * copy fields(), edit the copy and construct a new instance.
 */
#pragma once
// The platform order (marketplace, test and manual orders) and its camelCase JSON form.
// Values are immutable: build one from its Fields, copy fields() to derive a changed one.

#include "selvo_shared/json.h"
#include "selvo_shared/utils/time_format.h"

#include <QString>

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace selvo {

// Enumerators carry the bare names written in JSON; their order is fixed (screens index
// labels and colours by it).
enum class OrderPlatform { trendyol, yemeksepeti, getir, bitaksi, manuel };
// Casting an enumerator to an integer gives its index into the name tables of order_enums.cpp, so
// any reorder must be matched there.
enum class OrderStatus { pending, assigned, preparing, ready, pickedUp, delivered, cancelled };
enum class OrderType { food, market, package, document, other };
enum class OrderPriority { low, normal, high, urgent };

// These arrays list every enumerator in declaration order so code can loop over all values;
// order_enums.cpp checks their sizes against the name tables.
inline constexpr std::array kOrderPlatforms{OrderPlatform::trendyol, OrderPlatform::yemeksepeti,
                                            OrderPlatform::getir, OrderPlatform::bitaksi,
                                            OrderPlatform::manuel};
inline constexpr std::array kOrderStatuses{
    OrderStatus::pending,  OrderStatus::assigned,  OrderStatus::preparing, OrderStatus::ready,
    OrderStatus::pickedUp, OrderStatus::delivered, OrderStatus::cancelled};
inline constexpr std::array kOrderTypes{OrderType::food, OrderType::market, OrderType::package,
                                        OrderType::document, OrderType::other};
inline constexpr std::array kOrderPriorities{OrderPriority::low, OrderPriority::normal,
                                             OrderPriority::high, OrderPriority::urgent};

// The bare name, e.g. "pickedUp".
std::string_view toName(OrderPlatform value);
std::string_view toName(OrderStatus value);
std::string_view toName(OrderType value);
std::string_view toName(OrderPriority value);

// Exact, case-sensitive match of a bare name; anything else (including "picked_up",
// "Trendyol", "PENDING") gives the fallback: manuel, pending, food, normal.
OrderPlatform orderPlatformFromName(std::string_view name);
OrderStatus orderStatusFromName(std::string_view name);
OrderType orderTypeFromName(std::string_view name);
OrderPriority orderPriorityFromName(std::string_view name);

// A required key missing or of the wrong kind, or an unreadable time stamp.
class OrderParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Address {
public:
    // A plain aggregate, so callers can build one with designated initializers in declaration
    // order; its defaulted == compares every member.
    struct Fields {
        QString fullAddress;
        QString district;
        QString city;
        std::optional<QString> buildingNo;
        std::optional<QString> apartment;
        std::optional<QString> floor;
        // Kept optional so a missing coordinate stays distinct from 0.0; latitude and longitude
        // are independent, and nothing requires both.
        std::optional<double> latitude;
        std::optional<double> longitude;
        bool operator==(const Fields &) const = default;
    };

    // Texts start empty and all optionals start empty.
    Address() = default;
    // Explicit, so a Fields never turns into an Address without a visible construction.
    explicit Address(Fields fields) : m(std::move(fields)) {}

    const QString &fullAddress() const { return m.fullAddress; }
    const QString &district() const { return m.district; }
    const QString &city() const { return m.city; }
    const std::optional<QString> &buildingNo() const { return m.buildingNo; }
    const std::optional<QString> &apartment() const { return m.apartment; }
    const std::optional<QString> &floor() const { return m.floor; }
    std::optional<double> latitude() const { return m.latitude; }
    std::optional<double> longitude() const { return m.longitude; }
    // Returns a reference into this object; copy it before editing.
    const Fields &fields() const { return m; }

    static Address fromJson(const Json &json);
    Json toJson() const;
    bool operator==(const Address &) const = default;

private:
    Fields m;
};

class Customer {
public:
    struct Fields {
        QString name;
        QString phone;
        Address address;
        bool operator==(const Fields &) const = default;
    };

    Customer() = default;
    explicit Customer(Fields fields) : m(std::move(fields)) {}

    const QString &name() const { return m.name; }
    const QString &phone() const { return m.phone; }
    const Address &address() const { return m.address; }
    const Fields &fields() const { return m; }

    static Customer fromJson(const Json &json);
    Json toJson() const;
    bool operator==(const Customer &) const = default;

private:
    Fields m;
};

class OrderItem {
public:
    struct Fields {
        QString name;
        // fromJson only stores values within int range; the default of 0 applies only to directly
        // built items.
        int quantity = 0;
        double price = 0.0; // unit price in lira
        std::optional<QString> note;
        bool operator==(const Fields &) const = default;
    };

    OrderItem() = default;
    explicit OrderItem(Fields fields) : m(std::move(fields)) {}

    const QString &name() const { return m.name; }
    int quantity() const { return m.quantity; }
    double price() const { return m.price; }
    const std::optional<QString> &note() const { return m.note; }
    const Fields &fields() const { return m; }

    static OrderItem fromJson(const Json &json);
    Json toJson() const;
    bool operator==(const OrderItem &) const = default;

private:
    Fields m;
};

class Order {
public:
    struct Fields {
        QString id;
        // The enumeration defaults equal the fallbacks of the FromName functions, so a directly
        // built Order and one parsed without these keys agree.
        OrderPlatform platform = OrderPlatform::manuel;
        Customer customer;
        std::vector<OrderItem> items;
        double totalAmount = 0.0;
        OrderStatus status = OrderStatus::pending;
        // Required in JSON; an unparsable text makes fromJson throw rather than keep this default.
        DateTime orderTime;
        std::optional<QString> courierName;
        std::optional<QString> courierPhone;
        std::optional<QString> specialNote;
        OrderType type = OrderType::food;
        OrderPriority priority = OrderPriority::normal;
        // Written as an ISO-8601 text when present and as null when empty.
        std::optional<DateTime> estimatedDeliveryTime;
        std::optional<double> deliveryLatitude;
        std::optional<double> deliveryLongitude;
        std::optional<QString> deliveryLocation;
        std::optional<QString> deliveryDistrict;
        bool operator==(const Fields &) const = default;
    };

    Order() = default;
    explicit Order(Fields fields) : m(std::move(fields)) {}

    const QString &id() const { return m.id; }
    OrderPlatform platform() const { return m.platform; }
    const Customer &customer() const { return m.customer; }
    const std::vector<OrderItem> &items() const { return m.items; }
    double totalAmount() const { return m.totalAmount; }
    OrderStatus status() const { return m.status; }
    const DateTime &orderTime() const { return m.orderTime; }
    const std::optional<QString> &courierName() const { return m.courierName; }
    const std::optional<QString> &courierPhone() const { return m.courierPhone; }
    const std::optional<QString> &specialNote() const { return m.specialNote; }
    OrderType type() const { return m.type; }
    OrderPriority priority() const { return m.priority; }
    const std::optional<DateTime> &estimatedDeliveryTime() const { return m.estimatedDeliveryTime; }
    std::optional<double> deliveryLatitude() const { return m.deliveryLatitude; }
    std::optional<double> deliveryLongitude() const { return m.deliveryLongitude; }
    const std::optional<QString> &deliveryLocation() const { return m.deliveryLocation; }
    const std::optional<QString> &deliveryDistrict() const { return m.deliveryDistrict; }
    const Fields &fields() const { return m; }

    // Throws OrderParseError on the first bad key; enumeration keys never cause it.
    static Order fromJson(const Json &json);
    Json toJson() const;
    bool operator==(const Order &) const = default;

private:
    Fields m;
};

} // namespace selvo
