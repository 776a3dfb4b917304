/*
 * Exercises the local stack's admin delete-user endpoint end to end. Each test starts a fresh
 * stack, creates a confirmed user directly and calls DELETE /admin/users/<id> over HTTP. The tests
 * cover refusal without the service key in both error shapes, validation of the id and body, and a
 * successful delete. That last test checks that sessions, refresh tokens, credentials and the
 * profile row are all gone and that exactly one row change is published.
 */
#include "auth_test_client.h"

#include "core/change_bus.h"
#include "core/row_store.h"
#include "core/schema.h"
#include "local_stack.h"

#include <gtest/gtest.h>

#include <vector>

using namespace authtest;
using testsupport::StackThread;

namespace {
testsupport::Reply deleteUser(const StackThread &stack, const QString &id, const QByteArray &bearer,
                              Shape shape = Shape::Current, const QByteArray &body = {}) {
    return authCallRaw(stack, "DELETE", "/admin/users/" + id, body, bearer, shape);
}
} // namespace

TEST(AdminDeleteUser, refusesUserTokensAndTheAnonKey) {
    StackThread stack;
    ASSERT_TRUE(stack.ok());
    const QString id = createUser(stack, "dukkan@example.com", "gizli123", true);
    const QByteArray userToken = accessToken(signIn(stack, "dukkan@example.com", "gizli123"));
    ASSERT_FALSE(userToken.isEmpty());

    // A user's own token and the anon key are both non-admin bearers; each must be refused in the
    // current and in the initial error shape.
    for (const QByteArray &bearer : {userToken, stack.anonKey()}) {
        const auto current = deleteUser(stack, id, bearer);
        EXPECT_EQ(current.status, 403);
        EXPECT_EQ(current.json(), Json({{"code", "not_admin"}, {"message", "User not allowed"}}));
        const auto initial = deleteUser(stack, id, bearer, Shape::Initial);
        EXPECT_EQ(initial.json(),
                  Json({{"code", 403}, {"error_code", "not_admin"}, {"msg", "User not allowed"}}));
    }
    // A successful sign-in afterwards shows that the refused calls deleted nothing.
    EXPECT_EQ(signIn(stack, "dukkan@example.com", "gizli123").status, 200);
}

TEST(AdminDeleteUser, validatesTheIdAndTheBody) {
    StackThread stack;
    ASSERT_TRUE(stack.ok());
    const QString id = createUser(stack, "dukkan@example.com", "gizli123", true);
    struct Case {
        QString id;
        QByteArray body;
        int status;
        const char *code;
        const char *message;
    };
    const Case cases[] = {
        {"not-a-uuid", {}, 404, "validation_failed", "user_id must be an UUID"},
        {"5b0c7f64-0c1e-4d1a-9b55-3f1d2c8e9a10", {}, 404, "user_not_found", "User not found"},
        {id, "{should_soft_delete", 400, "bad_json", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        const auto r = deleteUser(stack, c.id, stack.serviceKey(), Shape::Current, c.body);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.json()["code"], c.code);
        // The bad_json case has a null message, so only its status and code are checked.
        if (c.message) {
            EXPECT_EQ(r.json()["message"], c.message);
        }
    }
    // Neither the malformed id, the unknown id nor the broken body touched the real user.
    EXPECT_EQ(signIn(stack, "dukkan@example.com", "gizli123").status, 200);
}

TEST(AdminDeleteUser, withTheServiceKeyRemovesTheUserSessionsAndProfile) {
    StackThread stack;
    ASSERT_TRUE(stack.ok());
    const QString id = createUser(stack, "dukkan@example.com", "gizli123", true);
    const auto session = signIn(stack, "dukkan@example.com", "gizli123");
    std::vector<localstack::RowChange> changes;
    stack.run([&](localstack::LocalStack &s) {
        localstack::RowStore store(s.context());
        localstack::WriteError error;
        const Json profile = {
            {"id", id.toStdString()}, {"role", "merchant"}, {"email", "dukkan@example.com"}};
        ASSERT_TRUE(store.insert(*localstack::findTable("users"), {profile}, &error));
        // The listener is connected after the profile insert, so that insert is not recorded and
        // only the delete's change is expected.
        QObject::connect(&s.changes(), &localstack::ChangeBus::changed, &s,
                         [&](const localstack::RowChange &c) { changes.push_back(c); });
    });

    // The body is explicit JSON with should_soft_delete false rather than an empty body.
    const auto r = deleteUser(stack, id, stack.serviceKey(), Shape::Current,
                              R"({"should_soft_delete":false})");
    EXPECT_EQ(r.status, 200) << r.body.toStdString();
    EXPECT_EQ(r.json(), Json::object());

    // The old access token, the refresh token and the password must all stop working once the user
    // is gone.
    EXPECT_EQ(getUser(stack, accessToken(session)).json()["code"], "user_not_found");
    EXPECT_EQ(refresh(stack, refreshToken(session)).json()["code"], "refresh_token_not_found");
    EXPECT_EQ(signIn(stack, "dukkan@example.com", "gizli123").json()["code"],
              "invalid_credentials");
    stack.run([&](localstack::LocalStack &s) {
        localstack::RowStore store(s.context());
        EXPECT_TRUE(store.fetchByIds(*localstack::findTable("users"), {id.toStdString()}).empty());
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].table, "users");
        EXPECT_EQ(changes[0].type, localstack::RowChange::Type::Delete);
        // The lambda captures the local changes vector by reference, so it is disconnected before
        // the test returns.
        QObject::disconnect(&s.changes(), nullptr, &s, nullptr);
    });
}
