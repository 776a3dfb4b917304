/*
 * Drives realtime postgres_changes delivery end to end through RealtimeFixture. Clients join
 * topics with bindings on delivery_requests, rows are then inserted, updated or removed, and each
 * client's frames are read back. A change reaches a client only when a binding's event type and
 * filter match and the token given at join may see the row. next() takes one frame and drain()
 * collects what is pending, so tests drain to show nothing arrived.
 */
#include "realtime_fixture.h"

#include "core/schema.h"

#include <regex>

using namespace rt;

namespace {
class RealtimeDelivery : public RealtimeFixture {
protected:
    static std::string filterFor(const char *merchant) {
        return std::string("merchant_id=eq.") + merchant;
    }
};

// Keeps only postgres_changes frames, dropping others such as the system frame sent after a join.
std::vector<Json> changesIn(const std::vector<Json> &frames) {
    std::vector<Json> changes;
    for (const auto &f : frames)
        if (f["event"] == "postgres_changes") changes.push_back(f);
    return changes;
}
} // namespace

TEST_F(RealtimeDelivery, anInsertReachesOnlyTheSubscriberWhoseFilterMatches) {
    Client matching(stack, stack.anonKey());
    // The join reply lists an id for each binding under postgres_changes; the service key is
    // passed as the access token.
    const Json reply = matching.join(
        "realtime:a", Json::array({binding("delivery_requests", filterFor(kMerchantA))}),
        stack.serviceKey());
    // The first frame after joining has event system; reading it here makes the next frame the
    // change.
    ASSERT_EQ(matching.next().value_or(Json())["event"], "system");
    const Json bindingId = at(reply, "/payload/response/postgres_changes/0/id");
    Client other(stack, stack.anonKey());
    other.subscribe("realtime:b",
                    Json::array({binding("delivery_requests", filterFor(kMerchantB))}),
                    stack.serviceKey());

    const Json row = insertDelivery(kMerchantA);
    const Json event = matching.next().value_or(Json());
    EXPECT_EQ(event["topic"], "realtime:a");
    EXPECT_EQ(event["event"], "postgres_changes");
    // Change frames carry a null ref and list the ids of the bindings they matched.
    EXPECT_TRUE(event["ref"].is_null());
    EXPECT_EQ(at(event, "/payload/ids"), Json::array({bindingId}));
    const Json data = at(event, "/payload/data");
    EXPECT_EQ(data["schema"], "public");
    EXPECT_EQ(data["table"], "delivery_requests");
    EXPECT_EQ(data["type"], "INSERT");
    // commit_timestamp is UTC with exactly three fractional digits and a Z suffix.
    EXPECT_TRUE(std::regex_match(data.value("commit_timestamp", ""),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")))
        << data.dump();
    const auto &table = *localstack::findTable("delivery_requests");
    // columns has one entry per table column, in order, each with name and type name; index 3, for
    // example, is package_count as int4.
    ASSERT_EQ(data["columns"].size(), table.columns.size());
    EXPECT_EQ(data["columns"][0], Json::parse(R"({"name":"id","type":"text"})"));
    EXPECT_EQ(data["columns"][3], Json::parse(R"({"name":"package_count","type":"int4"})"));
    EXPECT_EQ(data["record"], row);
    EXPECT_FALSE(data.contains("old_record"));
    EXPECT_TRUE(data.contains("errors") && data["errors"].is_null());

    // other's filter names merchant B, so the row for A never reaches it.
    EXPECT_TRUE(other.drain().empty());
}

TEST_F(RealtimeDelivery, accessRulesDecideWhoHearsAChange) {
    struct Case {
        const char *who;
        QByteArray token;
        std::string filter;
        bool hears;
    };
    // Every client uses the anon key as apikey, and the token passed to subscribe decides access.
    // Only merchant A's token, filtered or not, and the service key hear A's row. Merchant B, the
    // courier and anon hear nothing, even when they ask for A's rows.
    const Case cases[] = {
        {"merchant A on its own rows", userToken(kMerchantA), filterFor(kMerchantA), true},
        {"merchant A unfiltered", userToken(kMerchantA), {}, true},
        {"merchant B asking for A's rows", userToken(kMerchantB), filterFor(kMerchantA), false},
        {"merchant B unfiltered", userToken(kMerchantB), {}, false},
        {"the courier", userToken(kCourier), {}, false},
        {"anon asking for A's rows", stack.anonKey(), filterFor(kMerchantA), false},
        {"anon unfiltered", stack.anonKey(), {}, false},
        {"the service key", stack.serviceKey(), {}, true},
    };
    std::vector<std::unique_ptr<Client>> clients;
    for (const auto &c : cases) {
        clients.push_back(std::make_unique<Client>(stack, stack.anonKey()));
        clients.back()->subscribe("realtime:feed",
                                  Json::array({binding("delivery_requests", c.filter)}), c.token);
    }
    const Json row = insertDelivery(kMerchantA);
    // clients[i] was subscribed with cases[i], so index i pairs each client with its expectation.
    for (size_t i = 0; i < clients.size(); ++i) {
        const auto changes = changesIn(clients[i]->drain());
        ASSERT_EQ(changes.size(), cases[i].hears ? 1u : 0u) << cases[i].who;
        if (cases[i].hears) {
            EXPECT_EQ(at(changes[0], "/payload/data/record"), row);
        }
    }
}

TEST_F(RealtimeDelivery, updatesAreMatchedOnTheNewRowAndCarryTheOldOne) {
    Client client(stack, stack.anonKey());
    client.subscribe(
        "realtime:open",
        Json::array({binding("delivery_requests", "status=in.(\"pending\",\"accepted\")")}),
        userToken(kMerchantA));
    const Json pending = insertDelivery(kMerchantA, "pending");
    ASSERT_EQ(at(client.next().value_or(Json()), "/payload/data/type"), "INSERT");
    const std::string id = pending["id"];

    const Json accepted =
        update("delivery_requests", id, {{"status", "accepted"}, {"courier_id", kCourier}});
    const Json data = at(client.next().value_or(Json()), "/payload/data");
    EXPECT_EQ(data["type"], "UPDATE");
    EXPECT_EQ(data["record"], accepted);
    // The update is matched on the new row, and old_record carries the full previous row.
    EXPECT_EQ(data["old_record"], pending);

    // Moving out of the filter is not sent, nor are later changes outside it.
    update("delivery_requests", id, {{"status", "delivered"}});
    update("delivery_requests", id, {{"package_count", 5}});
    // delivered leaves the filter, so neither that update nor the later package_count change is
    // sent, even though the old row matched.
    EXPECT_TRUE(client.drain().empty());

    const Json back = update("delivery_requests", id, {{"status", "pending"}});
    const Json moved = at(client.next().value_or(Json()), "/payload/data");
    EXPECT_EQ(moved["type"], "UPDATE");
    EXPECT_EQ(moved["record"], back);
}

TEST_F(RealtimeDelivery, deletesMatchTheWholeOldRowButRevealOnlyTheKey) {
    Client owner(stack, stack.anonKey());
    owner.subscribe("realtime:a",
                    Json::array({binding("delivery_requests", filterFor(kMerchantA))}),
                    userToken(kMerchantA));
    Client stranger(stack, stack.anonKey());
    stranger.subscribe("realtime:a",
                       Json::array({binding("delivery_requests", filterFor(kMerchantA))}),
                       userToken(kMerchantB));
    const Json row = insertDelivery(kMerchantA);
    // Discards the INSERT so that the next frame is the delete.
    owner.drain();
    remove("delivery_requests", row["id"]);

    const Json data = at(owner.next().value_or(Json()), "/payload/data");
    EXPECT_EQ(data["type"], "DELETE");
    // old_record holds only the id, though the merchant_id filter was still matched against the
    // full old row.
    EXPECT_EQ(data["old_record"], Json({{"id", row["id"]}}));
    EXPECT_FALSE(data.contains("record"));
    // The stranger asks for A's rows with B's token, so access rules hide the delete as well as
    // the insert.
    EXPECT_TRUE(stranger.drain().empty());
}

TEST_F(RealtimeDelivery, eventTypesPickWhichBindingIdsAChangeCarries) {
    Client client(stack, stack.anonKey());
    const std::string filter = filterFor(kMerchantA);
    const Json reply = client.join(
        "realtime:feed",
        Json::array({binding("delivery_requests", filter, "*"),
                     binding("delivery_requests", filter, "INSERT"),
                     binding("delivery_requests", filter, "DELETE"), binding("orders", {}, "*")}),
        stack.serviceKey());
    client.next();
    const Json ids = at(reply, "/payload/response/postgres_changes");
    // Maps binding indexes to the ids from the join reply, in the order the bindings were given.
    auto idsOf = [&](std::initializer_list<int> indexes) {
        Json out = Json::array();
        for (int i : indexes)
            out.push_back(ids[i]["id"]);
        return out;
    };

    const Json row = insertDelivery(kMerchantA);
    // An insert matches the * and INSERT bindings, an update only *, and a delete * and DELETE;
    // the orders binding never fires for delivery_requests changes.
    EXPECT_EQ(at(client.next().value_or(Json()), "/payload/ids"), idsOf({0, 1}));
    update("delivery_requests", row["id"], {{"notes", "zil çalışmıyor 🔔"}});
    EXPECT_EQ(at(client.next().value_or(Json()), "/payload/ids"), idsOf({0}));
    remove("delivery_requests", row["id"]);
    EXPECT_EQ(at(client.next().value_or(Json()), "/payload/ids"), idsOf({0, 2}));
    EXPECT_TRUE(client.drain().empty());
}
