#include "admin/admin_commands.h"

#include "admin/admin_internal.h"
#include "core/database.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace localstack::admin {

// Port 0 counts as not listening without a probe; otherwise waits at most 1000 ms for the
// connection and drops it at once.
bool stackListening(quint16 port) {
    if (port == 0) return false;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    const bool up = socket.waitForConnected(1000);
    socket.abort();
    return up;
}

// The reason is trimmed, so rejecting with "  spam " stores "spam" and rejecting with a blank
// reason stores null; updated_at is set on every verdict.
Json verdictChanges(Verdict verdict, const QString &reason) {
    const bool approve = verdict == Verdict::Approve;
    const QString why = reason.trimmed();
    return {
        {"status", approve ? "approved" : "rejected"},
        {"is_active", approve},
        // An approval clears an earlier refusal's reason so the login does not show it.
        {"rejection_reason", approve || why.isEmpty() ? Json(nullptr) : Json(why.toStdString())},
        {"updated_at", nowTimestamp().toStdString()}};
}

// Missing or non-string fields print as empty text; created_at keeps its first 16 characters with
// 'T' turned into a space, leaving date, hours and minutes.
QString pendingLine(const Json &user) {
    auto field = [&](const char *key) {
        const auto it = user.find(key);
        return it != user.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                   : QString();
    };
    return QStringLiteral("%1  %2 (%3, %4)  applied %5")
        .arg(field("email"), field("business_name"), field("owner_name"), field("role"),
             field("created_at").left(16).replace(QLatin1Char('T'), QLatin1Char(' ')));
}

Outcome reviewMerchant(const StackOptions &options, const QString &email, Verdict verdict,
                       const QString &reason) {
    // Trimmed and lowercased before either route, which lets the file route compare against
    // lower(email).
    const QString address = email.trimmed().toLower();
    if (address.isEmpty()) return {false, QStringLiteral("an e-mail address is required"), {}};
    const Json changes = verdictChanges(verdict, reason);
    return stackListening(options.port) ? reviewOverHttp(options, address, changes)
                                        : reviewInFile(options, address, changes);
}

Outcome listPending(const StackOptions &options) {
    return stackListening(options.port) ? listOverHttp(options) : listInFile(options);
}

Outcome resetDatabase(const StackOptions &options) {
    if (stackListening(options.port)) {
        return {false,
                QStringLiteral("a stack is running on port %1; stop it before resetting its "
                               "database")
                    .arg(options.port),
                {}};
    }
    return resetFile(options);
}

} // namespace localstack::admin
