/*
 * Exercises SupabaseOrderService against the local stack. It covers order creation, how the
 * merchant's commission settings are copied into each order, status updates and their time stamps,
 * and the order, filter and size limit of the merchant's order list. Rows are read back through
 * getMerchantOrders. Where a test needs owners or times that the service would not write, it seeds
 * rows directly with the fixture's service-key client. The facade clock is fixed with setClock so
 * that stored timestamps can be compared exactly.
 */
#include "service_fixture.h"

#include "selvo_shared/services/supabase_order_service.h"
#include "selvo_shared/services/supabase_service.h"

using namespace servicetest;
using selvo::DateTime;
using selvo::SupabaseOrderService;

namespace {

// The two times differ, so a stamp written on a status change can be told apart from the creation
// time. Both carry non-zero milliseconds, so the comparisons also check precision.
const DateTime kCreated = DateTime::local(QDate(2025, 3, 1), QTime(12, 0, 0, 250), 0);
const DateTime kChanged = DateTime::local(QDate(2025, 3, 1), QTime(12, 30, 15, 500), 42);

// The amounts add up: 145.35 subtotal plus 25.65 delivery fee gives the 171.0 total. The item's
// null note checks that a null inside the JSON column comes back unchanged.
selvo::CreateOrderArgs sampleOrder(const QString &restaurantId) {
    selvo::CreateOrderArgs o;
    o.restaurantId = restaurantId;
    o.customerName = QStringLiteral("Ayşe Yılmaz");
    o.customerPhone = QStringLiteral("+90 532 111 22 33");
    o.deliveryAddress = QStringLiteral("Bağdat Cd. 10/3, Kadıköy");
    o.customerLocation = {{"latitude", 40.9833}, {"longitude", 29.0667}};
    o.items =
        Json::array({{{"name", "Lahmacun"}, {"quantity", 2}, {"price", 85.5}, {"note", nullptr}}});
    o.subtotal = 145.35;
    o.deliveryFee = 25.65;
    o.totalAmount = 171.0;
    return o;
}

// Parses a timestamp column into a DateTime. A column that is absent or not a string, such as
// null, gives nullopt, so comparing it with a DateTime fails the check instead of throwing.
std::optional<DateTime> timeOf(const Json &row, const char *column) {
    auto it = row.find(column);
    if (it == row.end() || !it->is_string()) return std::nullopt;
    return selvo::parseIso8601(QString::fromStdString(it->get<std::string>()));
}

class SupabaseOrderServiceTest : public ServiceTest {
protected:
    // If no order was stored, this records a failure and returns a null Json, so the caller's
    // later checks fail instead of dereferencing an empty optional.
    Json create(const selvo::CreateOrderArgs &order) {
        auto row = await(SupabaseOrderService::createOrder(order));
        EXPECT_TRUE(row.value && *row.value) << "no order stored";
        return row.value && *row.value ? **row.value : Json();
    }
    std::vector<Json> list(const QString &id, std::optional<QString> status = std::nullopt) {
        return *await(SupabaseOrderService::getMerchantOrders(id, status)).value;
    }
};

TEST_F(SupabaseOrderServiceTest, newOrdersCopyTheMerchantsCommissionAgreement) {
    struct Case {
        const char *settings;
        const char *type;
        double value;
        const char *line;
    };
    // The expected values spell out the rules. Settings with no type but a commission_rate count
    // as a percentage. A perOrder setting with no fee gives 0. A null rate, an unrecognised type
    // such as "fixed", or no settings at all all fall back to a 15 percentage. The line field is
    // the logged text after the prefix, with the value printed as the service formats it: 25, but
    // 0.0 and 15.0.
    const Case cases[] = {
        {R"({"type":"perOrder","per_order_fee":25})", "perOrder", 25, "perOrder = 25"},
        {R"({"type":"perOrder"})", "perOrder", 0.0, "perOrder = 0.0"},
        {R"({"commission_rate":12})", "percentage", 12, "percentage = 12"},
        {R"({"type":"percentage","commission_rate":null})", "percentage", 15.0,
         "percentage = 15.0"},
        {R"({"type":"fixed"})", "percentage", 15.0, "percentage = 15.0"},
        {"null", "percentage", 15.0, "percentage = 15.0"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.settings);
        // Each case needs its own merchant, so the counter gives each one a distinct e-mail. The
        // latest sign-up is also the signed-in user who creates the order.
        const QString id = signUpMerchant(QStringLiteral("komisyon%1@test.local").arg(++n),
                                          Json::parse(c.settings));
        // Capture starts after sign-up, so only the lines written by createOrder are checked.
        ConsoleCapture console;
        const Json row = create(sampleOrder(id));
        EXPECT_EQ(row["commission_type"], c.type);
        ASSERT_TRUE(row["commission_value"].is_number());
        EXPECT_DOUBLE_EQ(row["commission_value"].get<double>(), c.value);
        EXPECT_TRUE(console.has(QStringLiteral("💰 Komisyon: ") + c.line))
            << console.lines().join('\n').toStdString();
        // Only the case with no settings is expected to log the default-commission warning. The
        // other fallbacks to 15 must stay silent.
        const bool noSettings = std::string_view(c.settings) == "null";
        EXPECT_EQ(console.has("⚠️ Merchant komisyon ayarı yok, default %15 uygulanıyor"),
                  noSettings);
    }
}

TEST_F(SupabaseOrderServiceTest, createdOrderStoresEveryColumnWithPlatformDistrictAndCity) {
    const QString id = signUpMerchant(QStringLiteral("yeni@test.local"));
    // Fixed so that commission_snapshot_date can be compared exactly with kCreated.
    selvo::SupabaseService::setClock(selvo::fixedClock(kCreated));
    auto order = sampleOrder(id);
    order.platform = QStringLiteral("trendyol");
    order.customerDistrict = QStringLiteral("Kadıköy");
    order.customerCity = QStringLiteral("İstanbul");

    ConsoleCapture console;
    const Json created = create(order);
    ASSERT_TRUE(created.is_object());
    ASSERT_TRUE(created["id"].is_string());
    EXPECT_TRUE(console.has(QStringLiteral("✅ Sipariş oluşturuldu: ") +
                            QString::fromStdString(created["id"].get<std::string>())));

    // Read back: what is stored, not what was sent.
    const auto rows = list(id);
    ASSERT_EQ(rows.size(), 1u);
    const Json &row = rows[0];
    EXPECT_EQ(row["id"], created["id"]);
    EXPECT_EQ(row["restaurant_id"], id.toStdString());
    // The order was created without a courier, so this column must come back null.
    EXPECT_TRUE(row["courier_id"].is_null());
    EXPECT_EQ(row["customer_name"], "Ayşe Yılmaz");
    EXPECT_EQ(row["customer_phone"], "+90 532 111 22 33");
    EXPECT_EQ(row["delivery_address"], "Bağdat Cd. 10/3, Kadıköy");
    EXPECT_EQ(row["customer_location"], order.customerLocation);
    EXPECT_EQ(row["items"], order.items);
    EXPECT_DOUBLE_EQ(row["subtotal"].get<double>(), 145.35);
    EXPECT_DOUBLE_EQ(row["delivery_fee"].get<double>(), 25.65);
    EXPECT_DOUBLE_EQ(row["total_amount"].get<double>(), 171.0);
    // These three values are not filled in by sampleOrder. The expected pending, cash and pending
    // are the defaults of a new order.
    EXPECT_EQ(row["status"], "pending");
    EXPECT_EQ(row["payment_method"], "cash");
    EXPECT_EQ(row["payment_status"], "pending");
    EXPECT_EQ(timeOf(row, "commission_snapshot_date"), kCreated);
    EXPECT_EQ(row["platform"], "trendyol");
    EXPECT_EQ(row["customer_district"], "Kadıköy");
    EXPECT_EQ(row["customer_city"], "İstanbul");
}

// The order names the first merchant, but the second one is signed in. The test expects both the
// commission lookup and the insert to be refused, with createOrder returning an empty result
// rather than throwing.
TEST_F(SupabaseOrderServiceTest, anOrderForAnotherMerchantIsRefusedWithTheErrorLines) {
    const QString other = signUpMerchant(QStringLiteral("diger@test.local"));
    signUpMerchant(QStringLiteral("ben@test.local"));
    ConsoleCapture console;
    auto row = await(SupabaseOrderService::createOrder(sampleOrder(other)));
    // A present value means no exception escaped; an empty inner optional means no order was
    // stored.
    ASSERT_TRUE(row.value);
    EXPECT_FALSE(*row.value);
    EXPECT_EQ(console.startingWith(QStringLiteral("❌ Komisyon bilgisi alınamadı: ")).size(), 1);
    EXPECT_EQ(console.startingWith(QStringLiteral("❌ Sipariş oluşturma hatası: ")).size(), 1);
}

TEST_F(SupabaseOrderServiceTest, statusChangesStampExactlyTheirOwnStateTime) {
    const QString id = signUpMerchant(QStringLiteral("durum@test.local"));
    struct Case {
        const char *status;
        const char *stamped; // the one state time written, if any
        const char *payment;
    };
    // Only the snake_case "picked_up" stamps picked_up_at, while "pickedUp" and "preparing" stamp
    // no state time at all. Only "delivered" moves payment_status to completed.
    const Case cases[] = {
        {"pickedUp", nullptr, "pending"},           {"picked_up", "picked_up_at", "pending"},
        {"delivered", "delivered_at", "completed"}, {"accepted", "accepted_at", "pending"},
        {"cancelled", "cancelled_at", "pending"},   {"preparing", nullptr, "pending"},
    };
    const char *stateTimes[] = {"accepted_at", "picked_up_at", "delivered_at", "cancelled_at"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        // Each case creates a fresh order at kCreated and then moves the clock to kChanged. After
        // the update, updated_at and the one stamped column must equal kChanged.
        selvo::SupabaseService::setClock(selvo::fixedClock(kCreated));
        const Json created = create(sampleOrder(id));
        const QString orderId = QString::fromStdString(created.value("id", ""));
        selvo::SupabaseService::setClock(selvo::fixedClock(kChanged));

        ConsoleCapture console;
        auto ok = await(SupabaseOrderService::updateOrderStatus(orderId, c.status));
        EXPECT_TRUE(ok.value && *ok.value);
        EXPECT_TRUE(console.has(QStringLiteral("✅ Sipariş durumu güncellendi: ") + c.status));

        // Every case uses a distinct status, so filtering by this one returns only the order just
        // created, even though earlier orders from the loop are still stored.
        const auto rows = list(id, QString::fromUtf8(c.status));
        ASSERT_EQ(rows.size(), 1u);
        const Json &row = rows[0];
        EXPECT_EQ(row["id"], created["id"]);
        EXPECT_EQ(timeOf(row, "updated_at"), kChanged);
        EXPECT_EQ(row["payment_status"], c.payment);
        for (const char *column : stateTimes) {
            SCOPED_TRACE(column);
            // When c.stamped is null, no column matches, so all four state-time columns must be
            // null.
            const bool stamped = c.stamped && std::string_view(c.stamped) == column;
            if (stamped)
                EXPECT_EQ(timeOf(row, column), kChanged);
            else
                EXPECT_TRUE(row[column].is_null()) << row[column];
        }
    }
    // Accepted by the backend even though it matched nothing.
    EXPECT_TRUE(*await(SupabaseOrderService::updateOrderStatus("yok", "ready")).value);
}

TEST_F(SupabaseOrderServiceTest, listIsNewestFirstWithEmptyTimesLastAndFiltersByStatus) {
    const QString other = signUpMerchant(QStringLiteral("komsu@test.local"));
    const QString id = signUpMerchant(QStringLiteral("liste@test.local"));
    const auto row = [](const QString &owner, const char *orderId, const char *status,
                        const char *createdAt) {
        return Json{{"id", orderId},
                    {"restaurant_id", owner.toStdString()},
                    {"status", status},
                    {"created_at", createdAt}};
    };
    // The rows are inserted out of order. o-none first gets the latest time and then has it
    // cleared, so it sorts last only because its time is null. o-other is the newest row but
    // belongs to the neighbouring merchant, so it must never appear in this merchant's list.
    const Json rows = Json::array({row(id, "o-old", "active", "2025-03-01T09:00:00.000"),
                                   row(id, "o-new", "pending", "2025-03-03T09:00:00.000"),
                                   row(id, "o-mid", "active", "2025-03-02T09:00:00.000"),
                                   row(id, "o-none", "active", "2025-03-04T09:00:00.000"),
                                   row(other, "o-other", "active", "2025-03-05T09:00:00.000")});
    auto &service = serviceClient();
    ASSERT_FALSE(await(service.from("orders").insert(rows).execute()).error);
    // A row without a time (inserts always get one).
    ASSERT_FALSE(
        await(service.from("orders").update({{"created_at", nullptr}}).eq("id", "o-none").execute())
            .error);

    const auto ids = [](const std::vector<Json> &list) {
        std::vector<std::string> out;
        for (const Json &r : list)
            out.push_back(r.value("id", ""));
        return out;
    };
    using Ids = std::vector<std::string>;
    // Expected order: created_at descending, with the null created_at last.
    EXPECT_EQ(ids(list(id)), (Ids{"o-new", "o-mid", "o-old", "o-none"}));
    // The status filter keeps only the active rows, in the same order; o-new is pending and drops
    // out.
    EXPECT_EQ(ids(list(id, QStringLiteral("active"))), (Ids{"o-mid", "o-old", "o-none"}));
    // An empty merchant id matches no restaurant_id, so the call still returns a value, and that
    // value is an empty list.
    EXPECT_TRUE(list(QString()).empty());
}

TEST_F(SupabaseOrderServiceTest, listHoldsTheFiftyNewestOrders) {
    const QString id = signUpMerchant(QStringLiteral("elli@test.local"));
    Json rows = Json::array();
    const QDateTime start(QDate(2025, 3, 1), QTime(8, 0));
    // Creates 55 rows one minute apart, with ids padded to two digits (o-00 to o-54), so the id
    // also shows creation order.
    for (int i = 0; i < 55; ++i) {
        const QString at = start.addSecs(60 * i).toString(Qt::ISODateWithMs);
        rows.push_back({{"id", QStringLiteral("o-%1").arg(i, 2, 10, QChar('0')).toStdString()},
                        {"restaurant_id", id.toStdString()},
                        {"created_at", at.toStdString()}});
    }
    ASSERT_FALSE(await(serviceClient().from("orders").insert(rows).execute()).error);

    const auto got = list(id);
    // Only 50 rows come back, newest first from o-54 down to o-05; the five oldest, o-00 to o-04,
    // are left out.
    ASSERT_EQ(got.size(), 50u);
    EXPECT_EQ(got.front()["id"], "o-54");
    EXPECT_EQ(got.back()["id"], "o-05");
}

} // namespace
