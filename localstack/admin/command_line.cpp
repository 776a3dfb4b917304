/*
 * Turns the selvo-localstack arguments into a CommandLine: the parser runs, a parse error or
 * --help ends it, option values are checked and laid over the build defaults, the database path is
 * resolved, and finally the optional command and its e-mail are read. Each step returns an error
 * string, and the first non-empty one is left in cl.error for the caller, with later steps
 * skipped. The order matters because applyCommand reads cl.options.inMemory, which applyValues has
 * already set.
 */
#include "admin/command_line.h"

#include <QCommandLineParser>

namespace localstack::admin {

namespace {

struct Options {
    // Its description stays empty here; parseCommandLine fills it with the build's default port.
    QCommandLineOption port{QStringLiteral("port"), QString(), QStringLiteral("port")};
    QCommandLineOption db{QStringLiteral("db"), QStringLiteral("SQLite database file."),
                          QStringLiteral("path")};
    QCommandLineOption memory{QStringLiteral("memory"),
                              QStringLiteral("Keep the data in memory only (lost on exit).")};
    // Has a default, so its value reads "demo" even when the option is absent.
    QCommandLineOption seed{
        QStringLiteral("seed"),
        QStringLiteral("Data for an empty database: demo or none (default demo)."),
        QStringLiteral("demo|none"), QStringLiteral("demo")};
    QCommandLineOption simulate{QStringLiteral("simulate"),
                                QStringLiteral("Play the courier application for new deliveries.")};
    QCommandLineOption tokenTtl{
        QStringLiteral("token-ttl"),
        QStringLiteral("Lifetime of access tokens in seconds (default 3600)."),
        QStringLiteral("seconds")};
    QCommandLineOption confirmEmail{
        QStringLiteral("confirm-email"),
        QStringLiteral("New accounts must confirm their e-mail first.")};
    QCommandLineOption stepMs{QStringLiteral("step-ms"),
                              QStringLiteral("Simulator pace in milliseconds (default 8000)."),
                              QStringLiteral("ms")};
    QCommandLineOption reason{QStringLiteral("reason"),
                              QStringLiteral("Reason stored with 'reject'."),
                              QStringLiteral("text")};
};

// Accepts 1 to max; a non-number, zero, a negative or anything above max fails and leaves *out
// untouched, so "0" fails while "3600" passes a one-year cap.
bool positiveInt(const QString &text, int max, int *out) {
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v <= 0 || v > max) return false;
    *out = v;
    return true;
}

// Stops at the first invalid value; port (0 allowed), TTL and step change only when given, while
// seed and the three flags are always written.
QString applyValues(const QCommandLineParser &p, const Options &o, StackOptions &s) {
    int n = 0;
    if (p.isSet(o.port)) {
        bool ok = false;
        const uint port = p.value(o.port).toUInt(&ok);
        if (!ok || port > 65535)
            return QStringLiteral("invalid --port '%1': expected a number from 0 to 65535")
                .arg(p.value(o.port));
        s.port = static_cast<quint16>(port);
    }
    const QString seed = p.value(o.seed);
    if (seed != QLatin1String("demo") && seed != QLatin1String("none"))
        return QStringLiteral("invalid --seed '%1': expected demo or none").arg(seed);
    s.seed = seed;
    if (p.isSet(o.tokenTtl)) {
        // The cap is one year, 31,536,000 seconds.
        if (!positiveInt(p.value(o.tokenTtl), 365 * 24 * 3600, &n))
            return QStringLiteral("invalid --token-ttl '%1': expected a positive number of seconds")
                .arg(p.value(o.tokenTtl));
        s.accessTokenTtlSeconds = n;
    }
    if (p.isSet(o.stepMs)) {
        // The cap is one hour, 3,600,000 milliseconds.
        if (!positiveInt(p.value(o.stepMs), 3600 * 1000, &n))
            return QStringLiteral("invalid --step-ms '%1': expected a positive number of "
                                  "milliseconds")
                .arg(p.value(o.stepMs));
        s.simulatorStepMs = n;
    }
    if (p.isSet(o.memory) && p.isSet(o.db))
        return QStringLiteral("--db and --memory exclude each other");
    s.inMemory = p.isSet(o.memory);
    s.simulate = p.isSet(o.simulate);
    s.confirmEmail = p.isSet(o.confirmEmail);
    return QString();
}

QString applyCommand(const QStringList &args, const QCommandLineParser &p, const Options &o,
                     CommandLine &cl) {
    // No command means serving, where --reason has no use.
    if (args.isEmpty()) {
        if (p.isSet(o.reason)) return QStringLiteral("--reason goes with the reject command");
        return QString();
    }
    const QString name = args.first();
    // approve and reject need exactly an e-mail after the name, the rest nothing: "list x" fails
    // on 'x' and a bare "approve" asks for the e-mail.
    const int wanted =
        (name == QLatin1String("approve") || name == QLatin1String("reject")) ? 2 : 1;
    if (name == QLatin1String("approve"))
        cl.command = CommandLine::Command::Approve;
    else if (name == QLatin1String("reject"))
        cl.command = CommandLine::Command::Reject;
    else if (name == QLatin1String("reset"))
        cl.command = CommandLine::Command::Reset;
    else if (name == QLatin1String("list"))
        cl.command = CommandLine::Command::List;
    else
        return QStringLiteral("unknown command '%1' (expected approve, reject, reset or list)")
            .arg(name);
    if (args.size() < wanted) return QStringLiteral("%1 needs the merchant's e-mail").arg(name);
    if (args.size() > wanted)
        return QStringLiteral("unexpected argument '%1'").arg(args.at(wanted));
    if (wanted == 2) cl.email = args.at(1);
    if (p.isSet(o.reason) && cl.command != CommandLine::Command::Reject)
        return QStringLiteral("--reason goes with the reject command");
    // Copied for every command; empty unless --reason was given, which only reject allows.
    cl.reason = p.value(o.reason);
    // Every administration command needs a database file, so --memory is refused for all of them.
    if (cl.options.inMemory)
        return QStringLiteral("%1 works on a database file; --memory does not fit").arg(name);
    return QString();
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments, const StackOptions &defaults,
                             const QString &defaultDbPath) {
    CommandLine cl;
    cl.options = defaults;
    Options o;
    // Set here because the text needs the defaults passed in.
    o.port.setDescription(QStringLiteral("Port on 127.0.0.1 (default %1).").arg(defaults.port));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "SELVO local stack: Auth, REST and Realtime of the merchant panel's backend on "
        "127.0.0.1, with SQLite and demo data."));
    const QCommandLineOption help = p.addHelpOption();
    p.addOptions({o.port, o.db, o.memory, o.seed, o.simulate, o.tokenTtl, o.confirmEmail, o.stepMs,
                  o.reason});
    p.addPositionalArgument(QStringLiteral("command"),
                            QStringLiteral("approve <email> | reject <email> | reset | list "
                                           "(none: run the stack)"),
                            QStringLiteral("[command]"));
    if (!p.parse(arguments)) {
        cl.error = p.errorText();
        return cl;
    }
    if (p.isSet(help)) {
        cl.help = true;
        cl.helpText = p.helpText();
        return cl;
    }
    cl.error = applyValues(p, o, cl.options);
    if (!cl.error.isEmpty()) return cl;
    // True only when neither --db nor --memory was given, i.e. when the defaultDbPath below is
    // used.
    cl.defaultDb = !p.isSet(o.db) && !cl.options.inMemory;
    cl.options.dbPath =
        cl.options.inMemory ? QString() : (p.isSet(o.db) ? p.value(o.db) : defaultDbPath);
    cl.error = applyCommand(p.positionalArguments(), p, o, cl);
    return cl;
}

} // namespace localstack::admin
