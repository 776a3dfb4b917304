#include "auth/auth_api.h"

namespace localstack {

HttpResponse AuthApi::handle(const HttpRequest &, const QString &) {
    return HttpResponse::json(404, {{"code", 404}, {"error_code", "not_found"}, {"msg", "Not found"}});
}

} // namespace localstack
