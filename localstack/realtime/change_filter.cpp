/*
 * Parses a `column=op.value` filter against a table definition, casting each value to the column's
 * type once, then tests rows against it. `parse` splits at the first `=` and the first `.` after
 * it, resolves the column and operator, refuses ordering operators on jsonb, and for `in` splits a
 * parenthesised, quote-aware list of at most 100 items. `matches` looks the column up in the row
 * and uses a per-type three-way `compare`. A row value that cannot be compared (null, the wrong
 * JSON kind, an unreadable timestamp) matches under no operator, `neq` included.
 */
#include "realtime/change_filter.h"

#include "core/schema.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace localstack::realtime {

namespace {
// An `in` list of 101 items fails `parse` with the "Maximum 100" error.
constexpr size_t kMaxInValues = 100;

// Exact, case-sensitive match over the seven names, so "EQ" is an unknown operator.
std::optional<ChangeFilter::Op> parseOp(std::string_view op) {
    using Op = ChangeFilter::Op;
    static const std::pair<std::string_view, Op> ops[] = {
        {"eq", Op::Eq}, {"neq", Op::Neq}, {"lt", Op::Lt}, {"lte", Op::Lte},
        {"gt", Op::Gt}, {"gte", Op::Gte}, {"in", Op::In}};
    for (const auto &[name, value] : ops)
        if (name == op) return value;
    return std::nullopt;
}

// Timestamps compare as instants; a value without a zone is read as UTC on both sides.
std::optional<QDateTime> parseTimestamp(const std::string &text) {
    // A date-only value is exactly 10 characters long and gets midnight appended.
    QString s = QString::fromStdString(text).trimmed().replace(QLatin1Char(' '), QLatin1Char('T'));
    if (s.size() == 10) s += QLatin1String("T00:00:00");
    // Qt reads at most milliseconds; drop the rest of a microsecond fraction.
    const int dot = s.indexOf(QLatin1Char('.'));
    if (dot > 0) {
        int end = dot + 1;
        while (end < s.size() && s[end].isDigit())
            ++end;
        // More than three fraction digits: a `.123456` fraction keeps `.123`, because dot + 4 is
        // just past the third digit.
        if (end - dot > 4) s.remove(dot + 4, end - dot - 4);
    }
    QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!dt.isValid()) return std::nullopt;
    // A value with no offset parses as local time; pinning it to UTC makes both sides of a
    // comparison read the same way.
    if (dt.timeSpec() == Qt::LocalTime) dt.setTimeZone(QTimeZone::utc());
    return dt;
}

// Produces the JSON kind `compare` expects for the column. Text keeps the untrimmed input. A
// timestamp is only validated and stays a string, parsed again on every compare. Integer rejects
// "1.5". Real rejects inf and nan. Boolean accepts the listed spellings in any case.
std::optional<Json> castValue(const Column &column, const std::string &text) {
    const QString s = QString::fromStdString(text).trimmed();
    bool ok = false;
    switch (column.type) {
    case ColumnType::Text:
        return Json(text);
    case ColumnType::Timestamp:
        if (!parseTimestamp(text)) return std::nullopt;
        return Json(text);
    case ColumnType::Integer: {
        const qlonglong n = s.toLongLong(&ok);
        return ok ? std::optional<Json>(Json(n)) : std::nullopt;
    }
    case ColumnType::Real: {
        const double d = s.toDouble(&ok);
        return ok && std::isfinite(d) ? std::optional<Json>(Json(d)) : std::nullopt;
    }
    case ColumnType::Boolean: {
        const QString l = s.toLower();
        for (const char *t : {"t", "true", "yes", "on", "1"})
            if (l == QLatin1String(t)) return Json(true);
        for (const char *f : {"f", "false", "no", "off", "0"})
            if (l == QLatin1String(f)) return Json(false);
        return std::nullopt;
    }
    case ColumnType::Json: {
        Json parsed = Json::parse(text, nullptr, false);
        return parsed.is_discarded() ? std::nullopt : std::optional<Json>(parsed);
    }
    }
    // Reached only for a ColumnType value outside the cases above.
    return std::nullopt;
}

// Splits the inside of `(a,"b,c",d)`; double quotes group, a backslash escapes in quotes.
std::optional<std::vector<std::string>> splitInList(std::string_view inner) {
    // `in.()` gives zero items, and `any_of` over no values never matches.
    std::vector<std::string> items;
    if (inner.empty()) return items;
    std::string current;
    bool quoted = false, wasQuoted = false;
    for (size_t i = 0; i < inner.size(); ++i) {
        const char c = inner[i];
        if (quoted) {
            // A backslash escapes only inside quotes; a backslash that is the last character is
            // kept as is.
            if (c == '\\' && i + 1 < inner.size())
                current += inner[++i];
            else if (c == '"')
                quoted = false;
            else
                current += c;
        } else if (c == '"') {
            // A quoted item is never trimmed, and text outside the quotes still joins it: `"a" b`
            // becomes `a b`.
            quoted = wasQuoted = true;
        } else if (c == ',') {
            // Unquoted items are trimmed, so `( 1, 2 )` gives "1" and "2"; `a,,b` yields an empty
            // middle item, which must still cast.
            items.push_back(wasQuoted ? current
                                      : QString::fromStdString(current).trimmed().toStdString());
            current.clear();
            wasQuoted = false;
        } else {
            current += c;
        }
    }
    // An unterminated quote rejects the whole list.
    if (quoted) return std::nullopt;
    items.push_back(wasQuoted ? current : QString::fromStdString(current).trimmed().toStdString());
    return items;
}

// Needs only `operator<` and returns -1, 0 or 1.
template <typename T> int order(const T &a, const T &b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Three-way comparison of a row value with a filter value; nullopt when they cannot compare.
std::optional<int> compare(ColumnType type, const Json &row, const Json &value) {
    // A null row value compares with nothing, so `neq` does not match it either.
    if (row.is_null()) return std::nullopt;
    switch (type) {
    case ColumnType::Text:
        if (!row.is_string()) return std::nullopt;
        // Byte-wise string order.
        return order(row.get<std::string>(), value.get<std::string>());
    case ColumnType::Timestamp: {
        if (!row.is_string()) return std::nullopt;
        const auto a = parseTimestamp(row.get<std::string>());
        const auto b = parseTimestamp(value.get<std::string>());
        if (!a || !b) return std::nullopt;
        // Instants compare at millisecond precision, so values that differ only in microseconds
        // compare equal.
        return order(a->toMSecsSinceEpoch(), b->toMSecsSinceEpoch());
    }
    case ColumnType::Integer:
        // Integer against integer compares exactly; a row holding a non-integer number falls
        // through and compares as doubles.
        if (row.is_number_integer()) return order(row.get<qint64>(), value.get<qint64>());
        [[fallthrough]];
    case ColumnType::Real:
        if (!row.is_number()) return std::nullopt;
        return order(row.get<double>(), value.get<double>());
    case ColumnType::Boolean:
        if (!row.is_boolean()) return std::nullopt;
        return order(row.get<bool>(), value.get<bool>());
    case ColumnType::Json:
        // jsonb only takes part in equality here; ordering is refused when parsing.
        return row == value ? 0 : 1;
    }
    // Reached only for a ColumnType value outside the switch.
    return std::nullopt;
}
} // namespace

std::optional<ChangeFilter> ChangeFilter::parse(const TableDef &table, std::string_view text,
                                                std::string *error) {
    auto fail = [&](const std::string &why) -> std::optional<ChangeFilter> {
        if (error) *error = "Error parsing `filter` params: " + why;
        return std::nullopt;
    };
    // The first `=` ends the column name, and the first `.` after it ends the operator. The value
    // may contain dots: "price=gt.1.5" gives column "price", operator "gt" and value "1.5".
    const size_t eq = text.find('=');
    if (eq == std::string_view::npos) return fail("expected `column=operator.value`");
    const size_t dot = text.find('.', eq + 1);
    if (dot == std::string_view::npos) return fail("expected `column=operator.value`");
    const std::string columnName(text.substr(0, eq));
    const std::string opName(text.substr(eq + 1, dot - eq - 1));
    const std::string_view raw = text.substr(dot + 1);

    ChangeFilter f;
    // The filter keeps this column pointer and dereferences it in `matches`.
    f.m_column = table.column(columnName);
    if (!f.m_column) return fail("column `" + columnName + "` does not exist");
    const auto op = parseOp(opName);
    if (!op) return fail("unknown operator `" + opName + "`");
    f.m_op = *op;
    // Only lt, lte, gt and gte order values.
    const bool ordering = f.m_op != Op::Eq && f.m_op != Op::Neq && f.m_op != Op::In;
    if (ordering && f.m_column->type == ColumnType::Json)
        return fail("operator `" + opName + "` does not apply to jsonb");

    // Every operator other than `in` takes the whole remaining text as one value, commas and
    // parentheses included.
    std::vector<std::string> items{std::string(raw)};
    if (f.m_op == Op::In) {
        // "(1,2)" leaves the inner text "1,2" for splitting.
        if (raw.size() < 2 || raw.front() != '(' || raw.back() != ')')
            return fail("`in` values must be wrapped in parentheses");
        auto split = splitInList(raw.substr(1, raw.size() - 2));
        if (!split) return fail("unterminated quote in `in` values");
        if (split->size() > kMaxInValues)
            return fail("too many values for `in` filter. Maximum 100");
        items = std::move(*split);
    }
    // The first item that fails to cast names itself in the error: for "age=in.(1,x)" on an
    // integer column that is "x".
    for (const auto &item : items) {
        auto v = castValue(*f.m_column, item);
        if (!v)
            return fail("invalid input syntax for type " +
                        std::string(pgTypeName(f.m_column->type)) + ": \"" + item + "\"");
        f.m_values.push_back(std::move(*v));
    }
    return f;
}

bool ChangeFilter::matches(const Json &row) const {
    // A row that is not an object, or that lacks the column, never matches.
    if (!row.is_object()) return false;
    const auto it = row.find(m_column->name);
    if (it == row.end()) return false;
    const ColumnType type = m_column->type;
    if (m_op == Op::In) {
        return std::any_of(m_values.begin(), m_values.end(),
                           [&](const Json &v) { return compare(type, *it, v) == 0; });
    }
    // Operators other than `in` always hold exactly one value, because `parse` casts one item for
    // them.
    const auto c = compare(type, *it, m_values.front());
    // An incomparable value fails every operator.
    if (!c) return false;
    switch (m_op) {
    case Op::Eq:
        return *c == 0;
    case Op::Neq:
        return *c != 0;
    case Op::Lt:
        return *c < 0;
    case Op::Lte:
        return *c <= 0;
    case Op::Gt:
        return *c > 0;
    case Op::Gte:
        return *c >= 0;
    // `in` returned above; this case only completes the switch.
    case Op::In:
        break;
    }
    return false;
}

} // namespace localstack::realtime
