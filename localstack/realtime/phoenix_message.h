#pragma once
// Phoenix channel frames in the two serializer versions clients ask for with `vsn`.

#include "core/json.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>

namespace localstack::realtime {

// 1.0.0 sends JSON objects; 2.0.0 sends [join_ref, ref, topic, event, payload] arrays.
enum class Vsn { V1, V2 };

// Empty (absent) means 1.0.0; nullopt for a version we do not speak.
std::optional<Vsn> parseVsn(const QString &vsn);

struct PhoenixMessage {
    Json joinRef; // null when absent
    Json ref;     // null for server pushes
    std::string topic;
    std::string event;
    Json payload = Json::object();
};

// Nullopt for anything that is not a well-formed frame of that version.
std::optional<PhoenixMessage> decodeMessage(const QByteArray &text, Vsn vsn);
// Version 1 frames never carry join_ref, as Phoenix's own serializer.
QString encodeMessage(const PhoenixMessage &message, Vsn vsn);

} // namespace localstack::realtime
