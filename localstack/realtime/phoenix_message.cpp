/*
 * Converts Phoenix frames between JSON text and PhoenixMessage for both serializer versions.
 * Decoding checks the frame's shape and field kinds in `build`; encoding writes the layout of the
 * chosen version.
 */
#include "realtime/phoenix_message.h"

namespace localstack::realtime {

namespace {
// Refs are strings from every known client; numbers are tolerated and echoed as sent.
bool isRef(const Json &v) {
    // Null allows an absent ref; floats and booleans are refused.
    return v.is_null() || v.is_string() || v.is_number_integer();
}

std::optional<PhoenixMessage> build(const Json &joinRef, const Json &ref, const Json &topic,
                                    const Json &event, const Json &payload) {
    if (!isRef(joinRef) || !isRef(ref) || !topic.is_string() || !event.is_string())
        return std::nullopt;
    // A null payload keeps the default empty object.
    if (!payload.is_object() && !payload.is_null()) return std::nullopt;
    PhoenixMessage m;
    m.joinRef = joinRef;
    m.ref = ref;
    m.topic = topic.get<std::string>();
    m.event = event.get<std::string>();
    if (payload.is_object()) m.payload = payload;
    return m;
}
} // namespace

std::optional<Vsn> parseVsn(const QString &vsn) {
    // Any version starting with "1." is V1 and any starting with "2." is V2; "3.0" gives nullopt.
    if (vsn.isEmpty() || vsn.startsWith(QLatin1String("1."))) return Vsn::V1;
    if (vsn.startsWith(QLatin1String("2."))) return Vsn::V2;
    return std::nullopt;
}

std::optional<PhoenixMessage> decodeMessage(const QByteArray &text, Vsn vsn) {
    // Non-throwing parse: invalid JSON comes back discarded.
    const Json j = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    // Static so that `field` can return a reference for a missing key.
    static const Json null;
    if (vsn == Vsn::V2) {
        if (!j.is_array() || j.size() != 5) return std::nullopt;
        return build(j[0], j[1], j[2], j[3], j[4]);
    }
    if (!j.is_object()) return std::nullopt;
    auto field = [&](const char *key) -> const Json & {
        auto it = j.find(key);
        return it == j.end() ? null : *it;
    };
    return build(field("join_ref"), field("ref"), field("topic"), field("event"), field("payload"));
}

QString encodeMessage(const PhoenixMessage &m, Vsn vsn) {
    Json j;
    if (vsn == Vsn::V2) {
        j = Json::array({m.joinRef, m.ref, m.topic, m.event, m.payload});
    } else {
        j = Json::object();
        j["topic"] = m.topic;
        j["event"] = m.event;
        j["payload"] = m.payload;
        j["ref"] = m.ref;
    }
    // Compact output; invalid UTF-8 in strings is replaced rather than throwing.
    return QString::fromStdString(j.dump(-1, ' ', false, Json::error_handler_t::replace));
}

} // namespace localstack::realtime
