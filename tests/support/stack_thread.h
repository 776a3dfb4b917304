#pragma once
// Runs a real local stack on its own thread, on a free loopback port, for tests.

#include "core/stack_context.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QObject;
class QThread;

namespace localstack {
class LocalStack;
}

namespace testsupport {

// In memory, no seed, cheapest password hashing, any free port.
localstack::StackOptions testOptions();

class StackThread {
public:
    explicit StackThread(localstack::StackOptions options = testOptions());
    ~StackThread();
    StackThread(const StackThread &) = delete;
    StackThread &operator=(const StackThread &) = delete;

    bool ok() const { return m_port != 0; }
    QString error() const { return m_error; }
    quint16 port() const { return m_port; }
    QString baseUrl() const;
    const localstack::StackOptions &options() const { return m_options; }
    QByteArray anonKey() const { return m_options.anonKey; }
    QByteArray serviceKey() const { return m_options.serviceKey; }

    // Runs `fn` on the stack's thread and waits for it (direct database access in tests).
    void run(const std::function<void(localstack::LocalStack &)> &fn);

private:
    localstack::StackOptions m_options;
    std::unique_ptr<QThread> m_thread;
    QObject *m_context = nullptr;
    localstack::LocalStack *m_stack = nullptr;
    quint16 m_port = 0;
    QString m_error;
};

} // namespace testsupport
