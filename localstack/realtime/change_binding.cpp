/*
 * Turns a client's subscription entry into a ChangeBinding that selects row changes by table,
 * event type and an optional filter, and builds the message sent for each admitted change. parse
 * checks the entry against the public schema and reports failures as text. admits is then tested
 * against each RowChange. changePayload shapes the message, including the column list and how much
 * of the old record is revealed.
 */
#include "realtime/change_binding.h"

#include "core/change_bus.h"
#include "core/schema.h"

#include <QString>

namespace localstack::realtime {

namespace {
// A value outside the three members gives an empty name, which passes admits only for the "*"
// event.
const char *typeName(RowChange::Type type) {
    switch (type) {
    case RowChange::Type::Insert:
        return "INSERT";
    case RowChange::Type::Update:
        return "UPDATE";
    case RowChange::Type::Delete:
        return "DELETE";
    }
    return "";
}

std::string stringField(const Json &entry, const char *key, const char *fallback) {
    auto it = entry.find(key);
    // A missing or null field takes the fallback, and a non-string value is dumped, so 5 becomes
    // "5".
    if (it == entry.end() || it->is_null()) return fallback;
    return it->is_string() ? it->get<std::string>() : it->dump();
}

std::string unavailable(const std::string &event, const std::string &schema,
                        const std::string &table, const std::string &filter) {
    return "Unable to subscribe to changes with given parameters. Please check Realtime is "
           "enabled for the given connect parameters: [event: " +
           event + ", schema: " + schema + ", table: " + table + ", filters: [" + filter + "]]";
}
} // namespace

// The id depends on the exact dump text, so the same entry always gets the same id. The mask keeps
// the low 27 bits, which gives ids from 0 to 134217727.
qint64 ChangeBinding::idFor(const Json &entry) {
    // FNV-1a over the entry as sent, folded into the 27-bit range of Erlang's phash2.
    quint32 hash = 2166136261u;
    for (unsigned char c : entry.dump()) {
        hash ^= c;
        hash *= 16777619u;
    }
    return static_cast<qint64>(hash & 0x7FFFFFFu);
}

std::optional<ChangeBinding> ChangeBinding::parse(const Json &entry, std::string *error) {
    auto fail = [&](const std::string &why) -> std::optional<ChangeBinding> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (!entry.is_object()) return fail(unavailable("", "", "", ""));
    ChangeBinding b;
    b.id = idFor(entry);
    // Upper-casing lets "insert" match INSERT.
    b.event = QString::fromStdString(stringField(entry, "event", "")).toUpper().toStdString();
    const std::string schema = stringField(entry, "schema", "public");
    const std::string table = stringField(entry, "table", "*");
    const std::string filter = stringField(entry, "filter", "");
    const bool knownEvent =
        b.event == "*" || b.event == "INSERT" || b.event == "UPDATE" || b.event == "DELETE";
    // Only the public schema is served.
    if (!knownEvent || schema != "public") return fail(unavailable(b.event, schema, table, filter));
    // A table of "*" leaves table null, which admits changes on every table.
    if (table != "*") {
        b.table = findTable(table);
        if (!b.table) return fail(unavailable(b.event, schema, table, filter));
    }
    if (!filter.empty()) {
        // A filter is resolved against one table's columns, so it needs a named table.
        if (!b.table) return fail("Error parsing `filter` params: a filter needs a table");
        b.filter = ChangeFilter::parse(*b.table, filter, error);
        // ChangeFilter::parse has already written its own message into error.
        if (!b.filter) return std::nullopt;
    }
    return b;
}

bool ChangeBinding::admits(const RowChange &change) const {
    if (table && table->name != change.table) return false;
    if (event != "*" && event != typeName(change.type)) return false;
    if (!filter) return true;
    const bool deleted = change.type == RowChange::Type::Delete;
    // Deletes have no new record, so the filter is tested against the old one.
    return filter->matches(deleted ? change.oldRecord : change.record);
}

Json changePayload(const RowChange &change, const TableDef &table, const Json &ids,
                   bool fullOldRecord) {
    Json columns = Json::array();
    for (const auto &c : table.columns)
        columns.push_back({{"name", c.name}, {"type", pgTypeName(c.type)}});
    Json data = Json::object();
    data["schema"] = "public";
    data["table"] = table.name;
    data["type"] = typeName(change.type);
    data["commit_timestamp"] = change.commitTimestamp.toStdString();
    data["columns"] = std::move(columns);
    // Deletes carry no record, and inserts carry no old_record.
    if (change.type != RowChange::Type::Delete) data["record"] = change.record;
    if (change.type != RowChange::Type::Insert) {
        Json old = Json::object();
        // The whole old row is sent only for updates when fullOldRecord is set. Otherwise
        // old_record holds just the primary key, or stays empty when the key is absent.
        if (fullOldRecord && change.type == RowChange::Type::Update) {
            old = change.oldRecord;
        } else if (auto it = change.oldRecord.find(table.primaryKey);
                   it != change.oldRecord.end()) {
            // Like row-level security on a hosted table: a delete reveals only the key.
            old[table.primaryKey] = *it;
        }
        data["old_record"] = std::move(old);
    }
    data["errors"] = nullptr;
    Json payload = Json::object();
    payload["ids"] = ids;
    payload["data"] = std::move(data);
    return payload;
}

} // namespace localstack::realtime
