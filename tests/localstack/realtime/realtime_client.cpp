/*
 * Implements the blocking test client over a QWebSocket. Signal handlers queue each text frame as
 * parsed JSON in m_frames and record the close code. Every wait spins a local QEventLoop until a
 * condition holds or a timeout fires. next() pops the oldest queued frame, drain() repeats next()
 * until a quiet gap, and join()/subscribe() send version 1.0.0 phx_join frames and read the
 * answers in arrival order. Frames are queued only while an event loop runs, so reads must go
 * through these waiting methods.
 */
#include "realtime_client.h"

#include "support/stack_thread.h"

#include <QEventLoop>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocket>
#include <functional>
#include <gtest/gtest.h>

namespace rt {

Client::Client(const testsupport::StackThread &stack, const QByteArray &apiKey, const QString &vsn,
               const QList<QPair<QByteArray, QByteArray>> &headers)
    : m_socket(std::make_unique<QWebSocket>()) {
    QObject::connect(m_socket.get(), &QWebSocket::textMessageReceived, [this](const QString &t) {
        const std::string s = t.toStdString();
        // With exceptions disabled, text that fails to parse is queued as a discarded value rather
        // than throwing inside the signal handler.
        m_frames.push_back(Json::parse(s, nullptr, false));
    });
    QObject::connect(m_socket.get(), &QWebSocket::disconnected, [this] {
        m_closed = true;
        // The close code is saved when the disconnect happens, so waitClosed can report it
        // afterwards.
        m_closeCode = m_socket->closeCode();
    });
    QUrl url(QStringLiteral("ws://127.0.0.1:%1/realtime/v1/websocket").arg(stack.port()));
    QUrlQuery query;
    // The apikey item is added only when the key is non-empty, which lets a test connect with no
    // key at all.
    if (!apiKey.isEmpty()) query.addQueryItem(QStringLiteral("apikey"), QString::fromUtf8(apiKey));
    if (!vsn.isEmpty()) query.addQueryItem(QStringLiteral("vsn"), vsn);
    url.setQuery(query);
    QNetworkRequest request(url);
    for (const auto &h : headers)
        request.setRawHeader(h.first, h.second);
    m_socket->open(request);
    // Blocks for up to 5 s until the socket connects or closes. A refused socket ends this wait
    // early through m_closed.
    waitFor([this] { return m_socket->state() == QAbstractSocket::ConnectedState || m_closed; },
            5000);
}

Client::~Client() {
    // Disconnects first so that the disconnected signal from abort() cannot run the lambdas that
    // capture this during destruction.
    QObject::disconnect(m_socket.get(), nullptr, nullptr, nullptr);
    m_socket->abort();
}

bool Client::isOpen() const {
    return !m_closed && m_socket->state() == QAbstractSocket::ConnectedState;
}

void Client::send(const Json &frame) {
    sendText(QString::fromStdString(frame.dump()));
}
void Client::sendText(const QString &text) {
    m_socket->sendTextMessage(text);
}
void Client::sendBinary(const QByteArray &data) {
    m_socket->sendBinaryMessage(data);
}

bool Client::waitFor(const std::function<bool()> &done, int timeoutMs) {
    if (done()) return true;
    QEventLoop loop;
    QTimer poll;
    // Polls every 5 ms, so any condition over member state works. The single-shot timer bounds the
    // wait, and the condition's final value is returned.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start(5);
    loop.exec();
    return done();
}

std::optional<Json> Client::next(int timeoutMs) {
    if (!waitFor([this] { return !m_frames.empty(); }, timeoutMs)) return std::nullopt;
    Json frame = std::move(m_frames.front());
    m_frames.pop_front();
    return frame;
}

std::vector<Json> Client::drain(int quietMs) {
    std::vector<Json> frames;
    // Stops at the first gap of quietMs with no frame. With the default of 300, frames arriving
    // less than 300 ms apart keep it reading.
    while (auto frame = next(quietMs))
        frames.push_back(std::move(*frame));
    return frames;
}

int Client::waitClosed(int timeoutMs) {
    waitFor([this] { return m_closed; }, timeoutMs);
    // Returns -1 when the socket is still open after the wait.
    return m_closed ? m_closeCode : -1;
}

Json Client::join(const std::string &topic, const Json &bindings, const QByteArray &token,
                  const std::string &ref) {
    Json payload = {{"config",
                     {{"broadcast", {{"ack", false}, {"self", false}}},
                      {"presence", {{"key", ""}, {"enabled", false}}},
                      {"postgres_changes", bindings},
                      {"private", false}}},
                    {"access_token", token.toStdString()},
                    {"version", "realtime-js/2.15.0"}};
    send({{"topic", topic},
          {"event", "phx_join"},
          {"payload", payload},
          {"ref", ref},
          {"join_ref", ref}});
    // Returns the first frame received, which is not always the join reply; for example, it is
    // phx_close when the topic was already joined. A timeout gives null Json.
    return next().value_or(Json());
}

void Client::subscribe(const std::string &topic, const Json &bindings, const QByteArray &token) {
    const Json reply = join(topic, bindings, token);
    // ASSERT_* in a void helper returns only from subscribe, but the test is still marked as
    // failed.
    ASSERT_EQ(at(reply, "/payload/status"), "ok") << reply.dump();
    const Json system = next().value_or(Json());
    ASSERT_EQ(at(system, "/payload/message"), "Subscribed to PostgreSQL") << system.dump();
}

Json at(const Json &frame, const std::string &pointer) {
    try {
        const Json::json_pointer p(pointer);
        // A path that is absent yields null, and a malformed pointer throws and is mapped to null
        // as well.
        return frame.contains(p) ? frame.at(p) : Json();
    } catch (const Json::exception &) {
        return Json();
    }
}

Json binding(const std::string &table, const std::string &filter, const std::string &event) {
    Json b = {{"event", event}, {"schema", "public"}, {"table", table}};
    // An empty filter leaves the key out entirely instead of sending an empty string.
    if (!filter.empty()) b["filter"] = filter;
    return b;
}

} // namespace rt
