#pragma once
// The login's rules without a window: field rules, the account checks on the `users` row and
// the texts shown for each failure.

#include "selvo_shared/json.h"

#include <QString>
#include <optional>
#include <stdexcept>

namespace supabase {
class BackendError;
}

namespace login {

// Null when the text passes the rule, else the message shown under the field.
std::optional<QString> validateEmail(const QString &email);
std::optional<QString> validatePassword(const QString &password);

// An account the panel turns away after signing it out; what() is the text shown.
class AccountRefused : public std::runtime_error {
  public:
    explicit AccountRefused(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// A refusal of the auth service at sign-in, already in the words shown to the merchant.
class SignInRefused : public std::runtime_error {
  public:
    explicit SignInRefused(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// Checks role, status and active flag of the row in the order the panel applies them.
// Returns the refusal text, or none when the account may sign in. Throws std::runtime_error
// for a missing role or values of the wrong type.
std::optional<QString> refusalFor(const selvo::Json &row);

// The text for an auth service refusal at sign-in.
QString signInRefusalText(const supabase::BackendError &error);

// What any other failure shows: its own text with every "Exception: " removed.
QString failureText(const std::exception &error);

} // namespace login
