#pragma once
// Text rules of PostgREST query strings.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace supabase::query {

// Percent-encodes everything but A-Z a-z 0-9 * - . _ : a literal '+' must not reach the
// server, which reads it as a space.
QByteArray encode(const QString &text);

// Removes white space outside double quotes (" *, a ( b ) " -> "*,a(b)").
QString cleanSelect(const QString &columns);

// "(a,"b,c","d\"e")": elements with reserved characters are double-quoted, with '"' and '\'
// escaped by a backslash. `quoteAll` quotes every element (realtime filters).
QString inList(const QStringList &values, bool quoteAll = false);

} // namespace supabase::query
