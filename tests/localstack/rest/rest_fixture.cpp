/*
 * Provides the shared REST test plumbing: it builds percent-encoded query strings, pulls ids out
 * of reply rows, issues requests as anonymous, service or signed-in callers, and seeds a fixed
 * world of users, deliveries, wallets, payments, financial transactions and orders. Every request
 * passes through send, which serialises the Json body and prefixes the stack's base URL and
 * /rest/v1/. asService uses the service key as the token, while asUser signs a fresh token with
 * the stack's JWT secret. serviceRow and seed use the service role, so policies never hide what
 * they check or write.
 */
#include "rest_fixture.h"

#include "core/jwt.h"

#include <QDateTime>
#include <QUrl>

namespace resttest {

// Starts with "?" and joins later pairs with "&"; no params gives an empty string. Keys are
// encoded too, so a key like "id; DROP TABLE users" reaches the server as one parameter name. For
// example, {{"id","eq.x"}} gives "?id=eq.x", since dots are not encoded.
QString query(const Params &params) {
    QString out;
    for (const auto &[key, value] : params) {
        out += out.isEmpty() ? QLatin1Char('?') : QLatin1Char('&');
        out += QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(key)));
        out += QLatin1Char('=');
        out += QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(value)));
    }
    return out;
}

std::vector<std::string> ids(const Json &rows) {
    std::vector<std::string> out;
    // A non-array reply, such as an error object, becomes one marker entry, so any comparison
    // fails and shows the body.
    if (!rows.is_array()) return {"<not an array: " + rows.dump() + ">"};
    for (const auto &row : rows)
        out.push_back(row.value("id", std::string("<no id>")));
    return out;
}

void RestTest::SetUp() {
    // Fails before a test body runs if the local stack did not start, and shows its error.
    ASSERT_TRUE(stack.ok()) << stack.error().toStdString();
}

QByteArray RestTest::userToken(const std::string &userId, qint64 ttlSeconds) const {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // sub is the user id and exp is now plus ttlSeconds. A negative ttl gives an already-expired
    // token, which the bad-input test relies on.
    const Json claims = {{"sub", userId},           {"role", "authenticated"},
                         {"aud", "authenticated"},  {"iat", now},
                         {"exp", now + ttlSeconds}, {"email", userId + "@example.com"}};
    return localstack::Jwt::sign(claims, stack.options().jwtSecret);
}

testsupport::Reply RestTest::send(const QByteArray &method, const QString &tableAndQuery,
                                  const QByteArray &token, const Json &body,
                                  Headers headers) const {
    // A null Json sends no body at all, which is how reads pass nullptr.
    const QByteArray payload =
        body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump());
    // The anon key is always passed next to the token, whatever the token is.
    return testsupport::call(method, stack.baseUrl() + "/rest/v1/" + tableAndQuery, stack.anonKey(),
                             token, payload, headers);
}

testsupport::Reply RestTest::asService(const QByteArray &method, const QString &tableAndQuery,
                                       const Json &body, Headers headers) const {
    // The service key takes the place of a user token.
    return send(method, tableAndQuery, stack.serviceKey(), body, headers);
}

testsupport::Reply RestTest::asUser(const std::string &userId, const QByteArray &method,
                                    const QString &tableAndQuery, const Json &body,
                                    Headers headers) const {
    // Each call signs a new token with the default ttl, so the user needs no stored session.
    return send(method, tableAndQuery, userToken(userId), body, headers);
}

void RestTest::seed(const std::string &table, const Json &rows) const {
    // Posts all the rows in one request and expects 201 for the whole batch. As a fatal assertion
    // inside a helper, a failure ends only this call, not the caller.
    const auto r = asService("POST", QString::fromStdString(table), rows);
    ASSERT_EQ(r.status, 201) << table << ": " << r.body.toStdString();
}

Json RestTest::serviceRow(const std::string &table, const std::string &id) const {
    const auto r = asService("GET", QString::fromStdString(table) + query({{"id", "eq." + id}}));
    const Json rows = r.json();
    // Returns a null Json unless exactly one row comes back, so a missing row and an error reply
    // both read as absent.
    return rows.is_array() && rows.size() == 1 ? rows[0] : Json();
}

void RestTest::seedWorld() const {
    // Both merchants share these settings, so the 12.5 rate is what the access test checks after
    // refused changes.
    const Json commission = {{"type", "percentage"}, {"commission_rate", 12.5}};
    // Merchant A has role "restaurant" and B has role "market". With the four couriers below, the
    // users table holds six rows.
    seed("users", Json::array({
                      {{"id", kMerchantA},
                       {"role", "restaurant"},
                       {"business_name", "A Lokanta"},
                       {"status", "approved"},
                       {"is_active", true},
                       {"commission_settings", commission},
                       {"business_address", "Kadıköy"},
                       {"address", "Moda"},
                       {"current_location", nullptr}},
                      {{"id", kMerchantB},
                       {"role", "market"},
                       {"business_name", "B Market"},
                       {"status", "approved"},
                       {"is_active", true},
                       {"commission_settings", commission},
                       {"business_address", "Beşiktaş"},
                       {"address", "Abbasağa"},
                       {"current_location", nullptr}},
                  }));
    const auto courier = [](const char *id, const char *name, bool available, const char *status,
                            Json rating) {
        // Courier rows never set business_name, so the filter cases' business names apply only to
        // their own n1 to n8 rows.
        return Json{{"id", id},
                    {"role", "courier"},
                    {"full_name", name},
                    {"owner_name", name},
                    {"is_available", available},
                    {"is_active", true},
                    {"status", status},
                    {"average_rating", rating},
                    {"phone", "555"},
                    {"vehicle_type", "motor"}};
    };
    // courier-2 has a null rating and courier-3 is the only unavailable courier, both used by the
    // ordering and boolean filter tests.
    seed("users", Json::array({courier("courier-1", "Ali", true, "approved", 4.5),
                               courier("courier-2", "Veli", true, "approved", nullptr),
                               courier("courier-3", "Ayşe", false, "active", 4.9)}));
    seed("users", Json::array({courier("courier-4", "Can", true, "approved", 4.8)}));
    // Delivery times are spread so that ordering by them is unambiguous.
    const auto delivery = [](const char *id, const char *merchant, Json courierId,
                             const char *status, const char *created, Json delivered,
                             double amount) {
        // package_count is fixed at 2 for every delivery, so package filters only split rows when
        // combined with other filters.
        return Json{{"id", id},
                    {"merchant_id", merchant},
                    {"courier_id", courierId},
                    {"status", status},
                    {"created_at", created},
                    {"delivered_at", delivered},
                    {"declared_amount", amount},
                    {"package_count", 2}};
    };
    // A's six deliveries are created at 09:00 on six consecutive days. B's two are also dated, but
    // A's filtered reads never see them.
    seed("delivery_requests",
         Json::array({delivery("d-a1", kMerchantA, "courier-1", "assigned",
                               "2025-01-10T09:00:00.000", nullptr, 100),
                      delivery("d-a2", kMerchantA, nullptr, "pending", "2025-01-11T09:00:00.000",
                               nullptr, 9),
                      delivery("d-a3", kMerchantA, "courier-2", "delivered",
                               "2025-01-12T09:00:00.000", "2025-01-12T10:00:00.000", 10),
                      delivery("d-a4", kMerchantA, "courier-1", "cancelled",
                               "2025-01-13T09:00:00.000", nullptr, 55.5),
                      delivery("d-a5", kMerchantA, "courier-3", "delivered",
                               "2025-01-14T09:00:00.000", "2025-01-14T09:30:00.000", 20),
                      delivery("d-a6", kMerchantA, "courier-1", "picked_up",
                               "2025-01-15T09:00:00.000", nullptr, 30),
                      delivery("d-b1", kMerchantB, "courier-1", "assigned",
                               "2025-01-12T12:00:00.000", nullptr, 70),
                      delivery("d-b2", kMerchantB, "courier-2", "delivered",
                               "2025-01-16T09:00:00.000", "2025-01-16T09:40:00.000", 80)}));
    // One wallet per merchant. Merchant A must read only "w-a".
    seed("merchant_wallets",
         Json::array({{{"id", "w-a"}, {"merchant_id", kMerchantA}, {"balance", 150.0}},
                      {{"id", "w-b"}, {"merchant_id", kMerchantB}, {"balance", 5.0}}}));
    // Created dates interleave A's and B's payments, but A's view must still contain only p-a1 and
    // p-a2.
    seed("payment_transactions", Json::array({{{"id", "p-a1"},
                                               {"merchant_id", kMerchantA},
                                               {"amount", 10},
                                               {"created_at", "2025-01-01T10:00:00"}},
                                              {{"id", "p-a2"},
                                               {"merchant_id", kMerchantA},
                                               {"amount", 20},
                                               {"created_at", "2025-01-03T10:00:00"}},
                                              {{"id", "p-b1"},
                                               {"merchant_id", kMerchantB},
                                               {"amount", 30},
                                               {"created_at", "2025-01-02T10:00:00"}}}));
    seed("financial_transactions", Json::array({{{"id", "f-a1"},
                                                 {"user_id", kMerchantA},
                                                 {"amount", 12.0},
                                                 {"type", "merchant_commission_pending"}},
                                                {{"id", "f-b1"},
                                                 {"user_id", kMerchantB},
                                                 {"amount", 13.0},
                                                 {"type", "merchant_commission_pending"}}}));
    // o-a1 starts pending and owned by A, and o-b1 starts pending and owned by B. The access test
    // reads both back to prove refused updates changed nothing.
    seed("orders", Json::array({{{"id", "o-a1"},
                                 {"restaurant_id", kMerchantA},
                                 {"status", "pending"},
                                 {"created_at", "2025-01-05T10:00:00"}},
                                {{"id", "o-a2"},
                                 {"restaurant_id", kMerchantA},
                                 {"status", "ready"},
                                 {"created_at", "2025-01-06T10:00:00"}},
                                {{"id", "o-b1"},
                                 {"restaurant_id", kMerchantB},
                                 {"status", "pending"},
                                 {"created_at", "2025-01-07T10:00:00"}}}));
}

} // namespace resttest
