/*
 * Writes console lines and turns errors and JSON values into the text those lines end with.
 */
#include "selvo_shared/services/service_console.h"

#include "selvo_shared/utils/number_format.h"
#include "supabase_client/backend_error.h"

#include <QDebug>
#include <QStringList>

namespace selvo::console {

void line(const QString &text) {
    qInfo().noquote() << text;
}

QString describe(const std::exception &error) {
    // Backend errors get code, HTTP status and details appended in parentheses, each only when
    // non-empty or non-zero, e.g. message "denied", code "42501", status 403 → "denied (42501,
    // HTTP 403)"; other exceptions give their what() text.
    const auto *backend = dynamic_cast<const supabase::BackendError *>(&error);
    if (!backend) return QString::fromUtf8(error.what());
    QStringList extra;
    if (!backend->code().isEmpty()) extra << backend->code();
    if (backend->status() != 0) extra << QStringLiteral("HTTP %1").arg(backend->status());
    if (!backend->details().isEmpty()) extra << backend->details();
    if (extra.isEmpty()) return backend->message();
    return QStringLiteral("%1 (%2)").arg(backend->message(), extra.join(QStringLiteral(", ")));
}

QString valueText(const Json &value) {
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    if (value.is_number_float()) return shortestDecimal(value.get<double>());
    // Integers, booleans, null and containers use the JSON text, e.g. 25 → "25".
    return QString::fromStdString(value.dump());
}

} // namespace selvo::console
