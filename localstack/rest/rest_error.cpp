/*
 * Builds and renders PostgREST-shaped errors. `toResponse` writes the four-key body, a
 * Proxy-Status header naming the code, and any extra headers. The helpers fill in code, message
 * and status for parse failures, unknown columns, unimplemented features, row-level security,
 * permissions and storage errors. Helpers that set no status keep the default 400.
 */
#include "rest/rest_error.h"

#include "core/row_store.h"

namespace localstack::rest {

HttpResponse RestError::toResponse() const {
    Json body = {{"code", code}, {"details", details}, {"hint", hint}, {"message", message}};
    // The body from `json` is replaced on the next line; the call is kept for the status and
    // whatever else `json` sets on the response.
    HttpResponse r = HttpResponse::json(status, Json::object());
    // Messages quote the request; never let a stray byte in it turn an answer into a throw.
    r.body = QByteArray::fromStdString(body.dump(-1, ' ', false, Json::error_handler_t::replace));
    r.withHeader("Proxy-Status", "PostgREST; error=" + QByteArray::fromStdString(code));
    for (const auto &h : headers)
        r.withHeader(h.first, h.second);
    return r;
}

RestError parseError(const std::string &what, const std::string &input, int column,
                     const std::string &details) {
    RestError e;
    e.code = "PGRST100";
    e.message = "\"failed to parse " + what + " (" + input + ")\" (line 1, column " +
                std::to_string(column) + ")";
    e.details = details;
    return e;
}

RestError undefinedColumn(const std::string &table, const std::string &column) {
    RestError e;
    e.code = "42703";
    e.message = "column " + table + "." + column + " does not exist";
    return e;
}

RestError notImplemented(const std::string &details) {
    RestError e;
    e.code = "PGRST127";
    e.message = "Feature not implemented";
    e.details = details;
    return e;
}

RestError rlsViolation(const std::string &table, bool anonymous) {
    RestError e;
    // The 401 and the Bearer challenge for an anonymous caller ask for a token; a signed-in caller
    // gets 403 with no challenge.
    e.status = anonymous ? 401 : 403;
    e.code = "42501";
    e.message = "new row violates row-level security policy for table \"" + table + "\"";
    if (anonymous) e.headers.emplaceBack("WWW-Authenticate", "Bearer");
    return e;
}

RestError permissionDenied(const std::string &table) {
    RestError e;
    e.status = 401;
    e.code = "42501";
    e.message = "permission denied for table " + table;
    e.headers.emplaceBack("WWW-Authenticate", "Bearer");
    return e;
}

RestError fromWriteError(const WriteError &error) {
    RestError e;
    e.code = error.code;
    e.message = error.message;
    // Empty details stay JSON null rather than an empty string.
    if (!error.details.empty()) e.details = error.details;
    // Unique (23505) and foreign key (23503) violations yield 409. Codes with the "XX" prefix
    // yield 500, since `rfind` at position 0 tests the prefix. Everything else yields 400.
    if (error.code == "23505" || error.code == "23503")
        e.status = 409;
    else if (error.code.rfind("XX", 0) == 0)
        e.status = 500;
    else
        e.status = 400;
    return e;
}

} // namespace localstack::rest
