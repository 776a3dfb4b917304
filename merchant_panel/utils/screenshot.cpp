#include "utils/screenshot.h"

#include <QApplication>
#include <QLayout>
#include <QPixmap>
#include <QWidget>

bool saveWidgetScreenshot(QWidget *widget, const QString &path, QSize size) {
    if (!widget) return false;
    if (size.isValid()) widget->resize(size);
    if (!widget->isVisible()) {
        widget->setAttribute(Qt::WA_DontShowOnScreen);
        widget->show();
    }
    widget->ensurePolished();
    if (QLayout *layout = widget->layout()) layout->activate();
    // Let pending layout requests and polish events settle before the picture is taken.
    QApplication::processEvents();
    return widget->grab().save(path, "PNG");
}
