#pragma once

#include "core/http.h"

namespace localstack {

struct StackContext;

// PostgREST subset under /rest/v1.
class RestApi {
public:
    explicit RestApi(StackContext &ctx) : m_ctx(ctx) {}
    // `path` is relative to /rest/v1 (e.g. "/users").
    HttpResponse handle(const HttpRequest &request, const QString &path);

private:
    StackContext &m_ctx;
};

} // namespace localstack
