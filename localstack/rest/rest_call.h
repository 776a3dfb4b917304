#pragma once
// One REST request on one table, parsed and checked before any row is read or written.

#include "core/http.h"
#include "core/jwt.h"
#include "rest/query_ast.h"
#include "rest/rest_error.h"
#include "rest/select_plan.h"

namespace localstack {
struct StackContext;
}

namespace localstack::rest {

struct Preferences {
    enum class Return { Minimal, HeadersOnly, Representation };
    Return returning = Return::Minimal;
    bool count = false; // count=exact|planned|estimated: all counted exactly here
};

struct RestCall {
    StackContext &ctx;
    const HttpRequest &request;
    const TableDef &table;
    Claims who;
    QueryParams query;
    SelectPlan plan;
    Preferences prefer;
    bool singleObject = false; // Accept: application/vnd.pgrst.object+json
};

Preferences parsePreferences(const QByteArray &header);
// True for the single-object media type; throws 406 PGRST107 when nothing acceptable is asked.
bool wantsSingleObject(const QByteArray &accept);

HttpResponse handleRead(RestCall &call, bool withBody);
HttpResponse handleInsert(RestCall &call);
HttpResponse handleUpdate(RestCall &call);
HttpResponse handleDelete(RestCall &call);

// Shaped rows as the body: an array, or the one object for single-object requests (else 406).
HttpResponse rowsResponse(const RestCall &call, int status, const Json &rows);
RestError singularityError(size_t rows);

} // namespace localstack::rest
