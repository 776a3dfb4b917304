/*
 * While an instance lives, the installed handler appends each info message to its list under the
 * mutex. It also passes every message on to the handler that was installed before, so output still
 * prints. g_capture holds only the most recently constructed instance.
 */
#include "support/console_capture.h"

namespace testsupport {

namespace {
ConsoleCapture *g_capture = nullptr;
} // namespace

ConsoleCapture::ConsoleCapture() {
    g_capture = this;
    m_previous = qInstallMessageHandler(&ConsoleCapture::handler);
}

ConsoleCapture::~ConsoleCapture() {
    // Puts back the handler that was in place when this instance was constructed.
    qInstallMessageHandler(m_previous);
    g_capture = nullptr;
}

void ConsoleCapture::handler(QtMsgType type, const QMessageLogContext &context,
                             const QString &text) {
    if (type == QtInfoMsg && g_capture) {
        QMutexLocker lock(&g_capture->m_mutex);
        g_capture->m_lines << text;
    }
    if (g_capture && g_capture->m_previous) g_capture->m_previous(type, context, text);
}

QStringList ConsoleCapture::lines() const {
    QMutexLocker lock(&m_mutex);
    return m_lines;
}

QStringList ConsoleCapture::startingWith(const QString &prefix) const {
    QStringList found;
    // lines() returns a copy taken under the lock, so the scan runs without holding it.
    for (const QString &line : lines())
        if (line.startsWith(prefix)) found << line;
    return found;
}

} // namespace testsupport
