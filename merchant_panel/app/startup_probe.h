#pragma once
// Start-up measurement for the benchmark script only. Given `--startup-probe=<launch time in
// ns since the epoch>`, the program prints the time from launch to the first paint of the
// widget named `target` and its peak resident memory, then exits. Without the option it does
// nothing. Header-only and Qt-only, so the bare comparison window uses the very same probe.

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>

class StartupProbe final : public QObject {
  public:
    static void installIfRequested(QApplication &app, const QString &target) {
        static const QString prefix = QStringLiteral("--startup-probe=");
        for (const QString &arg : QCoreApplication::arguments())
            if (arg.startsWith(prefix))
                app.installEventFilter(new StartupProbe(target, arg.mid(prefix.size()).toLongLong(), &app));
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (!m_done && event->type() == QEvent::Paint && watched->objectName() == m_target) {
            m_done = true;
            // After this paint has finished, not before.
            QTimer::singleShot(0, this, [this] { report(); });
        }
        return false;
    }

  private:
    StartupProbe(QString target, qint64 launchNs, QObject *parent)
        : QObject(parent), m_target(std::move(target)), m_launchNs(launchNs) {}

    static qint64 nowNs() {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }

    // Peak resident set size in kB, from the kernel's own account.
    static qint64 peakRssKb() {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly)) return -1;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        return -1;
    }

    void report() {
        const double ms = double(nowNs() - m_launchNs) / 1e6;
        std::printf("startup-probe first-paint-ms=%.1f peak-rss-kb=%lld\n", ms, peakRssKb());
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    QString m_target;
    qint64 m_launchNs;
    bool m_done = false;
};
