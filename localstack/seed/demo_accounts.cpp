/*
 * Creates the demo user rows: a sign-in account for each merchant entry of demoAccounts and for
 * the first courier, a user row for every merchant entry, and a fixed set of courier rows placed
 * around the restaurant point. seedAccounts runs seedMerchants before seedCouriers. Each returns
 * false as soon as an auth account cannot be made, with createAuthUser given ctx.error for its
 * report. The demo merchant's id and location are stored in the context, and every courier is
 * appended to ctx.couriers, for the delivery and finance seeders that read them later. Most values
 * come from ctx.rng, so the output depends on its state and on call order.
 */
#include "seed/demo_accounts.h"

#include "auth/auth_users.h"
#include "build_settings.h"
#include "core/stack_context.h"
#include "seed/demo_places.h"
#include "seed/seed_context.h"

#include <cmath>
#include <limits>
#include <optional>

namespace localstack::seed {

namespace {

// One courier's fixed profile: bearing and km become a position through geo::offsetKm, and
// available together with active decides whether the courier may take requests.
struct CourierPlan {
    const char *name;
    const char *status;
    bool available;
    bool active;
    double bearing; // degrees from the restaurant; NaN: no location stored
    double km;
    const char *vehicle;
    double rating;
    int ratings;
};

// Around the restaurant: mostly close and on duty, a few off duty, two without a position,
// one inactive and one far beyond the 50 km the courier search looks at (İzmit).
const CourierPlan kCouriers[] = {
    {"Mehmet Kaya", "approved", true, true, 40, 0.8, "Motosiklet", 4.8, 132},
    {"Ahmet Demir", "approved", true, true, 150, 1.5, "Motosiklet", 4.6, 87},
    {"Emre Şahin", "active", true, true, 260, 2.4, "Bisiklet", 4.9, 45},
    {"Burak Çelik", "approved", true, true, 95, 3.1, "Motosiklet", 4.3, 210},
    {"Zeynep Arslan", "approved", true, true, 10, 4.2, "Scooter", 4.7, 64},
    {"Can Öztürk", "active", true, true, 200, 5.5, "Otomobil", 4.5, 98},
    {"Elif Koç", "approved", false, true, 320, 1.1, "Motosiklet", 4.9, 156},
    {"Murat Aydın", "active", false, true, 120, 6.8, "Motosiklet", 4.1, 37},
    {"Serkan Yıldız", "approved", true, true, std::numeric_limits<double>::quiet_NaN(), 0,
     "Motosiklet", 4.4, 22},
    {"Hakan Polat", "active", false, true, std::numeric_limits<double>::quiet_NaN(), 0, "Bisiklet",
     3.9, 12},
    {"Okan Erdoğan", "approved", true, true, 105, 82.0, "Motosiklet", 4.6, 51},
    {"Deniz Kurt", "approved", false, false, 70, 8.5, "Otomobil", 4.2, 19},
};

// Fills the five parts in order: draws of 42, 7, 315, 28 and 64 give "+90 5427 315 28 64".
QString phoneNumber(DemoRandom &rng) {
    return QStringLiteral("+90 5%1%2 %3 %4 %5")
        .arg(rng.range(30, 55))
        .arg(rng.range(0, 9))
        .arg(rng.range(100, 999))
        .arg(rng.range(10, 99))
        .arg(rng.range(10, 99));
}

Json merchantRow(SeedContext &ctx, const QString &id, const DemoAccount &account,
                 const QString &owner, const QString &street, const geo::Point &where) {
    const QString address = street + QStringLiteral(", Kadıköy/İstanbul");
    const QString phone = phoneNumber(ctx.rng);
    // One stamp, rng.range(3, 240) days back, fills both created_at and updated_at.
    const std::string created = SeedContext::stamp(ctx.daysAgo(ctx.rng.range(3, 240), 11, 20));
    Json row = {{"id", id.toStdString()},
                {"role", account.role.toStdString()},
                {"business_name", account.name.toStdString()},
                {"owner_name", owner.toStdString()},
                {"email", account.email.toStdString()},
                {"phone", phone.toStdString()},
                {"address", address.toStdString()},
                {"business_address", address.toStdString()},
                {"business_phone", phone.toStdString()},
                {"city", "İstanbul"},
                {"district", "Kadıköy"},
                {"postal_code", "34710"},
                {"delivery_radius", 5.0},
                {"current_location", geo::toJson(where)},
                {"is_active", account.isActive},
                {"status", account.status.toStdString()},
                {"created_at", created},
                {"updated_at", created}};
    // Written only when the account has a reason, so otherwise the key is absent rather than
    // empty.
    if (!account.rejectionReason.isEmpty())
        row["rejection_reason"] = account.rejectionReason.toStdString();
    return row;
}

// Both rate keys carry 20, the same rate the delivery seeder records on each request.
void addMerchantAgreement(Json &row, const QString &businessType) {
    // `rate` is what the courier call reads, `commission_rate` what the order service reads.
    row["commission_settings"] = {
        {"type", "percentage"},    {"business_type", businessType.toStdString()},
        {"commission_rate", 20.0}, {"per_order_fee", nullptr},
        {"minimum_order", 0.0},    {"rate", 20.0}};
    // The account holder is copied from the row's owner_name, so this must run after merchantRow
    // has filled it.
    row["payment_settings"] = {{"payment_cycle", "weekly"},
                               {"payment_day", 1},
                               {"bank_info",
                                {{"bank_name", "Ziraat Bankası"},
                                 {"iban", "TR33 0006 1005 1978 6457 8413 26"},
                                 {"account_holder", row["owner_name"]}}}};
    row["tax_info"] = {{"tax_number", "4810623957"}, {"trade_registry", "İST-2019-412873"}};
    row["tax_number"] = "4810623957";
    row["tax_office"] = "Kadıköy Vergi Dairesi";
}

// Registers the sign-in user with the account's role and name as metadata; returns the new id, or
// nothing when createAuthUser fails.
std::optional<QString> authAccount(SeedContext &ctx, const DemoAccount &account) {
    const Json meta = {{"role", account.role.toStdString()}, {"name", account.name.toStdString()}};
    return createAuthUser(ctx.stack, account.email, account.password, true, meta, &ctx.error);
}

bool seedMerchants(SeedContext &ctx) {
    const auto &accounts = demoAccounts();
    std::vector<Json> rows;
    // Stops one short of the end: the last account is the courier, which seedCouriers handles.
    for (size_t i = 0; i + 1 < accounts.size(); ++i) {
        const auto id = authAccount(ctx, accounts[i]);
        if (!id) return false;
        const QString owner =
            ctx.rng.pick(firstNames()) + QLatin1Char(' ') + ctx.rng.pick(lastNames());
        const bool demo = i == 0;
        // Index 0 is the demo merchant at the restaurant itself; merchant i sits 0.6·i km away at
        // bearing 70·i degrees, so merchant 2 is 1.2 km off at 140 degrees.
        const geo::Point where =
            demo ? kRestaurantPoint
                 : geo::offsetKm(kRestaurantPoint, 70.0 * double(i), 0.6 * double(i));
        const QString street =
            demo ? QStringLiteral("Moda Cad. No: 42")
                 : ctx.rng.pick(streets()) + QStringLiteral(" No: %1").arg(i * 7 + 3);
        Json row = merchantRow(ctx, *id, accounts[i], owner, street, where);
        if (demo) {
            addMerchantAgreement(row, QStringLiteral("restaurant"));
            row["last_login"] = SeedContext::stamp(ctx.daysAgo(1, 9, 12));
            // The delivery and finance seeders put these values on their rows, so they must be set
            // before those seeders run.
            ctx.merchantId = *id;
            ctx.merchantLocation = where;
        }
        rows.push_back(std::move(row));
    }
    return ctx.insert("users", rows);
}

bool seedCouriers(SeedContext &ctx) {
    const DemoAccount &account = demoAccounts().back();
    std::vector<Json> rows;
    for (const CourierPlan &plan : kCouriers) {
        const QString name = QString::fromUtf8(plan.name);
        QString id = ctx.rng.uuid();
        // The first courier is the one with a sign-in account (to try the login's role check).
        if (rows.empty()) {
            const auto authId = authAccount(ctx, account);
            if (!authId) return false;
            id = *authId;
        }
        std::optional<geo::Point> where;
        // A NaN bearing leaves where empty: current_location is stored as null and the courier is
        // left out of the delivery seeder's on-duty list.
        if (!std::isnan(plan.bearing))
            where = geo::offsetKm(kRestaurantPoint, plan.bearing, plan.km);
        const std::string created = SeedContext::stamp(ctx.daysAgo(ctx.rng.range(20, 400), 10, 0));
        // rows is still empty while the first row is built, so it takes the account's email; the
        // second row, built when rows holds one entry, is numbered 2.
        rows.push_back(
            {{"id", id.toStdString()},
             {"role", "courier"},
             {"owner_name", plan.name},
             {"full_name", plan.name},
             {"email",
              rows.empty()
                  ? account.email.toStdString()
                  : QStringLiteral("kurye%1@selvo.local").arg(rows.size() + 1).toStdString()},
             {"phone", phoneNumber(ctx.rng).toStdString()},
             {"city", "İstanbul"},
             {"current_location", where ? geo::toJson(*where) : Json(nullptr)},
             {"is_active", plan.active},
             {"status", plan.status},
             {"is_available", plan.available},
             {"vehicle_type", plan.vehicle},
             {"average_rating", plan.rating},
             {"total_ratings", plan.ratings},
             {"created_at", created},
             {"updated_at", created}});
        // The fourth field is true only when the courier is both available and active.
        ctx.couriers.push_back({id, name, where, plan.available && plan.active});
    }
    return ctx.insert("users", rows);
}

} // namespace

// Built once on first call; seedMerchants relies on the demo merchant being first and seedCouriers
// on the courier being last.
const std::vector<DemoAccount> &demoAccounts() {
    static const std::vector<DemoAccount> accounts = {
        {QString::fromUtf8(selvo::build::kDemoEmail), QByteArray(selvo::build::kDemoPassword),
         QStringLiteral("merchant"), QStringLiteral("approved"), true, QString(),
         QStringLiteral("Moda Ocakbaşı"), QStringLiteral("the demo restaurant: every screen")},
        {QStringLiteral("pending@selvo.local"), kDemoOtherPassword, QStringLiteral("cafe"),
         QStringLiteral("pending"), false, QString(), QStringLiteral("Yeldeğirmeni Kahve Evi"),
         QStringLiteral("application waiting for approval")},
        {QStringLiteral("rejected@selvo.local"), kDemoOtherPassword, QStringLiteral("market"),
         QStringLiteral("rejected"), false,
         QStringLiteral("Vergi levhası okunamadı; lütfen güncel belgeyi yükleyin."),
         QStringLiteral("Bahariye Şarküteri"), QStringLiteral("rejected, with a reason")},
        {QStringLiteral("declined@selvo.local"), kDemoOtherPassword, QStringLiteral("bakery"),
         QStringLiteral("rejected"), false, QString(), QStringLiteral("Fenerbahçe Fırını"),
         QStringLiteral("rejected, without a reason")},
        {QStringLiteral("inactive@selvo.local"), kDemoOtherPassword, QStringLiteral("pharmacy"),
         QStringLiteral("approved"), false, QString(), QStringLiteral("Moda Eczanesi"),
         QStringLiteral("approved but deactivated")},
        {QStringLiteral("courier@selvo.local"), kDemoOtherPassword, QStringLiteral("courier"),
         QStringLiteral("approved"), true, QString(), QStringLiteral("Mehmet Kaya"),
         QStringLiteral("a courier account: the panel must refuse it")},
    };
    return accounts;
}

bool seedAccounts(SeedContext &ctx) {
    // Short-circuits: couriers are not seeded once a merchant account fails.
    return seedMerchants(ctx) && seedCouriers(ctx);
}

} // namespace localstack::seed
