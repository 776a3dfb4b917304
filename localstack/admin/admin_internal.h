#pragma once
// The two ways the administration commands reach the data.

#include "admin/admin_commands.h"
#include "core/json.h"

namespace localstack::admin {

// The columns a verdict writes.
Json verdictChanges(Verdict verdict, const QString &reason);
// One console line per waiting merchant.
QString pendingLine(const Json &user);

Outcome reviewOverHttp(const StackOptions &options, const QString &email, const Json &changes);
Outcome listOverHttp(const StackOptions &options);

Outcome reviewInFile(const StackOptions &options, const QString &email, const Json &changes);
Outcome listInFile(const StackOptions &options);
Outcome resetFile(const StackOptions &options);

} // namespace localstack::admin
