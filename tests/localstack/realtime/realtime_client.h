#pragma once
// A blocking WebSocket client for the realtime tests (waits in a local event loop).

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWebSocket;

namespace testsupport {
class StackThread;
}

namespace rt {

using Json = nlohmann::ordered_json;

class Client {
public:
    // Opens /realtime/v1/websocket with `apikey` (omitted when empty) and `vsn` (when not empty).
    Client(const testsupport::StackThread &stack, const QByteArray &apiKey,
           const QString &vsn = QStringLiteral("1.0.0"),
           const QList<QPair<QByteArray, QByteArray>> &headers = {});
    ~Client();

    bool isOpen() const;
    void send(const Json &frame);
    void sendText(const QString &text);
    void sendBinary(const QByteArray &data);

    // The next frame, or nullopt when none comes in time.
    std::optional<Json> next(int timeoutMs = 3000);
    // Every frame that arrives until nothing has come for `quietMs`.
    std::vector<Json> drain(int quietMs = 300);
    // Waits for the server to close; the close code, or -1 when still open after the wait.
    int waitClosed(int timeoutMs = 3000);

    // Version 1.0.0 helpers: a join with postgres_changes bindings and an access token.
    Json join(const std::string &topic, const Json &bindings, const QByteArray &token,
              const std::string &ref = "1");
    // Join, then the "Subscribed to PostgreSQL" push; fails the test when either is missing.
    void subscribe(const std::string &topic, const Json &bindings, const QByteArray &token);

private:
    bool waitFor(const std::function<bool()> &done, int timeoutMs);
    std::unique_ptr<QWebSocket> m_socket;
    std::deque<Json> m_frames;
    bool m_closed = false;
    int m_closeCode = -1;
};

// The value at a JSON pointer ("/payload/status"), or null when the frame has none.
Json at(const Json &frame, const std::string &pointer);

Json binding(const std::string &table, const std::string &filter = {},
             const std::string &event = "*");

} // namespace rt
