/*
 * Builds the main window, registers the login route and makes the authentication gate the only
 * page, then ties the window's theme to the provider; the window is owned here and deleted with
 * this object.
 */
#include "app/selvo_merchant_app.h"

#include "platform/main_window.h"
#include "platform/navigator.h"
#include "screens/auth_wrapper.h"
#include "screens/merchant_login_page.h"
#include "theme/theme_provider.h"

SelvoMerchantApp::SelvoMerchantApp(ThemeProvider &themeProvider, QObject *parent)
    : QObject(parent), m_window(new MainWindow) {
    Navigator *navigator = m_window->navigator();
    navigator->registerRoute(kLoginRoute, [] { return new MerchantLoginPage; });
    navigator->pushAndRemoveAll(new AuthWrapper);
    // The window re-themes itself (animated) whenever the provider reads or changes the mode.
    m_window->followTheme(&themeProvider);
}

SelvoMerchantApp::~SelvoMerchantApp() { delete m_window; }

void SelvoMerchantApp::show() { m_window->show(); }
