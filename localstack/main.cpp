/*
 * Parses the command line, then either serves the local stack until the event loop ends or runs
 * one administration command and exits. Both paths share the default options, the database path
 * under the application data folder and the output streams below. Exit codes are 0 on success, 1
 * for runtime failures and 2 for command-line errors.
 */
#include "admin/admin_commands.h"
#include "admin/command_line.h"
#include "build_settings.h"
#include "local_stack.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTextStream>

namespace {

using localstack::admin::CommandLine;

// Created on first use and then shared, so all normal output goes through one stream.
QTextStream &out() {
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err() {
    static QTextStream stream(stderr);
    return stream;
}

// Returns the code so callers can write return fail(...) in one step.
int fail(const QString &message, int code = 1) {
    err() << "selvo-localstack: " << message << Qt::endl;
    return code;
}

// Checked before opening the database, so a busy port is reported before any seeding.
bool portFree(quint16 port) {
    // Port 0 lets the system choose a port, so it can never be busy.
    if (port == 0) return true;
    QTcpServer probe;
    // The probe closes its socket when it goes out of scope at return, which frees the port for
    // the real server.
    return probe.listen(QHostAddress(QHostAddress::LocalHost), port);
}

void printBanner(const localstack::LocalStack &stack, const localstack::StackOptions &o) {
    out() << "selvo-localstack listening on " << stack.baseUrl() << "\n"
          << "  data:       " << (o.inMemory ? QStringLiteral("in memory") : o.dbPath)
          << "\n"
          // Development values only: a hosted project has its own keys.
          << "  anon key:    " << o.anonKey << "\n"
          << "  service key: " << o.serviceKey << "\n"
          << "  demo merchant: " << selvo::build::kDemoEmail
          << (o.seed == QLatin1String("demo") ? "" : " (not seeded: --seed none)") << "\n"
          << "  simulator:  "
          << (o.simulate ? QStringLiteral("on, a step every %1 ms").arg(o.simulatorStepMs)
                         : QStringLiteral("off (--simulate to play the couriers)"))
          << Qt::endl;
}

int serve(const CommandLine &cl) {
    if (!portFree(cl.options.port))
        return fail(QStringLiteral("port %1 on 127.0.0.1 is already in use (another "
                                   "selvo-localstack?); choose another with --port")
                        .arg(cl.options.port));
    // The application object owns the stack, so the stack lives until the event loop returns and
    // the application is destroyed.
    auto *stack = new localstack::LocalStack(cl.options, QCoreApplication::instance());
    QString error;
    if (!stack->start(&error)) return fail(error);
    printBanner(*stack, cl.options);
    // Blocks until the application quits, and its result becomes the exit code.
    return QCoreApplication::exec();
}

int administer(const CommandLine &cl) {
    using localstack::admin::Verdict;
    localstack::admin::Outcome outcome;
    // serve handles the serving command, so the default branch lists pending merchants for any
    // other command.
    switch (cl.command) {
    case CommandLine::Command::Approve:
        outcome = localstack::admin::reviewMerchant(cl.options, cl.email, Verdict::Approve);
        break;
    case CommandLine::Command::Reject:
        outcome =
            localstack::admin::reviewMerchant(cl.options, cl.email, Verdict::Reject, cl.reason);
        break;
    case CommandLine::Command::Reset:
        outcome = localstack::admin::resetDatabase(cl.options);
        break;
    default:
        outcome = localstack::admin::listPending(cl.options);
        break;
    }
    // Detail lines are printed before the final message, on success and on failure alike.
    for (const QString &line : outcome.lines)
        out() << line << "\n";
    if (!outcome.ok) return fail(outcome.message);
    out() << outcome.message << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // The names are set before writableLocation, which builds the data folder from them.
    QCoreApplication::setOrganizationName(QStringLiteral("selvo"));
    QCoreApplication::setApplicationName(QStringLiteral("selvo-localstack"));
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const CommandLine cl = localstack::admin::parseCommandLine(
        QCoreApplication::arguments(), localstack::LocalStack::defaultOptions(),
        dataDir + QStringLiteral("/selvo-localstack.sqlite"));
    if (cl.help) {
        out() << cl.helpText << Qt::flush;
        return 0;
    }
    if (!cl.error.isEmpty()) {
        err() << "Try 'selvo-localstack --help'." << Qt::endl;
        return fail(cl.error, 2);
    }
    // The database folder is created for every file-based run, administration commands included,
    // before anything opens the file.
    if (!cl.options.inMemory && !QDir().mkpath(QFileInfo(cl.options.dbPath).absolutePath()))
        return fail(QStringLiteral("cannot create the folder of %1").arg(cl.options.dbPath));
    return cl.command == CommandLine::Command::Serve ? serve(cl) : administer(cl);
}
