/*
 * Wires the preferences file into both the session store and the settings, which each keep a
 * reference to m_preferences, so that member must stay declared first. run awaits the backend
 * initialisation, prints the console lines, then creates the theme provider and the window that
 * follows it. The destructor takes these down in the reverse order.
 */
#include "app/panel_startup.h"

#include "app/selvo_merchant_app.h"
#include "build_settings.h"
#include "config/trendyol_config.h"
#include "selvo_shared/services/service_console.h"
#include "selvo_shared/services/supabase_service.h"
#include "supabase_client/client_config.h"
#include "theme/theme_provider.h"

using selvo::console::line;

PanelStartup::PanelStartup(QString preferencesPath)
    : m_preferences(std::move(preferencesPath)), m_sessionStore(m_preferences),
      m_settings(m_preferences) {}

PanelStartup::~PanelStartup() {
    // The window goes before the provider it follows.
    m_app.reset();
    m_themeProvider.reset();
}

supabase::ClientConfig PanelStartup::buildConfig() {
    supabase::ClientConfig config;
    config.baseUrl = QUrl(QString::fromUtf8(selvo::build::kBackendUrl));
    config.anonKey = QByteArray(selvo::build::kAnonKey);
    return config;
}

QString PanelStartup::supabaseStartedLine(const std::optional<supabase::User> &user) {
    // An empty e-mail counts as not signed in, the same as no user at all.
    const QString who =
        user && !user->email.isEmpty() ? user->email : QStringLiteral("Giriş yapılmamış");
    return QStringLiteral("✅ Supabase başlatıldı: ") + who;
}

QCoro::Task<> PanelStartup::run(supabase::ClientConfig config) {
    co_await selvo::SupabaseService::initialize(std::move(config), m_sessionStore);
    line(supabaseStartedLine(selvo::SupabaseService::currentUser()));
    line(QStringLiteral("📱 Mobile platform: Firebase atlandı (Push notification yok)"));
    line(QStringLiteral("⚠️ ") + TrendyolConfig::info());

    // Created only after the backend is up: if initialize throws, neither the provider nor the
    // window exists.
    m_themeProvider = std::make_unique<ThemeProvider>(m_settings);
    m_app = std::make_unique<SelvoMerchantApp>(*m_themeProvider);
    m_app->show();
}
