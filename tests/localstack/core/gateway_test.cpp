/*
 * Checks the gateway in front of the services: API-key enforcement, 404 for unknown paths and the
 * body-size limit. Each refusal is followed by a request showing the server still answers.
 */
#include "support/http_client.h"
#include "support/stack_thread.h"

#include <gtest/gtest.h>

using namespace testsupport;

TEST(Gateway, refusesRequestsWithoutOrWithForgedApiKey) {
    StackThread stack;
    ASSERT_TRUE(stack.ok()) << stack.error().toStdString();
    const QString url = stack.baseUrl() + "/rest/v1/users?select=*";

    auto missing = call("GET", url, {});
    EXPECT_EQ(missing.status, 401);
    EXPECT_EQ(missing.json()["message"], "No API key found in request");

    // The anon key with one extra character fails validation and gets a message distinct from a
    // missing key.
    auto forged = call("GET", url, stack.anonKey() + "x");
    EXPECT_EQ(forged.status, 401);
    EXPECT_EQ(forged.json()["message"], "Invalid API key");

    // The health path is reachable without a key; only a 401 fails this check.
    auto health = call("GET", stack.baseUrl() + "/auth/v1/health", {});
    EXPECT_NE(health.status, 401);
}

TEST(Gateway, unknownPathsAnswer404AndTheServerKeepsServing) {
    StackThread stack;
    ASSERT_TRUE(stack.ok());
    EXPECT_EQ(call("GET", stack.baseUrl() + "/nowhere", stack.anonKey()).status, 404);
    EXPECT_EQ(call("GET", stack.baseUrl() + "/realtime/v1/api/ping", stack.anonKey()).status, 200);
}

TEST(Gateway, oversizedBodyIsRefusedWith413) {
    StackThread stack;
    ASSERT_TRUE(stack.ok());
    // 2 × 1024 × 1024 = 2,097,152 bytes, which the gateway must refuse with 413.
    const QByteArray big(2 * 1024 * 1024, 'a');
    auto r = call("POST", stack.baseUrl() + "/rest/v1/users", stack.anonKey(), {}, big);
    EXPECT_EQ(r.status, 413);
    EXPECT_EQ(call("GET", stack.baseUrl() + "/realtime/v1/api/ping", stack.anonKey()).status, 200);
}
