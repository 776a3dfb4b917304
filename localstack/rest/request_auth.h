#pragma once

#include "core/http.h"
#include "core/jwt.h"

namespace localstack {
struct StackContext;
}

namespace localstack::rest {

// Who a request speaks for, from `Authorization: Bearer <jwt>` (none = anonymous). Throws
// 401 PGRST301 for a token that does not verify, PGRST303 for an expired one.
Claims requestClaims(const StackContext &ctx, const HttpRequest &request);

} // namespace localstack::rest
