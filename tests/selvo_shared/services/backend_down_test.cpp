/*
 * Checks that, once the local stack is stopped, each order, user and session service call still
 * finishes with its empty or false result and writes exactly one console line with its own error
 * prefix. The merchant is signed up while the stack still runs, so the later calls carry a real id
 * and a session. The session's expiry is read before the stack stops because the final session
 * check needs it.
 */
#include "service_fixture.h"

#include "selvo_shared/services/supabase_order_service.h"
#include "selvo_shared/services/supabase_service.h"
#include "selvo_shared/services/supabase_user_service.h"

#include <QDateTime>

using namespace servicetest;
using namespace selvo;

namespace {

class BackendDownTest : public ServiceTest {};

TEST_F(BackendDownTest, everyServiceTurnsANetworkFailureIntoItsEmptyResultAndAnErrorLine) {
    const QString id = signUpMerchant(QStringLiteral("kapali@test.local"));
    // Read now, while the stack still answers; after stopStack no request reaches the backend.
    const qint64 expiresAt = SupabaseService::client().auth().currentSession()->expiresAt;
    stopStack();

    ConsoleCapture console;
    // Counts the captured lines that begin with the prefix. Each check expects exactly one, so a
    // repeated line fails the test just as a missing one does.
    const auto errorsStartingWith = [&](const char *prefix) {
        return console.startingWith(QString::fromUtf8(prefix)).size();
    };
    // A present value means the service caught the network failure and returned an empty list
    // instead of throwing.
    EXPECT_TRUE(await(SupabaseOrderService::getMerchantOrders(id)).value->empty());
    EXPECT_EQ(errorsStartingWith("❌ Merchant siparişleri getirme hatası: "), 1);

    CreateOrderArgs order;
    order.restaurantId = id;
    order.customerName = QStringLiteral("Ali");
    EXPECT_FALSE(*await(SupabaseOrderService::createOrder(order)).value);
    // One failed createOrder is expected to log twice: once for the commission lookup and once for
    // the order insert.
    EXPECT_EQ(errorsStartingWith("❌ Komisyon bilgisi alınamadı: "), 1);
    EXPECT_EQ(errorsStartingWith("❌ Sipariş oluşturma hatası: "), 1);

    EXPECT_FALSE(*await(SupabaseOrderService::updateOrderStatus("o-1", "delivered")).value);
    EXPECT_EQ(errorsStartingWith("❌ Sipariş durum güncelleme hatası: "), 1);

    EXPECT_FALSE(*await(SupabaseUserService::getUser(id)).value);
    EXPECT_EQ(errorsStartingWith("❌ Kullanıcı getirme hatası: "), 1);
    EXPECT_FALSE(*await(SupabaseUserService::updateUser(id, "a", "b", "c")).value);
    EXPECT_EQ(errorsStartingWith("❌ Kullanıcı güncelleme hatası: "), 1);

    // Sixty seconds before expiry is inside the refresh window, so checkSessionValidity tries a
    // refresh, and that request fails against the stopped stack.
    SupabaseService::setClock(
        fixedClock(DateTime::fromQDateTime(QDateTime::fromSecsSinceEpoch(expiresAt - 60))));
    EXPECT_FALSE(*await(SupabaseService::checkSessionValidity()).value);
    EXPECT_EQ(errorsStartingWith("❌ Session kontrol hatası: "), 1);
}

} // namespace
