#pragma once

#include "supabase_client/filter_value.h"
#include "supabase_client/json.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace supabase {

class HttpTransport;
struct HttpRequest;

// A PostgREST request on one table, built by chaining and sent by one of the three shapes:
//   client.from("users").select("*").eq("id", id).single()
// The builder is a value; the request it sends is complete before the first suspension, so
// a temporary builder may be awaited safely.
class QueryBuilder {
public:
    QueryBuilder(HttpTransport &transport, QString table);

    // Columns to return (white space outside quotes is dropped). After insert or update it
    // asks for the written rows back.
    QueryBuilder &select(const QString &columns = QStringLiteral("*"));
    // One object or an array of objects.
    QueryBuilder &insert(Json rows);
    QueryBuilder &update(Json values);

    QueryBuilder &eq(const QString &column, const FilterValue &value);
    QueryBuilder &neq(const QString &column, const FilterValue &value);
    QueryBuilder &gt(const QString &column, const FilterValue &value);
    QueryBuilder &gte(const QString &column, const FilterValue &value);
    QueryBuilder &lt(const QString &column, const FilterValue &value);
    QueryBuilder &lte(const QString &column, const FilterValue &value);
    QueryBuilder &in_(const QString &column, const std::vector<FilterValue> &values);
    QueryBuilder &in_(const QString &column, std::initializer_list<FilterValue> values);
    // Only null, true, false and unknown are meaningful here.
    QueryBuilder &is(const QString &column, const FilterValue &value);
    QueryBuilder &notIsNull(const QString &column);
    // Any operator, as PostgREST spells it ("not.in", "like"...); `value` is sent verbatim.
    QueryBuilder &filter(const QString &column, const QString &op, const QString &value);

    // Several calls add further sort keys. Null placement is always spelled out.
    QueryBuilder &order(const QString &column, bool ascending = true, bool nullsFirst = false);
    QueryBuilder &limit(int count);

    // The rows as a JSON array ([] for a write that returns nothing).
    QCoro::Task<Json> execute() const;
    // Exactly one row as an object; otherwise BackendError PGRST116 (HTTP 406).
    QCoro::Task<Json> single() const;
    // None for zero rows, the row for one, BackendError PGRST116 for more.
    QCoro::Task<std::optional<Json>> maybeSingle() const;

    // The query string as sent (percent-encoded).
    QByteArray encodedQuery() const;

private:
    enum class Shape { List, Object };
    HttpRequest buildRequest(Shape shape) const;

    HttpTransport *m_transport;
    QString m_table;
    QByteArray m_method = "GET";
    Json m_body;
    std::optional<QString> m_select;
    QList<QPair<QString, QString>> m_filters;
    QStringList m_order;
    std::optional<int> m_limit;
};

} // namespace supabase
