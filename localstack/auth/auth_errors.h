#pragma once
// Auth error values and the response shapes clients expect from them.

#include "core/http.h"
#include "core/json.h"

#include <optional>
#include <string>

namespace localstack {

struct AuthError {
    int status = 400;
    std::string code; // GoTrue's error code, e.g. "invalid_credentials"
    std::string message;
    Json extra = Json::object(); // additional top-level keys (e.g. weak_password)
};

// True when the request asks for the 2024-01-01 (or later) API version.
bool wantsCurrentApiVersion(const HttpRequest &request);

// A JSON response that echoes the API version header when the request named it.
HttpResponse authJson(const HttpRequest &request, int status, const Json &body);
HttpResponse authEmpty(const HttpRequest &request, int status);
// The error in the shape the request's API version selects, with `x-sb-error-code`.
HttpResponse authError(const HttpRequest &request, const AuthError &error);

// Parses a request body that must be a JSON object; otherwise a bad_json error.
std::optional<Json> parseJsonObject(const QByteArray &body, AuthError *error);
// Reads an optional string member; a present non-string, non-null value is a bad_json error.
bool readString(const Json &object, const char *key, std::string *out, AuthError *error);

} // namespace localstack
