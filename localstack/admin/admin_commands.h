#pragma once
// Administration of a local stack: admitting merchants who applied through the panel.
// With a stack listening on the port the change goes through it (so realtime subscribers
// hear it); otherwise the database file is opened directly.

#include "core/stack_context.h"

#include <QString>
#include <QStringList>

namespace localstack::admin {

enum class Verdict { Approve, Reject };

struct Outcome {
    bool ok = false;
    QString message;   // one line for the console
    QStringList lines; // listing output, if any
};

// True when something accepts connections on 127.0.0.1:`port`.
bool stackListening(quint16 port);

// Approve: status "approved", is_active true. Reject: status "rejected", is_active false and
// the reason (none when empty).
Outcome reviewMerchant(const StackOptions &options, const QString &email, Verdict verdict,
                       const QString &reason = QString());
// Merchants whose application waits (status "pending" or empty).
Outcome listPending(const StackOptions &options);
// Wipes the database file and seeds it again (unless options.seed is "none").
Outcome resetDatabase(const StackOptions &options);

} // namespace localstack::admin
