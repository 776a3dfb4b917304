/*
 * Checks a parsed select tree against the schema and resolves its embeds. `planSelect` walks the
 * nodes. `*` expands to every column, and a named column must exist. An embed must match exactly
 * one foreign key between the table and the named target, and its children are planned recursively
 * against the target table. Items keep the output order; each points at a column or at an index
 * into `embeds`.
 */
#include "rest/select_plan.h"

#include "rest/rest_error.h"

namespace localstack::rest {

namespace {
struct Candidate {
    Relationship rel;
    std::string constraint;
};

std::string constraintName(const std::string &table, const std::string &column) {
    // A column author_id on table posts gives "posts_author_id_fkey".
    return table + "_" + column + "_fkey";
}

// Every foreign key that leaves `origin` (to-one) or arrives at it (to-many).
std::vector<Candidate> relationshipsOf(const TableDef &origin) {
    std::vector<Candidate> all;
    for (const auto &fk : origin.foreignKeys)
        all.push_back({{findTable(fk.table), fk.column, fk.refColumn, true},
                       constraintName(origin.name, fk.column)});
    for (const auto &other : publicTables())
        for (const auto &fk : other.foreignKeys)
            if (fk.table == origin.name)
                all.push_back({{&other, fk.refColumn, fk.column, false},
                               constraintName(other.name, fk.column)});
    return all;
}

bool matches(const Candidate &c, const std::string &target, const std::string &hint) {
    const bool byTable = c.rel.target->name == target;
    // A to-one embed can also be named by its key column, as in "author_id(name)".
    const bool byColumn = c.rel.toOne && c.rel.originColumn == target;
    if (!byTable && !byColumn && c.constraint != target) return false;
    if (hint.empty()) return true;
    // The hint may name the constraint or either column of the relationship.
    return hint == c.constraint || hint == c.rel.originColumn || hint == c.rel.targetColumn;
}

RestError noRelationship(const TableDef &origin, const SelectNode &node) {
    RestError e;
    e.code = "PGRST200";
    e.message = "Could not find a relationship between '" + origin.name + "' and '" + node.name +
                "' in the schema cache";
    e.details = "Searched for a foreign key relationship between '" + origin.name + "' and '" +
                node.name + (node.hint.empty() ? "" : "' using the hint '" + node.hint) +
                "' in the schema 'public', but no matches were found.";
    return e;
}

RestError ambiguous(const TableDef &origin, const SelectNode &node,
                    const std::vector<Candidate> &found) {
    RestError e;
    // 300 Multiple Choices, with one entry per candidate in `details`.
    e.status = 300;
    e.code = "PGRST201";
    e.message = "Could not embed because more than one relationship was found for '" + origin.name +
                "' and '" + node.name + "'";
    e.details = Json::array();
    std::string options;
    for (const auto &c : found) {
        const auto &r = c.rel;
        e.details.push_back(
            {{"cardinality", r.toOne ? "many-to-one" : "one-to-many"},
             {"embedding", origin.name + " with " + r.target->name},
             {"relationship", c.constraint + " using " + origin.name + "(" + r.originColumn +
                                  ") and " + r.target->name + "(" + r.targetColumn + ")"}});
        // This builds a list such as 'users!posts_author_id_fkey', 'users!posts_editor_id_fkey'
        // for the hint.
        options += (options.empty() ? "'" : ", '") + r.target->name + "!" + c.constraint + "'";
    }
    e.hint = "Try changing '" + node.name + "' to one of the following: " + options +
             ". Find the desired relationship in the 'details' key.";
    return e;
}

Relationship resolve(const TableDef &origin, const SelectNode &node) {
    std::vector<Candidate> found;
    for (const auto &c : relationshipsOf(origin))
        if (c.rel.target && matches(c, node.name, node.hint)) found.push_back(c);
    if (found.empty()) throw noRelationship(origin, node);
    if (found.size() > 1) throw ambiguous(origin, node, found);
    // Exactly one candidate remains here.
    return found.front().rel;
}
} // namespace

SelectPlan planSelect(const TableDef &table, const std::vector<SelectNode> &nodes) {
    SelectPlan plan;
    plan.table = &table;
    for (const auto &node : nodes) {
        switch (node.kind) {
        case SelectNode::Kind::Star:
            for (const auto &c : table.columns)
                plan.items.push_back({c.name, &c, 0});
            break;
        case SelectNode::Kind::Column: {
            const Column *c = table.column(node.name);
            if (!c) throw undefinedColumn(table.name, node.name);
            plan.items.push_back({node.alias.empty() ? node.name : node.alias, c, 0});
            break;
        }
        case SelectNode::Kind::Embed: {
            SelectPlan::Embed embed;
            embed.rel = resolve(table, node);
            embed.inner = node.inner;
            // An embed with no children still gets a plan and an `embeds` entry, but no item, so
            // it adds no key to the output.
            embed.hidden = node.children.empty();
            embed.plan = std::make_shared<SelectPlan>(planSelect(*embed.rel.target, node.children));
            plan.embeds.push_back(std::move(embed));
            if (!node.children.empty())
                plan.items.push_back(
                    {node.alias.empty() ? node.name : node.alias, nullptr, plan.embeds.size() - 1});
            break;
        }
        }
    }
    return plan;
}

} // namespace localstack::rest
