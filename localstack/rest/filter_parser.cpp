/*
 * Parses PostgREST filter values, logic trees and order lists into the query AST, reading text
 * through TextCursor, which reports failures through fail and failWith. A filter is an optional
 * not., an operator, a dot and a value. At top level the value runs to the end of the parameter,
 * while inside an and(...) or or(...) tree it ends at ',' or ')' unless quoted. Operators
 * PostgREST knows but this server does not evaluate raise notImplemented, which keeps them apart
 * from unknown names. parseTreeBody and parseTreeChild call each other for nested groups.
 */
#include "rest/query_parser.h"

#include <algorithm>
#include <cctype>

namespace localstack::rest {

namespace {
using Op = FilterExpr::Op;

struct OpName {
    std::string_view name;
    Op op;
};
// The operators this server evaluates, matched by exact lower-case name.
constexpr OpName kSimpleOps[] = {{"eq", Op::Eq},     {"neq", Op::Neq},    {"gt", Op::Gt},
                                 {"gte", Op::Gte},   {"lt", Op::Lt},      {"lte", Op::Lte},
                                 {"like", Op::Like}, {"ilike", Op::ILike}};
// Valid PostgREST operators this server does not evaluate.
constexpr std::string_view kOtherOps[] = {"cs",  "cd",    "ov",    "sl",    "sr",
                                          "nxr", "nxl",   "adj",   "match", "imatch",
                                          "fts", "plfts", "phfts", "wfts",  "isdistinct"};
// The accepted `is` values, compared after lower-casing, so is.NULL passes and is.empty fails.
constexpr std::string_view kIsValues[] = {"null", "not_null", "unknown", "true", "false"};

const OpName *simpleOp(std::string_view name) {
    for (const auto &o : kSimpleOps)
        if (o.name == name) return &o;
    return nullptr;
}

// A parenthesised modifier is cut off before the lookup. Example: cs(x) is checked as cs.
bool otherOp(std::string_view name) {
    const auto paren = name.find('(');
    if (paren != std::string_view::npos) name = name.substr(0, paren);
    return std::find(std::begin(kOtherOps), std::end(kOtherOps), name) != std::end(kOtherOps);
}

std::string lower(std::string s) {
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool endsValue(char c) {
    return c == ',' || c == ')' || c == '\0';
}

// A backslash makes the next character literal. Example: "a\"b" yields a"b. Running out of text
// before the closing quote fails.
std::string readQuoted(TextCursor &cur) {
    std::string out;
    cur.take('"');
    for (;;) {
        if (cur.atEnd()) cur.fail("closing quote");
        const char c = cur.next();
        if (c == '"') return out;
        if (c == '\\') {
            if (cur.atEnd()) cur.fail("escaped character");
            out += cur.next();
        } else {
            out += c;
        }
    }
}

// One element of a list or a value inside a logic tree: quoted, or up to ',' or ')'.
std::string readElement(TextCursor &cur, bool allowArray) {
    if (cur.peek() == '"') {
        const size_t start = cur.pos();
        std::string quoted = readQuoted(cur);
        // A quoted element counts only when a delimiter follows it. Otherwise the cursor rewinds
        // and the text is read plainly. Example: "x"y is kept as "x"y, quotes included.
        if (endsValue(cur.peek())) return quoted;
        cur.seek(start); // a quote inside a plain value
    }
    std::string out;
    // With allowArray, a {...} literal is taken whole, commas included, so eq.{1,2} inside a tree
    // is one value. An unclosed brace fails.
    if (allowArray && cur.peek() == '{') {
        while (!cur.atEnd() && cur.peek() != '}')
            out += cur.next();
        if (!cur.take('}')) cur.fail("\"}\"");
        return out + '}';
    }
    while (!endsValue(cur.peek()))
        out += cur.next();
    return out;
}

// Parses the parenthesised list of `in`; () gives an empty list, and elements here are never array
// literals.
std::vector<std::string> readList(TextCursor &cur) {
    cur.skipSpaces();
    if (!cur.take('(')) cur.fail("\"(\"");
    cur.skipSpaces();
    std::vector<std::string> items;
    if (cur.take(')')) return items;
    for (;;) {
        items.push_back(readElement(cur, false));
        if (cur.take(',')) continue;
        if (cur.take(')')) break;
        cur.fail("\",\" or \")\"");
    }
    cur.skipSpaces();
    return items;
}

// The operator and value; `inTree` = inside or=(...), where values end at ',' or ')'.
FilterExpr parseExpr(TextCursor &cur, bool inTree) {
    FilterExpr e;
    if (cur.startsWith("not.")) {
        cur.take("not.");
        e.negate = true;
    }
    const size_t opStart = cur.pos();
    std::string op;
    // The operator runs up to the dot. Inside a tree it also stops at ',' or ')', so it cannot run
    // into the next child.
    while (!cur.atEnd() && cur.peek() != '.' && !(inTree && endsValue(cur.peek())))
        op += cur.next();
    // Each known operator counts only with its dot. Example: eq.5 gives Eq with value 5, while a
    // bare eq falls through to the delimiter error below.
    if (op == "in" && cur.take('.')) {
        e.op = Op::In;
        e.list = readList(cur);
    } else if (op == "is" && cur.take('.')) {
        e.op = Op::Is;
        const size_t valueStart = cur.pos();
        e.value = lower(inTree ? readElement(cur, false) : cur.rest());
        if (!inTree) cur.skipToEnd();
        if (std::find(std::begin(kIsValues), std::end(kIsValues), e.value) == std::end(kIsValues)) {
            // On a bad `is` value the cursor moves back so the error points at the value, not past
            // it.
            cur.seek(valueStart);
            cur.fail("null or trilean value (unknown, true, false)");
        }
    } else if (const OpName *simple = simpleOp(op); simple && cur.take('.')) {
        e.op = simple->op;
        // Outside a tree the value is the whole rest of the text. Example: like.a,b(c) gives the
        // value a,b(c).
        e.value = inTree ? readElement(cur, true) : cur.rest();
        if (!inTree) cur.skipToEnd();
    } else if (otherOp(op)) {
        throw notImplemented("the operator " + op + " is not supported");
    } else if (simpleOp(op) || op == "in" || op == "is") {
        // A known operator without its dot reports the missing delimiter just after the operator
        // name.
        cur.seek(opStart + op.size());
        cur.fail("delimiter (.)");
    } else {
        // Unknown operators are reported from their start, and an empty operator asks for one.
        cur.seek(opStart);
        if (op.empty()) cur.fail("operator (eq, gt, ...)");
        cur.failWith("unknown single value operator " + op);
    }
    return e;
}

FilterNode parseTreeChild(TextCursor &cur);

void parseTreeBody(TextCursor &cur, FilterNode &group) {
    cur.skipSpaces();
    if (!cur.take('(')) cur.fail("\"(\"");
    for (;;) {
        group.children.push_back(parseTreeChild(cur));
        cur.skipSpaces();
        if (cur.take(',')) continue;
        if (cur.take(')')) break;
        cur.fail("\",\" or \")\"");
    }
    cur.skipSpaces();
}

FilterNode parseTreeChild(TextCursor &cur) {
    cur.skipSpaces();
    FilterNode node;
    // A child starting with and(, or(, not.and( or not.or( is a nested group. The prefix is
    // consumed piece by piece, leaving the '(' for parseTreeBody.
    for (const char *prefix : {"not.and(", "not.or(", "and(", "or("}) {
        if (!cur.startsWith(prefix)) continue;
        node.group = true;
        node.negate = cur.take("not.");
        node.any = cur.take("or");
        if (!node.any) cur.take("and");
        parseTreeBody(cur, node);
        return node;
    }
    // Otherwise the child is a leaf: a column name, a dot, then an expression parsed in tree mode.
    node.column = parseName(cur);
    cur.skipSpaces();
    if (cur.startsWith("->")) throw notImplemented("JSON paths in filters are not supported");
    if (!cur.take('.')) cur.fail("delimiter (.)");
    node.expr = parseExpr(cur, true);
    return node;
}
} // namespace

// Only the part before the first dot is checked. Example: eq.5 and not.x look like filters, while
// hello.world and a bare not do not.
bool looksLikeFilter(const std::string &value) {
    const auto dot = value.find('.');
    const std::string first = value.substr(0, dot);
    if (first == "not") return dot != std::string::npos;
    return first == "in" || first == "is" || simpleOp(first) || otherOp(first);
}

FilterExpr parseFilter(const std::string &value) {
    TextCursor cur(value, "filter");
    FilterExpr e = parseExpr(cur, false);
    if (!cur.atEnd()) cur.fail("end of input");
    return e;
}

FilterNode parseLogicTree(const std::string &key, const std::string &value) {
    FilterNode node;
    node.group = true;
    // The parameter name decides negation and AND or OR. Example: not.or gives a negated OR group
    // whose value must be exactly one parenthesised body.
    node.negate = key.rfind("not.", 0) == 0;
    node.any = key.size() >= 2 && key.compare(key.size() - 2, 2, "or") == 0;
    TextCursor cur(value, "logic tree");
    parseTreeBody(cur, node);
    if (!cur.atEnd()) cur.fail("end of input");
    return node;
}

// Each term is a name, at most one of asc or desc, then at most one of nullsfirst or nullslast.
// Example: a.desc.nullslast,b gives a descending with nulls last, then b ascending.
std::vector<OrderTerm> parseOrder(const std::string &text) {
    TextCursor cur(text, "order");
    std::vector<OrderTerm> terms;
    auto word = [&] {
        std::string w;
        while (std::isalpha(static_cast<unsigned char>(cur.peek())))
            w += cur.next();
        return w;
    };
    for (;;) {
        cur.skipSpaces();
        OrderTerm term;
        term.column = parseName(cur);
        if (cur.startsWith("->")) throw notImplemented("JSON paths in order are not supported");
        if (cur.peek() == '(')
            throw notImplemented("ordering by an embedded resource is not supported");
        bool directionAllowed = true;
        while (cur.take('.')) {
            const size_t start = cur.pos();
            const std::string w = word();
            if (directionAllowed && (w == "asc" || w == "desc")) {
                term.descending = w == "desc";
                directionAllowed = false;
            } else if (!term.nullsFirst && (w == "nullsfirst" || w == "nullslast")) {
                term.nullsFirst = w == "nullsfirst";
                directionAllowed = false;
            } else {
                cur.seek(start);
                cur.fail(directionAllowed ? "\"asc\", \"desc\", \"nullsfirst\" or \"nullslast\""
                                          : "\"nullsfirst\" or \"nullslast\"");
            }
        }
        terms.push_back(term);
        cur.skipSpaces();
        if (cur.take(',')) continue;
        if (cur.atEnd()) return terms;
        cur.fail("delimiter (.), \",\" or end of input");
    }
}

} // namespace localstack::rest
