#pragma once

#include <QMainWindow>

class Messenger;
class Navigator;
class ThemeProvider;

// The one window: the navigator's page stack with the snack-bar overlay above it.
// It holds navigation only; what the pages do is theirs.
class MainWindow final : public QMainWindow {
    Q_OBJECT
  public:
    static inline const QString kTitle = QStringLiteral("SELVO Satıcı Paneli");

    explicit MainWindow(QWidget *parent = nullptr);

    Navigator *navigator() const { return m_navigator; }
    Messenger *messenger() const { return m_messenger; }

    // Re-applies palette and style sheet (animated) whenever the provider notifies.
    void followTheme(ThemeProvider *provider);

  private:
    Navigator *m_navigator;
    Messenger *m_messenger;
};
