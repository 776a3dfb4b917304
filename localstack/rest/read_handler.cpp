/*
 * Serves REST reads. The caller's read rule, the query filters and the `!inner` EXISTS conditions
 * form one WHERE, which selects and shapes the page of rows and, when asked, counts all matches.
 * Helpers parse the Prefer and Accept headers and enforce the single-object response. The JSON
 * reply carries a Content-Range header.
 */
#include "rest/access_rules.h"
#include "rest/embedding.h"
#include "rest/rest_call.h"
#include "rest/rest_error.h"
#include "rest/row_reader.h"
#include "rest/sql_builder.h"

#include "core/stack_context.h"

namespace localstack::rest {

namespace {
constexpr QByteArrayView kObjectType = "application/vnd.pgrst.object+json";

QByteArray contentRange(qint64 lower, qint64 count, std::optional<qint64> total) {
    const QByteArray totalText = total ? QByteArray::number(*total) : QByteArray("*");
    if (count == 0 || (total && *total == 0)) return "*/" + totalText;
    return QByteArray::number(lower) + '-' + QByteArray::number(lower + count - 1) + '/' +
           totalText;
}

RestError rangeError(qint64 offset, qint64 total) {
    RestError e;
    e.status = 416;
    e.code = "PGRST103";
    e.message = "Requested range not satisfiable";
    e.details = "An offset of " + std::to_string(offset) + " was requested, but there are only " +
                std::to_string(total) + " rows.";
    return e;
}
} // namespace

Preferences parsePreferences(const QByteArray &header) {
    Preferences p;
    // Items are split on commas and matched case-insensitively. Unknown items are ignored, a later
    // return= overrides an earlier one, and every count mode simply turns counting on.
    for (const QByteArray &raw : header.split(',')) {
        const QByteArray item = raw.trimmed().toLower();
        if (item == "return=representation")
            p.returning = Preferences::Return::Representation;
        else if (item == "return=minimal")
            p.returning = Preferences::Return::Minimal;
        else if (item == "return=headers-only")
            p.returning = Preferences::Return::HeadersOnly;
        else if (item == "count=exact" || item == "count=planned" || item == "count=estimated")
            p.count = true;
    }
    return p;
}

bool wantsSingleObject(const QByteArray &accept) {
    if (accept.trimmed().isEmpty()) return false;
    QList<QByteArray> offered;
    for (const QByteArray &raw : accept.split(',')) {
        const QByteArray type = raw.split(';').first().trimmed().toLower();
        if (type == kObjectType || type == "application/vnd.pgrst.object") return true;
        if (type == "application/json" || type == "application/*" || type == "*/*" ||
            type == "application/vnd.pgrst.array+json" || type == "application/vnd.pgrst.array")
            return false;
        offered << type;
    }
    RestError e;
    e.status = 406;
    e.code = "PGRST107";
    e.message = "None of these media types are available: " + offered.join(", ").toStdString();
    throw e;
}

RestError singularityError(size_t rows) {
    RestError e;
    e.status = 406;
    e.code = "PGRST116";
    e.message = "Cannot coerce the result to a single JSON object";
    e.details = "The result contains " + std::to_string(rows) + " rows";
    return e;
}

HttpResponse rowsResponse(const RestCall &call, int status, const Json &rows) {
    if (!call.singleObject) return HttpResponse::json(status, rows);
    // In single-object mode exactly one row must remain after shaping; otherwise a 406 reports the
    // row count.
    if (rows.size() != 1) throw singularityError(rows.size());
    return HttpResponse::json(status, rows.front())
        .withHeader("Content-Type", QByteArray(kObjectType.data()) + "; charset=utf-8");
}

HttpResponse handleRead(RestCall &call, bool withBody) {
    Database &db = *call.ctx.database;
    // The same WHERE feeds both the page read and the count, so the total covers exactly the rows
    // the caller may see that pass the filters and `!inner` embeds.
    const SqlCondition where = access::readCondition(call.who, call.table) &&
                               filterCondition(call.table, call.query.filters) &&
                               innerJoinCondition(call.who, call.plan);
    ReadSpec spec{where, orderClause(call.table, call.query.order), call.query.limit,
                  call.query.offset};
    const Json rows = shapeRows(db, call.who, call.plan, readRows(db, call.table, spec));
    std::optional<qint64> total;
    if (call.prefer.count) total = countRows(db, call.table, where);
    const qint64 count = static_cast<qint64>(rows.size());
    // Example: offset 50 with total 40 is a 416, while offset 40 with total 40 returns an empty
    // page.
    if (total && call.query.offset > *total) throw rangeError(call.query.offset, *total);
    // The status is 206 when the page holds fewer rows than the total, and 200 when no count was
    // requested.
    const int status = total && count < *total ? 206 : 200;
    HttpResponse r = rowsResponse(call, status, rows);
    r.withHeader("Content-Range", contentRange(call.query.offset, count, total));
    // The body is dropped only after the headers are built, so they match those of a full read.
    if (!withBody) r.body.clear();
    return r;
}

} // namespace localstack::rest
