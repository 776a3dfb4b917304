/*
 * Exercises the password grant and the token endpoint of the Auth API against a fresh StackThread
 * per test. Accounts are seeded with createUser and signed in with signIn, and access tokens are
 * checked through verifiedClaims rather than decoded by hand. Failures are compared as whole JSON
 * bodies plus the x-sb-error-code header, so a changed message or an extra field fails the test.
 */
#include "auth_test_client.h"

#include <QDateTime>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace authtest;
using testsupport::StackThread;

TEST(PasswordGrant, answersEachFailureWithItsCodeInBothErrorShapes) {
    StackThread stack;
    ASSERT_TRUE(stack.ok());
    // One confirmed and one unconfirmed account share a password, so the cases differ only in
    // account state and password.
    createUser(stack, "onayli@example.com", "dogru-sifre", true);
    createUser(stack, "onaysiz@example.com", "dogru-sifre", false);
    struct Case {
        const char *email;
        const char *password;
        const char *code;
        const char *message;
    };
    const Case cases[] = {
        {"onayli@example.com", "yanlis-sifre", "invalid_credentials", "Invalid login credentials"},
        {"kimse@example.com", "dogru-sifre", "invalid_credentials", "Invalid login credentials"},
        // An unconfirmed account is only revealed to someone who knows its password.
        {"onaysiz@example.com", "yanlis-sifre", "invalid_credentials", "Invalid login credentials"},
        {"onaysiz@example.com", "dogru-sifre", "email_not_confirmed", "Email not confirmed"},
    };
    // The first three cases give identical answers, so a caller cannot tell a wrong password from
    // an unknown or unconfirmed address; only the fourth case names its own cause.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.email) + " / " + c.password);
        const auto current = signIn(stack, c.email, c.password, Shape::Current);
        EXPECT_EQ(current.status, 400);
        EXPECT_EQ(current.json(), Json({{"code", c.code}, {"message", c.message}}));
        EXPECT_EQ(current.header("X-Supabase-Api-Version"), "2024-01-01");
        EXPECT_EQ(current.header("x-sb-error-code"), QByteArray(c.code));

        // The initial shape puts the code under error_code, the numeric status under code and the
        // text under msg, and drops the version header; x-sb-error-code is sent in both shapes.
        const auto initial = signIn(stack, c.email, c.password, Shape::Initial);
        EXPECT_EQ(initial.status, 400);
        EXPECT_EQ(initial.json(),
                  Json({{"code", 400}, {"error_code", c.code}, {"msg", c.message}}));
        EXPECT_TRUE(initial.header("X-Supabase-Api-Version").isEmpty());
        EXPECT_EQ(initial.header("x-sb-error-code"), QByteArray(c.code));
    }
}

TEST(PasswordGrant, issuesASignedAccessTokenWithTheSessionClaims) {
    StackThread stack;
    ASSERT_TRUE(stack.ok());
    const QString id = createUser(stack, "kurye.dukkan@example.com", "dogru-sifre", true);
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    // The mixed-case address still finds the account, and the email claim comes back in the lower
    // case it was stored in.
    const auto r = signIn(stack, "Kurye.Dukkan@EXAMPLE.com", "dogru-sifre");
    ASSERT_EQ(r.status, 200) << r.body.toStdString();
    const Json body = r.json();
    // Refresh tokens are exactly 12 lowercase letters or digits.
    EXPECT_TRUE(QRegularExpression("^[a-z0-9]{12}$").match(refreshToken(r)).hasMatch());
    EXPECT_TRUE(body["user"].contains("last_sign_in_at"));
    // weak_password appears only when the stored password breaks the length rule, as the next test
    // shows.
    EXPECT_FALSE(body.contains("weak_password"));

    const Json claims = verifiedClaims(stack, accessToken(r));
    ASSERT_TRUE(claims.is_object());
    EXPECT_EQ(claims["sub"], id.toStdString());
    EXPECT_EQ(claims["aud"], "authenticated");
    EXPECT_EQ(claims["role"], "authenticated");
    EXPECT_EQ(claims["email"], "kurye.dukkan@example.com");
    EXPECT_EQ(claims["aal"], "aal1");
    EXPECT_EQ(claims["amr"][0]["method"], "password");
    EXPECT_EQ(claims["is_anonymous"], false);
    EXPECT_TRUE(claims["iss"].get<std::string>().ends_with("/auth/v1"));
    // iat is compared with a time read before the request, so a token stamped before the sign-in
    // would fail here.
    EXPECT_GE(claims["iat"].get<qint64>(), before);
    // The default lifetime is 3600 seconds, and expires_at in the body must equal the token's exp
    // exactly.
    EXPECT_EQ(claims["exp"].get<qint64>() - claims["iat"].get<qint64>(), 3600);
    EXPECT_EQ(body["expires_at"], claims["exp"]);

    // Each sign-in is a session of its own.
    const auto second = signIn(stack, "kurye.dukkan@example.com", "dogru-sifre");
    EXPECT_NE(verifiedClaims(stack, accessToken(second))["session_id"], claims["session_id"]);
}

TEST(PasswordGrant, flagsAStoredPasswordThatTheLengthRuleNoLongerAccepts) {
    StackThread stack;
    ASSERT_TRUE(stack.ok());
    // createUser writes the password straight to the database, so three characters are accepted
    // here although sign-up refuses anything shorter than 6.
    createUser(stack, "eski@example.com", "123", true);
    const auto r = signIn(stack, "eski@example.com", "123");
    ASSERT_EQ(r.status, 200);
    // Sign-in still succeeds, and the broken rule is listed under weak_password reasons.
    EXPECT_EQ(r.json()["weak_password"]["reasons"], Json({"length"}));
}

TEST(TokenEndpoint, refusesUnsupportedGrantsAndBodiesThatAreNotJsonObjects) {
    StackThread stack;
    ASSERT_TRUE(stack.ok());
    struct Case {
        const char *path;
        QByteArray body;
        const char *code;
    };
    // The first two cases carry no supported grant_type, unknown or missing, and answer
    // invalid_credentials. The rest are refused as bad_json: truncated, empty, array and
    // plain-text bodies, a wrongly typed email, a form-encoded sign-up, and a data field that is
    // not an object.
    const Case cases[] = {
        {"/token?grant_type=magic_link", R"({"email":"a@b.co"})", "invalid_credentials"},
        {"/token", R"({"email":"a@b.co"})", "invalid_credentials"},
        {"/token?grant_type=password", "{\"email\":", "bad_json"},
        {"/token?grant_type=password", "", "bad_json"},
        {"/token?grant_type=password", "[1,2]", "bad_json"},
        {"/token?grant_type=password", R"({"email":5,"password":"x"})", "bad_json"},
        {"/token?grant_type=refresh_token", "refresh me", "bad_json"},
        {"/signup", "email=a@b.co&password=gizli123", "bad_json"},
        {"/signup", R"({"email":"a@b.co","password":"gizli123","data":"x"})", "bad_json"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.body.toStdString());
        const auto r = authCallRaw(stack, "POST", c.path, c.body);
        EXPECT_EQ(r.status, 400);
        EXPECT_EQ(r.json()["code"], c.code);
        // Only bad_json answers have a fixed message prefix; the text after it is not checked.
        if (std::string(c.code) == "bad_json") {
            EXPECT_TRUE(r.json()["message"].get<std::string>().starts_with(
                "Could not parse request body as JSON: "));
        }
    }
}
