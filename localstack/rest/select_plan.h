#pragma once
// A select tree checked against the schema: which columns go out under which keys and which
// related rows are embedded through which foreign key.

#include "core/schema.h"
#include "rest/query_ast.h"

#include <memory>
#include <string>
#include <vector>

namespace localstack::rest {

struct Relationship {
    const TableDef *target = nullptr;
    std::string originColumn; // column of the origin table
    std::string targetColumn; // column of the target table it equals
    bool toOne = true;        // many-to-one: an object or null; else an array
};

struct SelectPlan {
    struct Embed {
        Relationship rel;
        bool inner = false;  // parents without a related row are dropped
        bool hidden = false; // `target()` filters only and adds no key
        std::shared_ptr<const SelectPlan> plan;
    };
    struct Item {
        std::string key;
        const Column *column = nullptr; // a plain column, else embeds[embed]
        size_t embed = 0;
    };

    const TableDef *table = nullptr;
    std::vector<Item> items;
    std::vector<Embed> embeds;
};

// Throws 42703 for unknown columns, PGRST200 / PGRST201 for unknown or ambiguous embeds.
SelectPlan planSelect(const TableDef &table, const std::vector<SelectNode> &nodes);

} // namespace localstack::rest
