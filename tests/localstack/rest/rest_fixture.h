#pragma once
// A local stack with a small world in it: two merchants, couriers, and rows of every table
// seeded with the service key, plus request helpers that encode queries like the clients do.

#include "support/http_client.h"
#include "support/stack_thread.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace resttest {

using Json = nlohmann::ordered_json;
using Params = std::vector<std::pair<std::string, std::string>>;
using Headers = QList<QPair<QByteArray, QByteArray>>;

inline constexpr const char *kMerchantA = "merchant-a";
inline constexpr const char *kMerchantB = "merchant-b";

// "?k=v&..." with every value percent-encoded (a literal '+' too).
QString query(const Params &params);
// The `id` of each row of a JSON array reply, in order.
std::vector<std::string> ids(const Json &rows);

class RestTest : public ::testing::Test {
protected:
    void SetUp() override;

    QByteArray userToken(const std::string &userId, qint64 ttlSeconds = 3600) const;
    testsupport::Reply send(const QByteArray &method, const QString &tableAndQuery,
                            const QByteArray &token, const Json &body = nullptr,
                            Headers headers = {}) const;
    testsupport::Reply asService(const QByteArray &method, const QString &tableAndQuery,
                                 const Json &body = nullptr, Headers headers = {}) const;
    testsupport::Reply asUser(const std::string &userId, const QByteArray &method,
                              const QString &tableAndQuery, const Json &body = nullptr,
                              Headers headers = {}) const;
    // Inserts with the service key; fails the test unless stored.
    void seed(const std::string &table, const Json &rows) const;
    // The whole row as the service sees it (null when absent).
    Json serviceRow(const std::string &table, const std::string &id) const;
    // Two merchants, three couriers and rows of every table for both merchants.
    void seedWorld() const;

    testsupport::StackThread stack;
};

inline const Headers kRepresentation = {{"Prefer", "return=representation"}};
inline const Headers kSingle = {{"Accept", "application/vnd.pgrst.object+json"}};

} // namespace resttest
