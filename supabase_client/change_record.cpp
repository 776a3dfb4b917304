/*
 * Converts the data of a postgres_changes event into the shape handed to subscribers.
 * changeFromEventData copies the routing fields and passes record and old_record through
 * convertRecord. convertRecord uses the columns list to retype string values through convertValue.
 */
#include "supabase_client/change_record.h"

#include <QString>
#include <string_view>

namespace supabase {

namespace {

bool isIntegerType(std::string_view t) {
    return t == "int2" || t == "int4" || t == "int8" || t == "oid";
}
bool isRealType(std::string_view t) {
    return t == "float4" || t == "float8" || t == "numeric";
}

Json convertValue(const Json &value, std::string_view type) {
    // Only text is converted; values that already arrived as numbers, booleans or objects pass
    // through unchanged.
    if (!value.is_string()) return value;
    const std::string &text = value.get_ref<const std::string &>();
    bool ok = false;
    if (isIntegerType(type)) {
        // "42" in an int4 column becomes the number 42; text that does not parse, such as "abc",
        // is kept as the string.
        const qlonglong n = QString::fromStdString(text).toLongLong(&ok);
        return ok ? Json(n) : value;
    }
    if (isRealType(type)) {
        const double d = QString::fromStdString(text).toDouble(&ok);
        return ok ? Json(d) : value;
    }
    if (type == "bool") {
        // Both the short form "t"/"f" and "true"/"false" are accepted; anything else stays text.
        if (text == "t" || text == "true") return true;
        if (text == "f" || text == "false") return false;
        return value;
    }
    if (type == "json" || type == "jsonb") {
        Json parsed = Json::parse(text, nullptr, false);
        return parsed.is_discarded() ? value : parsed;
    }
    return value;
}

Json convertRecord(const Json &record, const Json &columns) {
    // A missing or non-object record becomes {}.
    if (!record.is_object()) return Json::object();
    Json out = record;
    if (!columns.is_array()) return out;
    for (const auto &column : columns) {
        // Column entries without a string name and a string type are skipped, and columns that are
        // not present in the record are ignored.
        if (!column.is_object() || !column.value("name", Json()).is_string() ||
            !column.value("type", Json()).is_string())
            continue;
        const std::string name = column.value("name", "");
        auto it = out.find(name);
        if (it != out.end()) *it = convertValue(*it, column.value("type", ""));
    }
    return out;
}

} // namespace

Json changeFromEventData(const Json &data) {
    const Json columns = data.value("columns", Json::array());
    const Json none = Json::object();
    // When "type" is missing or is not a string, eventType is "".
    return Json{{"schema", data.value("schema", Json())},
                {"table", data.value("table", Json())},
                {"commit_timestamp", data.value("commit_timestamp", Json())},
                {"eventType", data.value("type", Json()).is_string() ? data["type"] : Json("")},
                {"new", convertRecord(data.value("record", none), columns)},
                {"old", convertRecord(data.value("old_record", none), columns)},
                {"errors", data.value("errors", Json())}};
}

} // namespace supabase
