#include "core/database.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <atomic>
#include <cmath>

namespace localstack {

namespace {
// Gives each instance its own connection name; addDatabase with a name already in use would
// replace that connection.
std::atomic<int> g_connectionCounter{0};

// Booleans are stored as INTEGER 0/1; all other non-numeric types are stored as TEXT.
QString sqlType(ColumnType type) {
    switch (type) {
    case ColumnType::Real: return QStringLiteral("REAL");
    case ColumnType::Integer:
    case ColumnType::Boolean: return QStringLiteral("INTEGER");
    default: return QStringLiteral("TEXT");
    }
}

// Order matters: each table references the one before it, so with foreign keys on, deleting a user
// cascades to its sessions and on to their refresh tokens.
const char *kAuthSchema[] = {
    "CREATE TABLE IF NOT EXISTS auth_users ("
    " id TEXT PRIMARY KEY, email TEXT NOT NULL UNIQUE, encrypted_password TEXT NOT NULL,"
    " email_confirmed_at TEXT, confirmation_sent_at TEXT, last_sign_in_at TEXT,"
    " raw_user_meta_data TEXT NOT NULL DEFAULT '{}', created_at TEXT NOT NULL,"
    " updated_at TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS auth_sessions ("
    " id TEXT PRIMARY KEY, user_id TEXT NOT NULL REFERENCES auth_users(id) ON DELETE CASCADE,"
    " created_at TEXT NOT NULL, updated_at TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS auth_refresh_tokens ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, token TEXT NOT NULL UNIQUE,"
    " session_id TEXT NOT NULL REFERENCES auth_sessions(id) ON DELETE CASCADE,"
    " user_id TEXT NOT NULL, parent TEXT, revoked INTEGER NOT NULL DEFAULT 0,"
    " created_at TEXT NOT NULL, updated_at TEXT NOT NULL)",
};
} // namespace

Database::Database()
    : m_connectionName(QStringLiteral("localstack-%1").arg(g_connectionCounter.fetch_add(1))) {}

Database::~Database() { close(); }

bool Database::open(const QString &path, QString *error) {
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(path.isEmpty() ? QStringLiteral(":memory:") : path);
    if (!m_db.open()) {
        if (error) *error = m_db.lastError().text();
        return false;
    }
    QSqlQuery pragma(m_db);
    // SQLite keeps foreign keys off per connection; without this no CASCADE or SET NULL clause in
    // the schema would act.
    pragma.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    pragma.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    pragma.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    return createSchema(error);
}

void Database::close() {
    if (m_db.isValid()) {
        m_db.close();
        // m_db is reset before removeDatabase, which expects no QSqlDatabase still referring to
        // the connection; the isValid check lets the destructor call close again.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

QString Database::ident(const std::string &name) {
    return QLatin1Char('"') + QString::fromStdString(name) + QLatin1Char('"');
}

bool Database::createSchema(QString *error) {
    QSqlQuery q(m_db);
    for (const char *sql : kAuthSchema) {
        if (!q.exec(QString::fromLatin1(sql))) {
            if (error) *error = q.lastError().text();
            return false;
        }
    }
    // Each column gets its storage type, PRIMARY KEY when it is the table's primaryKey, and a
    // REFERENCES clause when it has a foreign key.
    for (const auto &table : publicTables()) {
        QStringList defs;
        for (const auto &c : table.columns) {
            QString def = ident(c.name) + QLatin1Char(' ') + sqlType(c.type);
            if (c.name == table.primaryKey) def += QStringLiteral(" PRIMARY KEY NOT NULL");
            if (const auto *fk = table.foreignKey(c.name)) {
                // The courier of a row may go away; the owner's rows go with the owner.
                const bool owner = fk->column != "courier_id";
                def += QStringLiteral(" REFERENCES %1(%2) ON DELETE %3")
                           .arg(ident(fk->table), ident(fk->refColumn),
                                owner ? QStringLiteral("CASCADE") : QStringLiteral("SET NULL"));
            }
            defs << def;
        }
        const QString sql = QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
                                .arg(ident(table.name), defs.join(QStringLiteral(", ")));
        if (!q.exec(sql)) {
            if (error) *error = q.lastError().text();
            return false;
        }
        // One index per foreign key column, named like idx_t_c for column c of table t.
        for (const auto &fk : table.foreignKeys) {
            q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2(%3)")
                       .arg(ident("idx_" + table.name + "_" + fk.column), ident(table.name),
                            ident(fk.column)));
        }
    }
    return true;
}

bool Database::clearAll(QString *error) {
    QSqlQuery q(m_db);
    m_db.transaction();
    const auto &tables = publicTables();
    // Tables are emptied last-listed first, so children go before parents when publicTables()
    // lists parents first; any failure here rolls back the whole reset.
    for (auto it = tables.rbegin(); it != tables.rend(); ++it) {
        if (!q.exec(QStringLiteral("DELETE FROM %1").arg(ident(it->name)))) {
            if (error) *error = q.lastError().text();
            m_db.rollback();
            return false;
        }
    }
    for (const char *t : {"auth_refresh_tokens", "auth_sessions", "auth_users"}) {
        q.exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
    }
    return m_db.commit();
}

bool Database::exec(QSqlQuery &query, QString *error) {
    if (query.exec()) return true;
    // databaseText keeps only SQLite's message, without Qt's driver text.
    if (error) *error = query.lastError().databaseText();
    return false;
}

std::optional<QVariant> Database::toSql(const Column &column, const Json &value,
                                        std::string *error) {
    // Builds text like invalid input syntax for type integer: "abc"; a non-string value shows as
    // its JSON dump, e.g. [1].
    auto fail = [&](const char *kind) -> std::optional<QVariant> {
        if (error) *error = std::string("invalid input syntax for type ") + kind + ": \"" +
                            (value.is_string() ? value.get<std::string>() : value.dump()) + "\"";
        return std::nullopt;
    };
    if (value.is_null()) return QVariant();
    switch (column.type) {
    case ColumnType::Json:
        // Json columns store the dump of any value, so the string a is stored as "a" with its
        // quotes.
        return QVariant(QString::fromStdString(value.dump()));
    case ColumnType::Text:
    case ColumnType::Timestamp:
        if (value.is_string()) return QVariant(QString::fromStdString(value.get<std::string>()));
        // Numbers and booleans are stored as their JSON text, 12 as "12" and true as "true";
        // objects and arrays fail.
        if (value.is_number() || value.is_boolean())
            return QVariant(QString::fromStdString(value.dump()));
        return fail(column.type == ColumnType::Text ? "text" : "timestamp");
    case ColumnType::Real:
        if (value.is_number()) return QVariant(value.get<double>());
        if (value.is_string()) {
            bool ok = false;
            const double d = QString::fromStdString(value.get<std::string>()).toDouble(&ok);
            // Strings must parse to a finite double: "1.5" gives 1.5, while "inf" fails.
            if (ok && std::isfinite(d)) return QVariant(d);
        }
        return fail("double precision");
    case ColumnType::Integer:
        if (value.is_number_integer()) return QVariant(value.get<qlonglong>());
        if (value.is_number_float()) {
            const double d = value.get<double>();
            // Floats pass only when whole and below 9e15 in size, where doubles hold integers
            // exactly: 3.0 gives 3, 3.5 fails.
            if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
                return QVariant(static_cast<qlonglong>(d));
        }
        if (value.is_string()) {
            bool ok = false;
            // "42" parses; "4.2" fails.
            const qlonglong n = QString::fromStdString(value.get<std::string>()).toLongLong(&ok);
            if (ok) return QVariant(n);
        }
        return fail("integer");
    case ColumnType::Boolean:
        if (value.is_boolean()) return QVariant(value.get<bool>() ? 1 : 0);
        if (value.is_string()) {
            // Case-insensitive true/t and false/f give 1 and 0; numbers, even 0 and 1, fail.
            const auto s = QString::fromStdString(value.get<std::string>()).toLower();
            if (s == QLatin1String("true") || s == QLatin1String("t")) return QVariant(1);
            if (s == QLatin1String("false") || s == QLatin1String("f")) return QVariant(0);
        }
        return fail("boolean");
    }
    return fail("unknown");
}

Json Database::fromSql(const Column &column, const QSqlQuery &query, int index) {
    if (query.isNull(index)) return nullptr;
    const QVariant v = query.value(index);
    switch (column.type) {
    case ColumnType::Json: {
        const std::string text = v.toString().toStdString();
        // Parses without exceptions; stored text that is not valid JSON reads back as a JSON
        // string.
        Json parsed = Json::parse(text, nullptr, false);
        return parsed.is_discarded() ? Json(text) : parsed;
    }
    case ColumnType::Real: {
        const double d = v.toDouble();
        return Json(d);
    }
    case ColumnType::Integer: return Json(v.toLongLong());
    case ColumnType::Boolean: return Json(v.toLongLong() != 0);
    default: return Json(v.toString().toStdString());
    }
}

// Lower-case hyphenated UUID text without braces.
QString newUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Local time with no zone; three literal zeros after the milliseconds pad it to microsecond width,
// e.g. a time ending in .123000.
QString nowTimestamp() {
    // Like a `timestamp without time zone` default on a server running in the machine's zone.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz000"));
}

QString nowRfc3339() {
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz000Z"));
}

} // namespace localstack
