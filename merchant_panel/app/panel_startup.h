#pragma once

#include "app/preferences_session_store.h"
#include "platform/app_settings.h"
#include "platform/preferences_store.h"

#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace supabase {
struct ClientConfig;
struct User;
} // namespace supabase

class SelvoMerchantApp;
class ThemeProvider;

// The start-up sequence after the toolkit is up: the preferences (which also keep the backend
// session), the backend client, the three console lines, then the themed window.
class PanelStartup final {
  public:
    explicit PanelStartup(QString preferencesPath);
    ~PanelStartup();

    // The backend of this build.
    static supabase::ClientConfig buildConfig();
    // "✅ Supabase başlatıldı: " and the signed-in e-mail, or "Giriş yapılmamış".
    static QString supabaseStartedLine(const std::optional<supabase::User> &user);

    // Initialises the backend client (awaited: it restores a stored session), prints the
    // start-up lines and shows the window. Backend failures propagate and nothing is shown.
    QCoro::Task<> run(supabase::ClientConfig config);

    PreferencesStore &preferences() { return m_preferences; }
    AppSettings &settings() { return m_settings; }
    ThemeProvider *themeProvider() const { return m_themeProvider.get(); }
    SelvoMerchantApp *app() const { return m_app.get(); }

  private:
    PreferencesStore m_preferences;
    PreferencesSessionStore m_sessionStore;
    AppSettings m_settings;
    std::unique_ptr<ThemeProvider> m_themeProvider;
    std::unique_ptr<SelvoMerchantApp> m_app;
};
