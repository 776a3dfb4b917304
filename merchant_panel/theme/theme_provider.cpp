/*
 * Defers reading the stored dark-mode flag to a zero-delay timer, then marks the provider loaded
 * and signals listeners.
 */
#include "theme/theme_provider.h"

#include "platform/app_settings.h"

#include <QTimer>

ThemeProvider::ThemeProvider(const AppSettings &settings, QObject *parent)
    : QObject(parent), m_settings(settings) {
    QTimer::singleShot(0, this, &ThemeProvider::_loadThemeMode);
}

void ThemeProvider::_loadThemeMode() {
    m_themeMode = m_settings.isDarkMode() ? ThemeMode::Dark : ThemeMode::Light;
    m_loaded = true;
    emit themeModeChanged();
}
