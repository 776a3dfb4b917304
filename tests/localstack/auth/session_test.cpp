/*
 * Covers logout scopes and how the /user endpoint treats forged, foreign, key and expired bearer
 * tokens. Each newSession call signs the same account in again, so a test can hold several
 * independent sessions at once. getUser probes each session: 200 means it still exists and 403
 * means it ended. The logout helper sends the session's access token as bearer and appends the
 * scope query unchanged.
 */
#include "auth_test_client.h"

#include "core/jwt.h"

#include <QThread>

#include <gtest/gtest.h>

using namespace authtest;
using testsupport::StackThread;

namespace {
struct Session {
    QByteArray access;
    QString refresh;
};

Session newSession(const StackThread &stack) {
    const auto r = signIn(stack, "dukkan@example.com", "gizli123");
    EXPECT_EQ(r.status, 200);
    return {accessToken(r), refreshToken(r)};
}

testsupport::Reply logout(const StackThread &stack, const QByteArray &token, const QString &query) {
    return authCall(stack, "POST", "/logout" + query, nullptr, token);
}
} // namespace

TEST(Logout, endsTheSessionForUserAndRefresh) {
    StackThread stack;
    ASSERT_TRUE(stack.ok());
    createUser(stack, "dukkan@example.com", "gizli123", true);
    const Session s = newSession(stack);
    ASSERT_EQ(getUser(stack, s.access).status, 200);

    const auto out = logout(stack, s.access, "?scope=global");
    EXPECT_EQ(out.status, 204);
    EXPECT_TRUE(out.body.isEmpty());

    // The access token still verifies after logout, yet it is refused because the session it names
    // no longer exists; its refresh token is gone as well.
    const auto me = getUser(stack, s.access);
    EXPECT_EQ(me.status, 403);
    EXPECT_EQ(me.json(),
              Json({{"code", "session_not_found"},
                    {"message", "Session from session_id claim in JWT does not exist"}}));
    EXPECT_EQ(refresh(stack, s.refresh).json()["code"], "refresh_token_not_found");
}

TEST(Logout, scopeChoosesWhichSessionsEnd) {
    StackThread stack;
    ASSERT_TRUE(stack.ok());
    createUser(stack, "dukkan@example.com", "gizli123", true);
    const Session a = newSession(stack), b = newSession(stack), c = newSession(stack);

    // scope=others ends every session of the user except the caller's own.
    EXPECT_EQ(logout(stack, a.access, "?scope=others").status, 204);
    EXPECT_EQ(getUser(stack, a.access).status, 200);
    EXPECT_EQ(getUser(stack, b.access).status, 403);
    EXPECT_EQ(getUser(stack, c.access).status, 403);

    const Session d = newSession(stack);
    // scope=local ends only the caller's session; d, opened after the first logout, survives.
    EXPECT_EQ(logout(stack, a.access, "?scope=local").status, 204);
    EXPECT_EQ(getUser(stack, a.access).status, 403);
    EXPECT_EQ(getUser(stack, d.access).status, 200);

    // No scope means everywhere.
    const Session e = newSession(stack);
    EXPECT_EQ(logout(stack, d.access, "").status, 204);
    EXPECT_EQ(getUser(stack, e.access).status, 403);

    const Session f = newSession(stack);
    const auto bad = logout(stack, f.access, "?scope=everyone");
    // An unknown scope is refused with 400 before any session is ended, so f stays valid.
    EXPECT_EQ(bad.status, 400);
    EXPECT_EQ(bad.json()["message"], "Unsupported logout scope \"everyone\"");
    EXPECT_EQ(getUser(stack, f.access).status, 200);
}

TEST(UserEndpoint, refusesMissingForgedAndKeyTokens) {
    StackThread stack;
    ASSERT_TRUE(stack.ok());
    createUser(stack, "dukkan@example.com", "gizli123", true);
    const Session s = newSession(stack);
    const Json claims = verifiedClaims(stack, s.access);
    // Same claims signed with another secret, so only the signature is wrong.
    const QByteArray forged = localstack::Jwt::sign(claims, "not-the-stack-secret");
    Json otherSession = claims;
    // Signed with the stack's own secret, so the token verifies but names a session that was never
    // created.
    otherSession["session_id"] = "00000000-0000-4000-8000-000000000000";
    const QByteArray unknownSession =
        localstack::Jwt::sign(otherSession, stack.options().jwtSecret);

    struct Case {
        const char *name;
        QByteArray token;
        int status;
        const char *code;
    };
    // The anon key used as bearer is answered with 400 validation_failed rather than a JWT error.
    const Case cases[] = {
        {"forged", forged, 403, "bad_jwt"},
        {"garbage", "abc.def", 403, "bad_jwt"},
        {"unknown session", unknownSession, 403, "session_not_found"},
        {"anon key", stack.anonKey(), 400, "validation_failed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = getUser(stack, c.token);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.json()["code"], c.code);
    }
    EXPECT_TRUE(getUser(stack, forged)
                    .json()["message"]
                    .get<std::string>()
                    .starts_with("invalid JWT: unable to parse or verify signature, "));

    // Built by hand so that no Authorization header is sent. The answer is 401 in the initial
    // error shape, with the numeric status under code.
    testsupport::Request bare;
    bare.url = stack.baseUrl() + "/auth/v1/user";
    bare.headers = {{"apikey", stack.anonKey()}};
    const auto none = testsupport::send(bare);
    EXPECT_EQ(none.status, 401);
    EXPECT_EQ(none.json(), Json({{"code", 401},
                                 {"error_code", "no_authorization"},
                                 {"msg", "This endpoint requires a valid Bearer token"}}));
}

TEST(UserEndpoint, refusesAnAccessTokenOnceItsLifetimeIsOver) {
    auto options = testsupport::testOptions();
    // The one-second lifetime shows up directly as expires_in: 1.
    options.accessTokenTtlSeconds = 1;
    StackThread stack(options);
    ASSERT_TRUE(stack.ok());
    createUser(stack, "dukkan@example.com", "gizli123", true);
    const auto r = signIn(stack, "dukkan@example.com", "gizli123");
    EXPECT_EQ(r.json()["expires_in"], 1);
    // exp is one second after iat, and the 2.1 s wait covers a sign-in late in a second. Signed at
    // 100.9 with iat 100, exp is 101, and getUser runs near 103.0.
    QThread::msleep(2100);
    const auto me = getUser(stack, accessToken(r));
    EXPECT_EQ(me.status, 403);
    EXPECT_EQ(me.json(),
              Json({{"code", "bad_jwt"},
                    {"message", "invalid JWT: unable to parse or verify signature, token has "
                                "invalid claims: token is expired"}}));
    // The refresh token outlives the access token.
    EXPECT_EQ(refresh(stack, refreshToken(r)).status, 200);
}
