#pragma once

#include <nlohmann/json.hpp>

namespace localstack {
using Json = nlohmann::ordered_json;
}
