#pragma once
// A local stack per test, the panel started against it over a fresh preferences file, and
// helpers to seed accounts past the access rules and to drive the shell's screens.

#include "support/console_capture.h"
#include "app/panel_startup.h"
#include "selvo_shared/json.h"
#include "support/stack_thread.h"

#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

class MainWindow;
class MerchantLoginPage;
class MainNavigationScreen;
class QWidget;

namespace shelltest {

using selvo::Json;

inline const QString kPassword = QStringLiteral("secret-123");

using testsupport::ConsoleCapture;

// Waits on the event loop until `ready` holds (false after `timeoutMs`).
bool waitFor(const std::function<bool()> &ready, int timeoutMs = 10000);

class ShellTest : public ::testing::Test {
  protected:
    explicit ShellTest(localstack::StackOptions options = testsupport::testOptions());
    void TearDown() override;

    // An auth user (confirmed unless told) with a `users` row of `fields` (none: no row).
    // Returns the id.
    QString createAccount(const QString &email, const std::optional<Json> &fields,
                          bool confirmed = true);
    // The `users` row as the stack holds it.
    Json readUserRow(const QString &id);

    // Starts the panel (backend client, console lines, window) over the preferences file and
    // waits until the gate has decided.
    void startPanel();
    // Drops the backend client and the window, as a quit would; the preferences file stays.
    void quitPanel();
    MainWindow *window() const;
    QWidget *currentPage() const;
    // The login page or navigation the gate (or the login) ended on; null if none in time.
    MerchantLoginPage *waitForLoginPage();
    MainNavigationScreen *waitForNavigation();

    void fillLogin(MerchantLoginPage *page, const QString &email, const QString &password);
    void pressSignIn(MerchantLoginPage *page);
    QString preferencesPath() const { return m_dir.filePath(m_preferencesName); }
    // Later starts use another preferences file (a fresh machine).
    void usePreferencesFile(const QString &name) { m_preferencesName = name; }

    std::unique_ptr<testsupport::StackThread> m_stack;
    QTemporaryDir m_dir;
    std::unique_ptr<PanelStartup> m_startup;
    // Kept apart from the stack, which a test may stop.
    quint16 m_port = 0;
    QByteArray m_anonKey;
    QString m_preferencesName = QStringLiteral("preferences.json");
};

} // namespace shelltest
