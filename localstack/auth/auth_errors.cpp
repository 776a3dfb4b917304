/*
 * Shapes Auth responses according to the API version header and turns request-body problems into
 * 400 bad_json errors. wantsCurrentApiVersion reads the header. authJson and authEmpty echo it on
 * success, and authError chooses between two error body layouts and always adds x-sb-error-code.
 * parseJsonObject and readString are the body readers the endpoints call before looking at any
 * field, and each writes its error through the out-parameter.
 */
#include "auth/auth_errors.h"

#include "core/database.h"

#include <QDate>

namespace localstack {

namespace {
const QByteArray kVersionHeader = "X-Supabase-Api-Version";
// Header dates on or after this select the newer response shape.
const QDate kCurrentVersion(2024, 1, 1);

AuthError badJson(const std::string &reason) {
    return {400, "bad_json", "Could not parse request body as JSON: " + reason, Json::object()};
}

// Anything not matched reports "string", including null. A body of literal null therefore reads
// "cannot unmarshal string into a request object".
const char *jsonKind(const Json &value) {
    if (value.is_number()) return "number";
    if (value.is_boolean()) return "bool";
    if (value.is_array()) return "array";
    if (value.is_object()) return "object";
    return "string";
}
} // namespace

bool wantsCurrentApiVersion(const HttpRequest &request) {
    const QByteArray value = request.header(kVersionHeader).trimmed();
    if (value.isEmpty()) return false;
    // Strict ISO date: "2023-12-31" gives false, "2024-05-01" gives true, and a non-date such as
    // "latest" is invalid and gives false.
    const QDate date = QDate::fromString(QString::fromLatin1(value), Qt::ISODate);
    return date.isValid() && date >= kCurrentVersion;
}

HttpResponse authJson(const HttpRequest &request, int status, const Json &body) {
    HttpResponse response = HttpResponse::json(status, body);
    // The echoed value is always the fixed date, whatever later date the request named.
    if (wantsCurrentApiVersion(request)) response.withHeader(kVersionHeader, "2024-01-01");
    return response;
}

HttpResponse authEmpty(const HttpRequest &request, int status) {
    HttpResponse response = HttpResponse::empty(status);
    if (wantsCurrentApiVersion(request)) response.withHeader(kVersionHeader, "2024-01-01");
    return response;
}

HttpResponse authError(const HttpRequest &request, const AuthError &error) {
    std::string code = error.code;
    // An error without a code still gets one: "unexpected_failure" for status 500 and above,
    // otherwise "unknown".
    if (code.empty()) code = error.status >= 500 ? "unexpected_failure" : "unknown";
    Json body = Json::object();
    // Newer shape: {code, message}. Older shape puts the numeric status in code, the string in
    // error_code, the text in msg, and a fresh error_id for 5xx. For example, invalid credentials
    // become {"code":400,"error_code":"invalid_credentials","msg":"Invalid login credentials"}.
    if (wantsCurrentApiVersion(request)) {
        body["code"] = code;
        body["message"] = error.message;
    } else {
        body["code"] = error.status;
        body["error_code"] = code;
        body["msg"] = error.message;
        if (error.status >= 500) body["error_id"] = newUuid().toStdString();
    }
    // Extra keys are written last, so one sharing a name with a base key replaces it.
    for (const auto &[key, value] : error.extra.items())
        body[key] = value;
    return authJson(request, error.status, body)
        .withHeader("x-sb-error-code", QByteArray::fromStdString(code));
}

std::optional<Json> parseJsonObject(const QByteArray &body, AuthError *error) {
    // Empty and whitespace-only bodies are reported as end of input rather than handed to the
    // parser.
    if (body.trimmed().isEmpty()) {
        *error = badJson("unexpected end of JSON input");
        return std::nullopt;
    }
    try {
        Json parsed = Json::parse(body.constData(), body.constData() + body.size());
        if (parsed.is_object()) return parsed;
        *error = badJson(std::string("json: cannot unmarshal ") + jsonKind(parsed) +
                         " into a request object");
    } catch (const Json::parse_error &e) {
        // Drop the library's "[json.exception.parse_error.101] " prefix.
        std::string what = e.what();
        // If the marker is absent, the whole exception text is kept.
        const auto end = what.find("] ");
        *error = badJson(end == std::string::npos ? what : what.substr(end + 2));
    }
    return std::nullopt;
}

bool readString(const Json &object, const char *key, std::string *out, AuthError *error) {
    const auto it = object.find(key);
    // Absent or null leaves *out untouched and succeeds, so the caller's initial value, usually
    // empty, stands.
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_string()) {
        *error = badJson(std::string("json: cannot unmarshal ") + jsonKind(*it) + " into field " +
                         key + " of type string");
        return false;
    }
    *out = it->get<std::string>();
    return true;
}

} // namespace localstack
