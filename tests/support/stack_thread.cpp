/*
 * Starts a LocalStack on a dedicated thread and sends every call to it through a context object
 * moved onto that thread. The calls are blocking queued calls, so the test thread waits for each
 * one. Construction creates and starts the stack there, recording its port or the start error.
 * Destruction deletes the stack there before stopping the thread.
 */
#include "support/stack_thread.h"

#include "local_stack.h"

#include <QMetaObject>
#include <QThread>
#include <sodium.h>

namespace testsupport {

localstack::StackOptions testOptions() {
    auto o = localstack::LocalStack::defaultOptions();
    // Port 0 picks any free port; the actual one is read back after start.
    o.port = 0;
    o.inMemory = true;
    o.seed = QStringLiteral("none");
    o.pwhashOpsLimit = crypto_pwhash_OPSLIMIT_MIN;
    // The libsodium minimum hash limits keep sign-ups fast in tests.
    o.pwhashMemLimit = crypto_pwhash_MEMLIMIT_MIN;
    return o;
}

StackThread::StackThread(localstack::StackOptions options)
    : m_options(std::move(options)), m_thread(std::make_unique<QThread>()) {
    // Calls are queued to an object living on the stack's thread (a QThread lives on ours).
    m_context = new QObject();
    m_context->moveToThread(m_thread.get());
    m_thread->start();
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            m_stack = new localstack::LocalStack(m_options);
            QString error;
            // m_port stays 0 on failure, which is what ok() reports.
            if (m_stack->start(&error)) m_port = m_stack->port();
            else m_error = error;
        },
        Qt::BlockingQueuedConnection);
}

StackThread::~StackThread() {
    QMetaObject::invokeMethod(
        m_context, [this] { delete m_stack; m_stack = nullptr; }, Qt::BlockingQueuedConnection);
    m_context->deleteLater();
    m_thread->quit();
    m_thread->wait();
}

QString StackThread::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

void StackThread::run(const std::function<void(localstack::LocalStack &)> &fn) {
    QMetaObject::invokeMethod(
        m_context, [&] { fn(*m_stack); }, Qt::BlockingQueuedConnection);
}

} // namespace testsupport
