#pragma once

#include "core/http.h"
#include "core/jwt.h"

#include <optional>

namespace localstack {

struct StackContext;

// The hosted gateway's `apikey` check: a 401 response when the key is missing or invalid.
std::optional<HttpResponse> checkApiKey(const StackContext &ctx, const HttpRequest &request);

// The bearer token of a request ("Bearer x", any case); empty when absent.
QByteArray bearerToken(const HttpRequest &request);

} // namespace localstack
