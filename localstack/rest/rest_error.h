#pragma once
// PostgREST-shaped errors. Parsing and planning code throws them; the handler turns them into
// responses at its edge, so every refusal carries the same body shape.

#include "core/http.h"
#include "core/json.h"

#include <string>

namespace localstack {
struct WriteError;
}

namespace localstack::rest {

struct RestError {
    int status = 400;
    std::string code;
    std::string message;
    Json details = nullptr;
    Json hint = nullptr;
    QList<QPair<QByteArray, QByteArray>> headers;

    HttpResponse toResponse() const;
};

// PGRST100: `what` names the parameter ("select parameter", "filter"...), `column` is 1-based.
RestError parseError(const std::string &what, const std::string &input, int column,
                     const std::string &details);
// 42703, as PostgreSQL words an unknown column.
RestError undefinedColumn(const std::string &table, const std::string &column);
// PGRST127 for valid requests that this server does not implement.
RestError notImplemented(const std::string &details);
// 42501: 401 for anonymous callers, 403 for signed-in ones.
RestError rlsViolation(const std::string &table, bool anonymous);
RestError permissionDenied(const std::string &table);
// Maps a storage error to PostgREST's status for its SQLSTATE.
RestError fromWriteError(const WriteError &error);

} // namespace localstack::rest
