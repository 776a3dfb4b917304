/*
 * Tests MainNavigationScreen after sign-in: how it picks the business name shown in its header and
 * home page, its demo fallback when the signed-in user has no row, its redirect to the login route
 * when nobody is signed in, and its six-tab bar. NavigationAccess adds signInAs, which drives the
 * login page and returns the navigation screen, or null if either page fails to appear.
 */
#include "shell_fixture.h"

#include "platform/main_window.h"
#include "platform/navigator.h"
#include "screens/main_navigation_bar.h"
#include "screens/main_navigation_screen.h"
#include "screens/merchant_login_page.h"
#include "selvo_shared/services/supabase_service.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <qcoro/qcorotask.h>

namespace shelltest {
namespace {

using MainNavigation = ShellTest;

class NavigationAccess : public ShellTest {
  public:
    // Returns null when the login page never appears; when the sign-in is refused, the result is
    // whatever waitForNavigation returns.
    MainNavigationScreen *signInAs(const QString &email) {
        MerchantLoginPage *page = waitForLoginPage();
        if (!page) return nullptr;
        fillLogin(page, email, kPassword);
        pressSignIn(page);
        return waitForNavigation();
    }
};

// The name falls back from business_name to owner_name to "İşletme", and a null business_name
// counts as missing.
TEST_F(NavigationAccess, loadsTheBusinessNameWithItsFallbacks) {
    struct Case {
        const char *name;
        Json names;
        QString expected;
    };
    const Case cases[] = {
        {"both", Json{{"business_name", "Lezzet Durağı"}, {"owner_name", "Ayşe Kaya"}}, "Lezzet Durağı"},
        {"owner-only", Json{{"business_name", nullptr}, {"owner_name", "Ayşe Kaya"}}, "Ayşe Kaya"},
        {"neither", Json::object(), "İşletme"},
    };
    startPanel();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Json row = {{"role", "merchant"}, {"status", "approved"}, {"is_active", true}};
        // Merges the case's name fields into the base approved, active row.
        row.update(c.names);
        const QString email = QStringLiteral("%1@nav.test").arg(QLatin1String(c.name));
        const QString id = createAccount(email, row);
        MainNavigationScreen *nav = signInAs(email);
        ASSERT_NE(nav, nullptr);
        EXPECT_EQ(nav->restaurantId(), id);
        EXPECT_EQ(nav->restaurantName(), c.expected);
        EXPECT_EQ(nav->page(0)->findChild<QLabel *>(QStringLiteral("homeBusinessName"))->text(),
                  c.expected);
        // Back to the login page for the next account, as the settings tab does it.
        nav->setSelectedIndex(5);
        nav->page(5)->findChild<QPushButton *>(QStringLiteral("signOutButton"))->click();
        ASSERT_NE(waitForLoginPage(), nullptr);
        EXPECT_FALSE(selvo::SupabaseService::currentUser().has_value());
    }
}

// Signs in through the service and pushes the screen by hand, because the login page refuses an
// account without a row.
TEST_F(MainNavigation, withoutAUserRowShowsTheDemoMerchant) {
    createAccount(QStringLiteral("rowless@nav.test"), std::nullopt);
    startPanel();
    ConsoleCapture console;
    bool done = false;
    [](bool &flag) -> QCoro::Task<> {
        co_await selvo::SupabaseService::signInWithEmailAndPassword(
            QStringLiteral("rowless@nav.test"), kPassword);
        flag = true;
    }(done);
    ASSERT_TRUE(waitFor([&] { return done; }));
    window()->navigator()->pushAndRemoveAll(new MainNavigationScreen);
    MainNavigationScreen *nav = waitForNavigation();
    ASSERT_NE(nav, nullptr);
    // With no user row the screen falls back to the demo id and name and logs why.
    EXPECT_EQ(nav->restaurantId(), QStringLiteral("demo_restaurant"));
    EXPECT_EQ(nav->restaurantName(), QStringLiteral("Demo İşletme"));
    EXPECT_TRUE(console.has(
        QStringLiteral("❌ Kullanıcı verisi yüklenirken hata: Kullanıcı verisi bulunamadı")));
}

// With nobody signed in, the screen swaps itself for the login route, leaving one page on the
// stack.
TEST_F(MainNavigation, withoutAUserReplacesItselfWithTheLoginRoute) {
    startPanel();
    ConsoleCapture console;
    window()->navigator()->pushAndRemoveAll(new MainNavigationScreen);
    ASSERT_NE(waitForLoginPage(), nullptr);
    EXPECT_EQ(window()->navigator()->depth(), 1);
    EXPECT_TRUE(console.has(QStringLiteral("👤 Current user: null")));
    EXPECT_TRUE(console.has(QStringLiteral("❌ Kullanıcı null - login'e yönlendiriliyor")));
}

TEST_F(NavigationAccess, tabsSwitchPagesAndKeepEachPageAlive) {
    createAccount(QStringLiteral("tabs@nav.test"),
                  Json{{"role", "merchant"}, {"status", "approved"}, {"is_active", true}});
    startPanel();
    MainNavigationScreen *nav = signInAs(QStringLiteral("tabs@nav.test"));
    ASSERT_NE(nav, nullptr);
    const QStringList labels = {"Ana Sayfa", "Siparişler", "Canlı Harita",
                                "Ödemeler",  "Raporlar",   "Ayarlar"};
    QList<QWidget *> pages;
    // The six tab labels are checked in order, and each page is recorded so its identity can be
    // compared after switching.
    for (int i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(nav->bar()->button(i)->text(), labels[i]);
        pages << nav->page(i);
    }
    EXPECT_EQ(nav->selectedIndex(), 0);
    // Clicking a bar button selects its page, shows it, hides the previous one and checks the
    // button.
    nav->bar()->button(3)->click();
    EXPECT_EQ(nav->selectedIndex(), 3);
    EXPECT_TRUE(nav->page(3)->isVisible());
    EXPECT_FALSE(nav->page(0)->isVisible());
    EXPECT_TRUE(nav->bar()->button(3)->isChecked());
    // A page inside switches the tab through the screen it sits in.
    MainNavigationScreen::of(nav->page(3))->setSelectedIndex(4);
    EXPECT_TRUE(nav->bar()->button(4)->isChecked());
    // Every page is the same object as before, so switching tabs keeps pages alive rather than
    // rebuilding them.
    for (int i = 0; i < labels.size(); ++i) EXPECT_EQ(nav->page(i), pages[i]);
}

} // namespace
} // namespace shelltest
