#include "admin/admin_internal.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace localstack::admin {

namespace {

struct Answer {
    int status = 0; // 0: no answer
    Json body;
};

// The command line has nothing else to do meanwhile, so waiting in a local loop is fine here.
Answer request(const StackOptions &options, const QByteArray &method,
               const QByteArray &pathAndQuery, const QByteArray &body = {}) {
    QNetworkAccessManager nam;
    QNetworkRequest req(
        QUrl::fromEncoded("http://127.0.0.1:" + QByteArray::number(options.port) + pathAndQuery));
    req.setRawHeader("apikey", options.serviceKey);
    req.setRawHeader("Authorization", "Bearer " + options.serviceKey);
    req.setRawHeader("Content-Type", "application/json");
    // Asks for the changed rows in the answer; reviewOverHttp relies on them to tell an unmatched
    // e-mail (empty array) from a success.
    req.setRawHeader("Prefer", "return=representation");
    QNetworkReply *reply = nam.sendCustomRequest(req, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A timeout also quits the loop; isFinished afterwards tells a real answer from a timeout.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    Answer answer;
    if (reply->isFinished()) {
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray raw = reply->readAll();
        // Parsed with exceptions disabled, so an empty or malformed body yields a value that is
        // neither array nor object and fails the callers' checks.
        answer.body = Json::parse(raw.constData(), raw.constData() + raw.size(), nullptr, false);
    }
    // An unfinished reply, after a timeout, is cancelled before it is freed.
    reply->abort();
    delete reply;
    return answer;
}

// Status 0 means no answer; otherwise, e.g. 404 with {"message":"x"} becomes "HTTP 404: x".
Outcome failure(const Answer &answer) {
    if (answer.status == 0)
        return {false, QStringLiteral("the stack on the port did not answer"), {}};
    QString message = QStringLiteral("HTTP %1").arg(answer.status);
    if (answer.body.is_object() && answer.body.contains("message") &&
        answer.body["message"].is_string())
        message += QStringLiteral(": ") +
                   QString::fromStdString(answer.body["message"].get<std::string>());
    return {false, message, {}};
}

} // namespace

Outcome reviewOverHttp(const StackOptions &options, const QString &email, const Json &changes) {
    // The e-mail is percent-encoded so characters such as + or & survive the query string; the
    // role filter keeps couriers out of the PATCH itself.
    const QByteArray path =
        "/rest/v1/users?email=eq." + QUrl::toPercentEncoding(email) + "&role=neq.courier";
    const Answer answer =
        request(options, "PATCH", path, QByteArray::fromStdString(changes.dump()));
    if (answer.status != 200 || !answer.body.is_array()) return failure(answer);
    if (answer.body.empty())
        return {false, QStringLiteral("no merchant with the e-mail %1").arg(email), {}};
    // Only the first matched row's business name is reported; a missing or non-string one prints
    // empty.
    const Json &row = answer.body.front();
    const QString business = row.value("business_name", Json()).is_string()
                                 ? QString::fromStdString(row["business_name"].get<std::string>())
                                 : QString();
    return {true,
            QStringLiteral("%1 %2 (%3), through the running stack")
                .arg(QString::fromStdString(changes["status"].get<std::string>()), email, business),
            {}};
}

Outcome listOverHttp(const StackOptions &options) {
    const Answer answer =
        request(options, "GET",
                "/rest/v1/users?select=email,business_name,owner_name,role,status,created_at"
                "&role=neq.courier&order=created_at.asc");
    if (answer.status != 200 || !answer.body.is_array()) return failure(answer);
    Outcome outcome{true, QString(), {}};
    for (const Json &user : answer.body) {
        // An absent status reads as null, so rows without a status are listed as waiting alongside
        // "pending" ones.
        const Json status = user.value("status", Json());
        if (status.is_null() || status == "pending") outcome.lines << pendingLine(user);
    }
    outcome.message =
        QStringLiteral("%1 merchant(s) waiting for approval").arg(outcome.lines.size());
    return outcome;
}

} // namespace localstack::admin
