/*
 * Drives /signup with confirmation off (default options) and on (confirmingOptions). It checks
 * when a session is issued, how existing addresses are answered, and the order of input
 * validation. Addresses are lower-cased, so case variants of one address are one account.
 */
#include "auth_test_client.h"

#include <QDateTime>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace authtest;
using testsupport::StackThread;

namespace {
// Default test options with confirmEmail switched on, so sign-ups wait for confirmation.
localstack::StackOptions confirmingOptions() {
    auto o = testsupport::testOptions();
    o.confirmEmail = true;
    return o;
}
} // namespace

TEST(Signup, withoutConfirmationAnswersASessionForTheLowerCasedAddress) {
    StackThread stack;
    ASSERT_TRUE(stack.ok()) << stack.error().toStdString();
    const Json data = {{"full_name", "Ayşe Kaya"}, {"role", "merchant"}};
    const auto r = signUp(stack, "Ayse.Kaya@Example.COM", "gizli123", data);
    ASSERT_EQ(r.status, 200) << r.body.toStdString();
    const Json body = r.json();
    EXPECT_EQ(body["token_type"], "bearer");
    EXPECT_EQ(body["expires_in"], 3600);
    // Allows five seconds between the server's clock reading and this one.
    EXPECT_NEAR(body["expires_at"].get<double>(), QDateTime::currentSecsSinceEpoch() + 3600, 5);
    EXPECT_TRUE(QRegularExpression("^[a-z0-9]{12}$").match(refreshToken(r)).hasMatch());
    const Json &user = body["user"];
    EXPECT_EQ(user["email"], "ayse.kaya@example.com");
    // user_metadata echoes the data object exactly as it was sent.
    EXPECT_EQ(user["user_metadata"], data);
    EXPECT_TRUE(user.contains("email_confirmed_at"));
    EXPECT_EQ(user["identities"].size(), 1u);

    const auto me = getUser(stack, accessToken(r));
    ASSERT_EQ(me.status, 200);
    EXPECT_EQ(me.json()["id"], user["id"]);

    // The same address in another case is the same account.
    const auto again = signUp(stack, "AYSE.KAYA@example.com", "baskasifre");
    // With confirmation off, a duplicate address is answered 422 user_already_exists.
    EXPECT_EQ(again.status, 422);
    EXPECT_EQ(again.json(),
              Json({{"code", "user_already_exists"}, {"message", "User already registered"}}));
}

TEST(Signup, withoutConfirmationOnlyTheOwnPasswordTakesOverAnUnconfirmedAccount) {
    StackThread stack;
    ASSERT_TRUE(stack.ok());
    const QString id = createUser(stack, "bekleyen@example.com", "gercek-sifre", false);

    // A sign-up with a different password neither takes over nor confirms the pending account,
    // which still refuses sign-in as unconfirmed.
    const auto stranger = signUp(stack, "bekleyen@example.com", "baska-sifre");
    EXPECT_EQ(stranger.status, 422);
    EXPECT_EQ(stranger.json()["code"], "user_already_exists");
    EXPECT_EQ(signIn(stack, "bekleyen@example.com", "gercek-sifre").json()["code"],
              "email_not_confirmed");

    // With the account's own password, the sign-up returns the existing id and confirms the
    // account, so sign-in then succeeds.
    const auto owner = signUp(stack, "bekleyen@example.com", "gercek-sifre");
    ASSERT_EQ(owner.status, 200) << owner.body.toStdString();
    EXPECT_EQ(owner.json()["user"]["id"], id.toStdString());
    EXPECT_TRUE(owner.json()["user"].contains("email_confirmed_at"));
    EXPECT_EQ(signIn(stack, "bekleyen@example.com", "gercek-sifre").status, 200);
}

TEST(Signup, withConfirmationAnswersAUserWithoutTokensAndHidesTakenAddresses) {
    StackThread stack(confirmingOptions());
    ASSERT_TRUE(stack.ok());
    const auto r = signUp(stack, "yeni@example.com", "gizli123");
    ASSERT_EQ(r.status, 200) << r.body.toStdString();
    // With confirmation on, the body is the user object itself rather than a session around it,
    // and it carries confirmation_sent_at instead of email_confirmed_at.
    const Json user = r.json();
    EXPECT_FALSE(user.contains("access_token"));
    EXPECT_FALSE(user.contains("refresh_token"));
    EXPECT_FALSE(user.contains("email_confirmed_at"));
    EXPECT_TRUE(user.contains("confirmation_sent_at"));
    EXPECT_EQ(user["identities"].size(), 1u);
    EXPECT_EQ(signIn(stack, "yeni@example.com", "gizli123").json()["code"], "email_not_confirmed");

    // A confirmed account answers like a fresh sign-up; only the empty identities tell.
    const QString realId = createUser(stack, "mevcut@example.com", "gizli123", true);
    // A taken address still answers 200 with a user-shaped body, but its id differs from the real
    // account's and its role is empty.
    const auto taken = signUp(stack, "mevcut@example.com", "gizli123");
    ASSERT_EQ(taken.status, 200);
    EXPECT_EQ(taken.json()["identities"], Json::array());
    EXPECT_EQ(taken.json()["role"], "");
    EXPECT_NE(taken.json()["id"], realId.toStdString());

    const auto settings = authCall(stack, "GET", "/settings");
    // The settings endpoint reports the confirmation mode: mailer_autoconfirm is false when
    // confirmEmail is on.
    EXPECT_EQ(settings.json()["mailer_autoconfirm"], false);
}

TEST(Signup, checksPasswordThenAddress) {
    StackThread stack;
    ASSERT_TRUE(stack.ok());
    struct Case {
        const char *email;
        QString password;
        int status;
        const char *code;
        const char *message;
    };
    // The password is checked first. An empty one fails even with a valid address, and a short one
    // gives 422 even with an empty address. The 72-byte maximum comes next (73 ASCII characters
    // are 73 bytes, one over), and the address is checked last.
    const Case cases[] = {
        {"a@example.com", "", 400, "validation_failed", "Signup requires a valid password"},
        {"", "12345", 422, "weak_password", "Password should be at least 6 characters."},
        {"a@example.com", QString(73, 'x'), 400, "validation_failed",
         "Password cannot be longer than 72 characters"},
        {"", "gizli123", 400, "validation_failed", "An email address is required"},
        {"not-an-address", "gizli123", 400, "validation_failed",
         "Unable to validate email address: invalid format"},
        {"a b@example.com", "gizli123", 400, "validation_failed",
         "Unable to validate email address: invalid format"},
        // Limits count bytes: 2 + 4 bytes is long enough, 36 two-byte letters is the maximum.
        {"emoji@example.com", "ab🚴", 200, nullptr, nullptr},
        {"uzun@example.com", QString(36, QChar(0x011F)), 200, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.email) + " / " + c.password.toStdString());
        const auto r = signUp(stack, c.email, c.password);
        EXPECT_EQ(r.status, c.status) << r.body.toStdString();
        // A null code marks a success case, for which only the status is checked.
        if (!c.code) continue;
        EXPECT_EQ(r.json()["code"], c.code);
        EXPECT_EQ(r.json()["message"], c.message);
        EXPECT_EQ(r.header("x-sb-error-code"), QByteArray(c.code));
        // Weak passwords are the only 422 answers here, and they also list the broken rule under
        // weak_password reasons.
        if (c.status == 422) {
            EXPECT_EQ(r.json()["weak_password"]["reasons"], Json({"length"}));
        }
    }
}
