/*
 * Serves insert, update and delete calls on one table, each refusing anonymous callers first. An
 * insert takes its rows from the JSON body, checks each against the caller's insert rule and
 * stores them. An update or delete resolves its filters, combined with the caller's row rule, to a
 * list of ids before anything is written. A failed store call becomes a REST error through
 * written. writeResponse then returns either an empty body with a Content-Range or the stored rows
 * shaped for the reply.
 */
#include "core/database.h"
#include "core/row_store.h"
#include "core/stack_context.h"
#include "rest/access_rules.h"
#include "rest/embedding.h"
#include "rest/rest_call.h"
#include "rest/rest_error.h"
#include "rest/row_reader.h"
#include "rest/sql_builder.h"

#include <algorithm>
#include <set>

namespace localstack::rest {

namespace {
RestError bodyError(const std::string &message) {
    RestError e;
    e.code = "PGRST102";
    e.message = message;
    return e;
}

RestError unknownColumn(const TableDef &table, const std::string &column) {
    RestError e;
    e.code = "PGRST204";
    e.message =
        "Could not find the '" + column + "' column of '" + table.name + "' in the schema cache";
    return e;
}

RestError missingWhere(const char *command) {
    RestError e;
    e.code = "21000";
    e.message = std::string(command) + " requires a WHERE clause";
    return e;
}

std::set<std::string> keysOf(const Json &row) {
    std::set<std::string> keys;
    for (auto it = row.begin(); it != row.end(); ++it)
        keys.insert(it.key());
    return keys;
}

// Keeps the keys `columns=` names (each must exist) or checks every key of the rows.
void checkColumns(const RestCall &call, std::vector<Json> &rows) {
    const auto &table = call.table;
    if (const auto &columns = call.query.columns) {
        for (const auto &c : *columns)
            if (!table.column(c)) throw unknownColumn(table, c);
        // The columns= names are validated first and each row is cut down to them, so body keys
        // outside that list are dropped rather than rejected by the loop below.
        for (Json &row : rows) {
            Json kept = Json::object();
            for (const auto &c : *columns)
                if (row.contains(c)) kept[c] = row[c];
            row = std::move(kept);
        }
    }
    // Every remaining key must be a table column; timestamp strings are converted here only so
    // that a bad one raises its error before any write, and the converted value is discarded.
    for (const Json &row : rows) {
        for (auto it = row.begin(); it != row.end(); ++it) {
            const Column *column = table.column(it.key());
            if (!column) throw unknownColumn(table, it.key());
            if (column->type == ColumnType::Timestamp && it->is_string())
                typedValue(*column, it->get<std::string>()); // throws on a malformed time
        }
    }
}

std::vector<Json> bodyRows(const RestCall &call, bool allowArray) {
    const QByteArray &raw = call.request.body;
    // Parses without exceptions: malformed JSON comes back as a discarded value and becomes
    // PGRST102.
    const Json body = Json::parse(raw.constData(), raw.constData() + raw.size(), nullptr, false);
    if (body.is_discarded() || !(body.is_object() || (allowArray && body.is_array())))
        throw bodyError("Empty or invalid json");
    std::vector<Json> rows;
    if (body.is_object()) rows.push_back(body);
    // An object body gives one row, an array body one row per element, and an empty array none at
    // all.
    for (const Json &item : body.is_array() ? body : Json::array()) {
        if (!item.is_object()) throw bodyError("All object keys must match");
        rows.push_back(item);
    }
    // Without columns=, each row's key set must equal the first row's; for an empty array the loop
    // never runs, so front() is never reached.
    if (!call.query.columns)
        for (const Json &row : rows)
            if (keysOf(row) != keysOf(rows.front())) throw bodyError("All object keys must match");
    checkColumns(call, rows);
    return rows;
}

void refuseAnonymous(const RestCall &call) {
    // Service callers pass whatever their role; any other caller with the anonymous role is
    // refused before the body is read.
    if (!call.who.isService() && call.who.role == Claims::Role::Anon)
        throw permissionDenied(call.table.name);
}

HttpResponse writeResponse(const RestCall &call, int minimalStatus, int fullStatus,
                           const std::vector<Json> &rows, const QByteArray &range) {
    // A singular reply needs exactly one row, checked before choosing between a minimal and a full
    // reply.
    if (call.singleObject && rows.size() != 1) throw singularityError(rows.size());
    if (call.prefer.returning != Preferences::Return::Representation)
        return HttpResponse::empty(minimalStatus).withHeader("Content-Range", range);
    const Json shaped = shapeRows(*call.ctx.database, call.who, call.plan, rows);
    return rowsResponse(call, fullStatus, shaped).withHeader("Content-Range", range);
}

std::vector<Json> written(std::optional<std::vector<Json>> result, const WriteError &error) {
    if (!result) throw fromWriteError(error);
    return std::move(*result);
}

QByteArray affectedRange(size_t n) {
    return n == 0 ? QByteArray("*/*") : "0-" + QByteArray::number(qint64(n) - 1) + "/*";
}

// The rows a PATCH or DELETE may touch: its filters within the caller's rules.
std::vector<std::string> targetIds(const RestCall &call, const SqlCondition &allowed,
                                   const char *command) {
    // A PATCH or DELETE without filters is refused with 21000, so it cannot reach every row the
    // rules allow.
    if (call.query.filters.empty()) throw missingWhere(command);
    const SqlCondition where = allowed && filterCondition(call.table, call.query.filters);
    auto ids = readIds(*call.ctx.database, call.table, where);
    // The singular check runs before any write, so a wrong count leaves the table unchanged.
    if (call.singleObject && ids.size() != 1) throw singularityError(ids.size());
    return ids;
}
} // namespace

HttpResponse handleInsert(RestCall &call) {
    refuseAnonymous(call);
    std::vector<Json> rows = bodyRows(call, true);
    if (call.singleObject && rows.size() != 1) throw singularityError(rows.size());
    for (Json &row : rows)
        if (!access::admitInsert(call.who, call.table, row))
            throw rlsViolation(call.table.name, false);
    std::vector<Json> stored;
    // An empty array skips the store and still answers 201, with no rows.
    if (!rows.empty()) {
        WriteError error;
        stored = written(RowStore(call.ctx).insert(call.table, rows, &error), error);
    }
    return writeResponse(call, 201, 201, stored, "*/*");
}

HttpResponse handleUpdate(RestCall &call) {
    refuseAnonymous(call);
    // Only a single object is accepted; its keys pass the caller's update rule before any row is
    // looked up.
    const Json changes = bodyRows(call, false).front();
    if (!access::admitUpdate(call.who, call.table, changes))
        throw rlsViolation(call.table.name, false);
    const auto ids = targetIds(call, access::updateCondition(call.who, call.table), "UPDATE");
    std::vector<Json> updated;
    if (!ids.empty()) {
        WriteError error;
        updated = written(RowStore(call.ctx).updateByIds(call.table, ids, changes, &error), error);
    }
    // 204 for a minimal reply, 200 with the rows otherwise; the range counts the rows the store
    // actually changed.
    return writeResponse(call, 204, 200, updated, affectedRange(updated.size()));
}

HttpResponse handleDelete(RestCall &call) {
    refuseAnonymous(call);
    const auto ids = targetIds(call, access::deleteCondition(call.who, call.table), "DELETE");
    std::vector<Json> removed;
    if (!ids.empty()) {
        WriteError error;
        removed = written(RowStore(call.ctx).deleteByIds(call.table, ids, &error), error);
    }
    return writeResponse(call, 204, 200, removed, affectedRange(removed.size()));
}

} // namespace localstack::rest
