/*
 * Implements the shell fixture, in which each test owns a local backend stack on its own thread
 * and runs the panel against it over a preferences file in the fixture's temporary directory.
 * Accounts are seeded through the stack's auth helper plus a service-key REST insert into `users`.
 * startPanel builds a PanelStartup, points its client config at the stack's port and key, and
 * spins the event loop until the start-up coroutine ends and a page shows. quitPanel destroys the
 * startup and resets the shared backend service, so a later startPanel behaves like a relaunch.
 * TearDown calls quitPanel, so no test leaves a live panel behind.
 */
#include "shell_fixture.h"

#include "app/selvo_merchant_app.h"
#include "auth/auth_users.h"
#include "local_stack.h"
#include "platform/main_window.h"
#include "platform/navigator.h"
#include "screens/auth_wrapper.h"
#include "screens/main_navigation_screen.h"
#include "screens/merchant_login_page.h"
#include "selvo_shared/services/supabase_service.h"
#include "support/http_client.h"
#include "supabase_client/client_config.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <qcoro/qcorotask.h>

namespace shelltest {

// QTest::qWaitFor keeps processing events while it polls, so queued signals, timers and network
// replies can make `ready` become true.
bool waitFor(const std::function<bool()> &ready, int timeoutMs) {
    return QTest::qWaitFor(ready, timeoutMs);
}

ShellTest::ShellTest(localstack::StackOptions options)
    : m_stack(std::make_unique<testsupport::StackThread>(std::move(options))) {
    m_port = m_stack->port();
    m_anonKey = m_stack->anonKey();
}

// Runs even when a test failed midway, so the shared service is reset before the next test begins.
void ShellTest::TearDown() { quitPanel(); }

QString ShellTest::createAccount(const QString &email, const std::optional<Json> &fields,
                                 bool confirmed) {
    QString id;
    QString error;
    // The lambda runs through the stack's run method, and `id` and `error` are captured by
    // reference and read right after it; that only works if run finishes the lambda before it
    // returns.
    m_stack->run([&](localstack::LocalStack &stack) {
        // value_or maps a failed creation to an empty id, which the check below reports together
        // with the error text.
        id = localstack::createAuthUser(stack.context(), email, kPassword.toUtf8(), confirmed,
                                        Json::object(), &error)
                 .value_or(QString());
    });
    EXPECT_FALSE(id.isEmpty()) << error.toStdString();
    // A missing `fields` means no users row; an empty id also stops here, because a row could not
    // point at an account that was not created.
    if (!fields || id.isEmpty()) return id;
    Json row = *fields;
    // id and email are always taken from the created account and override whatever the caller put
    // in `fields`.
    row["id"] = id.toStdString();
    row["email"] = email.toStdString();
    // The service key is sent rather than the anonymous key, which is how seeding gets past the
    // access rules a panel session faces.
    const auto reply = testsupport::call("POST", m_stack->baseUrl() + "/rest/v1/users",
                                         m_stack->serviceKey(), {}, QByteArray::fromStdString(row.dump()));
    // 201 is HTTP Created; any other status means the row was not inserted.
    EXPECT_EQ(reply.status, 201) << reply.body.toStdString();
    return id;
}

Json ShellTest::readUserRow(const QString &id) {
    const auto reply = testsupport::call("GET", m_stack->baseUrl() + "/rest/v1/users?id=eq." + id,
                                         m_stack->serviceKey());
    const Json rows = reply.json();
    // A filter on id matches at most one row; an error body or an empty result is not a
    // one-element array and becomes a null Json.
    return rows.is_array() && rows.size() == 1 ? rows[0] : Json();
}

void ShellTest::startPanel() {
    // A new PanelStartup is built on each call, so it reads the preferences file chosen at that
    // moment.
    m_startup = std::make_unique<PanelStartup>(preferencesPath());
    supabase::ClientConfig config = PanelStartup::buildConfig();
    config.baseUrl = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
    config.anonKey = m_anonKey;
    config.requestTimeout = std::chrono::seconds(10);
    bool done = false;
    // The coroutine starts at once and runs as the event loop turns. The lambda captures nothing,
    // so its parameters, a reference to the startup, a copy of the config and a reference to
    // `done`, live in the coroutine frame after the lambda object is gone.
    auto task = [](PanelStartup &s, supabase::ClientConfig c, bool &flag) -> QCoro::Task<> {
        co_await s.run(std::move(c));
        flag = true;
    }(*m_startup, config, done);
    ASSERT_TRUE(waitFor([&] { return done; })) << "start-up did not finish";
    // Start-up finishing is not enough, because the auth gate decides afterwards; this second wait
    // holds until some page is showing.
    ASSERT_TRUE(waitFor([&] { return currentPage() != nullptr; })) << "the gate did not decide";
}

void ShellTest::quitPanel() {
    // Destroys the app and its window before the shared service is reset, so nothing still holds
    // the old client when it goes away.
    m_startup.reset();
    selvo::SupabaseService::resetForTests();
    // Pages removed by the navigator are deleted later.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

MainWindow *ShellTest::window() const {
    return m_startup && m_startup->app() ? m_startup->app()->window() : nullptr;
}

QWidget *ShellTest::currentPage() const {
    QWidget *page = window() ? window()->navigator()->currentPage() : nullptr;
    // The gate wraps the page it decided on, and tests want that page, so the gate is unwrapped to
    // its content.
    if (auto *gate = qobject_cast<AuthWrapper *>(page)) return gate->content();
    return page;
}

MerchantLoginPage *ShellTest::waitForLoginPage() {
    MerchantLoginPage *page = nullptr;
    // The cast result is kept by assignment inside the predicate; on timeout the last cast is
    // null, and waitFor's result is not needed.
    waitFor([&] { return (page = qobject_cast<MerchantLoginPage *>(currentPage())); });
    return page;
}

MainNavigationScreen *ShellTest::waitForNavigation() {
    MainNavigationScreen *screen = nullptr;
    waitFor([&] {
        screen = qobject_cast<MainNavigationScreen *>(currentPage());
        // A navigation screen that is still loading does not count, so callers always get a screen
        // that has finished loading.
        return screen && !screen->isLoading();
    });
    return screen;
}

void ShellTest::fillLogin(MerchantLoginPage *page, const QString &email, const QString &password) {
    // Fields are found by objectName; if a name changes, findChild returns null and this
    // dereference fails.
    page->findChild<QLineEdit *>(QStringLiteral("emailField"))->setText(email);
    page->findChild<QLineEdit *>(QStringLiteral("passwordField"))->setText(password);
}

void ShellTest::pressSignIn(MerchantLoginPage *page) {
    page->findChild<QPushButton *>(QStringLiteral("signInButton"))->click();
}

} // namespace shelltest
