/*
 * Builds the window body as a zero-margin column holding the navigator, with the messenger as a
 * free child of the same body so it can overlay the pages; followTheme connects the provider's
 * change signal to an animated re-theme.
 */
#include "platform/main_window.h"

#include "platform/messenger.h"
#include "platform/navigator.h"
#include "theme/theme_provider.h"
#include "theme/theme_transition.h"

#include <QApplication>
#include <QVBoxLayout>

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent) {
    setWindowTitle(kTitle);
    resize(1280, 800);
    setMinimumSize(960, 640);

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("windowBody"));
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    m_navigator = new Navigator(central);
    layout->addWidget(m_navigator);
    // Not in the layout: it floats above the pages.
    m_messenger = new Messenger(central);
    setCentralWidget(central);
}

void MainWindow::followTheme(ThemeProvider *provider) {
    connect(provider, &ThemeProvider::themeModeChanged, this, [this, provider] {
        // Only a widgets application can be re-themed; under a plain core application the change
        // is ignored.
        if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
            applyThemeAnimated(*app, this, provider->themeMode());
    });
}
