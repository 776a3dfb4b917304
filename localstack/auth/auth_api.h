#pragma once

#include "core/http.h"

#include <string>

namespace localstack {

struct StackContext;

// GoTrue subset under /auth/v1: signup, token, logout, user, admin/users, health, settings.
class AuthApi {
  public:
    explicit AuthApi(StackContext &ctx) : m_ctx(ctx) {}
    // `path` is relative to /auth/v1 (e.g. "/token").
    HttpResponse handle(const HttpRequest &request, const QString &path);

  private:
    HttpResponse signup(const HttpRequest &request);
    HttpResponse token(const HttpRequest &request);
    HttpResponse passwordGrant(const HttpRequest &request);
    HttpResponse refreshGrant(const HttpRequest &request);
    HttpResponse logout(const HttpRequest &request);
    HttpResponse user(const HttpRequest &request);
    HttpResponse deleteUser(const HttpRequest &request, const QString &userId);
    HttpResponse settings(const HttpRequest &request) const;

    // The `iss` claim: this server's Auth base URL as the client reached it.
    std::string issuer(const HttpRequest &request) const;

    StackContext &m_ctx;
};

} // namespace localstack
