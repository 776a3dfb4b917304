#pragma once
// The selvo-localstack command line: serve (default) or one administration command.

#include "core/stack_context.h"

#include <QString>
#include <QStringList>

namespace localstack::admin {

struct CommandLine {
    enum class Command { Serve, Approve, Reject, Reset, List };
    Command command = Command::Serve;
    QString email;
    QString reason;
    StackOptions options;   // build defaults with the options applied
    bool defaultDb = false; // --db not given: the per-user data folder is used
    bool help = false;
    QString helpText;
    QString error; // non-empty: the arguments were refused
};

// Parses the arguments (first = program name). `defaults` are the build's options;
// `defaultDbPath` is used when neither --db nor --memory is given.
CommandLine parseCommandLine(const QStringList &arguments, const StackOptions &defaults,
                             const QString &defaultDbPath);

} // namespace localstack::admin
