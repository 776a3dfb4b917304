/*
 * Parses the `select` and `columns` parameters. Whitespace outside double quotes is dropped first,
 * then a TextCursor walks the text. `parseForest` reads comma-separated items. `parseItem` reads
 * `*`, `alias:name`, `!` hints and a parenthesised child list, and recurses for embeds. Failures
 * go through `cur.fail`, with the expected token, from a cursor labelled with the parameter name.
 */
#include "rest/query_parser.h"

#include <cctype>

namespace localstack::rest {

namespace {
constexpr const char *kExpectName = "field name (* or [a..z0..9_$])";

bool isNameChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes at 0x80 or above count as name characters, so UTF-8 names pass byte by byte.
    return std::isalnum(u) || c == '_' || c == '$' || u >= 0x80;
}

std::string stripWhitespace(const std::string &text) {
    std::string out;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') quoted = !quoted;
        if (!quoted && std::isspace(static_cast<unsigned char>(c))) continue;
        out += c;
    }
    return out;
}

std::vector<SelectNode> parseForest(TextCursor &cur, bool nested);

void parseEmbedParams(TextCursor &cur, SelectNode &node) {
    // "author!inner!fk" sets `inner` and the hint "fk". A second name other than inner or left
    // fails.
    while (cur.take('!')) {
        const std::string param = parseName(cur);
        if (param == "inner")
            node.inner = true;
        else if (param == "left")
            node.inner = false;
        else if (node.hint.empty())
            node.hint = param;
        else
            cur.fail("\"(\"");
    }
}

SelectNode parseItem(TextCursor &cur) {
    SelectNode node;
    if (cur.take('*')) {
        node.kind = SelectNode::Kind::Star;
        return node;
    }
    node.name = parseName(cur);
    // A single colon marks an alias, so "n:name" gives alias "n" for column "name". A double colon
    // is a cast and is refused below.
    if (cur.peek() == ':' && cur.peek(1) != ':') {
        cur.take(':');
        node.alias = node.name;
        node.name = parseName(cur);
    }
    if (cur.startsWith("->")) throw notImplemented("JSON paths in select are not supported");
    if (cur.startsWith("::")) throw notImplemented("casts in select are not supported");
    // Recorded before `parseEmbedParams` consumes the `!`, so a hinted item not followed by `(`
    // fails.
    const bool hinted = cur.peek() == '!';
    parseEmbedParams(cur, node);
    if (cur.take('(')) {
        node.kind = SelectNode::Kind::Embed;
        // "authors()" gives an Embed with no children.
        if (!cur.take(')')) {
            node.children = parseForest(cur, true);
            if (!cur.take(')')) cur.fail("\",\" or \")\"");
        }
        return node;
    }
    if (hinted) cur.fail("\"(\"");
    return node;
}

std::vector<SelectNode> parseForest(TextCursor &cur, bool nested) {
    std::vector<SelectNode> items;
    for (;;) {
        items.push_back(parseItem(cur));
        if (cur.take(',')) continue;
        // A nested forest stops at `)` without taking it; `parseItem` consumes the closing
        // parenthesis.
        if (cur.atEnd() || (nested && cur.peek() == ')')) return items;
        cur.fail(nested ? "\",\" or \")\"" : "\",\" or end of input");
    }
}
} // namespace

std::string parseName(TextCursor &cur) {
    // Inside quotes a backslash keeps the next character literally, so `"a\"b"` gives the name
    // a"b.
    if (cur.take('"')) {
        std::string name;
        for (;;) {
            if (cur.atEnd()) cur.fail("closing quote");
            const char c = cur.next();
            if (c == '"') break;
            if (c == '\\') {
                if (cur.atEnd()) cur.fail("escaped character");
                name += cur.next();
            } else {
                name += c;
            }
        }
        return name;
    }
    std::string name;
    for (;;) {
        while (isNameChar(cur.peek()))
            name += cur.next();
        // A dash joins two identifiers unless it starts a JSON arrow.
        if (!name.empty() && cur.peek() == '-' && cur.peek(1) != '>' && isNameChar(cur.peek(1))) {
            name += cur.next();
            continue;
        }
        break;
    }
    if (name.empty()) cur.fail(kExpectName);
    return name;
}

std::vector<SelectNode> parseSelect(const std::string &text) {
    const std::string stripped = stripWhitespace(text);
    TextCursor cur(stripped, "select parameter");
    // An empty or all-whitespace select fails at column 1 instead of yielding an empty list.
    if (cur.atEnd()) cur.fail(kExpectName);
    return parseForest(cur, false);
}

std::vector<std::string> parseColumns(const std::string &text) {
    const std::string stripped = stripWhitespace(text);
    TextCursor cur(stripped, "columns parameter");
    std::vector<std::string> names;
    for (;;) {
        names.push_back(parseName(cur));
        if (cur.take(',')) continue;
        if (cur.atEnd()) return names;
        cur.fail("\",\" or end of input");
    }
}

} // namespace localstack::rest
