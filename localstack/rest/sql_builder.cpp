/*
 * Turns parsed filters and order terms into SQLite fragments with positional values. Each filter
 * leaf converts its text to the column's type through `typedValue`. Groups join their children
 * with AND or OR in order, so values stay aligned with the `?` marks. Timestamps are normalised to
 * one fixed-width text form, both in bound values and through `columnExpression` on the stored
 * column, so that text comparison orders them. Bad input throws a RestError worded as PostgreSQL
 * would word it.
 */
#include "rest/sql_builder.h"

#include "core/database.h"
#include "rest/rest_error.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace localstack::rest {

namespace {
using Op = FilterExpr::Op;

// The default code is 22P02; timestamps pass 22007.
RestError invalidInput(const char *type, const std::string &text, const char *code = "22P02") {
    RestError e;
    e.code = code;
    e.message = std::string("invalid input syntax for type ") + type + ": \"" + text + "\"";
    return e;
}

std::optional<bool> parseBoolean(const std::string &text) {
    // Trimmed and lower-cased, so " TRUE " and "On" both parse; anything outside the two lists
    // gives nullopt.
    const QString s = QString::fromStdString(text).trimmed().toLower();
    for (const char *yes : {"t", "true", "y", "yes", "on", "1"})
        if (s == QLatin1String(yes)) return true;
    for (const char *no : {"f", "false", "n", "no", "off", "0"})
        if (s == QLatin1String(no)) return false;
    return std::nullopt;
}

const Column &columnOf(const TableDef &table, const std::string &name) {
    const Column *c = table.column(name);
    if (!c) throw undefinedColumn(table.name, name);
    return *c;
}

const char *comparison(Op op) {
    switch (op) {
    case Op::Eq:
        return "=";
    case Op::Neq:
        return "<>";
    case Op::Gt:
        return ">";
    case Op::Gte:
        return ">=";
    case Op::Lt:
        return "<";
    case Op::Lte:
        return "<=";
    // Any operator that is not a plain comparison falls back to "=".
    default:
        return "=";
    }
}

// PostgreSQL's LIKE is case sensitive and SQLite's is not: LIKE patterns become GLOB patterns.
QString likeToGlob(const std::string &pattern) {
    QString out;
    const QString p = QString::fromStdString(pattern);
    for (int i = 0; i < p.size(); ++i) {
        const QChar c = p[i];
        // A backslash makes the next character literal. GLOB metacharacters are bracketed, so "\*"
        // gives "[*]", and "\%" gives "%". A trailing backslash is kept as is.
        if (c == QLatin1Char('\\') && i + 1 < p.size()) {
            const QChar lit = p[++i];
            out += (lit == QLatin1Char('*') || lit == QLatin1Char('?') || lit == QLatin1Char('['))
                       ? QStringLiteral("[") + lit + QLatin1Char(']')
                       : QString(lit);
        } else if (c == QLatin1Char('%') || c == QLatin1Char('*'))
            out += QLatin1Char('*');
        else if (c == QLatin1Char('_'))
            out += QLatin1Char('?');
        else if (c == QLatin1Char('?') || c == QLatin1Char('['))
            out += QStringLiteral("[") + c + QLatin1Char(']');
        else
            out += c;
    }
    return out;
}

SqlCondition likeCondition(const Column &column, const FilterExpr &e) {
    // Only text columns take like or ilike; other types get 42883 with status 404.
    if (column.type != ColumnType::Text) {
        RestError err;
        err.status = 404;
        err.code = "42883";
        err.message = std::string("operator does not exist: ") + pgTypeName(column.type) +
                      (e.op == Op::Like ? " ~~ unknown" : " ~~* unknown");
        err.hint = "No operator matches the given name and argument types. You might need to "
                   "add explicit type casts.";
        throw err;
    }
    const QString expr = Database::ident(column.name);
    if (e.op == Op::Like) return {expr + QStringLiteral(" GLOB ?"), {likeToGlob(e.value)}};
    QString pattern = QString::fromStdString(e.value);
    // For ilike, SQLite's case-insensitive LIKE is used, with `*` as an alternate wildcard and
    // backslash as the escape character.
    pattern.replace(QLatin1Char('*'), QLatin1Char('%'));
    return {expr + QStringLiteral(" LIKE ? ESCAPE '\\'"), {pattern}};
}

SqlCondition isCondition(const Column &column, const std::string &value) {
    const QString expr = columnExpression(column);
    // `null` and `not_null` work on every column type.
    if (value == "null") return {expr + QStringLiteral(" IS NULL"), {}};
    if (value == "not_null") return {expr + QStringLiteral(" IS NOT NULL"), {}};
    if (column.type != ColumnType::Boolean) {
        RestError err;
        err.code = "42804";
        err.message = "argument of IS " + QString::fromStdString(value).toUpper().toStdString() +
                      " must be type boolean, not type " + pgTypeName(column.type);
        throw err;
    }
    // On a boolean column `unknown` means NULL. Any other value binds 1 only for "true", so
    // "false" tests `IS 0`.
    if (value == "unknown") return {expr + QStringLiteral(" IS NULL"), {}};
    return {expr + QStringLiteral(" IS ?"), {value == "true" ? 1 : 0}};
}

SqlCondition leafCondition(const TableDef &table, const FilterNode &node) {
    const Column &column = columnOf(table, node.column);
    const FilterExpr &e = node.expr;
    SqlCondition c;
    if (e.op == Op::In) {
        QStringList marks;
        for (const auto &item : e.list) {
            marks << QStringLiteral("?");
            c.values << typedValue(column, item);
        }
        // An empty list becomes the always-false "0", so `in.()` matches no row and `not.in.()`
        // matches every row.
        c.sql = marks.isEmpty()
                    ? QStringLiteral("0")
                    : columnExpression(column) + QStringLiteral(" IN (%1)").arg(marks.join(','));
    } else if (e.op == Op::Is) {
        c = isCondition(column, e.value);
    } else if (e.op == Op::Like || e.op == Op::ILike) {
        c = likeCondition(column, e);
    } else {
        c.sql = columnExpression(column) + QLatin1Char(' ') + QLatin1String(comparison(e.op)) +
                QStringLiteral(" ?");
        c.values << typedValue(column, e.value);
    }
    // Negation wraps the whole leaf, including an IN list or a GLOB.
    if (e.negate) c.sql = QStringLiteral("NOT (%1)").arg(c.sql);
    return c;
}

SqlCondition nodeCondition(const TableDef &table, const FilterNode &node) {
    if (!node.group) return leafCondition(table, node);
    SqlCondition c;
    QStringList parts;
    for (const auto &child : node.children) {
        SqlCondition part = nodeCondition(table, child);
        // Each child is parenthesised and its values appended in child order, so nested AND and OR
        // keep their precedence and their bindings.
        parts << QStringLiteral("(%1)").arg(part.sql);
        c.values += part.values;
    }
    c.sql = parts.join(node.any ? QStringLiteral(" OR ") : QStringLiteral(" AND "));
    if (node.negate) c.sql = QStringLiteral("NOT (%1)").arg(c.sql);
    return c;
}
} // namespace

QString columnExpression(const Column &column) {
    const QString c = Database::ident(column.name);
    // Only timestamps need rewriting; other columns compare as stored.
    if (column.type != ColumnType::Timestamp) return c;
    const QString t = QStringLiteral("replace(%1, ' ', 'T')").arg(c);
    // Pads stored text to the 26-character "date T time.ffffff" form. A 10-character date gains
    // "T00:00:00.000000". 16 and 19 characters gain seconds and a fraction. Any other length has
    // its space replaced by T and is zero-padded, then cut to 26.
    return QStringLiteral("(CASE length(%1) WHEN 10 THEN %1 || 'T00:00:00.000000' "
                          "WHEN 16 THEN %2 || ':00.000000' WHEN 19 THEN %2 || '.000000' "
                          "ELSE substr(%2 || '000000', 1, 26) END)")
        .arg(c, t);
}

std::optional<std::string> normalizeTimestamp(const std::string &text) {
    // The pattern accepts a date, an optional time after T or a space, optional seconds and a
    // fraction of up to six digits (extra digits are dropped), then an optional Z or offset, which
    // is matched but discarded.
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(\d{4}-\d{2}-\d{2})(?:[T ](\d{2}:\d{2})(?::(\d{2})(?:\.(\d{1,6})\d*)?)?)?)"
        R"((?:\s*(?:Z|[+-]\d{2}(?::?\d{2})?))?\s*$)"));
    const auto m = re.match(QString::fromStdString(text));
    if (!m.hasMatch()) return std::nullopt;
    QString out = m.captured(1) + QLatin1Char('T');
    out += m.captured(2).isEmpty() ? QStringLiteral("00:00") : m.captured(2);
    out += QLatin1Char(':') + (m.captured(3).isEmpty() ? QStringLiteral("00") : m.captured(3));
    // A missing time becomes "T00:00:00" and the fraction is padded on the right, so ".5" gives
    // ".500000" and no fraction gives ".000000".
    out += QLatin1Char('.') + m.captured(4).leftJustified(6, QLatin1Char('0'));
    return out.toStdString();
}

QVariant typedValue(const Column &column, const std::string &text) {
    const QString s = QString::fromStdString(text);
    bool ok = false;
    switch (column.type) {
    case ColumnType::Text:
        return s;
    case ColumnType::Timestamp:
        if (auto n = normalizeTimestamp(text)) return QString::fromStdString(*n);
        throw invalidInput("timestamp", text, "22007");
    case ColumnType::Integer: {
        const qlonglong n = s.trimmed().toLongLong(&ok);
        // Parsed as 64-bit, then range-checked to 32-bit: "3000000000" fails with 22P02.
        if (ok && n >= INT32_MIN && n <= INT32_MAX) return n;
        throw invalidInput("integer", text);
    }
    case ColumnType::Real: {
        const double d = s.trimmed().toDouble(&ok);
        if (ok) return d;
        throw invalidInput("double precision", text);
    }
    case ColumnType::Boolean:
        // Booleans are bound as 1 and 0.
        if (auto b = parseBoolean(text)) return *b ? 1 : 0;
        throw invalidInput("boolean", text);
    case ColumnType::Json: {
        const Json j = Json::parse(text, nullptr, false);
        // Valid JSON is re-dumped compactly, so equal documents compare as equal text.
        if (!j.is_discarded()) return QString::fromStdString(j.dump());
        throw invalidInput("json", text);
    }
    }
    // Reached only by a type value outside the cases above.
    throw invalidInput("text", text);
}

SqlCondition filterCondition(const TableDef &table, const std::vector<FilterNode> &filters) {
    // Each top-level filter is combined with `&&`, starting from `SqlCondition::always()`.
    SqlCondition c = SqlCondition::always();
    for (const auto &node : filters)
        c = c && nodeCondition(table, node);
    return c;
}

QString orderClause(const TableDef &table, const std::vector<OrderTerm> &order) {
    QStringList terms;
    for (const auto &t : order) {
        const Column &column = columnOf(table, t.column);
        // Without an explicit nulls option, descending puts NULLs first and ascending puts them
        // last.
        const bool nullsFirst = t.nullsFirst.value_or(t.descending);
        terms << columnExpression(column) +
                     (t.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC")) +
                     (nullsFirst ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST"));
    }
    // `rowid` is the final tie-breaker, so rows with equal keys, or with no order terms at all,
    // come back in a stable order.
    terms << QStringLiteral("rowid ASC");
    return QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
}

} // namespace localstack::rest
