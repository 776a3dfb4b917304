#pragma once

#include <QMetaType>
#include <nlohmann/json.hpp>

namespace supabase {

// Keeps key order and integers apart from reals, which Qt's JSON does not.
using Json = nlohmann::ordered_json;

} // namespace supabase

Q_DECLARE_METATYPE(supabase::Json)
