/*
 * Checks what the demo seed writes into a fresh in-memory stack: a table of count expectations for
 * the states and kinds of rows the screens rely on, and courier distances from the merchant. It
 * also covers the timestamp format and commission amounts, seeding at a time pinned just after
 * midnight, refusal to seed a non-empty database, the demo accounts' credentials and roles, and
 * sign-in over HTTP. Every query goes through the shared helpers, which run it on the stack's
 * thread. Each test starts its own stack, so no test sees another's rows.
 */
#include "seed_test_util.h"

#include "auth/password.h"
#include "local_stack.h"
#include "seed/demo_accounts.h"
#include "seed/demo_seed.h"
#include "support/http_client.h"

#include <QDateTime>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <climits>

using namespace seedtest;
using testsupport::StackThread;

namespace {

// One count query with inclusive bounds. max defaults to LLONG_MAX, so most cases only require at
// least `min` rows, and min equal to max demands an exact count. A failed query counts as -1 and
// so fails any case with min 0 or more.
struct Expectation {
    std::string what;
    QString sql;
    QVariantList binds;
    qlonglong min;
    qlonglong max = LLONG_MAX;
};

// Built for one merchant id, which fills the first bind of the merchant-scoped queries. Queries
// with an empty bind list look at the whole table.
std::vector<Expectation> whatTheScreensNeed(const QString &merchant) {
    std::vector<Expectation> cases;
    // Needs at least one delivery request in each listed status.
    for (const char *status : {"pending", "assigned", "accepted", "picked_up", "delivering",
                               "in_progress", "delivered", "cancelled"})
        cases.push_back(
            {std::string("a delivery request in status ") + status,
             "SELECT count(*) FROM delivery_requests WHERE merchant_id = ? AND status = ?",
             {merchant, QString::fromLatin1(status)},
             1});
    // Needs at least one order for each listed platform value, each with its district and city
    // filled in.
    for (const char *platform : {"trendyol", "yemeksepeti", "getir", "bitaksi", "manuel"})
        cases.push_back({std::string("an order of platform ") + platform,
                         "SELECT count(*) FROM orders WHERE restaurant_id = ? AND platform = ?"
                         " AND customer_district IS NOT NULL AND customer_city IS NOT NULL",
                         {merchant, QString::fromLatin1(platform)},
                         1});
    // Needs at least one order in each listed status with a customer latitude. Both "pickedUp" and
    // "active" are order statuses here, unlike the request statuses above.
    for (const char *status : {"pending", "assigned", "preparing", "ready", "pickedUp", "delivered",
                               "cancelled", "active"})
        cases.push_back({std::string("an order in status ") + status,
                         "SELECT count(*) FROM orders WHERE restaurant_id = ? AND status = ?"
                         " AND json_extract(customer_location, '$.latitude') IS NOT NULL",
                         {merchant, QString::fromLatin1(status)},
                         1});
    // Shared prefix; each case below narrows it by appending an AND clause.
    const QString pay = "SELECT count(*) FROM payment_transactions WHERE merchant_id = ?";
    cases.push_back({"about 60 payments", pay, {merchant}, 55, 65});
    cases.push_back({"merchant payments", pay + " AND type = 'merchantPayment'", {merchant}, 1});
    cases.push_back({"order payments", pay + " AND type = 'orderPayment'", {merchant}, 1});
    cases.push_back({"payments of another kind",
                     pay + " AND type NOT IN ('merchantPayment', 'orderPayment')",
                     {merchant},
                     1});
    cases.push_back(
        {"finished payments", pay + " AND status IN ('completed', 'settled')", {merchant}, 1});
    // Waiting payments must appear in both forms, a NULL status and the text 'pending', so each
    // form is required at least once.
    cases.push_back(
        {"waiting payments with an empty status", pay + " AND status IS NULL", {merchant}, 1});
    cases.push_back(
        {"waiting payments marked pending", pay + " AND status = 'pending'", {merchant}, 1});
    cases.push_back({"one wallet",
                     "SELECT count(*) FROM merchant_wallets WHERE merchant_id = ?",
                     {merchant},
                     1,
                     1});
    cases.push_back(
        {"a courier without location",
         "SELECT count(*) FROM users WHERE role = 'courier' AND current_location IS NULL",
         {},
         1});
    // Exactly two distinct is_available values means couriers both on and off duty exist.
    cases.push_back({"couriers on duty and off duty",
                     "SELECT count(DISTINCT is_available) FROM users WHERE role = 'courier'",
                     {},
                     2,
                     2});
    cases.push_back({"about a dozen couriers",
                     "SELECT count(*) FROM users WHERE role = 'courier'"
                     " AND full_name IS NOT NULL AND vehicle_type IS NOT NULL",
                     {},
                     10,
                     15});
    // Exactly one row, so the demo merchant must carry every one of these properties at once,
    // including a commission rate of 20.0.
    cases.push_back(
        {"the demo merchant approved, active and located",
         "SELECT count(*) FROM users WHERE id = ? AND status = 'approved' AND is_active = 1"
         " AND json_extract(current_location, '$.latitude') IS NOT NULL"
         " AND json_extract(commission_settings, '$.rate') = 20.0",
         {merchant},
         1,
         1});
    cases.push_back({"a year of closed requests for the reports",
                     "SELECT count(*) FROM delivery_requests WHERE merchant_id = ?"
                     " AND status IN ('delivered', 'cancelled')",
                     {merchant},
                     200,
                     600});
    // The bound is computed at run time as ISO text without fractions. It compares correctly as a
    // string against the stored stamps because both start with the same date-then-time layout.
    cases.push_back(
        {"requests older than 300 days",
         "SELECT count(*) FROM delivery_requests WHERE merchant_id = ? AND created_at < ?",
         {merchant, QDateTime::currentDateTime().addDays(-300).toString(Qt::ISODate)},
         1});
    cases.push_back(
        {"requests of the last 48 hours",
         "SELECT count(*) FROM delivery_requests WHERE merchant_id = ? AND created_at >= ?",
         {merchant, QDateTime::currentDateTime().addSecs(-48 * 3600).toString(Qt::ISODate)},
         10});
    // An exact zero: every delivered request must carry delivered_at.
    cases.push_back({"no delivered request without delivered_at",
                     "SELECT count(*) FROM delivery_requests WHERE status = 'delivered'"
                     " AND delivered_at IS NULL",
                     {},
                     0,
                     0});
    return cases;
}

} // namespace

TEST(SeededData, holdsWhatEveryScreenNeeds) {
    StackThread stack(demoOptions());
    ASSERT_TRUE(stack.ok()) << stack.error().toStdString();
    const QString merchant = demoMerchantId(stack);
    ASSERT_FALSE(merchant.isEmpty());
    for (const auto &c : whatTheScreensNeed(merchant)) {
        // The message names the failing expectation, since all cases share this one test.
        const qlonglong n = count(stack, c.sql, c.binds);
        EXPECT_GE(n, c.min) << c.what;
        EXPECT_LE(n, c.max) << c.what;
    }
}

// Measures every approved, located courier against the merchant's position with the test's own
// distance formula.
TEST(SeededData, hasACourierOnDutyBeyondFiftyKilometresAndOthersClose) {
    StackThread stack(demoOptions());
    ASSERT_TRUE(stack.ok());
    const auto merchant = rows(stack,
                               "SELECT json_extract(current_location, '$.latitude'),"
                               " json_extract(current_location, '$.longitude') FROM users"
                               " WHERE id = ?",
                               {demoMerchantId(stack)});
    ASSERT_EQ(merchant.size(), 1u);
    const auto couriers = rows(stack, "SELECT json_extract(current_location, '$.latitude'),"
                                      " json_extract(current_location, '$.longitude'), is_available"
                                      " FROM users WHERE role = 'courier' AND status = 'approved'"
                                      " AND current_location IS NOT NULL");
    int far = 0, nearAndFree = 0;
    for (const auto &c : couriers) {
        const double km = approxKm(merchant[0][0].toDouble(), merchant[0][1].toDouble(),
                                   c[0].toDouble(), c[1].toDouble());
        // Booleans add as 0 or 1. Only couriers on duty (is_available 1) count toward either
        // tally.
        far += km > 50.0 && c[2].toInt() == 1;
        nearAndFree += km < 10.0 && c[2].toInt() == 1;
    }
    EXPECT_GE(far, 1);
    EXPECT_GE(nearAndFree, 3);
}

TEST(SeededData, storesLocalTimesWithoutZoneAndAmountsOfTheAgreement) {
    StackThread stack(demoOptions());
    ASSERT_TRUE(stack.ok());
    // Six fractional digits and no zone suffix, matching the layout of the midnight strings in the
    // next test.
    const QRegularExpression stamp(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}$)");
    // One second ahead allows rows stamped within the current second. The millisecond text still
    // compares correctly as a string against stored microsecond stamps.
    const QString now = QDateTime::currentDateTime().addSecs(1).toString("yyyy-MM-ddTHH:mm:ss.zzz");
    for (const char *sql :
         {"SELECT created_at FROM delivery_requests",
          "SELECT delivered_at FROM delivery_requests WHERE delivered_at IS NOT NULL",
          "SELECT created_at FROM orders", "SELECT updated_at FROM orders",
          "SELECT created_at FROM payment_transactions", "SELECT created_at FROM users"}) {
        for (const auto &r : rows(stack, sql)) {
            const QString t = r[0].toString();
            ASSERT_TRUE(stamp.match(t).hasMatch()) << sql << ": " << t.toStdString();
            ASSERT_LE(t, now) << sql << " lies in the future";
        }
    }
    const auto amounts =
        rows(stack, "SELECT declared_amount, merchant_payment_due, courier_payment_due,"
                    " system_commission, merchant_commission_rate,"
                    " courier_commission_rate, package_count FROM delivery_requests");
    ASSERT_FALSE(amounts.empty());
    for (const auto &a : amounts) {
        const double declared = a[0].toDouble();
        // The agreement: the merchant pays 20% and the courier gets 18% of the declared amount,
        // and the system keeps the difference. For example, declared 250 gives 50, 45 and 5. The
        // 0.006 tolerance allows rounding to cents.
        EXPECT_NEAR(a[1].toDouble(), declared * 0.20, 0.006);
        EXPECT_NEAR(a[2].toDouble(), declared * 0.18, 0.006);
        EXPECT_NEAR(a[3].toDouble(), a[1].toDouble() - a[2].toDouble(), 0.006);
        EXPECT_EQ(a[4].toDouble(), 20.0);
        EXPECT_EQ(a[5].toDouble(), 18.0);
        EXPECT_GE(a[6].toInt(), 1);
    }
}

TEST(SeededData, seedingJustAfterMidnightKeepsTodaysRowsOnTodayAndNoneInTheFuture) {
    // Default StackThread with no seed, so seedDemoAt below starts from an empty database.
    StackThread stack; // empty
    ASSERT_TRUE(stack.ok());
    // Four minutes past midnight means any row meant for today that is placed up to hours earlier
    // would fall on the previous day.
    const QDateTime pinned(QDate(2025, 3, 31), QTime(0, 4, 0));
    bool seeded = false;
    QString error;
    stack.run([&](localstack::LocalStack &s) {
        seeded = localstack::seed::seedDemoAt(s.context(), pinned, &error);
    });
    ASSERT_TRUE(seeded) << error.toStdString();
    const QString midnight = "2025-03-31T00:00:00.000000";
    const QString pinnedText = "2025-03-31T00:04:00.000000";
    // At least 8 requests and 5 orders must lie between midnight and the pinned time.
    EXPECT_GE(
        count(stack, "SELECT count(*) FROM delivery_requests WHERE created_at >= ?", {midnight}),
        8);
    EXPECT_GE(count(stack, "SELECT count(*) FROM orders WHERE created_at >= ?", {midnight}), 5);
    // SQLite's multi-argument max returns NULL if any argument is NULL. ifnull turns unset columns
    // into '', which sorts below any stamp, so they never hide a later value.
    const char *future[] = {
        "SELECT count(*) FROM delivery_requests WHERE max(created_at, ifnull(delivered_at, '')) > "
        "?",
        "SELECT count(*) FROM orders WHERE max(created_at, updated_at, ifnull(delivered_at, ''),"
        " ifnull(picked_up_at, ''), ifnull(cancelled_at, '')) > ?",
        "SELECT count(*) FROM payment_transactions WHERE created_at > ?"};
    for (const char *sql : future)
        EXPECT_EQ(count(stack, sql, {pinnedText}), 0) << sql;
}

TEST(SeededData, refusesToSeedADatabaseThatHoldsAccounts) {
    StackThread stack(demoOptions());
    ASSERT_TRUE(stack.ok());
    const QString tally = "SELECT (SELECT count(*) FROM users) + (SELECT count(*) FROM orders) +"
                          " (SELECT count(*) FROM delivery_requests)";
    const qlonglong before = count(stack, tally);
    // Starts true so the test fails if run never assigns the result.
    bool seeded = true;
    stack.run([&](localstack::LocalStack &s) {
        QString error;
        seeded = localstack::seed::seedDemo(s.context(), &error);
    });
    EXPECT_FALSE(seeded);
    // A refused seeding must also leave the row counts untouched.
    EXPECT_EQ(count(stack, tally), before);
}

TEST(DemoAccounts, existWithTheirPasswordsRolesAndStates) {
    StackThread stack(demoOptions());
    ASSERT_TRUE(stack.ok());
    for (const auto &account : localstack::seed::demoAccounts()) {
        SCOPED_TRACE(account.email.toStdString());
        const auto auth = rows(stack,
                               "SELECT encrypted_password, email_confirmed_at, id FROM auth_users"
                               " WHERE email = ?",
                               {account.email});
        ASSERT_EQ(auth.size(), 1u);
        // Appending a character must make verification fail, so a stored hash that accepts any
        // password is caught.
        EXPECT_TRUE(localstack::verifyPassword(auth[0][0].toByteArray(), account.password));
        EXPECT_FALSE(localstack::verifyPassword(auth[0][0].toByteArray(), account.password + "x"));
        // SQL NULL reads as an invalid QVariant, so this requires email_confirmed_at to be set.
        EXPECT_TRUE(auth[0][1].isValid());
        const auto user = rows(stack,
                               "SELECT role, status, is_active, rejection_reason FROM users"
                               " WHERE id = ?",
                               {auth[0][2]});
        ASSERT_EQ(user.size(), 1u) << "the users row carries the auth user's id";
        EXPECT_EQ(user[0][0].toString(), account.role);
        EXPECT_EQ(user[0][1].toString(), account.status);
        EXPECT_EQ(user[0][2].toInt() == 1, account.isActive);
        EXPECT_EQ(user[0][3].toString(), account.rejectionReason);
    }
}

TEST(DemoAccounts, demoMerchantSignsInOverHttp) {
    StackThread stack(demoOptions());
    ASSERT_TRUE(stack.ok());
    // The first demo account is the merchant, the same one demoMerchantId looks up.
    const auto &demo = localstack::seed::demoAccounts().front();
    const QByteArray body = QByteArray::fromStdString(nlohmann::ordered_json{
        {"email", demo.email.toStdString()},
        {"password", demo.password.toStdString()}}.dump());
    // Password grant against the token endpoint using the anon key. Success must return the
    // merchant's user id and a string access token.
    const auto reply =
        testsupport::call("POST", stack.baseUrl() + "/auth/v1/token?grant_type=password",
                          stack.anonKey(), {}, body, {{"Content-Type", "application/json"}});
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    EXPECT_EQ(reply.json()["user"]["id"], demoMerchantId(stack).toStdString());
    EXPECT_TRUE(reply.json()["access_token"].is_string());
}
