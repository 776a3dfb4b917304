#pragma once

#include "theme/app_theme.h"

#include <QObject>

class AppSettings;

// Holds the theme mode for the whole window tree. Starts light and reads the stored mode on
// the next turn of the event loop, so the first frame never waits for the preferences.
class ThemeProvider final : public QObject {
    Q_OBJECT
  public:
    explicit ThemeProvider(const AppSettings &settings, QObject *parent = nullptr);

    ThemeMode themeMode() const { return m_themeMode; }
    bool isLoaded() const { return m_loaded; }

  signals:
    // Emitted after the stored mode has been read, also when it did not change.
    void themeModeChanged();

  private:
    void _loadThemeMode();

    const AppSettings &m_settings;
    ThemeMode m_themeMode = ThemeMode::Light;
    bool m_loaded = false;
};
