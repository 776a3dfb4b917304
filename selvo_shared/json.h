#pragma once
// The JSON value of the data layers: keeps key order and tells integers from reals.

#include <nlohmann/json.hpp>

namespace selvo {
using Json = nlohmann::ordered_json;
} // namespace selvo
