/*
 * Builds PostgREST table requests from chained calls and runs them in one of three result shapes.
 * The chain methods only record state: the method and body, the select list, filters as (column,
 * "op.value") pairs, order keys and a limit. encodedQuery() turns this state into a
 * percent-encoded query string in a fixed order. buildRequest() adds the URL, profile headers,
 * body and Prefer/Accept headers, and the run helpers send the request, throw BackendError for
 * failing statuses and parse the body.
 */
#include "supabase_client/query_builder.h"

#include "supabase_client/backend_error.h"
#include "supabase_client/http_transport.h"
#include "supabase_client/query_encoding.h"

#include <set>

namespace supabase {

namespace {

Json parseBody(const HttpResponse &response) {
    // A blank body, as a write without select returns, becomes JSON null. Text that is not JSON is
    // thrown as a BackendError carrying the raw body and the status.
    if (response.body.trimmed().isEmpty()) return Json();
    Json json = Json::parse(response.body.begin(), response.body.end(), nullptr, false);
    if (json.is_discarded())
        throw BackendError(QString::fromUtf8(response.body), {}, response.status);
    return json;
}

QCoro::Task<HttpResponse> sendChecked(HttpTransport *transport, HttpRequest request) {
    HttpResponse response = co_await transport->send(std::move(request));
    if (response.ok()) co_return response;
    // PostgREST answers an empty result of some requests as 404 with an array body.
    if (response.status == 404 &&
        Json::parse(response.body.begin(), response.body.end(), nullptr, false).is_array()) {
        response.status = 200;
        co_return response;
    }
    throw BackendError::fromRestResponse(response.status, response.body);
}

QCoro::Task<Json> runList(HttpTransport *transport, HttpRequest request) {
    const HttpResponse response = co_await sendChecked(transport, std::move(request));
    Json rows = parseBody(response);
    // An empty body becomes [], and any other JSON is returned as parsed.
    co_return rows.is_null() ? Json::array() : rows;
}

QCoro::Task<Json> runObject(HttpTransport *transport, HttpRequest request) {
    const HttpResponse response = co_await sendChecked(transport, std::move(request));
    co_return parseBody(response);
}

QCoro::Task<std::optional<Json>> runMaybe(HttpTransport *transport, HttpRequest request) {
    Json rows = co_await runList(transport, std::move(request));
    // A body that is not an array, such as a single object, is returned as it stands without a row
    // count check.
    if (!rows.is_array()) co_return rows;
    if (rows.empty()) co_return std::nullopt;
    if (rows.size() > 1) throw BackendError::singularRowCount(rows.size());
    co_return rows.front();
}

// The union of the keys of an array insert, so rows with different keys go in together.
QString insertColumns(const Json &rows) {
    // The set only tracks keys already seen; columns keep first-seen order. For example, rows
    // {a,b} and {b,c} give "a","b","c".
    std::set<std::string> seen;
    QStringList columns;
    for (const auto &row : rows) {
        if (!row.is_object()) continue;
        for (const auto &item : row.items())
            if (seen.insert(item.key()).second)
                columns << QLatin1Char('"') + QString::fromStdString(item.key()) + QLatin1Char('"');
    }
    return columns.join(QLatin1Char(','));
}

} // namespace

QueryBuilder::QueryBuilder(HttpTransport &transport, QString table)
    : m_transport(&transport), m_table(std::move(table)) {}

QueryBuilder &QueryBuilder::select(const QString &columns) {
    // An empty string asks for all columns, the same as the default.
    m_select = query::cleanSelect(columns.isEmpty() ? QStringLiteral("*") : columns);
    return *this;
}

QueryBuilder &QueryBuilder::insert(Json rows) {
    m_method = "POST";
    m_body = std::move(rows);
    return *this;
}

QueryBuilder &QueryBuilder::update(Json values) {
    m_method = "PATCH";
    m_body = std::move(values);
    return *this;
}

QueryBuilder &QueryBuilder::filter(const QString &column, const QString &op, const QString &value) {
    // eq("id", 42) stores the pair (id, eq.42). The same column may appear several times, and each
    // entry becomes its own query parameter.
    m_filters.emplaceBack(column, op + QLatin1Char('.') + value);
    return *this;
}

QueryBuilder &QueryBuilder::eq(const QString &c, const FilterValue &v) {
    return filter(c, QStringLiteral("eq"), v.text());
}
QueryBuilder &QueryBuilder::neq(const QString &c, const FilterValue &v) {
    return filter(c, QStringLiteral("neq"), v.text());
}
QueryBuilder &QueryBuilder::gt(const QString &c, const FilterValue &v) {
    return filter(c, QStringLiteral("gt"), v.text());
}
QueryBuilder &QueryBuilder::gte(const QString &c, const FilterValue &v) {
    return filter(c, QStringLiteral("gte"), v.text());
}
QueryBuilder &QueryBuilder::lt(const QString &c, const FilterValue &v) {
    return filter(c, QStringLiteral("lt"), v.text());
}
QueryBuilder &QueryBuilder::lte(const QString &c, const FilterValue &v) {
    return filter(c, QStringLiteral("lte"), v.text());
}
QueryBuilder &QueryBuilder::is(const QString &c, const FilterValue &v) {
    return filter(c, QStringLiteral("is"), v.text());
}
QueryBuilder &QueryBuilder::notIsNull(const QString &c) {
    return filter(c, QStringLiteral("not.is"), QStringLiteral("null"));
}

QueryBuilder &QueryBuilder::in_(const QString &column, const std::vector<FilterValue> &values) {
    QStringList texts;
    // Duplicates are dropped by their text, keeping the first order. For example, 1, 1, 2 gives
    // (1,2), and an empty list gives ().
    for (const auto &v : values)
        if (!texts.contains(v.text())) texts << v.text();
    return filter(column, QStringLiteral("in"), query::inList(texts));
}

QueryBuilder &QueryBuilder::in_(const QString &column, std::initializer_list<FilterValue> values) {
    return in_(column, std::vector<FilterValue>(values));
}

QueryBuilder &QueryBuilder::order(const QString &column, bool ascending, bool nullsFirst) {
    // order("created_at", false) adds created_at.desc.nullslast. Keys are later joined by commas
    // in call order.
    m_order << column + (ascending ? QStringLiteral(".asc") : QStringLiteral(".desc")) +
                   (nullsFirst ? QStringLiteral(".nullsfirst") : QStringLiteral(".nullslast"));
    return *this;
}

QueryBuilder &QueryBuilder::limit(int count) {
    m_limit = count;
    return *this;
}

QByteArray QueryBuilder::encodedQuery() const {
    QList<QPair<QString, QString>> params;
    if (m_select) params.emplaceBack(QStringLiteral("select"), *m_select);
    // Only array inserts get a columns list, built from the union of their rows' keys.
    if (m_method == "POST" && m_body.is_array())
        params.emplaceBack(QStringLiteral("columns"), insertColumns(m_body));
    // Parameter order is select, columns, filters, order, limit.
    params += m_filters;
    if (!m_order.isEmpty())
        params.emplaceBack(QStringLiteral("order"), m_order.join(QLatin1Char(',')));
    if (m_limit) params.emplaceBack(QStringLiteral("limit"), QString::number(*m_limit));

    QByteArray out;
    for (const auto &p : params) {
        if (!out.isEmpty()) out += '&';
        // Keys and values are both encoded, so a value a+b goes out as a%2Bb and the commas of an
        // in() list as %2C.
        out += query::encode(p.first) + '=' + query::encode(p.second);
    }
    return out;
}

HttpRequest QueryBuilder::buildRequest(Shape shape) const {
    HttpRequest request;
    request.method = m_method;
    request.url = m_transport->config().restUrl(m_table);
    const QByteArray query = encodedQuery();
    // The query is already fully percent-encoded, which StrictMode requires.
    if (!query.isEmpty()) request.url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    const bool read = m_method == "GET";
    // Reads name the schema with Accept-Profile and writes with Content-Profile; the schema is
    // always public.
    request.headers.emplaceBack(read ? "Accept-Profile" : "Content-Profile", "public");
    if (!read) {
        request.body = QByteArray::fromStdString(m_body.dump());
        if (m_select) request.headers.emplaceBack("Prefer", "return=representation");
    }
    // The object media type makes the server enforce exactly one row instead of the client
    // counting.
    if (shape == Shape::Object)
        request.headers.emplaceBack("Accept", "application/vnd.pgrst.object+json");
    return request;
}

QCoro::Task<Json> QueryBuilder::execute() const {
    return runList(m_transport, buildRequest(Shape::List));
}

QCoro::Task<Json> QueryBuilder::single() const {
    return runObject(m_transport, buildRequest(Shape::Object));
}

QCoro::Task<std::optional<Json>> QueryBuilder::maybeSingle() const {
    return runMaybe(m_transport, buildRequest(Shape::List));
}

} // namespace supabase
