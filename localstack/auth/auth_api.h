#pragma once

#include "core/http.h"

namespace localstack {

struct StackContext;

// GoTrue subset under /auth/v1: signup, token, logout, user, admin/users, health.
class AuthApi {
public:
    explicit AuthApi(StackContext &ctx) : m_ctx(ctx) {}
    // `path` is relative to /auth/v1 (e.g. "/token").
    HttpResponse handle(const HttpRequest &request, const QString &path);

private:
    StackContext &m_ctx;
};

} // namespace localstack
