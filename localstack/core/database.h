#pragma once

#include "core/json.h"
#include "core/schema.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <optional>

class QSqlQuery;

namespace localstack {

// One SQLite connection per stack instance (several stacks may live in one test process).
class Database {
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // path empty = in memory. Creates the schema when missing.
    bool open(const QString &path, QString *error);
    void close();
    QSqlDatabase &db() { return m_db; }

    // Deletes every row of every table (administration "reset").
    bool clearAll(QString *error);

    // Runs a statement with bound values; on failure fills error (SQLite's text).
    bool exec(QSqlQuery &query, QString *error);

    // Converts a JSON value to the SQLite value for a column; nullopt when the kind does not fit.
    static std::optional<QVariant> toSql(const Column &column, const Json &value, std::string *error);
    // Reads column `index` of the current row of `query` as JSON per the column's type.
    static Json fromSql(const Column &column, const QSqlQuery &query, int index);

    // Quoted identifier; only ever called with names from the schema allow-list.
    static QString ident(const std::string &name);

private:
    bool createSchema(QString *error);
    QSqlDatabase m_db;
    QString m_connectionName;
};

// Helpers shared by the services.
QString newUuid();
// Now as PostgreSQL `timestamp without time zone` text (local wall clock, microseconds).
QString nowTimestamp();
// Now as RFC 3339 with zone, for auth objects.
QString nowRfc3339();

} // namespace localstack
