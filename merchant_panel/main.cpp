#include "platform/app_settings.h"
#include "platform/main_window.h"
#include "platform/navigator.h"
#include "platform/preferences_store.h"
#include "theme/application_look.h"
#include "theme/theme_provider.h"
#include "widgets/app_bar.h"
#include "widgets/loading_states.h"

#include <QApplication>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// Stands in for the authentication gate until the start-up sequence is wired.
QWidget *placeholderPage() {
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new AppBar(MainWindow::kTitle));
    layout->addWidget(new EmptyStateView(MainWindow::kTitle, QStringLiteral("Panel hazırlanıyor."),
                                         QStringLiteral("storefront")),
                      1);
    return page;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("selvo"));
    QCoreApplication::setApplicationName(QStringLiteral("selvo-merchant-panel"));
    setupApplicationLook(app);

    PreferencesStore store(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                           QStringLiteral("/preferences.json"));
    AppSettings settings(store);
    ThemeProvider themeProvider(settings);

    MainWindow window;
    window.followTheme(&themeProvider);
    window.navigator()->pushAndRemoveAll(placeholderPage());
    window.show();
    return app.exec();
}
