/*
 * Builds BackendError values from failed auth and PostgREST answers and classifies them. When the
 * body is not a JSON object, both parsers fall back to the raw body text, or to "HTTP <status>".
 * The singular-row code and texts are shared, so isSingularError recognises both server errors and
 * those made by singularRowCount.
 */
#include "supabase_client/backend_error.h"

#include "supabase_client/json.h"

namespace supabase {

namespace {

const char *const kSingularCode = "PGRST116";
// Every text PostgREST versions have used for a failed singular request.
const char *const kSingularTexts[] = {
    "Cannot coerce the result to a single JSON object",
    "JSON object requested, multiple (or no) rows returned",
};

// A missing or non-string field gives an empty text, so a numeric code reads as absent.
QString textField(const Json &object, const char *key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return {};
    return QString::fromStdString(it->get<std::string>());
}

// Body text for errors that are not JSON (proxies, crashed servers).
QString fallbackMessage(int status, const QByteArray &body) {
    const QString text = QString::fromUtf8(body).trimmed();
    // An empty body at status 502 gives "HTTP 502".
    return text.isEmpty() ? QStringLiteral("HTTP %1").arg(status) : text;
}

} // namespace

// m_what is declared after m_message, so it is built from the message already set; what() hands
// out this UTF-8 copy, which stays valid as long as the error does.
BackendError::BackendError(QString message, QString code, int status, QString details, QString hint)
    : m_message(std::move(message)), m_code(std::move(code)), m_details(std::move(details)),
      m_hint(std::move(hint)), m_status(status), m_what(m_message.toStdString()) {}

bool BackendError::isRetryable() const {
    // 0 means no answer arrived, and 500–504 and 520–530 are server and gateway failures; every
    // other status, every 4xx included, is final.
    return m_status == 0 || (m_status >= 500 && m_status <= 504) ||
           (m_status >= 520 && m_status <= 530);
}

bool BackendError::isSingularError() const {
    if (m_code == QLatin1String(kSingularCode)) return true;
    for (const char *text : kSingularTexts)
        if (m_message == QLatin1String(text)) return true;
    return false;
}

BackendError BackendError::network(const QString &message, const QString &code) {
    return BackendError(message, code.isEmpty() ? QStringLiteral("network_error") : code, 0);
}

BackendError BackendError::fromAuthResponse(int status, const QByteArray &body, bool newShape,
                                            const QByteArray &errorCodeHeader) {
    const Json json = Json::parse(body.begin(), body.end(), nullptr, false);
    if (!json.is_object()) return BackendError(fallbackMessage(status, body), {}, status);

    QString message;
    // The first non-empty of these keys wins, which covers the different auth error bodies.
    for (const char *key : {"msg", "message", "error_description", "error"}) {
        message = textField(json, key);
        if (!message.isEmpty()) break;
    }
    if (message.isEmpty()) message = fallbackMessage(status, {});

    // The new shape carries the code in `code`; the initial one has a numeric `code` instead.
    QString code = newShape ? textField(json, "code") : QString();
    if (code.isEmpty()) code = textField(json, "error_code");
    if (code.isEmpty()) code = QString::fromUtf8(errorCodeHeader);
    return BackendError(message, code, status);
}

BackendError BackendError::fromRestResponse(int status, const QByteArray &body) {
    const Json json = Json::parse(body.begin(), body.end(), nullptr, false);
    if (!json.is_object()) return BackendError(fallbackMessage(status, body), {}, status);
    QString message = textField(json, "message");
    if (message.isEmpty()) message = fallbackMessage(status, {});
    QString code = textField(json, "code");
    // A 406 whose message is one of the singular texts but which carries no code is given
    // PGRST116, so the code alone identifies it.
    if (code.isEmpty() && status == 406) {
        for (const char *text : kSingularTexts)
            if (message == QLatin1String(text)) code = QLatin1String(kSingularCode);
    }
    return BackendError(message, code, status, textField(json, "details"), textField(json, "hint"));
}

BackendError BackendError::singularRowCount(std::size_t rowCount) {
    // With rowCount 2 the details read "Results contain 2 rows, ...", alongside the same code, the
    // same text and the 406 status that the server uses.
    return BackendError(QLatin1String(kSingularTexts[1]), QLatin1String(kSingularCode), 406,
                        QStringLiteral("Results contain %1 rows, "
                                       "application/vnd.pgrst.object+json requires 1 row")
                            .arg(rowCount));
}

} // namespace supabase
