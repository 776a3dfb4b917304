/*
 * Maps each order enumeration to and from its bare JSON name through tables indexed by enumerator
 * value. toName reads by index, while fromName scans for an exact, case-sensitive match and
 * otherwise returns the caller's fallback.
 */
#include "selvo_shared/models/order.h"

namespace selvo {

namespace {

// Names indexed by enumerator, in declaration order.
constexpr std::array<std::string_view, 5> kPlatformNames{"trendyol", "yemeksepeti", "getir",
                                                         "bitaksi", "manuel"};
constexpr std::array<std::string_view, 7> kStatusNames{
    "pending", "assigned", "preparing", "ready", "pickedUp", "delivered", "cancelled"};
constexpr std::array<std::string_view, 5> kTypeNames{"food", "market", "package", "document",
                                                     "other"};
constexpr std::array<std::string_view, 4> kPriorityNames{"low", "normal", "high", "urgent"};

// Only the sizes are checked: swapping two entries in a table without changing the enum would
// silently swap their names.
static_assert(kPlatformNames.size() == kOrderPlatforms.size());
static_assert(kStatusNames.size() == kOrderStatuses.size());
static_assert(kTypeNames.size() == kOrderTypes.size());
static_assert(kPriorityNames.size() == kOrderPriorities.size());

// A linear scan that turns the first matching index into the enumerator, which relies on
// enumerators running 0..N-1. For example, "ready" gives OrderStatus::ready at index 3, while ""
// or "Ready" gives the fallback.
template <typename Enum, std::size_t N>
Enum fromName(const std::array<std::string_view, N> &names, std::string_view name, Enum fallback) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<Enum>(i);
    return fallback;
}

} // namespace

std::string_view toName(OrderPlatform value) {
    // The at() call throws std::out_of_range for a value cast from an integer outside the table,
    // such as OrderPlatform(7).
    return kPlatformNames.at(std::size_t(value));
}
std::string_view toName(OrderStatus value) {
    return kStatusNames.at(std::size_t(value));
}
std::string_view toName(OrderType value) {
    return kTypeNames.at(std::size_t(value));
}
std::string_view toName(OrderPriority value) {
    return kPriorityNames.at(std::size_t(value));
}

OrderPlatform orderPlatformFromName(std::string_view name) {
    return fromName(kPlatformNames, name, OrderPlatform::manuel);
}
OrderStatus orderStatusFromName(std::string_view name) {
    return fromName(kStatusNames, name, OrderStatus::pending);
}
OrderType orderTypeFromName(std::string_view name) {
    return fromName(kTypeNames, name, OrderType::food);
}
OrderPriority orderPriorityFromName(std::string_view name) {
    return fromName(kPriorityNames, name, OrderPriority::normal);
}

} // namespace selvo
