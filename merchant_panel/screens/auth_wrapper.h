#pragma once

#include "selvo_shared/json.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

class QStackedLayout;

// The application's home: decides once, at start, whether the stored session belongs to an
// approved, active merchant, then shows the main navigation or the login page in its place.
class AuthWrapper final : public QWidget {
    Q_OBJECT
  public:
    explicit AuthWrapper(QWidget *parent = nullptr);

    bool isChecking() const { return _isChecking; }
    bool isAuthenticated() const { return _isAuthenticated; }
    // The page shown once the check is over; null while checking.
    QWidget *content() const { return m_content; }

    // The gate's rule for a `users` row: active exactly true and status exactly "approved".
    // Throws on values of the wrong type.
    static bool admits(const selvo::Json &row);

  signals:
    void checkFinished(bool authenticated);

  private:
    QCoro::Task<> _checkAuthStatus();
    QWidget *buildCheckingPage();
    void showResult();

    QStackedLayout *m_layout;
    QWidget *m_content = nullptr;
    bool _isChecking = true;
    bool _isAuthenticated = false;
};
