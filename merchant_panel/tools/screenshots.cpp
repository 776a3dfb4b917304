// Renders the shell's screens against a local stack with demo data, started in-process on a
// free loopback port: selvo-screenshots [output-dir] (default docs/screenshots).
#include "app/panel_startup.h"
#include "app/selvo_merchant_app.h"
#include "build_settings.h"
#include "local_stack.h"
#include "platform/main_window.h"
#include "platform/navigator.h"
#include "screens/auth_wrapper.h"
#include "screens/main_navigation_screen.h"
#include "screens/merchant_login_page.h"
#include "supabase_client/client_config.h"
#include "theme/app_theme.h"
#include "theme/application_look.h"
#include "utils/screenshot.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <functional>
#include <qcoro/qcorotimer.h>

using namespace std::chrono_literals;

namespace {

// Polls ready every 25 ms until it holds or the limit passes, then checks once more, so a
// condition met right at the deadline still counts. With the 20 s default that allows up to 800
// sleeps.
QCoro::Task<bool> waitUntil(std::function<bool()> ready, std::chrono::milliseconds limit = 20s) {
    for (auto waited = 0ms; waited < limit; waited += 25ms) {
        if (ready()) co_return true;
        co_await QCoro::sleepFor(25ms);
    }
    co_return ready();
}

template <typename T> T *findPage(MainWindow *window) {
    // Returns the first matching widget found anywhere in the window's tree, or null.
    return window->findChild<T *>(QString(), Qt::FindChildrenRecursively);
}

void typeInto(MerchantLoginPage *page, const QString &email, const QString &password) {
    page->findChild<QLineEdit *>(QStringLiteral("emailField"))->setText(email);
    page->findChild<QLineEdit *>(QStringLiteral("passwordField"))->setText(password);
}

bool shoot(MainWindow *window, const QDir &dir, const char *name) {
    const QString path = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    const bool ok = saveWidgetScreenshot(window, path);
    // Prints one line per file, so the run's output shows which pictures were written and which
    // failed.
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

QCoro::Task<int> run(PanelStartup &startup, quint16 port, QDir out) {
    supabase::ClientConfig config = PanelStartup::buildConfig();
    // Points the client at the in-process stack on the loopback port it bound, keeping the rest of
    // the default configuration.
    config.baseUrl = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
    co_await startup.run(config);
    MainWindow *window = startup.app()->window();
    // Settle the stored theme (light here) before the first picture.
    co_await QCoro::sleepFor(300ms);

    MerchantLoginPage *login = nullptr;
    // The lambda stores the page it finds in login, so later steps reuse it. Each failed wait
    // returns its own exit code, from 2 to 4, which tells which step stalled.
    if (!co_await waitUntil([&] { return (login = findPage<MerchantLoginPage>(window)); }))
        co_return 2;
    bool ok = shoot(window, out, "login");

    // A wrong password first makes the page show its error message, which is captured as
    // login_error.
    typeInto(login, QString::fromUtf8(selvo::build::kDemoEmail), QStringLiteral("yanlis-sifre"));
    login->findChild<QPushButton *>(QStringLiteral("signInButton"))->click();
    if (!co_await waitUntil([&] { return login->errorMessage().has_value(); })) co_return 3;
    // ok stays false once any picture fails, while the later pictures are still taken. shoot is
    // called first so that && never skips it.
    ok = shoot(window, out, "login_error") && ok;

    typeInto(login, QString::fromUtf8(selvo::build::kDemoEmail),
             QString::fromUtf8(selvo::build::kDemoPassword));
    login->findChild<QPushButton *>(QStringLiteral("signInButton"))->click();
    MainNavigationScreen *nav = nullptr;
    // Waits until the navigator's current page is the main navigation screen and that screen has
    // stopped loading.
    if (!co_await waitUntil([&] {
            nav = qobject_cast<MainNavigationScreen *>(window->navigator()->currentPage());
            return nav && !nav->isLoading();
        }))
        co_return 4;
    co_await QCoro::sleepFor(100ms);
    ok = shoot(window, out, "main_navigation_home") && ok;

    // The dark picture reuses the same window, so only the theme differs between the last two
    // shots.
    AppTheme::apply(*qApp, ThemeMode::Dark);
    co_await QCoro::sleepFor(100ms);
    ok = shoot(window, out, "main_navigation_dark") && ok;
    // Exit code 5 means every step ran but at least one file failed to save.
    co_return ok ? 0 : 5;
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setupApplicationLook(app);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots"));
    QDir().mkpath(out.absolutePath());

    auto options = localstack::LocalStack::defaultOptions();
    // Port 0 asks for any free port, which is read back with stack.port() when the run starts.
    options.port = 0;
    options.inMemory = true;
    options.seed = QStringLiteral("demo");
    localstack::LocalStack stack(options);
    QString error;
    if (!stack.start(&error)) {
        std::fprintf(stderr, "local stack: %s\n", qPrintable(error));
        return 1;
    }

    // Preferences go to a temporary directory, so no stored setting from a real install affects
    // the pictures, and the directory is removed on exit.
    QTemporaryDir prefs;
    PanelStartup startup(prefs.filePath(QStringLiteral("preferences.json")));
    int code = 1;
    // The coroutine is started from a zero-delay timer so that it runs inside the event loop. It
    // stores its result in code and exits the loop with it, and main returns that value.
    QTimer::singleShot(0, &app, [&] {
        [](PanelStartup &s, quint16 port, QDir dir, int &result) -> QCoro::Task<> {
            result = co_await run(s, port, dir);
            QCoreApplication::exit(result);
        }(startup, stack.port(), out, code);
    });
    app.exec();
    return code;
}
