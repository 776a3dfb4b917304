/*
 * Implements the text rules of PostgREST query strings. These cover percent-encoding keys and
 * values, dropping white space from select lists, and writing in() lists that quote only the
 * elements that would otherwise be misread.
 */
#include "supabase_client/query_encoding.h"

namespace supabase::query {

namespace {
bool needsQuotes(const QString &value) {
    // An empty element is quoted so it stays a distinct "" instead of vanishing between commas.
    if (value.isEmpty()) return true;
    for (QChar c : value) {
        if (c == QLatin1Char(',') || c == QLatin1Char('(') || c == QLatin1Char(')') ||
            c == QLatin1Char('"') || c == QLatin1Char('\\'))
            return true;
    }
    return false;
}

QString quoted(QString value) {
    // Backslashes are doubled before quotes are escaped. In the other order, a"b would become
    // a\\"b instead of a\"b.
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    value.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + value + QLatin1Char('"');
}
} // namespace

QByteArray encode(const QString &text) {
    // toPercentEncoding also leaves '~' alone; the server decodes either form the same.
    return text.toUtf8().toPercentEncoding("*");
}

QString cleanSelect(const QString &columns) {
    QString out;
    out.reserve(columns.size());
    bool inQuotes = false;
    for (QChar c : columns) {
        // The quote toggles before the space test, so spaces inside a quoted name survive.
        if (c == QLatin1Char('"')) inQuotes = !inQuotes;
        if (!inQuotes && c.isSpace()) continue;
        out += c;
    }
    return out;
}

QString inList(const QStringList &values, bool quoteAll) {
    QStringList parts;
    parts.reserve(values.size());
    for (const QString &v : values)
        parts << (quoteAll || needsQuotes(v) ? quoted(v) : v);
    return QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace supabase::query
