#include "rest/rest_api.h"

namespace localstack {

HttpResponse RestApi::handle(const HttpRequest &, const QString &) {
    return HttpResponse::json(404, {{"code", "PGRST205"}, {"details", nullptr}, {"hint", nullptr},
                                    {"message", "not implemented"}});
}

} // namespace localstack
