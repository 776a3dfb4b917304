/*
 * Gives each realtime test a started stack seeded with three users, plus helpers that sign tokens
 * and write rows. Writes go through stack.run with the stack's LocalStack and use RowStore
 * directly. A write that does not return exactly one row records a non-fatal failure and returns
 * null Json. SetUp asserts that the stack started before seeding, and a fatal failure there stops
 * the test body from running.
 */
#include "realtime_fixture.h"

#include "core/jwt.h"
#include "core/row_store.h"
#include "core/schema.h"
#include "local_stack.h"

#include <QDateTime>

namespace rt {

void RealtimeFixture::SetUp() {
    ASSERT_TRUE(stack.ok()) << stack.error().toStdString();
    insert("users", {{"id", kMerchantA}, {"role", "merchant"}, {"business_name", "A Büfe"}});
    insert("users", {{"id", kMerchantB}, {"role", "merchant"}, {"business_name", "B Pide"}});
    insert("users", {{"id", kCourier}, {"role", "courier"}, {"full_name", "Ali Kurye"}});
}

QByteArray RealtimeFixture::sign(const Json &claims) const {
    // Signs with the stack's own jwtSecret, so these tokens pass the server's signature check.
    return localstack::Jwt::sign(claims, stack.options().jwtSecret);
}

QByteArray RealtimeFixture::userToken(const std::string &userId, qint64 expiresIn) const {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // exp is now plus expiresIn. A negative value gives a token that is already expired; for
    // example, -5 puts exp five seconds in the past.
    return sign({{"aud", "authenticated"},
                 {"exp", now + expiresIn},
                 {"iat", now},
                 {"sub", userId},
                 {"email", userId + "@example.com"},
                 {"role", "authenticated"},
                 {"session_id", "session-" + userId}});
}

Json RealtimeFixture::insert(const std::string &table, const Json &row) {
    Json stored;
    stack.run([&](localstack::LocalStack &s) {
        localstack::RowStore store(s.context());
        localstack::WriteError error;
        // The findTable result is dereferenced without a check, so table must name a known table.
        auto rows = store.insert(*localstack::findTable(table), {row}, &error);
        // stored stays null Json when the insert fails.
        if (rows && rows->size() == 1)
            stored = rows->front();
        else
            ADD_FAILURE() << "insert into " << table << " failed: " << error.message;
    });
    return stored;
}

Json RealtimeFixture::insertDelivery(const std::string &merchantId, const std::string &status) {
    // Fixed column values apart from merchant and status. The returned stored row is what tests
    // compare against an event's record.
    return insert("delivery_requests", {{"merchant_id", merchantId},
                                        {"package_count", 2},
                                        {"declared_amount", 150.5},
                                        {"status", status}});
}

Json RealtimeFixture::update(const std::string &table, const std::string &id, const Json &changes) {
    Json stored;
    stack.run([&](localstack::LocalStack &s) {
        localstack::RowStore store(s.context());
        localstack::WriteError error;
        // Updates a single id and expects exactly one row back.
        auto rows = store.updateByIds(*localstack::findTable(table), {id}, changes, &error);
        if (rows && rows->size() == 1)
            stored = rows->front();
        else
            ADD_FAILURE() << "update of " << table << " failed: " << error.message;
    });
    return stored;
}

void RealtimeFixture::remove(const std::string &table, const std::string &id) {
    stack.run([&](localstack::LocalStack &s) {
        localstack::RowStore store(s.context());
        localstack::WriteError error;
        auto rows = store.deleteByIds(*localstack::findTable(table), {id}, &error);
        // Succeeds only when exactly one row was deleted.
        if (!rows || rows->size() != 1) ADD_FAILURE() << "delete failed: " << error.message;
    });
}

} // namespace rt
