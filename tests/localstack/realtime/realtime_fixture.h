#pragma once
// A stack with two merchants and a courier, tokens for them, and row writes on the stack's thread.

#include "realtime_client.h"
#include "support/stack_thread.h"

#include <gtest/gtest.h>

namespace rt {

inline constexpr const char *kMerchantA = "aaaaaaaa-0000-4000-8000-000000000001";
inline constexpr const char *kMerchantB = "bbbbbbbb-0000-4000-8000-000000000002";
inline constexpr const char *kCourier = "cccccccc-0000-4000-8000-000000000003";

class RealtimeFixture : public ::testing::Test {
protected:
    void SetUp() override;

    // A signed-in user's access token, expiring `expiresIn` seconds from now.
    QByteArray userToken(const std::string &userId, qint64 expiresIn = 3600) const;
    QByteArray sign(const Json &claims) const;

    Json insert(const std::string &table, const Json &row);
    Json insertDelivery(const std::string &merchantId, const std::string &status = "pending");
    Json update(const std::string &table, const std::string &id, const Json &changes);
    void remove(const std::string &table, const std::string &id);

    testsupport::StackThread stack;
};

} // namespace rt
