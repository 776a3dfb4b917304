/*
 * Exercises the REST query builder against the local stack, signed in as one new merchant per
 * test. Rows go into delivery_requests through insertDeliveries and are identified by their notes.
 * notesOf lists those notes in result order so that ordered results can be compared directly.
 * Cases cover rows returned by insert and update, single and maybeSingle on zero, one and many
 * rows, exact matching of values with reserved characters, combinations of filters, order and
 * limit, and refusals by the service.
 */
#include "client_fixture.h"

#include <functional>

using namespace clienttest;
using supabase::QueryBuilder;

namespace {

class RestQueryTest : public ClientTest {
protected:
    // The base SetUp runs first so the stack is checked before a client is built. The sign-up
    // leaves the client signed in for every query in the test.
    void SetUp() override {
        ClientTest::SetUp();
        client = makeClient(store);
        me = signUpMerchant(*client, QStringLiteral("sorgu@test.local"));
        ASSERT_FALSE(me.isEmpty());
    }

    // merchant_id ties each row to the signed-in merchant.
    Json delivery(const std::string &notes) const {
        return {{"merchant_id", me.toStdString()}, {"notes", notes}, {"status", "assigned"}};
    }

    void insertDeliveries(const Json &rows) {
        auto r = await(client->from("delivery_requests").insert(rows).execute());
        ASSERT_FALSE(r.error) << r.error->what();
    }

    // A row without notes shows as "?", so a missing column still produces a visible mismatch.
    static std::vector<std::string> notesOf(const Json &rows) {
        std::vector<std::string> out;
        for (const auto &row : rows)
            out.push_back(row.value("notes", "?"));
        return out;
    }

    // Initialised from storePath(), which uses m_dir in the base class; the base is already built
    // at that point.
    supabase::JsonFileStore store{storePath()};
    std::unique_ptr<supabase::SupabaseClient> client;
    QString me;
};

// Without select, insert returns an empty array. With select, the rows come back with only the
// chosen columns, in the chosen order, even though the select text is spread over lines with
// spaces.
TEST_F(RestQueryTest, insertAndUpdateReturnRowsOnlyWhenSelectIsChained) {
    auto plain = await(client->from("delivery_requests").insert(delivery("sade")).execute());
    ASSERT_FALSE(plain.error) << plain.error->what();
    EXPECT_EQ(*plain.value, Json::array());

    // Rows with different keys go in together; the select text spans lines.
    Json rows = Json::array({delivery("bir"), delivery("iki")});
    rows[1]["package_count"] = 3;
    auto returned = await(client->from("delivery_requests")
                              .insert(rows)
                              .select("\n  id ,\n  notes,\n  package_count\n")
                              .execute());
    ASSERT_FALSE(returned.error) << returned.error->what();
    ASSERT_EQ(returned.value->size(), 2u);
    // Each returned row's keys must appear in the select list's order.
    for (const auto &row : *returned.value) {
        std::vector<std::string> keys;
        for (const auto &item : row.items())
            keys.push_back(item.key());
        EXPECT_EQ(keys, (std::vector<std::string>{"id", "notes", "package_count"}));
    }
    EXPECT_EQ((*returned.value)[1]["package_count"], 3);

    // update followed by select and single returns the changed row as one object.
    auto updated = await(client->from("users")
                             .update({{"business_name", "Yeni Ad"}})
                             .eq("id", me)
                             .select("id, business_name")
                             .single());
    ASSERT_FALSE(updated.error) << updated.error->what();
    EXPECT_EQ(*updated.value, (Json{{"id", me.toStdString()}, {"business_name", "Yeni Ad"}}));
}

// The two deliveries make the "many" case, and each lambda builds a fresh builder for every query.
TEST_F(RestQueryTest, singleAndMaybeSingleTellNoneOneAndMany) {
    insertDeliveries(Json::array({delivery("a"), delivery("b")}));
    auto users = [&] { return client->from("users").select(); };
    auto deliveries = [&] { return client->from("delivery_requests").select(); };
    const QString nobody = QStringLiteral("00000000-0000-0000-0000-000000000000");

    auto one = await(users().eq("id", me).single());
    ASSERT_FALSE(one.error) << one.error->what();
    EXPECT_TRUE(one.value->is_object());
    EXPECT_EQ((*one.value)["id"], me.toStdString());

    // single fails with 406 PGRST116 both when no row matches and when two rows match.
    for (const QueryBuilder &query : {users().eq("id", nobody), deliveries()}) {
        auto result = await(query.single());
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->status(), 406);
        EXPECT_EQ(result.error->code(), "PGRST116");
    }

    // maybeSingle gives an empty optional for no row and a set one for one row. Two rows are still
    // an error, with the row count in details.
    auto none = await(users().eq("id", nobody).maybeSingle());
    ASSERT_FALSE(none.error) << none.error->what();
    EXPECT_FALSE(*none.value);

    auto found = await(users().eq("id", me).maybeSingle());
    ASSERT_FALSE(found.error) << found.error->what();
    ASSERT_TRUE(*found.value);
    EXPECT_EQ((**found.value)["id"], me.toStdString());

    auto many = await(deliveries().maybeSingle());
    ASSERT_TRUE(many.error);
    EXPECT_EQ(many.error->code(), "PGRST116");
    EXPECT_EQ(many.error->status(), 406);
    EXPECT_TRUE(many.error->details().contains("2 rows"));
}

// Each value must match only its own row through eq, and all of them together through in_.
TEST_F(RestQueryTest, valuesWithPlusAndReservedCharactersMatchExactly) {
    const std::vector<std::string> values = {
        "+90 555 000 00 00", "a+b c",    "Hebdon,John",      "say \"hi\"",
        "back\\slash",       "(parens)", "100% & more=yes?", "çğış 🚴",
    };
    Json rows = Json::array();
    for (const auto &v : values)
        rows.push_back(delivery(v));
    // What a '+' read as a space would wrongly match.
    rows.push_back(delivery("a b c"));
    rows.push_back(delivery(" 90 555 000 00 00"));
    insertDeliveries(rows);

    for (const auto &v : values) {
        SCOPED_TRACE(v);
        auto hit =
            await(client->from("delivery_requests").select("notes").eq("notes", v).execute());
        ASSERT_FALSE(hit.error) << hit.error->what();
        EXPECT_EQ(notesOf(*hit.value), std::vector<std::string>{v});
    }
    // One FilterValue is built from each std::string.
    std::vector<supabase::FilterValue> all(values.begin(), values.end());
    auto listed =
        await(client->from("delivery_requests").select("notes").in_("notes", all).execute());
    ASSERT_FALSE(listed.error) << listed.error->what();
    auto got = notesOf(*listed.value);
    std::sort(got.begin(), got.end());
    auto want = values;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
}

// Rows A to D have rising created_at, and B and D have a null delivered_at, so every expected
// order can be traced by hand.
TEST_F(RestQueryTest, filtersOrderAndLimitShapeTheList) {
    auto row = [&](const char *notes, const char *created, Json delivered, const char *status) {
        Json r = delivery(notes);
        r["created_at"] = created;
        r["delivered_at"] = delivered;
        r["status"] = status;
        return r;
    };
    insertDeliveries(Json::array({
        row("A", "2025-01-01T10:00:00", "2025-01-01T11:00:00", "delivered"),
        row("B", "2025-01-02T10:00:00", nullptr, "assigned"),
        row("C", "2025-01-03T10:00:00", "2025-01-03T12:00:00", "delivered"),
        row("D", "2025-01-04T10:00:00", nullptr, "cancelled"),
    }));

    using Shape = std::function<QueryBuilder &(QueryBuilder &)>;
    const std::vector<std::pair<Shape, std::vector<std::string>>> cases = {
        {[](QueryBuilder &q) -> QueryBuilder & { return q.order("created_at", false); },
         {"D", "C", "B", "A"}},
        {[](QueryBuilder &q) -> QueryBuilder & {
             // Descending delivered_at puts C before A, then the nulls B and D come last, ordered
             // between themselves by created_at.
             return q.order("delivered_at", false).order("created_at");
         },
         {"C", "A", "B", "D"}},
        {[](QueryBuilder &q) -> QueryBuilder & {
             // The third argument puts nulls first: B and D lead, then A and C follow in ascending
             // delivered_at.
             return q.order("delivered_at", true, true).order("created_at");
         },
         {"B", "D", "A", "C"}},
        {[](QueryBuilder &q) -> QueryBuilder & {
             return q.gte("created_at", "2025-01-02T10:00:00").order("created_at");
         },
         {"B", "C", "D"}},
        {[](QueryBuilder &q) -> QueryBuilder & {
             // Both bounds are exclusive. A sits on the lower bound and C falls after Jan 3 at
             // 00:00, so only B remains.
             return q.gt("created_at", "2025-01-01T10:00:00").lt("created_at", "2025-01-03");
         },
         {"B"}},
        {[](QueryBuilder &q) -> QueryBuilder & {
             return q.lte("created_at", "2025-01-02T10:00:00").order("created_at");
         },
         {"A", "B"}},
        {[](QueryBuilder &q) -> QueryBuilder & {
             return q.notIsNull("delivered_at").order("created_at");
         },
         {"A", "C"}},
        {[](QueryBuilder &q) -> QueryBuilder & {
             return q.is("delivered_at", nullptr).order("created_at");
         },
         {"B", "D"}},
        {[](QueryBuilder &q) -> QueryBuilder & {
             // The repeated "assigned" in the list does not add rows.
             return q.in_("status", {"assigned", "cancelled", "assigned"}).order("created_at");
         },
         {"B", "D"}},
        {[](QueryBuilder &q) -> QueryBuilder & {
             return q.neq("status", "delivered").order("created_at", false);
         },
         {"D", "B"}},
        {[](QueryBuilder &q) -> QueryBuilder & { return q.order("created_at", false).limit(2); },
         {"D", "C"}},
    };
    // Each case starts from a new builder with select("notes") and hands it by reference to its
    // shaping lambda.
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        QueryBuilder query = client->from("delivery_requests").select("notes");
        auto result = await(cases[i].first(query).execute());
        ASSERT_FALSE(result.error) << result.error->what();
        EXPECT_EQ(notesOf(*result.value), cases[i].second);
    }
}

TEST_F(RestQueryTest, serviceRefusalsSurfaceWithTheirCode) {
    // A merchant may not approve itself: the rules refuse the column.
    auto refused =
        await(client->from("users").update({{"status", "approved"}}).eq("id", me).execute());
    ASSERT_TRUE(refused.error);
    EXPECT_GE(refused.error->status(), 400);
    EXPECT_FALSE(refused.error->message().isEmpty());

    // An unknown column gives status 400 with a non-empty code.
    auto unknown = await(client->from("delivery_requests").select("nope").execute());
    ASSERT_TRUE(unknown.error);
    EXPECT_EQ(unknown.error->status(), 400);
    EXPECT_FALSE(unknown.error->code().isEmpty());
}

} // namespace
