/*
 * Reads the bearer token and applies the gateway's apikey check, which accepts only a verified key
 * whose role is anon or service_role.
 */
#include "core/gateway.h"

#include "core/stack_context.h"

namespace localstack {

QByteArray bearerToken(const HttpRequest &request) {
    const QByteArray auth = request.header("authorization").trimmed();
    // Requires more than the seven prefix bytes, so "Bearer " alone gives empty; "bearer  x" gives
    // x after trimming.
    if (auth.size() > 7 && auth.left(7).compare("bearer ", Qt::CaseInsensitive) == 0)
        return auth.mid(7).trimmed();
    return {};
}

std::optional<HttpResponse> checkApiKey(const StackContext &ctx, const HttpRequest &request) {
    QByteArray key = request.header("apikey");
    // The header wins; the apikey query parameter is read only when the header is empty.
    if (key.isEmpty()) key = request.queryValue(QStringLiteral("apikey")).toUtf8();
    if (key.isEmpty()) {
        return HttpResponse::json(401, {{"message", "No API key found in request"},
                                        {"hint", "No `apikey` request header or url param was found."}});
    }
    const auto claims = ctx.verifyToken(key);
    const std::string role = claims ? claims->value("role", "") : std::string();
    if (!claims || (role != "anon" && role != "service_role")) {
        return HttpResponse::json(
            401, {{"message", "Invalid API key"},
                  {"hint", "Double check your Supabase `anon` or `service_role` API key."}});
    }
    return std::nullopt;
}

} // namespace localstack
