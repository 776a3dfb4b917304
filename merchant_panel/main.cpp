#include "app/panel_startup.h"
#include "supabase_client/client_config.h"
#include "theme/application_look.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>

#include "app/startup_probe.h"

namespace {

// Runs the start-up sequence; a failure there ends the program without a window.
QCoro::Task<> start(PanelStartup &startup) {
    try {
        co_await startup.run(PanelStartup::buildConfig());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "❌ Başlatma hatası: %s\n", e.what());
        QCoreApplication::exit(1);
    }
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("selvo"));
    QCoreApplication::setApplicationName(QStringLiteral("selvo-merchant-panel"));
    setupApplicationLook(app);
    StartupProbe::installIfRequested(app, QStringLiteral("merchantLoginPage"));

    PanelStartup startup(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                         QStringLiteral("/preferences.json"));
    // Started from the event loop so that exit() on a failed start-up ends app.exec().
    QTimer::singleShot(0, &app, [&startup] { start(startup); });
    return app.exec();
}
