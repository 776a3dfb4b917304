/*
 * Runs the read queries for the REST handlers. `readRows` selects every column under a condition,
 * with optional ordering and paging, and turns each row into a JSON object keyed by column name.
 * `countRows` counts the matches and `readIds` lists their primary keys. All three go through
 * `run`, which prepares, binds positional values and turns any SQLite failure into a RestError.
 */
#include "rest/row_reader.h"

#include "core/database.h"
#include "core/row_store.h"
#include "rest/rest_error.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace localstack::rest {

namespace {
void run(Database &db, const TableDef &table, QSqlQuery &q, const QString &sql,
         const QVariantList &values) {
    q.setForwardOnly(true);
    // A prepare failure, such as a bad column in the condition, goes through the same error
    // mapping as an execution failure.
    if (!q.prepare(sql)) {
        QString error = q.lastError().databaseText();
        throw fromWriteError(mapSqliteError(table, error));
    }
    // Binding is by position, so `values` must follow the order of the `?` marks: condition values
    // first, then LIMIT and OFFSET.
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    QString error;
    if (!db.exec(q, &error)) throw fromWriteError(mapSqliteError(table, error));
}
} // namespace

std::vector<Json> readRows(Database &db, const TableDef &table, const ReadSpec &spec) {
    QStringList cols;
    for (const auto &c : table.columns)
        cols << Database::ident(c.name);
    QString sql =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3")
            .arg(cols.join(QLatin1Char(',')), Database::ident(table.name), spec.where.sql);
    sql += spec.orderBy;
    QVariantList values = spec.where.values;
    // SQLite reads a negative LIMIT as no limit, so an offset alone still works: offset 20 with no
    // limit binds -1 and 20.
    if (spec.limit || spec.offset > 0) {
        sql += QStringLiteral(" LIMIT ? OFFSET ?");
        values << (spec.limit ? *spec.limit : qint64(-1)) << spec.offset;
    }
    QSqlQuery q(db.db());
    run(db, table, q, sql, values);
    std::vector<Json> rows;
    while (q.next()) {
        Json row = Json::object();
        // Index `i` matches the select list built above, which follows `table.columns` in order.
        for (size_t i = 0; i < table.columns.size(); ++i)
            row[table.columns[i].name] =
                Database::fromSql(table.columns[i], q, static_cast<int>(i));
        rows.push_back(std::move(row));
    }
    return rows;
}

qint64 countRows(Database &db, const TableDef &table, const SqlCondition &where) {
    QSqlQuery q(db.db());
    run(db, table, q,
        QStringLiteral("SELECT count(*) FROM %1 WHERE %2")
            .arg(Database::ident(table.name), where.sql),
        where.values);
    // A query that returns no row yields 0.
    return q.next() ? q.value(0).toLongLong() : 0;
}

std::vector<std::string> readIds(Database &db, const TableDef &table, const SqlCondition &where) {
    QSqlQuery q(db.db());
    run(db, table, q,
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY rowid")
            .arg(Database::ident(table.primaryKey), Database::ident(table.name), where.sql),
        where.values);
    std::vector<std::string> ids;
    while (q.next())
        ids.push_back(q.value(0).toString().toStdString());
    return ids;
}

} // namespace localstack::rest
