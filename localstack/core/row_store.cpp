/*
 * Writes rows of the schema-described tables into the SQL database and announces each committed
 * change on the shared change bus. insert, updateByIds and deleteByIds each run their statements
 * inside one database transaction. On the first failure they roll back and return no value, and
 * they fill the caller's WriteError only when a pointer is given. After commit each one rereads or
 * reuses whole rows through fetchByIds, stamps them with a single commit time and publishes one
 * RowChange per row. Table and column names come from the TableDef, and the row values in these
 * statements are bound as parameters.
 */
#include "core/row_store.h"

#include "core/change_bus.h"
#include "core/database.h"
#include "core/stack_context.h"

#include <QDateTime>
#include <QSqlQuery>

namespace localstack {

namespace {
// One stamp is taken per write, so every change published by the same call carries the same UTC
// text with millisecond precision.
QString commitTimestamp() {
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

// Columns are listed in schema order, which is the order readRow relies on when it reads result
// positions.
QString selectAll(const TableDef &table) {
    QStringList cols;
    for (const auto &c : table.columns) cols << Database::ident(c.name);
    return QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QLatin1Char(',')), Database::ident(table.name));
}

// Reads result position i as the i-th schema column, so the query must come from selectAll for the
// same table.
Json readRow(const TableDef &table, const QSqlQuery &q) {
    Json row = Json::object();
    for (size_t i = 0; i < table.columns.size(); ++i)
        row[table.columns[i].name] = Database::fromSql(table.columns[i], q, static_cast<int>(i));
    return row;
}
} // namespace

// Turns SQLite's error text into the codes the clients expect. Example: "UNIQUE constraint failed:
// users.email" keeps the text after the last dot, "email", and yields 23505 with the constraint
// name "users_email_key". Text matching none of the three patterns falls through to XX000 carrying
// the raw message.
WriteError mapSqliteError(const TableDef &table, const QString &text) {
    if (text.contains(QLatin1String("UNIQUE constraint failed"))) {
        const QString col = text.section(QLatin1Char('.'), -1).trimmed();
        return {"23505",
                "duplicate key value violates unique constraint \"" + table.name + "_" +
                    col.toStdString() + "_key\"",
                "Key (" + col.toStdString() + ") already exists."};
    }
    // Every foreign key in the schema points at users, so the detail names that table.
    if (text.contains(QLatin1String("FOREIGN KEY constraint failed"))) {
        return {"23503",
                "insert or update on table \"" + table.name + "\" violates foreign key constraint",
                "Key is not present in table \"users\"."};
    }
    if (text.contains(QLatin1String("NOT NULL constraint failed"))) {
        return {"23502", "null value violates not-null constraint", text.toStdString()};
    }
    return {"XX000", text.toStdString(), ""};
}

// One prepared statement is rebound for each id. An id with no row, or whose query fails, is
// skipped, so the result can be shorter than ids, and a repeated id returns its row again.
std::vector<Json> RowStore::fetchByIds(const TableDef &table, const std::vector<std::string> &ids) {
    std::vector<Json> rows;
    QSqlQuery q(m_ctx.database->db());
    q.prepare(selectAll(table) + QStringLiteral(" WHERE %1 = ?").arg(Database::ident(table.primaryKey)));
    for (const auto &id : ids) {
        q.bindValue(0, QString::fromStdString(id));
        if (q.exec() && q.next()) rows.push_back(readRow(table, q));
    }
    return rows;
}

// Each input row gets its own INSERT naming only the keys that row carries, so rows in one batch
// may set different columns. The whole batch shares one transaction: a non-object row, an unknown
// key, a value that cannot convert or a SQL failure rolls everything back. An empty batch commits
// nothing and returns an empty vector.
std::optional<std::vector<Json>> RowStore::insert(const TableDef &table,
                                                  const std::vector<Json> &rows,
                                                  WriteError *error) {
    auto &db = m_ctx.database->db();
    std::vector<std::string> ids;
    db.transaction();
    for (const Json &input : rows) {
        if (!input.is_object()) {
            db.rollback();
            if (error) *error = {"PGRST102", "Empty or invalid json", ""};
            return std::nullopt;
        }
        Json row = input;
        // A missing or null primary key gets a fresh UUID, so the key is known for the reread
        // after commit.
        if (!row.contains(table.primaryKey) || row[table.primaryKey].is_null())
            row[table.primaryKey] = newUuid().toStdString();
        // Filled only on tables that declare created_at; a non-null value supplied by the caller
        // is kept.
        if (table.column("created_at") && (!row.contains("created_at") || row["created_at"].is_null()))
            row["created_at"] = nowTimestamp().toStdString();
        QStringList cols, marks;
        QVariantList values;
        for (auto it = row.begin(); it != row.end(); ++it) {
            const Column *col = table.column(it.key());
            // An unknown key fails the whole batch rather than being dropped.
            if (!col) {
                db.rollback();
                if (error)
                    *error = {"PGRST204", "Could not find the '" + it.key() + "' column of '" +
                                              table.name + "' in the schema cache", ""};
                return std::nullopt;
            }
            std::string convError;
            auto v = Database::toSql(*col, it.value(), &convError);
            if (!v) {
                db.rollback();
                if (error) *error = {"22P02", convError, ""};
                return std::nullopt;
            }
            cols << Database::ident(col->name);
            marks << QStringLiteral("?");
            values << *v;
        }
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(Database::ident(table.name), cols.join(QLatin1Char(',')),
                           marks.join(QLatin1Char(','))));
        for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
        QString sqlError;
        if (!m_ctx.database->exec(q, &sqlError)) {
            db.rollback();
            if (error) *error = mapSqliteError(table, sqlError);
            return std::nullopt;
        }
        // Keys are collected as text for fetchByIds; a non-string key such as 42 becomes its JSON
        // dump "42".
        ids.push_back(row[table.primaryKey].is_string() ? row[table.primaryKey].get<std::string>()
                                                        : row[table.primaryKey].dump());
    }
    db.commit();
    // Rows are reread after commit so the result and the events show what the database stored, in
    // input order.
    auto stored = fetchByIds(table, ids);
    const QString ts = commitTimestamp();
    for (const auto &r : stored)
        m_ctx.changes->publish({table.name, RowChange::Type::Insert, r, nullptr, ts});
    return stored;
}

// Every change is validated and converted before the database is touched, so a bad key or value
// returns without opening a transaction.
std::optional<std::vector<Json>> RowStore::updateByIds(const TableDef &table,
                                                       const std::vector<std::string> &ids,
                                                       const Json &changes, WriteError *error) {
    if (!changes.is_object()) {
        if (error) *error = {"PGRST102", "Empty or invalid json", ""};
        return std::nullopt;
    }
    QStringList sets;
    QVariantList values;
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        const Column *col = table.column(it.key());
        if (!col) {
            if (error)
                *error = {"PGRST204", "Could not find the '" + it.key() + "' column of '" +
                                          table.name + "' in the schema cache", ""};
            return std::nullopt;
        }
        std::string convError;
        auto v = Database::toSql(*col, it.value(), &convError);
        if (!v) {
            if (error) *error = {"22P02", convError, ""};
            return std::nullopt;
        }
        sets << Database::ident(col->name) + QStringLiteral(" = ?");
        values << *v;
    }
    // Only rows that exist are updated; before also supplies the old records for the events.
    const auto before = fetchByIds(table, ids);
    // An empty change object or no matching row returns the current rows unchanged, with no
    // transaction and no events.
    if (sets.isEmpty() || before.empty()) return before;
    auto &db = m_ctx.database->db();
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                  .arg(Database::ident(table.name), sets.join(QLatin1Char(',')),
                       Database::ident(table.primaryKey)));
    for (const auto &old : before) {
        // The SET values take positions 0 to n-1 and the key takes position n. With two changed
        // columns, the key binds at index 2. All positions are rebound for each row.
        for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
        q.bindValue(static_cast<int>(values.size()),
                    QString::fromStdString(old[table.primaryKey].get<std::string>()));
        QString sqlError;
        if (!m_ctx.database->exec(q, &sqlError)) {
            db.rollback();
            if (error) *error = mapSqliteError(table, sqlError);
            return std::nullopt;
        }
    }
    db.commit();
    std::vector<std::string> keptIds;
    for (const auto &old : before) keptIds.push_back(old[table.primaryKey].get<std::string>());
    // Rows are reread by the keys of before, so after[i] and before[i] describe the same row when
    // all are found again.
    auto after = fetchByIds(table, keptIds);
    const QString ts = commitTimestamp();
    // Bounding by both sizes keeps the pairing in range if a row is not found again.
    for (size_t i = 0; i < after.size() && i < before.size(); ++i)
        m_ctx.changes->publish({table.name, RowChange::Type::Update, after[i], before[i], ts});
    return after;
}

std::optional<std::vector<Json>> RowStore::deleteByIds(const TableDef &table,
                                                       const std::vector<std::string> &ids,
                                                       WriteError *error) {
    // Reading first keeps the full old rows, which become the return value and the events' old
    // records; ids without a row are ignored.
    const auto before = fetchByIds(table, ids);
    auto &db = m_ctx.database->db();
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                  .arg(Database::ident(table.name), Database::ident(table.primaryKey)));
    for (const auto &old : before) {
        q.bindValue(0, QString::fromStdString(old[table.primaryKey].get<std::string>()));
        QString sqlError;
        if (!m_ctx.database->exec(q, &sqlError)) {
            db.rollback();
            if (error) *error = mapSqliteError(table, sqlError);
            return std::nullopt;
        }
    }
    db.commit();
    const QString ts = commitTimestamp();
    // Delete events carry a null new record and the whole removed row as the old record.
    for (const auto &old : before)
        m_ctx.changes->publish({table.name, RowChange::Type::Delete, nullptr, old, ts});
    return before;
}

} // namespace localstack
