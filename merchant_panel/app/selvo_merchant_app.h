#pragma once

#include <QObject>
#include <QString>

class MainWindow;
class ThemeProvider;

// The application root: the window with its title, themes (changes fade over 200 ms), the home
// page (the authentication gate) and the one named route, "/login".
class SelvoMerchantApp final : public QObject {
    Q_OBJECT
  public:
    static inline const QString kLoginRoute = QStringLiteral("/login");
    static constexpr int kThemeAnimationMs = 200;

    explicit SelvoMerchantApp(ThemeProvider &themeProvider, QObject *parent = nullptr);
    ~SelvoMerchantApp() override;

    MainWindow *window() const { return m_window; }
    void show();

  private:
    MainWindow *m_window;
};
