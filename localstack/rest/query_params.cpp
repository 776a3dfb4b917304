/*
 * Turns the request's decoded query items into QueryParams by branching on each key: select,
 * columns, order, limit, offset, logic trees and column filters. order terms are appended across
 * repeated keys. Order, limit and logic keys on embedded resources raise notImplemented. A
 * parameter whose value does not start with an operator is ignored. select defaults to * and is
 * parsed after the loop.
 */
#include "rest/query_parser.h"

namespace localstack::rest {

namespace {
bool isLogicKey(const std::string &key) {
    return key == "or" || key == "and" || key == "not.or" || key == "not.and";
}

// Accepts an optional minus and then decimal digits only. A negative limit becomes a 416 range
// error and a negative offset a parse error. Example: -0 as an offset still fails.
qint64 parseCount(const std::string &text, const std::string &name) {
    TextCursor cur(text, name + " parameter");
    const bool negative = cur.take('-');
    qint64 n = 0;
    if (!std::isdigit(static_cast<unsigned char>(cur.peek()))) cur.fail("digit");
    while (std::isdigit(static_cast<unsigned char>(cur.peek()))) {
        n = n * 10 + (cur.next() - '0');
        // Checking after every digit stops at 2^53, long before qint64 could overflow.
        if (n > (qint64(1) << 53)) cur.failWith("number too large");
    }
    if (!cur.atEnd()) cur.fail("digit or end of input");
    if (negative && name == "limit") {
        RestError e;
        e.status = 416;
        e.code = "PGRST103";
        e.message = "Requested range not satisfiable";
        e.details = "Limit should be greater than or equal to zero.";
        throw e;
    }
    if (negative) cur.failWith("offset must not be negative");
    return n;
}

// A filter's key is a column name, possibly quoted; a dotted key names an embedded resource.
std::string filterColumn(const std::string &key) {
    TextCursor cur(key, "tree path");
    std::string name = parseName(cur);
    // Example: items.name=eq.1 stops at the dot and is refused rather than read as a column.
    if (cur.peek() == '.') throw notImplemented("filters on embedded resources are not supported");
    if (cur.startsWith("->")) throw notImplemented("JSON paths in filters are not supported");
    if (!cur.atEnd()) cur.fail("delimiter (.) or end of input");
    return name;
}

// Example: items.order and items.limit are embedded parameters, while a quoted key or a plain
// order without a dot is not.
bool embeddedParam(const std::string &key) {
    const auto dot = key.rfind('.');
    if (dot == std::string::npos || key.front() == '"') return false;
    const std::string last = key.substr(dot + 1);
    return last == "order" || last == "limit" || last == "offset" || last == "or" || last == "and";
}
} // namespace

QueryParams parseQueryParams(const QList<QPair<QString, QString>> &items) {
    QueryParams q;
    std::optional<std::string> select;
    for (const auto &item : items) {
        const std::string key = item.first.toStdString();
        const std::string value = item.second.toStdString();
        if (key == "select") {
            // Only the first select is used, and later ones are ignored.
            if (!select) select = value;
        } else if (key == "columns") {
            q.columns = parseColumns(value);
        } else if (key == "order") {
            for (auto &t : parseOrder(value))
                q.order.push_back(std::move(t));
        } else if (key == "limit") {
            q.limit = parseCount(value, "limit");
        } else if (key == "offset") {
            q.offset = parseCount(value, "offset");
        } else if (isLogicKey(key)) {
            q.filters.push_back(parseLogicTree(key, value));
        } else if (key.empty() || key == "on_conflict") {
            continue;
        } else if (embeddedParam(key)) {
            throw notImplemented("order, limit and logic on embedded resources are not supported");
        } else if (looksLikeFilter(value)) {
            FilterNode node;
            node.column = filterColumn(key);
            node.expr = parseFilter(value);
            q.filters.push_back(std::move(node));
        }
        // Anything else is not a filter (PostgREST keeps such parameters for functions).
    }
    q.select = parseSelect(select.value_or("*"));
    return q;
}

} // namespace localstack::rest
