// The sign-in of the login page: form rules, the account checks and the hand-over to the
// main navigation.
#include "platform/navigator.h"
#include "screens/main_navigation_screen.h"
#include "screens/merchant_login_logic.h"
#include "screens/merchant_login_page.h"
#include "selvo_shared/backend_tables.h"
#include "selvo_shared/services/service_console.h"
#include "selvo_shared/services/supabase_service.h"
#include "services/merchant_fcm_service.h"
#include "supabase_client/backend_error.h"
#include "widgets/circular_progress.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

using selvo::console::line;

// Applies one field's validation result: the label's text and visibility, and an "error" dynamic
// property on the field. Unpolish and polish are needed because style sheets do not re-check
// property selectors when a dynamic property changes.
void MerchantLoginPage::setFieldError(QLineEdit *field, QLabel *label,
                                      const std::optional<QString> &error) {
    label->setText(error.value_or(QString()));
    label->setVisible(error.has_value());
    field->setProperty("error", error.has_value());
    field->style()->unpolish(field);
    field->style()->polish(field);
}

// Both fields are checked every time, so both error labels can show at once.
bool MerchantLoginPage::validateForm() {
    const auto emailError = login::validateEmail(m_email->text());
    const auto passwordError = login::validatePassword(m_password->text());
    setFieldError(m_email, m_emailError, emailError);
    setFieldError(m_password, m_passwordError, passwordError);
    return !emailError && !passwordError;
}

// _isLoading and the disabled button together block a second sign-in while one is running.
void MerchantLoginPage::setLoading(bool loading) {
    _isLoading = loading;
    m_signIn->setEnabled(!loading);
    m_spinner->setVisible(loading);
}

void MerchantLoginPage::setErrorMessage(const std::optional<QString> &message) {
    _errorMessage = message;
    m_errorText->setText(message.value_or(QString()));
    m_errorBox->setVisible(message.has_value());
}

QCoro::Task<> MerchantLoginPage::_login() {
    // A trigger during a running sign-in, or with an invalid form, does nothing; validateForm also
    // updates the field errors.
    if (_isLoading || !validateForm()) co_return;
    QPointer self = this;
    setLoading(true);
    setErrorMessage(std::nullopt);
    QString failure;
    try {
        // The email is trimmed but the password is not, so spaces in a password count.
        co_await signInAndCheck(m_email->text().trimmed(), m_password->text());
        // On success the loading state stays on, because signInAndCheck has already replaced the
        // navigator's pages with the main screen.
        co_return;
    } catch (const login::SignInRefused &e) {
        failure = e.message();
    } catch (const login::AccountRefused &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        // The refusals carry text meant for the merchant; any other exception is turned into text
        // by failureText.
        failure = login::failureText(e);
    }
    // Logged before the guard, so the failure is recorded even when the page is already gone.
    line(QStringLiteral("❌ Login hatası: ") + failure);
    if (!self) co_return;
    setErrorMessage(failure);
    setLoading(false);
    emit loginFailed(failure);
}

QCoro::Task<> MerchantLoginPage::signInAndCheck(QString email, QString password) {
    QPointer self = this;
    supabase::AuthResponse response;
    try {
        response = co_await selvo::SupabaseService::signInWithEmailAndPassword(email, password);
    } catch (const supabase::BackendError &e) {
        // Only answers of the auth service are refusals; a dead network is reported as is.
        if (e.isNetworkError()) throw;
        // Other auth errors are turned into a refusal with user-facing text, which _login shows as
        // is.
        throw login::SignInRefused(login::signInRefusalText(e));
    }
    if (!response.user) throw std::runtime_error("Sign-in returned no user");
    const QString userId = response.user->id;

    const selvo::Json row = co_await selvo::SupabaseService::from(selvo::tables::kUsers)
                                .select(QStringLiteral("*"))
                                .eq(selvo::users::kId, userId)
                                .single();
    // refusalFor gives text when the account may not use the panel. The session that was just
    // created is signed out first, so a refused merchant is not left signed in.
    if (const auto refusal = login::refusalFor(row)) {
        try {
            co_await selvo::SupabaseService::signOut();
        } catch (const std::exception &e) {
            // The local session is gone either way; the refusal is what the merchant must see.
            line(QStringLiteral("❌ Çıkış hatası: ") + selvo::console::describe(e));
        }
        throw login::AccountRefused(*refusal);
    }

    // The sign-in time is recorded only after the account passed its checks, in ISO 8601 form.
    const selvo::Json values = {
        {selvo::users::kLastLogin, selvo::toIso8601(selvo::SupabaseService::now()).toStdString()}};
    co_await selvo::SupabaseService::from(selvo::tables::kUsers)
        .update(values)
        .eq(selvo::users::kId, userId)
        .execute();
    line(QStringLiteral("✅ Login başarılı - MainNavigationScreen'e yönlendirilecek"));

    // A failure to save the push token is only logged; the sign-in still goes through.
    QString tokenFailure;
    try {
        co_await MerchantFCMService::saveCurrentToken();
        line(QStringLiteral("🔔 FCM Token kaydedildi"));
    } catch (const std::exception &e) {
        tokenFailure = QString::fromUtf8(e.what());
    }
    if (!tokenFailure.isNull()) line(QStringLiteral("⚠️ FCM Token kaydetme hatası: ") + tokenFailure);

    // After the awaits the page may have been deleted; then no navigation is done.
    if (!self) co_return;
    if (Navigator *navigator = Navigator::of(this)) {
        // The main screen replaces every page, so going back cannot return to the login page.
        navigator->pushAndRemoveAll(new MainNavigationScreen);
        line(QStringLiteral("🚀 Navigator.pushAndRemoveUntil çağrıldı"));
    }
}
