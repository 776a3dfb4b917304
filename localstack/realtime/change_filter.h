#pragma once
// One postgres_changes row filter, `column=op.value`, with the value cast to the column's type.

#include "core/json.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace localstack {
struct Column;
struct TableDef;
} // namespace localstack

namespace localstack::realtime {

class ChangeFilter {
public:
    enum class Op { Eq, Neq, Lt, Lte, Gt, Gte, In };

    // Nullopt with a reason for an unknown column or operator, a bad `in` list or a failed cast.
    static std::optional<ChangeFilter> parse(const TableDef &table, std::string_view text,
                                             std::string *error);

    // SQL semantics: a missing or null column value never matches.
    bool matches(const Json &row) const;

    const Column &column() const { return *m_column; }
    Op op() const { return m_op; }
    const std::vector<Json> &values() const { return m_values; }

private:
    const Column *m_column = nullptr;
    Op m_op = Op::Eq;
    std::vector<Json> m_values; // one, or the members of an `in` list
};

} // namespace localstack::realtime
