#pragma once

#include "theme/app_theme.h"

#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class CircularProgress;
class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// Where a merchant signs in with e-mail and password. After the sign-in it checks the account's
// role, approval and active flag, signs refused accounts out again, records the sign-in time and
// replaces the whole page stack with the main navigation.
class MerchantLoginPage final : public QWidget {
    Q_OBJECT
  public:
    explicit MerchantLoginPage(QWidget *parent = nullptr);

    bool isLoading() const { return _isLoading; }
    std::optional<QString> errorMessage() const { return _errorMessage; }
    bool isPasswordHidden() const { return _obscurePassword; }
    bool rememberMe() const { return _rememberMe; }

    // Validates the form and, when it passes, signs in (bound to the sign-in button).
    QCoro::Task<> _login();

  signals:
    // After each finished attempt that left the page in place (refused or failed).
    void loginFailed(const QString &message);

  protected:
    void changeEvent(QEvent *event) override;

  private:
    QWidget *buildCard();
    QWidget *buildHeader();
    QWidget *buildErrorBox();
    QWidget *buildFields();
    QWidget *buildSignInButton();
    QWidget *buildRegisterRow();
    QLineEdit *makeField(const QString &objectName, const QString &icon, QLabel **errorLabel);

    bool validateForm();
    void setFieldError(QLineEdit *field, QLabel *label, const std::optional<QString> &error);
    void setLoading(bool loading);
    void setErrorMessage(const std::optional<QString> &message);
    void togglePasswordHidden();
    void refreshColors();
    void showRegistrationNotice();
    QCoro::Task<> signInAndCheck(QString email, QString password);

    QLineEdit *m_email = nullptr;
    QLineEdit *m_password = nullptr;
    QLabel *m_emailError = nullptr;
    QLabel *m_passwordError = nullptr;
    QAction *m_eye = nullptr;
    QCheckBox *m_remember = nullptr;
    QPushButton *m_signIn = nullptr;
    CircularProgress *m_spinner = nullptr;
    QFrame *m_errorBox = nullptr;
    QLabel *m_errorText = nullptr;
    QFrame *m_card = nullptr;

    std::optional<ThemeMode> m_appliedMode;
    bool _isLoading = false;
    bool _obscurePassword = true;
    bool _rememberMe = true;
    std::optional<QString> _errorMessage;
};
