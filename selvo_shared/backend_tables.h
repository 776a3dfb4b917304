#pragma once
// The data dictionary shared with the backend: table and column names, the text values of
// status-like columns and the keys of JSON columns. Queries use these names instead of
// scattered literals, so a rename is one edit and a typo is a compile error.
//
// Plain `const char *` constants convert to QString, std::string and JSON keys alike. Compare
// them against a QString, std::string or JSON value, never against another `const char *`.

#include <array>
#include <string_view>

namespace selvo {

namespace tables {
inline constexpr const char *kUsers = "users";
inline constexpr const char *kDeliveryRequests = "delivery_requests";
inline constexpr const char *kFinancialTransactions = "financial_transactions";
inline constexpr const char *kMerchantWallets = "merchant_wallets";
inline constexpr const char *kPaymentTransactions = "payment_transactions";
inline constexpr const char *kOrders = "orders";
} // namespace tables

namespace users {
inline constexpr const char *kId = "id";
inline constexpr const char *kRole = "role";
inline constexpr const char *kBusinessName = "business_name";
inline constexpr const char *kOwnerName = "owner_name";
inline constexpr const char *kFullName = "full_name";
inline constexpr const char *kEmail = "email";
inline constexpr const char *kPhone = "phone";
inline constexpr const char *kAddress = "address";
inline constexpr const char *kBusinessAddress = "business_address";
inline constexpr const char *kBusinessPhone = "business_phone";
inline constexpr const char *kCity = "city";
inline constexpr const char *kDistrict = "district";
inline constexpr const char *kPostalCode = "postal_code";
inline constexpr const char *kDeliveryRadius = "delivery_radius";
inline constexpr const char *kCurrentLocation = "current_location";
inline constexpr const char *kCommissionSettings = "commission_settings";
inline constexpr const char *kPaymentSettings = "payment_settings";
inline constexpr const char *kTaxInfo = "tax_info";
inline constexpr const char *kTaxNumber = "tax_number";
inline constexpr const char *kTaxOffice = "tax_office";
inline constexpr const char *kIsActive = "is_active";
inline constexpr const char *kStatus = "status";
inline constexpr const char *kRejectionReason = "rejection_reason";
inline constexpr const char *kLastLogin = "last_login";
inline constexpr const char *kCreatedAt = "created_at";
inline constexpr const char *kUpdatedAt = "updated_at";
inline constexpr const char *kIsAvailable = "is_available";
inline constexpr const char *kVehicleType = "vehicle_type";
inline constexpr const char *kAverageRating = "average_rating";
inline constexpr const char *kTotalRatings = "total_ratings";
} // namespace users

namespace user_role {
inline constexpr const char *kMerchant = "merchant";
inline constexpr const char *kRestaurant = "restaurant";
inline constexpr const char *kMarket = "market";
inline constexpr const char *kCafe = "cafe";
inline constexpr const char *kBakery = "bakery";
inline constexpr const char *kGrocery = "grocery";
inline constexpr const char *kHardware = "hardware";
inline constexpr const char *kPharmacy = "pharmacy";
inline constexpr const char *kButcher = "butcher";
inline constexpr const char *kFlorist = "florist";
inline constexpr const char *kPetshop = "petshop";
inline constexpr const char *kIndustrial = "industrial";
inline constexpr const char *kOther = "other";
inline constexpr const char *kCourier = "courier";

// The business types of the registration form, in the form's order.
inline constexpr std::array<std::string_view, 12> kBusinessTypes{
    kRestaurant, kMarket,  kCafe,    kBakery,  kGrocery,    kHardware,
    kPharmacy,   kButcher, kFlorist, kPetshop, kIndustrial, kOther};

// Every role the login accepts as a merchant account.
inline constexpr std::array<std::string_view, 13> kMerchantRoles{
    kMerchant, kRestaurant, kMarket,  kCafe,    kBakery,     kGrocery, kHardware,
    kPharmacy, kButcher,    kFlorist, kPetshop, kIndustrial, kOther};

constexpr bool isMerchantRole(std::string_view role) {
    for (auto r : kMerchantRoles)
        if (r == role) return true;
    return false;
}
} // namespace user_role

namespace user_status {
inline constexpr const char *kPending = "pending"; // also what an empty value means
inline constexpr const char *kApproved = "approved";
inline constexpr const char *kRejected = "rejected";
inline constexpr const char *kActive = "active";
} // namespace user_status

// Keys of the JSON location objects (`users.current_location`, `pickup_location`,
// `customer_location`) and of the GeoJSON point some rows carry instead.
namespace location {
inline constexpr const char *kLatitude = "latitude";
inline constexpr const char *kLongitude = "longitude";
inline constexpr const char *kCoordinates = "coordinates";
} // namespace location

namespace commission_settings {
inline constexpr const char *kType = "type";
inline constexpr const char *kBusinessType = "business_type";
inline constexpr const char *kCommissionRate = "commission_rate";
inline constexpr const char *kPerOrderFee = "per_order_fee";
inline constexpr const char *kMinimumOrder = "minimum_order";
// Kept by the platform's administration, never written by the panel.
inline constexpr const char *kFixedAmount = "fixed_amount";
inline constexpr const char *kRate = "rate";
} // namespace commission_settings

namespace commission_type {
inline constexpr const char *kPercentage = "percentage";
inline constexpr const char *kPerOrder = "perOrder";
inline constexpr const char *kFixedPerPackage = "fixed_per_package";
} // namespace commission_type

namespace payment_settings {
inline constexpr const char *kPaymentCycle = "payment_cycle";
inline constexpr const char *kPaymentDay = "payment_day";
inline constexpr const char *kBankInfo = "bank_info";
inline constexpr const char *kBankName = "bank_name";
inline constexpr const char *kIban = "iban";
inline constexpr const char *kAccountHolder = "account_holder";
} // namespace payment_settings

namespace payment_cycle {
inline constexpr const char *kWeekly = "weekly";
inline constexpr const char *kBiweekly = "biweekly";
inline constexpr const char *kMonthly = "monthly";
} // namespace payment_cycle

namespace tax_info {
inline constexpr const char *kTaxNumber = "tax_number";
inline constexpr const char *kTradeRegistry = "trade_registry";
} // namespace tax_info

namespace delivery_requests {
inline constexpr const char *kId = "id";
inline constexpr const char *kMerchantId = "merchant_id";
inline constexpr const char *kCourierId = "courier_id";
inline constexpr const char *kPackageCount = "package_count";
inline constexpr const char *kDeclaredAmount = "declared_amount";
inline constexpr const char *kNotes = "notes";
inline constexpr const char *kPickupLocation = "pickup_location";
inline constexpr const char *kMerchantCommissionRate = "merchant_commission_rate";
inline constexpr const char *kMerchantPaymentDue = "merchant_payment_due";
inline constexpr const char *kCourierCommissionRate = "courier_commission_rate";
inline constexpr const char *kCourierPaymentDue = "courier_payment_due";
inline constexpr const char *kSystemCommission = "system_commission";
inline constexpr const char *kStatus = "status";
inline constexpr const char *kCreatedAt = "created_at";
inline constexpr const char *kDeliveredAt = "delivered_at";
inline constexpr const char *kCourierName = "courier_name";
// The name under which selects embed the courier's `users` row.
inline constexpr const char *kCourier = "courier";
} // namespace delivery_requests

namespace delivery_status {
inline constexpr const char *kPending = "pending";
inline constexpr const char *kAssigned = "assigned";
inline constexpr const char *kAccepted = "accepted";
inline constexpr const char *kPickedUp = "picked_up";
inline constexpr const char *kDelivering = "delivering";
inline constexpr const char *kInProgress = "in_progress";
inline constexpr const char *kDelivered = "delivered";
inline constexpr const char *kCancelled = "cancelled";
} // namespace delivery_status

namespace financial_transactions {
inline constexpr const char *kId = "id";
inline constexpr const char *kUserId = "user_id";
inline constexpr const char *kAmount = "amount";
inline constexpr const char *kType = "type";
inline constexpr const char *kDescription = "description";
inline constexpr const char *kStatus = "status";
inline constexpr const char *kCreatedAt = "created_at";
} // namespace financial_transactions

namespace financial_type {
inline constexpr const char *kMerchantCommissionPending = "merchant_commission_pending";
} // namespace financial_type

namespace financial_status {
inline constexpr const char *kPending = "pending";
} // namespace financial_status

namespace merchant_wallets {
inline constexpr const char *kMerchantId = "merchant_id";
inline constexpr const char *kBalance = "balance";
inline constexpr const char *kPendingBalance = "pending_balance";
inline constexpr const char *kTotalEarnings = "total_earnings";
inline constexpr const char *kTotalCommissions = "total_commissions";
inline constexpr const char *kTotalWithdrawals = "total_withdrawals";
} // namespace merchant_wallets

namespace payment_transactions {
inline constexpr const char *kMerchantId = "merchant_id";
inline constexpr const char *kType = "type";
inline constexpr const char *kAmount = "amount";
inline constexpr const char *kCommissionAmount = "commission_amount";
inline constexpr const char *kStatus = "status";
inline constexpr const char *kOrderId = "order_id";
inline constexpr const char *kCreatedAt = "created_at";
} // namespace payment_transactions

namespace payment_type {
inline constexpr const char *kMerchantPayment = "merchantPayment";
inline constexpr const char *kOrderPayment = "orderPayment";
} // namespace payment_type

// `payment_transactions.status`: these two mean done; anything else (or empty) is waiting.
namespace payment_status {
inline constexpr const char *kCompleted = "completed";
inline constexpr const char *kSettled = "settled";
inline constexpr const char *kPending = "pending";
} // namespace payment_status

namespace orders {
inline constexpr const char *kId = "id";
inline constexpr const char *kRestaurantId = "restaurant_id";
inline constexpr const char *kCourierId = "courier_id";
inline constexpr const char *kCustomerName = "customer_name";
inline constexpr const char *kCustomerPhone = "customer_phone";
inline constexpr const char *kDeliveryAddress = "delivery_address";
inline constexpr const char *kCustomerLocation = "customer_location";
inline constexpr const char *kItems = "items";
inline constexpr const char *kSubtotal = "subtotal";
inline constexpr const char *kDeliveryFee = "delivery_fee";
inline constexpr const char *kTotalAmount = "total_amount";
inline constexpr const char *kStatus = "status";
inline constexpr const char *kPaymentMethod = "payment_method";
inline constexpr const char *kPaymentStatus = "payment_status";
inline constexpr const char *kCommissionType = "commission_type";
inline constexpr const char *kCommissionValue = "commission_value";
inline constexpr const char *kCommissionSnapshotDate = "commission_snapshot_date";
inline constexpr const char *kCreatedAt = "created_at";
inline constexpr const char *kUpdatedAt = "updated_at";
inline constexpr const char *kAcceptedAt = "accepted_at";
inline constexpr const char *kPickedUpAt = "picked_up_at";
inline constexpr const char *kDeliveredAt = "delivered_at";
inline constexpr const char *kCancelledAt = "cancelled_at";
// Where the order came from and the customer's district and city, so that a stored order
// lists with the same platform and address it was created with.
inline constexpr const char *kPlatform = "platform";
inline constexpr const char *kCustomerDistrict = "customer_district";
inline constexpr const char *kCustomerCity = "customer_city";
} // namespace orders

// Keys of one element of `orders.items`.
namespace order_item {
inline constexpr const char *kName = "name";
inline constexpr const char *kQuantity = "quantity";
inline constexpr const char *kPrice = "price";
inline constexpr const char *kNote = "note";
} // namespace order_item

namespace order_status {
inline constexpr const char *kPending = "pending";
inline constexpr const char *kAssigned = "assigned";
inline constexpr const char *kPreparing = "preparing";
inline constexpr const char *kReady = "ready";
inline constexpr const char *kPickedUp = "pickedUp";
inline constexpr const char *kDelivered = "delivered";
inline constexpr const char *kCancelled = "cancelled";
// The live map's filter.
inline constexpr const char *kActive = "active";
// Status texts that stamp a state time (`accepted_at`, `picked_up_at`); note the spelling
// differs from the "pickedUp" the orders page writes, which stamps nothing.
inline constexpr const char *kAccepted = "accepted";
inline constexpr const char *kPickedUpStamped = "picked_up";
} // namespace order_status

namespace order_payment {
inline constexpr const char *kMethodCash = "cash";
inline constexpr const char *kStatusPending = "pending";
inline constexpr const char *kStatusCompleted = "completed";
} // namespace order_payment

} // namespace selvo
