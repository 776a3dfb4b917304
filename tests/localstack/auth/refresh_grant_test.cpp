/*
 * Checks refresh-token rotation, the reuse window and token validation against a live stack. Tests
 * sign in once through signInFresh, then chain refresh calls, with each answer's token becoming
 * the next call's input. ageRefreshTokens rewrites the database directly, so tokens leave the
 * reuse window without the test waiting.
 */
#include "auth_test_client.h"

#include "core/database.h"
#include "local_stack.h"

#include <QDateTime>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace authtest;
using testsupport::StackThread;

namespace {
// Moves every refresh token's last change a minute back, past the reuse window.
void ageRefreshTokens(StackThread &stack) {
    // Runs on the stack's own thread through run(). The UPDATE has no WHERE clause, so every token
    // of every session is aged. The ASSERT inside the lambda ends only the lambda, not the calling
    // test.
    stack.run([](localstack::LocalStack &s) {
        QSqlQuery q(s.database().db());
        q.prepare("UPDATE auth_refresh_tokens SET updated_at = ?");
        q.addBindValue(QDateTime::currentDateTimeUtc().addSecs(-60).toString(Qt::ISODateWithMs));
        ASSERT_TRUE(q.exec());
    });
}

struct SignedIn {
    QString refreshToken;
    Json sessionId;
};

// Creates the account and signs in. The session_id claim is kept so later refreshes can be checked
// to stay in this session.
SignedIn signInFresh(StackThread &stack) {
    createUser(stack, "dukkan@example.com", "gizli123", true);
    const auto r = signIn(stack, "dukkan@example.com", "gizli123");
    EXPECT_EQ(r.status, 200);
    return {refreshToken(r), verifiedClaims(stack, accessToken(r))["session_id"]};
}
} // namespace

TEST(RefreshGrant, rotatesTheTokenWithinTheSameSession) {
    StackThread stack;
    ASSERT_TRUE(stack.ok());
    const SignedIn start = signInFresh(stack);
    const auto first = refresh(stack, start.refreshToken);
    ASSERT_EQ(first.status, 200) << first.body.toStdString();
    const QString r1 = refreshToken(first);
    // Each refresh rotates the token: the returned one differs from the one presented, while the
    // session_id claim stays the same.
    EXPECT_NE(r1, start.refreshToken);
    EXPECT_EQ(first.json()["user"]["email"], "dukkan@example.com");
    const Json claims = verifiedClaims(stack, accessToken(first));
    EXPECT_EQ(claims["session_id"], start.sessionId);

    const auto second = refresh(stack, r1);
    ASSERT_EQ(second.status, 200);
    const QString r2 = refreshToken(second);
    EXPECT_NE(r2, r1);

    // A client that lost the last answer presents its parent and gets the active token back.
    const auto lost = refresh(stack, r1);
    ASSERT_EQ(lost.status, 200);
    EXPECT_EQ(refreshToken(lost), r2);

    // An older revoked token is still honoured inside the reuse window, with a fresh token.
    const auto late = refresh(stack, start.refreshToken);
    ASSERT_EQ(late.status, 200);
    EXPECT_NE(refreshToken(late), r2);
    EXPECT_NE(refreshToken(late), start.refreshToken);
}

TEST(RefreshGrant, reuseAfterTheWindowIsRefusedAndRevokesTheSession) {
    StackThread stack;
    ASSERT_TRUE(stack.ok());
    const SignedIn start = signInFresh(stack);
    const QString r1 = refreshToken(refresh(stack, start.refreshToken));
    const QString r2 = refreshToken(refresh(stack, r1));
    ASSERT_FALSE(r2.isEmpty());

    // After aging, start is a revoked token outside the window, so presenting it counts as reuse.
    ageRefreshTokens(stack);
    const auto reused = refresh(stack, start.refreshToken);
    EXPECT_EQ(reused.status, 400);
    EXPECT_EQ(reused.json(), Json({{"code", "refresh_token_already_used"},
                                   {"message", "Invalid Refresh Token: Already Used"}}));

    // The active token was revoked with the rest of the session's tokens.
    ageRefreshTokens(stack);
    // Aging again before presenting r2 keeps the reuse window from covering any change the
    // revocation made to its row.
    EXPECT_EQ(refresh(stack, r2).json()["code"], "refresh_token_already_used");
}

TEST(RefreshGrant, refusesMalformedAndUnknownTokens) {
    StackThread stack;
    ASSERT_TRUE(stack.ok());
    struct Case {
        const char *token;
        const char *code;
        const char *message;
    };
    // A token must be exactly 12 lowercase letters or digits. An empty one is reported as missing,
    // while three characters, capitals, a hyphen or 13 characters are malformed. Only a
    // well-formed token is looked up, and here that lookup finds nothing.
    const Case cases[] = {
        {"", "validation_failed", "refresh_token required"},
        {"abc", "validation_failed", "Refresh token is not valid"},
        {"ABCDEFGHIJKL", "validation_failed", "Refresh token is not valid"},
        {"abcdefghijk-", "validation_failed", "Refresh token is not valid"},
        {"abcdefghijklm", "validation_failed", "Refresh token is not valid"},
        {"abcdefghijkl", "refresh_token_not_found",
         "Invalid Refresh Token: Refresh Token Not Found"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.token);
        const auto r = refresh(stack, c.token);
        EXPECT_EQ(r.status, 400);
        EXPECT_EQ(r.json(), Json({{"code", c.code}, {"message", c.message}}));
    }
}
