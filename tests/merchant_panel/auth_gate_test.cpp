/*
 * Tests the startup gate of the merchant panel, which decides from a stored session whether
 * MainNavigationScreen or MerchantLoginPage opens. Each case seeds an account row through the
 * ShellTest fixture, signs in once, quits, and then starts the panel again over the same
 * preferences file, so the gate judges a restored session rather than a fresh login. Other tests
 * check the signed-out start (title, console lines, routes), how the session is kept on disk, and
 * what happens when the backend is gone at restart.
 */
#include "shell_fixture.h"

#include "platform/main_window.h"
#include "platform/navigator.h"
#include "screens/main_navigation_screen.h"
#include "screens/merchant_login_page.h"
#include "selvo_shared/services/supabase_service.h"

#include <QFile>
#include <qcoro/qcorotask.h>

namespace shelltest {
namespace {

using AuthGate = ShellTest;

// Signs in through SupabaseService directly rather than through the login page, so only the gate
// judges the account on the next start. The coroutine lambda starts running at once and sets the
// flag when the sign-in completes; waitFor spins the event loop until then.
void signInThroughFacade(const QString &email) {
    bool done = false;
    [](QString e, bool &flag) -> QCoro::Task<> {
        co_await selvo::SupabaseService::signInWithEmailAndPassword(e, kPassword);
        flag = true;
    }(email, done);
    ASSERT_TRUE(waitFor([&] { return done; }));
}

// Only the exact lower-case status "approved" together with is_active true opens the navigation. A
// false or null is_active, any other or differently cased status, and a missing row all end on the
// login page.
TEST_F(AuthGate, opensTheNavigationOnlyForAnApprovedActiveMerchant) {
    struct Case {
        const char *name;
        std::optional<Json> row;
        bool opensNavigation;
    };
    const Case cases[] = {
        {"approved-active", Json{{"role", "merchant"}, {"status", "approved"}, {"is_active", true}}, true},
        {"approved-inactive", Json{{"role", "merchant"}, {"status", "approved"}, {"is_active", false}}, false},
        {"approved-active-empty", Json{{"role", "merchant"}, {"status", "approved"}, {"is_active", nullptr}}, false},
        {"pending-active", Json{{"role", "merchant"}, {"status", "pending"}, {"is_active", true}}, false},
        {"rejected-active", Json{{"role", "merchant"}, {"status", "rejected"}, {"is_active", true}}, false},
        {"empty-status-active", Json{{"role", "merchant"}, {"status", nullptr}, {"is_active", true}}, false},
        {"Approved-capital", Json{{"role", "merchant"}, {"status", "Approved"}, {"is_active", true}}, false},
        {"no-row", std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString email = QStringLiteral("%1@gate.test").arg(QString::fromLatin1(c.name).toLower());
        createAccount(email, c.row);
        // A separate preferences file per case keeps an earlier case's stored session from being
        // restored here.
        usePreferencesFile(QString::fromLatin1(c.name) + QStringLiteral(".json"));
        startPanel();
        signInThroughFacade(email);
        // Quitting after the sign-in leaves the session in the preferences file for the restart
        // below.
        quitPanel();

        // A new start over the same preferences file: the gate sees the stored session.
        startPanel();
        if (c.opensNavigation) {
            ASSERT_NE(waitForNavigation(), nullptr);
        } else {
            ASSERT_NE(waitForLoginPage(), nullptr);
            // The gate refuses without signing out; the login page decides later.
            EXPECT_TRUE(selvo::SupabaseService::currentUser().has_value());
        }
        // Quit so the next iteration starts a fresh panel.
        quitPanel();
    }
}

TEST_F(AuthGate, startsSignedOutWithTheThreeStartupLinesAndTheLoginPage) {
    ConsoleCapture console;
    startPanel();
    ASSERT_NE(waitForLoginPage(), nullptr);
    EXPECT_EQ(window()->windowTitle(), QStringLiteral("SELVO Satıcı Paneli"));
    EXPECT_TRUE(console.has(QStringLiteral("✅ Supabase başlatıldı: Giriş yapılmamış")));
    EXPECT_TRUE(console.has(QStringLiteral("📱 Mobile platform: Firebase atlandı (Push notification yok)")));
    EXPECT_TRUE(console.has(QStringLiteral("⚠️ ❌ Trendyol API credentials henüz ayarlanmadı!\n"
                                           "lib/config/trendyol_config dosyasını düzenleyin.")));
    // "/login" is the one named route, reachable from anywhere.
    Navigator *navigator = window()->navigator();
    EXPECT_TRUE(navigator->hasRoute(QStringLiteral("/login")));
    // Returns false because no "/home" route is registered, so the stack is left as it is.
    EXPECT_FALSE(navigator->pushNamedAndRemoveAll(QStringLiteral("/home")));
}

// Role "restaurant" passes the gate as well, and the restored screen takes its id and business
// name from the seeded row.
TEST_F(AuthGate, restartWithAStoredSessionOpensTheNavigationDirectly) {
    const QString id = createAccount(QStringLiteral("kept@gate.test"),
                                     Json{{"role", "restaurant"}, {"status", "approved"},
                                          {"is_active", true}, {"business_name", "Kalıcı Lokanta"}});
    startPanel();
    MerchantLoginPage *login = waitForLoginPage();
    ASSERT_NE(login, nullptr);
    fillLogin(login, QStringLiteral("kept@gate.test"), kPassword);
    pressSignIn(login);
    ASSERT_NE(waitForNavigation(), nullptr);
    quitPanel();

    // The session sits in the preferences file under the backend host's key, owner-only.
    QFile prefs(preferencesPath());
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    EXPECT_TRUE(prefs.readAll().contains("\"sb-127-auth-token\""));
    // Masking with the four group and other read/write bits must give an empty set; any one of
    // them set would fail the check.
    EXPECT_EQ(prefs.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup |
                                     QFile::WriteOther),
              QFile::Permissions());

    // Created before the restart so the line printed while startPanel runs is captured.
    ConsoleCapture console;
    startPanel();
    EXPECT_TRUE(console.has(QStringLiteral("✅ Supabase başlatıldı: kept@gate.test")));
    MainNavigationScreen *nav = waitForNavigation();
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->restaurantId(), id);
    EXPECT_EQ(nav->restaurantName(), QStringLiteral("Kalıcı Lokanta"));
}

TEST_F(AuthGate, deadBackendAtStartFallsBackToTheLoginPage) {
    createAccount(QStringLiteral("offline@gate.test"),
                  Json{{"role", "merchant"}, {"status", "approved"}, {"is_active", true}});
    startPanel();
    signInThroughFacade(QStringLiteral("offline@gate.test"));
    quitPanel();
    // With m_stack reset, the restart below has no backend to read the user row from.
    m_stack.reset();

    ConsoleCapture console;
    startPanel();
    ASSERT_NE(waitForLoginPage(), nullptr);
    // The stored session was restored locally; only the gate's row read failed.
    EXPECT_TRUE(console.has(QStringLiteral("✅ Supabase başlatıldı: offline@gate.test")));
    // Exactly one error line with this prefix: the failed row read is reported once.
    EXPECT_EQ(console.startingWith(QStringLiteral("🔐 Auth kontrol hatası: ")).size(), 1);
}

} // namespace
} // namespace shelltest
