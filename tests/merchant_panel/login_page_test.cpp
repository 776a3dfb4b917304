/*
 * Tests MerchantLoginPage against the fixture's backend. It covers field rules that stop a
 * request, the refusal message for each kind of account that may not use the panel, the success
 * path that stamps last_login and replaces the navigator stack, errors when the backend is gone,
 * the password visibility toggle and an unconfirmed e-mail. Most tests press sign-in and wait for
 * settled(), then read the page's error message and labels. UnconfirmedLogin starts the stack with
 * confirmEmail switched on, so an account can be created unconfirmed.
 */
#include "shell_fixture.h"

#include "platform/main_window.h"
#include "platform/navigator.h"
#include "screens/main_navigation_screen.h"
#include "screens/merchant_login_page.h"
#include "selvo_shared/services/supabase_service.h"
#include "selvo_shared/utils/time_format.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QDateTime>
#include <QTest>

namespace shelltest {
namespace {

using MerchantLogin = ShellTest;

// An empty string when no message is set, so comparisons never touch an empty optional.
QString errorText(MerchantLoginPage *page) { return page->errorMessage().value_or(QString()); }

// True once a request has ended and left an error message; a sign-in that is still loading, or one
// without a message, does not count.
bool settled(MerchantLoginPage *page) { return !page->isLoading() && page->errorMessage(); }

// One page serves every case, so each case also checks that the page recovers: the button is
// enabled again and the page is still on top.
TEST_F(MerchantLogin, refusesAccountsThatMayNotUseThePanelAndSignsThemOut) {
    struct Case {
        const char *name;
        std::optional<Json> row;
        QString password;
        QString message;
        bool signedOut; // the four account refusals sign out; other failures keep the session
    };
    // A null status is treated as pending, a rejection without a reason shows "Belirtilmemiş", and
    // a wrong password also ends signed out. A missing row shows the backend's own message and
    // keeps the session.
    const Case cases[] = {
        {"courier", Json{{"role", "courier"}, {"status", "approved"}, {"is_active", true}}, kPassword,
         "Bu panele erişim yetkiniz yok. Sadece işletme sahipleri giriş yapabilir.", true},
        {"pending", Json{{"role", "cafe"}, {"status", "pending"}, {"is_active", false}}, kPassword,
         "Başvurunuz henüz onaylanmamış. Lütfen yönetici onayını bekleyin.", true},
        {"pending-active", Json{{"role", "market"}, {"status", "pending"}, {"is_active", true}},
         kPassword, "Başvurunuz henüz onaylanmamış. Lütfen yönetici onayını bekleyin.", true},
        {"empty-status", Json{{"role", "market"}, {"status", nullptr}, {"is_active", true}},
         kPassword, "Başvurunuz henüz onaylanmamış. Lütfen yönetici onayını bekleyin.", true},
        {"rejected-reason",
         Json{{"role", "merchant"}, {"status", "rejected"}, {"rejection_reason", "Eksik belge"}},
         kPassword, "Başvurunuz reddedildi. Sebep: Eksik belge", true},
        {"rejected-no-reason", Json{{"role", "merchant"}, {"status", "rejected"}}, kPassword,
         "Başvurunuz reddedildi. Sebep: Belirtilmemiş", true},
        {"approved-inactive", Json{{"role", "pharmacy"}, {"status", "approved"}, {"is_active", false}},
         kPassword,
         "Hesabınız yönetici tarafından kapatılmış. Lütfen yönetici ile iletişime geçin.", true},
        {"wrong-password", Json{{"role", "merchant"}, {"status", "approved"}, {"is_active", true}},
         QStringLiteral("not-the-password"), "E-posta veya şifre hatalı. Lütfen tekrar deneyin.",
         true},
        {"no-row", std::nullopt, kPassword,
         "Cannot coerce the result to a single JSON object", false},
    };
    startPanel();
    MerchantLoginPage *page = waitForLoginPage();
    ASSERT_NE(page, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString email = QStringLiteral("%1@login.test").arg(QLatin1String(c.name));
        createAccount(email, c.row);
        fillLogin(page, email, c.password);
        pressSignIn(page);
        ASSERT_TRUE(waitFor([&] { return settled(page); }));
        EXPECT_EQ(errorText(page), c.message);
        EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("loginErrorText"))->text(), c.message);
        EXPECT_TRUE(page->findChild<QPushButton *>(QStringLiteral("signInButton"))->isEnabled());
        // Cases marked signedOut must leave no current user; the others keep the session.
        EXPECT_EQ(selvo::SupabaseService::currentUser().has_value(), !c.signedOut);
        EXPECT_EQ(currentPage(), page);
    }
}

// Each case breaks one rule: empty fields, an address without "@", and a 5-character password
// against the 6-character minimum.
TEST_F(MerchantLogin, fieldRulesStopTheSignInBeforeAnyRequest) {
    struct Case {
        QString email, password, emailError, passwordError;
    };
    const Case cases[] = {
        {"", "", "E-posta adresi gerekli", "Şifre gerekli"},
        {"restoran.ornek.com", "secret-123", "Geçerli bir e-posta adresi girin", ""},
        {"a@b.test", "12345", "", "Şifre en az 6 karakter olmalı"},
    };
    startPanel();
    MerchantLoginPage *page = waitForLoginPage();
    ASSERT_NE(page, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.email.toStdString() + " / " + c.password.toStdString());
        fillLogin(page, c.email, c.password);
        pressSignIn(page);
        // Refused on the spot: no request was started, so nothing is loading.
        EXPECT_FALSE(page->isLoading());
        auto *emailError = page->findChild<QLabel *>(QStringLiteral("emailFieldError"));
        auto *passwordError = page->findChild<QLabel *>(QStringLiteral("passwordFieldError"));
        // A hidden label counts as no error, whatever text it last held.
        EXPECT_EQ(emailError->isVisibleTo(page) ? emailError->text() : QString(), c.emailError);
        EXPECT_EQ(passwordError->isVisibleTo(page) ? passwordError->text() : QString(),
                  c.passwordError);
    }
}

// "sadece@" contains an "@", so the field rule lets it through and a request starts. Either
// message prefix is accepted because the backend's answer decides which one appears.
TEST_F(MerchantLogin, anyAtSignPassesTheEmailRuleAndTheServiceJudges) {
    startPanel();
    MerchantLoginPage *page = waitForLoginPage();
    ASSERT_NE(page, nullptr);
    fillLogin(page, QStringLiteral("sadece@"), kPassword);
    pressSignIn(page);
    EXPECT_TRUE(page->isLoading());
    ASSERT_TRUE(waitFor([&] { return settled(page); }));
    EXPECT_TRUE(errorText(page).startsWith(QStringLiteral("E-posta veya şifre hatalı")) ||
                errorText(page).startsWith(QStringLiteral("Giriş yapılırken bir hata oluştu: ")))
        << errorText(page).toStdString();
}

TEST_F(MerchantLogin, successWritesLastLoginAndReplacesTheStackWithTheNavigation) {
    const QString id = createAccount(QStringLiteral("ok@login.test"),
                                     Json{{"role", "bakery"}, {"status", "approved"},
                                          {"is_active", true}, {"business_name", "Fırın 34"}});
    // The 123 ms and the extra 456 make the six fractional digits ".123456" expected in last_login
    // below.
    const selvo::DateTime pinned =
        selvo::DateTime::local(QDate(2025, 1, 31), QTime(14, 5, 9, 123), 456);
    startPanel();
    // The clock is pinned before the sign-in so the last_login the page writes can be predicted.
    selvo::SupabaseService::setClock(selvo::fixedClock(pinned));
    MerchantLoginPage *page = waitForLoginPage();
    ASSERT_NE(page, nullptr);
    ConsoleCapture console;
    // The spaces around the address are part of the test: this padded address still signs in.
    fillLogin(page, QStringLiteral("  ok@login.test "), kPassword);
    // Enter in the password field submits.
    QTest::keyClick(page->findChild<QLineEdit *>(QStringLiteral("passwordField")), Qt::Key_Return);
    MainNavigationScreen *nav = waitForNavigation();
    ASSERT_NE(nav, nullptr);
    // Depth 1 means the login page was removed, not left below the navigation.
    EXPECT_EQ(window()->navigator()->depth(), 1);
    EXPECT_EQ(nav->restaurantName(), QStringLiteral("Fırın 34"));

    EXPECT_EQ(readUserRow(id).value("last_login", ""), "2025-01-31T14:05:09.123456");
    // Lines printed on the way to the navigation; the FCM line appears because push messaging is
    // not available where the tests run.
    const QStringList expected = {
        QStringLiteral("✅ Login başarılı - MainNavigationScreen'e yönlendirilecek"),
        QStringLiteral("⚠️ FCM Token kaydetme hatası: Push messaging is not available on this platform"),
        QStringLiteral("🚀 Navigator.pushAndRemoveUntil çağrıldı"),
    };
    for (const QString &line : expected) EXPECT_TRUE(console.has(line)) << line.toStdString();
    // The token-save failure is reported once, and its text after the prefix is not checked.
    EXPECT_EQ(console.startingWith(QStringLiteral("❌ Token kaydetme hatası: ")).size(), 1);
}

TEST_F(MerchantLogin, deadBackendDuringSignInShowsAnErrorAndEnablesTheButtonAgain) {
    startPanel();
    MerchantLoginPage *page = waitForLoginPage();
    ASSERT_NE(page, nullptr);
    // The backend is dropped after the page is shown, so the sign-in request itself fails.
    m_stack.reset();
    fillLogin(page, QStringLiteral("nobody@login.test"), kPassword);
    pressSignIn(page);
    // The button stays disabled while the request runs and is enabled again once the error is
    // shown.
    EXPECT_FALSE(page->findChild<QPushButton *>(QStringLiteral("signInButton"))->isEnabled());
    ASSERT_TRUE(waitFor([&] { return settled(page); }));
    EXPECT_FALSE(errorText(page).isEmpty());
    // The message shown has no "Exception: " prefix.
    EXPECT_FALSE(errorText(page).contains(QStringLiteral("Exception: ")));
    EXPECT_TRUE(page->findChild<QPushButton *>(QStringLiteral("signInButton"))->isEnabled());
}

TEST_F(MerchantLogin, passwordEyeTogglesBetweenDotsAndText) {
    startPanel();
    MerchantLoginPage *page = waitForLoginPage();
    ASSERT_NE(page, nullptr);
    auto *field = page->findChild<QLineEdit *>(QStringLiteral("passwordField"));
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    // Triggering the eye action switches the field from dots to plain text, and isPasswordHidden
    // follows.
    page->findChild<QAction *>(QStringLiteral("passwordVisibilityToggle"))->trigger();
    EXPECT_EQ(field->echoMode(), QLineEdit::Normal);
    EXPECT_FALSE(page->isPasswordHidden());
}

class UnconfirmedLogin : public ShellTest {
  protected:
    // The usual test options with confirmEmail turned on.
    static localstack::StackOptions confirming() {
        auto o = testsupport::testOptions();
        o.confirmEmail = true;
        return o;
    }
    UnconfirmedLogin() : ShellTest(confirming()) {}
};

// With confirmed set to false the sign-in is refused with its own message, even though the row
// would pass every account rule.
TEST_F(UnconfirmedLogin, unconfirmedEmailIsToldSo) {
    createAccount(QStringLiteral("new@login.test"),
                  Json{{"role", "merchant"}, {"status", "approved"}, {"is_active", true}},
                  /*confirmed=*/false);
    startPanel();
    MerchantLoginPage *page = waitForLoginPage();
    ASSERT_NE(page, nullptr);
    fillLogin(page, QStringLiteral("new@login.test"), kPassword);
    pressSignIn(page);
    ASSERT_TRUE(waitFor([&] { return settled(page); }));
    EXPECT_EQ(errorText(page), QStringLiteral("E-posta adresiniz onaylanmamış."));
}

} // namespace
} // namespace shelltest
