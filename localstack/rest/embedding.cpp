/*
 * Builds the response objects for a select plan, fetching embedded relations with batched IN
 * queries under the caller's read condition. shapeEach first fetches each embed's related rows for
 * all parent rows at once, and fetchRelated calls shapeEach again for nested embeds. It then
 * builds one object per parent, or an empty slot when an `!inner` embed came back empty. shapeRows
 * drops the empty slots, and innerJoinCondition writes the same `!inner` rule as SQL EXISTS
 * clauses so that counts and paging agree with it.
 */
#include "rest/embedding.h"

#include "core/database.h"
#include "rest/access_rules.h"
#include "rest/row_reader.h"

#include <QStringList>
#include <optional>
#include <set>
#include <unordered_map>

namespace localstack::rest {

namespace {
// Bound values per statement stay far below SQLite's limit.
constexpr size_t kChunk = 500;

using Shaped = std::vector<std::optional<Json>>; // aligned with the input rows; nullopt = dropped
using Related = std::unordered_map<std::string, std::vector<Json>>;

// Declared ahead because fetchRelated and shapeEach call each other for nested embeds.
Shaped shapeEach(Database &db, const Claims &who, const SelectPlan &plan,
                 const std::vector<Json> &rows);

// Builds `col IN (?,?,...)` for at most kChunk keys starting at `from`. Example: 1200 keys become
// three statements with 500, 500 and 200 values.
SqlCondition inList(const Column &column, const std::vector<QVariant> &keys, size_t from) {
    SqlCondition c{Database::ident(column.name) + QStringLiteral(" IN ("), {}};
    QStringList marks;
    for (size_t i = from; i < keys.size() && i < from + kChunk; ++i) {
        marks << QStringLiteral("?");
        c.values << keys[i];
    }
    c.sql += marks.join(QLatin1Char(',')) + QLatin1Char(')');
    return c;
}

// The shaped related rows of one embed, grouped by the value of the joining column.
Related fetchRelated(Database &db, const Claims &who, const SelectPlan::Embed &embed,
                     const std::vector<Json> &parents) {
    const TableDef &target = *embed.rel.target;
    const Column *joinColumn = target.column(embed.rel.targetColumn);
    std::vector<QVariant> keys;
    std::set<std::string> seen;
    for (const auto &row : parents) {
        const Json &v = row.value(embed.rel.originColumn, Json());
        // Keys are deduplicated by their JSON text so each related row is fetched once. A null
        // join value can match nothing and is skipped, and a value toSql cannot bind is left out.
        if (v.is_null() || !seen.insert(v.dump()).second) continue;
        if (auto bound = Database::toSql(*joinColumn, v, nullptr)) keys.push_back(*bound);
    }
    Related related;
    for (size_t from = 0; from < keys.size(); from += kChunk) {
        ReadSpec spec;
        // The read rule and the key list are combined, so hidden target rows are never fetched and
        // their parents embed null or an empty array.
        spec.where = access::readCondition(who, target) && inList(*joinColumn, keys, from);
        spec.orderBy = QStringLiteral(" ORDER BY rowid");
        const auto rows = readRows(db, target, spec);
        // Nested embeds are shaped with the same rules, and a row dropped by its own `!inner`
        // embed is not grouped.
        const Shaped shaped = shapeEach(db, who, *embed.plan, rows);
        for (size_t i = 0; i < rows.size(); ++i)
            if (shaped[i]) related[rows[i][joinColumn->name].dump()].push_back(*shaped[i]);
    }
    return related;
}

Json embedValue(const SelectPlan::Embed &embed, const Related &related, const Json &row) {
    const Json &key = row.value(embed.rel.originColumn, Json());
    const auto it = key.is_null() ? related.end() : related.find(key.dump());
    // A to-one embed takes the first related row in rowid order, or null; a to-many embed takes
    // all of them, or an empty array.
    if (embed.rel.toOne) return it == related.end() ? Json() : it->second.front();
    return it == related.end() ? Json::array() : Json(it->second);
}

Shaped shapeEach(Database &db, const Claims &who, const SelectPlan &plan,
                 const std::vector<Json> &rows) {
    std::vector<Related> related;
    for (const auto &embed : plan.embeds)
        related.push_back(fetchRelated(db, who, embed, rows));
    Shaped out;
    for (const auto &row : rows) {
        std::vector<Json> embedded;
        bool keep = true;
        for (size_t e = 0; e < plan.embeds.size(); ++e) {
            embedded.push_back(embedValue(plan.embeds[e], related[e], row));
            // An `!inner` embed that is null (to-one) or an empty array (to-many) drops the
            // parent. Its nullopt slot keeps `out` aligned with `rows`.
            if (plan.embeds[e].inner && (embedded.back().is_null() || embedded.back().empty()))
                keep = false;
        }
        if (!keep) {
            out.emplace_back();
            continue;
        }
        Json obj = Json::object();
        // Each plan item is either a parent column, null when absent, or the value of the embed
        // numbered item.embed.
        for (const auto &item : plan.items)
            obj[item.key] =
                item.column ? row.value(item.column->name, Json()) : embedded[item.embed];
        out.emplace_back(std::move(obj));
    }
    return out;
}
} // namespace

Json shapeRows(Database &db, const Claims &who, const SelectPlan &plan,
               const std::vector<Json> &rows) {
    Json out = Json::array();
    for (auto &shaped : shapeEach(db, who, plan, rows))
        if (shaped) out.push_back(std::move(*shaped));
    return out;
}

SqlCondition innerJoinCondition(const Claims &who, const SelectPlan &plan) {
    SqlCondition c = SqlCondition::always();
    for (const auto &embed : plan.embeds) {
        if (!embed.inner) continue;
        const TableDef &target = *embed.rel.target;
        const SqlCondition visible = access::readCondition(who, target);
        // One EXISTS per `!inner` embed joins the target on the relation's two columns and applies
        // the caller's read condition inside it. The read condition's bound values travel with the
        // SQL in the same order.
        SqlCondition exists{QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %1.%2 = %3.%4 AND (%5))")
                                .arg(Database::ident(target.name),
                                     Database::ident(embed.rel.targetColumn),
                                     Database::ident(plan.table->name),
                                     Database::ident(embed.rel.originColumn), visible.sql),
                            visible.values};
        c = c && exists;
    }
    return c;
}

} // namespace localstack::rest
