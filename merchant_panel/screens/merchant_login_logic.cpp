/*
 * Pure login rules with no widgets: the e-mail and password field checks, the account checks run
 * on a `users` row, and the mapping of each kind of failure to the text shown. refusalFor reads
 * every column through optionalColumn, which treats a missing key and a null alike and turns a
 * wrongly typed value into a std::runtime_error that names the column. The two exception types
 * only carry text that is already worded for the page to show.
 */
#include "screens/merchant_login_logic.h"

#include "selvo_shared/backend_tables.h"
#include "supabase_client/backend_error.h"

namespace login {

namespace {

namespace users = selvo::users;

// A nullable column read as the given type; a value of another type is a data fault.
template <typename T>
std::optional<T> optionalColumn(const selvo::Json &row, const char *column) {
    // A missing key and a JSON null both give nullopt, so each caller supplies its own default
    // with value_or.
    const auto it = row.find(column);
    if (it == row.end() || it->is_null()) return std::nullopt;
    try {
        return it->get<T>();
    } catch (const selvo::Json::exception &) {
        // The library's type error is replaced by one naming the column, for example "users.role
        // has a value of the wrong type".
        throw std::runtime_error(std::string("users.") + column + " has a value of the wrong type");
    }
}

} // namespace

std::optional<QString> validateEmail(const QString &email) {
    if (email.isEmpty()) return QStringLiteral("E-posta adresi gerekli");
    // Only the presence of '@' is checked, so "a@" passes.
    if (!email.contains(QLatin1Char('@'))) return QStringLiteral("Geçerli bir e-posta adresi girin");
    return std::nullopt;
}

std::optional<QString> validatePassword(const QString &password) {
    if (password.isEmpty()) return QStringLiteral("Şifre gerekli");
    // length() counts UTF-16 units: "12345" fails and "123456" passes.
    if (password.length() < 6) return QStringLiteral("Şifre en az 6 karakter olmalı");
    return std::nullopt;
}

AccountRefused::AccountRefused(const QString &message) : std::runtime_error(message.toStdString()) {}

SignInRefused::SignInRefused(const QString &message) : std::runtime_error(message.toStdString()) {}

std::optional<QString> refusalFor(const selvo::Json &row) {
    const auto role = optionalColumn<std::string>(row, users::kRole);
    if (!role) throw std::runtime_error("users.role is missing");
    // Role comes first, so a non-merchant is refused whatever its status or active flag.
    if (!selvo::user_role::isMerchantRole(*role))
        return QStringLiteral(
            "Bu panele erişim yetkiniz yok. Sadece işletme sahipleri giriş yapabilir.");

    // A missing or null is_active counts as closed and a missing status as pending, so a row
    // lacking both is refused with the pending text.
    const bool active = optionalColumn<bool>(row, users::kIsActive).value_or(false);
    const std::string status =
        optionalColumn<std::string>(row, users::kStatus).value_or(selvo::user_status::kPending);
    // Status is checked before the active flag, so a rejected account that is also inactive gets
    // the rejection text.
    if (status == selvo::user_status::kPending)
        return QStringLiteral("Başvurunuz henüz onaylanmamış. Lütfen yönetici onayını bekleyin.");
    if (status == selvo::user_status::kRejected) {
        const std::string reason =
            optionalColumn<std::string>(row, users::kRejectionReason).value_or("");
        // An empty or missing reason shows the fallback word instead of nothing after the colon.
        return QStringLiteral("Başvurunuz reddedildi. Sebep: ") +
               (reason.empty() ? QStringLiteral("Belirtilmemiş") : QString::fromStdString(reason));
    }
    if (!active)
        return QStringLiteral("Hesabınız yönetici tarafından kapatılmış. Lütfen yönetici ile "
                              "iletişime geçin.");
    return std::nullopt;
}

QString signInRefusalText(const supabase::BackendError &error) {
    // Exact, case-sensitive matches on the service's message; any other message is shown verbatim
    // after a generic prefix.
    if (error.message() == QLatin1String("Invalid login credentials"))
        return QStringLiteral("E-posta veya şifre hatalı. Lütfen tekrar deneyin.");
    if (error.message() == QLatin1String("Email not confirmed"))
        return QStringLiteral("E-posta adresiniz onaylanmamış.");
    return QStringLiteral("Giriş yapılırken bir hata oluştu: ") + error.message();
}

QString failureText(const std::exception &error) {
    // A backend error shows its message() rather than its what().
    const auto *backend = dynamic_cast<const supabase::BackendError *>(&error);
    QString text = backend ? backend->message() : QString::fromUtf8(error.what());
    // QString::remove drops every occurrence, so "Exception: Exception: timeout" becomes
    // "timeout".
    return text.remove(QStringLiteral("Exception: "));
}

} // namespace login
