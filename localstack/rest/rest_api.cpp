/*
 * Routes requests under the REST prefix. It first resolves the caller's claims and checks the
 * schema profile. Then it reduces the path to a table name and answers the root document and
 * OPTIONS directly. For a table request it builds a RestCall from the query string, Prefer, Accept
 * and the select plan, and hands it to the handler for the method. `handle` turns any RestError
 * thrown along the way into PostgREST's error body, and any other std::exception into a 500.
 */
#include "rest/rest_api.h"

#include "core/schema.h"
#include "core/stack_context.h"
#include "rest/query_parser.h"
#include "rest/request_auth.h"
#include "rest/rest_call.h"
#include "rest/rest_error.h"

namespace localstack {

namespace {
using rest::RestError;

void checkProfile(const QByteArray &profile) {
    // An absent header means the default schema, so only an explicit non-"public" profile is
    // refused.
    if (profile.isEmpty() || profile == "public") return;
    RestError e;
    e.status = 406;
    e.code = "PGRST106";
    e.message = "Invalid schema: " + profile.toStdString();
    e.hint = "Only the following schemas are exposed: public";
    throw e;
}

RestError notFound(const std::string &code, const std::string &message) {
    RestError e;
    e.status = 404;
    e.code = code;
    e.message = message;
    return e;
}

// A small OpenAPI description of the exposed tables, as the root path offers.
Json rootDocument() {
    Json paths = Json::object();
    Json definitions = Json::object();
    paths["/"] = Json::object();
    for (const auto &table : publicTables()) {
        paths["/" + table.name] = Json::object();
        Json properties = Json::object();
        for (const auto &c : table.columns)
            properties[c.name] = {{"format", pgTypeName(c.type)}};
        definitions[table.name] = {{"type", "object"}, {"properties", properties}};
    }
    return {{"swagger", "2.0"},
            {"info", {{"title", "selvo local stack"}, {"version", "1"}}},
            {"paths", paths},
            {"definitions", definitions}};
}

HttpResponse route(StackContext &ctx, const HttpRequest &request, const QString &path) {
    // Authentication runs first, so a bad token yields 401 even for an unknown table or an
    // unsupported method.
    const Claims who = rest::requestClaims(ctx, request);
    const QByteArray &method = request.method;
    const bool reading = method == "GET" || method == "HEAD";
    // Reads name their schema with Accept-Profile and writes with Content-Profile, so a write's
    // Accept-Profile is never checked.
    checkProfile(request.header(reading ? "accept-profile" : "content-profile"));
    // "/users/" and "users" both become "users", and "/" becomes empty.
    QString name = path.startsWith(QLatin1Char('/')) ? path.mid(1) : path;
    if (name.endsWith(QLatin1Char('/'))) name.chop(1);
    // Only GET and HEAD get the root document; an empty name with any other method reaches
    // PGRST125 below.
    if (name.isEmpty() && reading) return HttpResponse::json(200, rootDocument());
    // RPC is never served: "rpc/f" always yields 404 PGRST202 naming `public.f`.
    if (name.startsWith(QLatin1String("rpc/")))
        throw notFound("PGRST202", "Could not find the function public." +
                                       name.mid(4).toStdString() +
                                       " without parameters in the schema cache");
    // Rejects an empty name or a nested path such as "users/1", which does not name a single
    // table.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        throw notFound("PGRST125", "Invalid path specified in request URL");
    const TableDef *table = findTable(name.toStdString());
    if (!table)
        throw notFound("PGRST205", "Could not find the table 'public." + name.toStdString() +
                                       "' in the schema cache");
    // OPTIONS is answered only after the table lookup, so an unknown table still yields 404.
    if (method == "OPTIONS")
        return HttpResponse::empty(200).withHeader("Allow", "OPTIONS,GET,HEAD,POST,PATCH,DELETE");
    if (!reading && method != "POST" && method != "PATCH" && method != "DELETE") {
        RestError e;
        e.status = 405;
        e.code = "PGRST117";
        e.message = "Unsupported HTTP method: " + method.toStdString();
        throw e;
    }
    // Members initialise in declaration order, so the query is parsed before Prefer and Accept.
    // The empty `{}` is the plan, which is filled on the next line from `call.query.select`.
    rest::RestCall call{ctx,
                        request,
                        *table,
                        who,
                        rest::parseQueryParams(request.queryItems()),
                        {},
                        rest::parsePreferences(request.header("prefer")),
                        rest::wantsSingleObject(request.header("accept"))};
    call.plan = rest::planSelect(*table, call.query.select);
    // HEAD reuses the read path with `withBody` false.
    if (reading) return rest::handleRead(call, method == "GET");
    if (method == "POST") return rest::handleInsert(call);
    if (method == "PATCH") return rest::handleUpdate(call);
    return rest::handleDelete(call);
}
} // namespace

HttpResponse RestApi::handle(const HttpRequest &request, const QString &path) {
    try {
        return route(m_ctx, request, path);
    } catch (const RestError &e) {
        // Each RestError carries its own status, code and headers, so the handlers never build
        // error responses themselves.
        return e.toResponse();
    } catch (const std::exception &) {
        // Our fault, not the request's: answer instead of letting it unwind through Qt.
        RestError e;
        e.status = 500;
        e.code = "XX000";
        e.message = "internal error";
        return e.toResponse();
    }
}

} // namespace localstack
