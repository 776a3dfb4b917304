// The yardstick of the start-up benchmark: a bare Qt Widgets window with one label, measured
// by the same probe as the panel.
#include "app/startup_probe.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    StartupProbe::installIfRequested(app, QStringLiteral("bareLabel"));
    QMainWindow window;
    window.resize(1280, 800);
    auto *label = new QLabel(QStringLiteral("SELVO"));
    label->setObjectName(QStringLiteral("bareLabel"));
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.show();
    return app.exec();
}
