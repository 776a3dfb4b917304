#pragma once
// Parsers for PostgREST's query parameters. Each throws a PGRST100 RestError that says where
// the text stopped making sense and what was expected there.

#include "rest/query_ast.h"
#include "rest/text_cursor.h"

#include <QList>
#include <QPair>
#include <QString>

namespace localstack::rest {

// A column or relation name: a double-quoted text (backslash escapes) or identifier characters.
std::string parseName(TextCursor &cursor);

// `select`: whitespace outside double quotes is dropped first, as the official clients do.
std::vector<SelectNode> parseSelect(const std::string &text);
std::vector<std::string> parseColumns(const std::string &text);
std::vector<OrderTerm> parseOrder(const std::string &text);

// Does a parameter value start with an operator? Other parameters are not filters.
bool looksLikeFilter(const std::string &value);
FilterExpr parseFilter(const std::string &value);
// `or=(...)`, `and=(...)`, `not.or=(...)`: `key` is the parameter name.
FilterNode parseLogicTree(const std::string &key, const std::string &value);

QueryParams parseQueryParams(const QList<QPair<QString, QString>> &items);

} // namespace localstack::rest
