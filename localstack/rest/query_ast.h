#pragma once
// What the query string asks for, before it is checked against the schema.

#include <QtGlobal>

#include <optional>
#include <string>
#include <vector>

namespace localstack::rest {

struct SelectNode {
    enum class Kind { Star, Column, Embed };
    Kind kind = Kind::Column;
    std::string alias;  // empty when none
    std::string name;   // column, or embed target exactly as written
    std::string hint;   // embed `!hint`
    bool inner = false; // embed `!inner`
    std::vector<SelectNode> children;
};

struct FilterExpr {
    enum class Op { Eq, Neq, Gt, Gte, Lt, Lte, Like, ILike, In, Is };
    Op op = Op::Eq;
    bool negate = false;
    std::string value;             // simple operators; lower-case keyword for `is`
    std::vector<std::string> list; // `in`
};

// A leaf compares one column; a group joins its children with AND or OR.
struct FilterNode {
    std::string column;
    FilterExpr expr;
    bool group = false;
    bool any = false; // OR
    bool negate = false;
    std::vector<FilterNode> children;
};

struct OrderTerm {
    std::string column;
    bool descending = false;
    std::optional<bool> nullsFirst;
};

struct QueryParams {
    std::vector<SelectNode> select;
    std::vector<FilterNode> filters; // all must hold
    std::vector<OrderTerm> order;
    std::optional<qint64> limit;
    qint64 offset = 0;
    std::optional<std::vector<std::string>> columns;
};

} // namespace localstack::rest
