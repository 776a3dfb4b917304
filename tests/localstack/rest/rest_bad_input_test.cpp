/*
 * Sends malformed, hostile or unverifiable requests and requires clear 4xx answers with
 * PostgREST-style error bodies. The cases cover query syntax errors with line and column, SQL
 * metacharacters in values and names, tokens that fail to verify, unknown tables, schemas and
 * media types, and seeded random garbage in every query parameter and in raw bodies. Tests that
 * send writes or tokens end with expectIntact, which reads the users count as the service role to
 * show the server still answers and no seeded row was lost.
 */
#include "rest_fixture.h"

#include "core/jwt.h"

#include <QDateTime>
#include <QUrl>
#include <random>

using namespace resttest;

namespace {
class RestBadInput : public RestTest {
protected:
    // The world is seeded first so that expectIntact has a known count to compare against.
    void SetUp() override {
        RestTest::SetUp();
        seedWorld();
    }
    // The server still answers and the seeded rows are all there.
    void expectIntact() const {
        // seedWorld stores two merchants and four couriers, which makes six users at positions 0
        // to 5. The read uses the service role so that no policy hides any of them.
        const auto r = asService("GET", "users?select=id", nullptr, {{"Prefer", "count=exact"}});
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.header("Content-Range"), "0-5/6");
    }
};

// Encodes to unpadded base64url, the form used for the JWT segments built below.
QByteArray b64(const QByteArray &raw) {
    return raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}
} // namespace

TEST_F(RestBadInput, malformedQueriesAnswer400SayingWhereAndWhat) {
    struct Case {
        Params params;
        const char *message;
        const char *details;
    };
    // Each case holds the query, the expected message (null skips the message check) and the
    // expected details. Columns are 1-based: in "id,(" the "(" is the fourth character, so column
    // 4.
    const std::vector<Case> cases = {
        {{{"select", "id,("}},
         R"~("failed to parse select parameter (id,()" (line 1, column 4))~",
         "unexpected \"(\" expecting field name (* or [a..z0..9_$])"},
        {{{"select", "id,courier:courier_id(id"}},
         R"~("failed to parse select parameter (id,courier:courier_id(id)" (line 1, column 25))~",
         "unexpected end of input expecting \",\" or \")\""},
        {{{"select", "id)"}},
         R"~("failed to parse select parameter (id))" (line 1, column 3))~",
         "unexpected \")\" expecting \",\" or end of input"},
        {{{"select", "\"open"}}, nullptr, "unexpected end of input expecting closing quote"},
        {{{"select", "users!courier_id"}}, nullptr, "unexpected end of input expecting \"(\""},
        {{{"order", "id.sideways"}},
         R"~("failed to parse order (id.sideways)" (line 1, column 4))~",
         "unexpected \"s\" expecting \"asc\", \"desc\", \"nullsfirst\" or \"nullslast\""},
        {{{"limit", "ten"}},
         R"~("failed to parse limit parameter (ten)" (line 1, column 1))~",
         "unexpected \"t\" expecting digit"},
        {{{"id", "eq"}},
         R"~("failed to parse filter (eq)" (line 1, column 3))~",
         "unexpected end of input expecting delimiter (.)"},
        {{{"id", "not.eqq.1"}},
         R"~("failed to parse filter (not.eqq.1)" (line 1, column 5))~",
         "unknown single value operator eqq"},
        {{{"id", "in.(a,b"}}, nullptr, "unexpected end of input expecting \",\" or \")\""},
        {{{"id", "in.a,b"}}, nullptr, "unexpected \"a\" expecting \"(\""},
        {{{"status", "is.maybe"}},
         nullptr,
         "unexpected \"m\" expecting null or trilean value (unknown, true, false)"},
        {{{"or", "(id.eq.1"}}, nullptr, "unexpected end of input expecting \",\" or \")\""},
        {{{"or", "id.eq.1"}}, nullptr, "unexpected \"i\" expecting \"(\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(query(c.params).toStdString());
        const auto r = asUser(kMerchantA, "GET", "delivery_requests" + query(c.params));
        EXPECT_EQ(r.status, 400);
        // Every syntax failure shares code PGRST100 and a null hint, whichever parameter broke.
        EXPECT_EQ(r.json()["code"], "PGRST100");
        if (c.message) {
            EXPECT_EQ(r.json()["message"], c.message);
        }
        EXPECT_EQ(r.json()["details"], c.details);
        EXPECT_TRUE(r.json()["hint"].is_null());
    }
}

TEST_F(RestBadInput, sqlMetacharactersAreOnlyEverValues) {
    const std::string drop = "\"; DROP TABLE users; --";
    // Hostile text sits inside filter values. Each read must fail to parse (400) or match nothing,
    // never every row.
    const std::vector<Params> reads = {
        {{"id", "eq.x' OR '1'='1"}},
        {{"business_name", "eq." + drop}},
        {{"id", "in.(\"x') OR 1=1 --\",y)"}},
        {{"business_name", "like.%' OR 1=1 --"}},
        {{"or", "(id.eq.x' OR 1=1,id.eq.1); DROP TABLE users)"}},
    };
    for (const auto &params : reads) {
        SCOPED_TRACE(query(params).toStdString());
        const auto r = asService("GET", "users" + query(params));
        EXPECT_TRUE(r.status == 200 || r.status == 400) << r.status;
        if (r.status == 200) {
            EXPECT_EQ(r.json(), Json::array());
        }
    }
    // Hostile text in select, order or a filter key gives 400. In the table path it names an
    // unknown table and gives 404.
    const std::vector<std::pair<QString, int>> names = {
        {"users" + query({{"select", drop}}), 400},
        {"users" + query({{"select", "id,\"id\"\"; DROP TABLE users; --\""}}), 400},
        {"users" + query({{"order", "id;DROP TABLE users"}}), 400},
        {"users" + query({{"id; DROP TABLE users", "eq.1"}}), 400},
        {"users;DROP%20TABLE%20users", 404},
        {QString::fromLatin1(QUrl::toPercentEncoding("users\"; DROP TABLE users; --")), 404},
    };
    for (const auto &[target, status] : names) {
        SCOPED_TRACE(target.toStdString());
        EXPECT_EQ(asService("GET", target).status, status);
    }
    // Stored as text and read back exactly.
    seed("users", {{"id", "x' OR '1'='1"}, {"role", "courier"}, {"business_name", drop}});
    const auto back = asService(
        "GET", "users" + query({{"business_name", "eq." + drop}, {"select", "id,business_name"}}));
    EXPECT_EQ(back.json(), Json::array({{{"id", "x' OR '1'='1"}, {"business_name", drop}}}));
    // Removes the extra user so expectIntact sees six rows again.
    asService("DELETE", "users" + query({{"id", "eq.x' OR '1'='1"}}));
    expectIntact();
}

TEST_F(RestBadInput, tokensThatDoNotVerifyAre401) {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const Json claims = {{"sub", kMerchantA}, {"role", "authenticated"}, {"exp", now + 60}};
    // A well-formed token signed with a different secret.
    const QByteArray wrongSecret =
        localstack::Jwt::sign(claims, "not-the-secret-not-the-secret-xx");
    const QByteArray body = b64(QByteArray::fromStdString(claims.dump()));
    // The header's alg is a number rather than a string, and the last segment is arbitrary base64,
    // not a real signature.
    const QByteArray numericAlg = b64(R"({"alg":5,"typ":"JWT"})") + "." + body + ".c2ln";
    struct Case {
        const char *what;
        QByteArray token;
        const char *code;
        const char *message;
    };
    // Only the two part-count cases name the count. Every other verification failure shares one
    // message, and an expiry has its own code. userToken with -10 sets exp ten seconds in the
    // past.
    const std::vector<Case> cases = {
        {"one part", "abc", "PGRST301", "Expected 3 parts in JWT; got 1"},
        {"two parts", "abc.def", "PGRST301", "Expected 3 parts in JWT; got 2"},
        {"wrong secret", wrongSecret, "PGRST301", "JWT cryptographic operation failed"},
        {"garbage parts", "a.b.c", "PGRST301", "JWT cryptographic operation failed"},
        {"odd header", numericAlg, "PGRST301", "JWT cryptographic operation failed"},
        {"expired", userToken(kMerchantA, -10), "PGRST303", "JWT expired"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = send("GET", "orders", c.token);
        EXPECT_EQ(r.status, 401);
        EXPECT_EQ(r.json()["code"], c.code);
        EXPECT_EQ(r.json()["message"], c.message);
        EXPECT_TRUE(r.header("WWW-Authenticate").startsWith("Bearer"))
            << r.header("WWW-Authenticate").toStdString();
    }
    // Signed with the right secret, but the role is postgres and there is no sub, and the request
    // is still refused.
    const QByteArray otherRole =
        localstack::Jwt::sign({{"role", "postgres"}, {"exp", now + 60}}, stack.options().jwtSecret);
    EXPECT_EQ(send("GET", "orders", otherRole).status, 401);
    expectIntact();
}

TEST_F(RestBadInput, unknownPathsAndSchemasAreRefusedClearly) {
    const auto table = asService("GET", "userz");
    EXPECT_EQ(table.status, 404);
    EXPECT_EQ(table.json(),
              Json({{"code", "PGRST205"},
                    {"details", nullptr},
                    {"hint", nullptr},
                    {"message", "Could not find the table 'public.userz' in the schema cache"}}));
    // A path segment after the table name is not a row lookup, so it gives 404.
    EXPECT_EQ(asService("GET", "users/merchant-a").status, 404);
    EXPECT_EQ(asService("POST", "rpc/approve_me", Json::object()).json()["code"], "PGRST202");

    // Accept-Profile picks the schema for reads and Content-Profile does so for writes. Any schema
    // other than public is refused with 406.
    const auto read = asService("GET", "users", nullptr, {{"Accept-Profile", "auth"}});
    EXPECT_EQ(read.status, 406);
    EXPECT_EQ(read.json()["code"], "PGRST106");
    EXPECT_EQ(read.json()["message"], "Invalid schema: auth");
    const auto write =
        asService("POST", "orders", {{"id", "o-x"}}, {{"Content-Profile", "private"}});
    EXPECT_EQ(write.status, 406);
    // The refused write must not have fallen back to the public schema.
    EXPECT_TRUE(serviceRow("orders", "o-x").is_null());
    EXPECT_EQ(asService("GET", "users", nullptr, {{"Accept-Profile", "public"}}).status, 200);

    // CSV is not offered, so asking for it gives 406. PUT is not allowed on a filtered table
    // (405).
    const auto csv = asService("GET", "users", nullptr, {{"Accept", "text/csv"}});
    EXPECT_EQ(csv.status, 406);
    EXPECT_EQ(csv.json()["code"], "PGRST107");
    EXPECT_EQ(asService("PUT", "users?id=eq.x", Json::object()).status, 405);
}

// Bounded, seeded random garbage in every parameter: always a clear answer below 500.
TEST_F(RestBadInput, garbageInAnyParameterNeverBreaksTheServer) {
    // Multi-byte UTF-8 letters and an emoji are kept as whole entries, so a pick never splits a
    // character.
    std::vector<std::string> alphabet = {"ğ", "ü", "ş", "İ", "🚴"};
    // ASCII filter syntax, quotes, backslash, tab and newline, so the garbage often lands near
    // valid syntax.
    for (char c : std::string("abcdeiqnotlsu.,:!()*\"\\' ;-=%&+{}[]<>\n\t0123456789"))
        alphabet.push_back(std::string(1, c));
    // A fixed seed makes the 300 requests the same on every run.
    std::mt19937 rng(20250131);
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    // Value length is 0 to 24 alphabet entries, so the length in bytes can be larger.
    std::uniform_int_distribution<int> length(0, 24);
    const char *keys[] = {"select", "order", "limit", "offset", "status", "or", "columns", "id"};
    const char *prefixes[] = {"", "eq.", "in.(", "not.", "is.", "id,courier:courier_id("};
    // The prefix follows i % 6, the key i % 8 and the method i % 3, so the pattern repeats every
    // 24 requests. For example, i = 0 is an empty prefix on select sent as PATCH, and i = 1 is
    // "eq." on order sent as GET.
    for (int i = 0; i < 300; ++i) {
        std::string value = prefixes[i % 6];
        for (int n = length(rng); n > 0; --n)
            value += alphabet[pick(rng)];
        const char *key = keys[i % 8];
        const QByteArray method = i % 3 == 0 ? "PATCH" : "GET";
        const auto r = asUser(kMerchantA, method, "delivery_requests" + query({{key, value}}),
                              method == "PATCH" ? Json{{"notes", value}} : Json());
        // ASSERT ends the loop at the first bad answer, and the message names the key and value to
        // reproduce it.
        ASSERT_GE(r.status, 200) << key << "=" << value;
        ASSERT_LT(r.status, 500) << key << "=" << value << " -> " << r.body.toStdString();
        // Any error reply must still be a JSON object that carries a code.
        if (r.status >= 400) {
            ASSERT_TRUE(r.json().contains("code")) << r.body.toStdString();
        }
    }
    // Truncated JSON, an array mixing an object and a number, an object as id, invalid UTF-8, a
    // bare null and a nested array.
    const auto bodies = {
        QByteArray("{"),        QByteArray("[{}, 1]"), QByteArray("{\"id\":{\"a\":1}}"),
        QByteArray("\xff\xfe"), QByteArray("null"),    QByteArray("[[]]")};
    for (const QByteArray &body : bodies) {
        // Goes around send, which always serialises a valid Json, so that these exact bytes are
        // posted.
        const auto r =
            testsupport::call("POST", stack.baseUrl() + "/rest/v1/orders", stack.anonKey(),
                              userToken(kMerchantA), body, {{"Content-Type", "application/json"}});
        EXPECT_GE(r.status, 400) << body.toStdString();
        EXPECT_LT(r.status, 500) << body.toStdString() << " -> " << r.body.toStdString();
    }
    expectIntact();
}
