#pragma once

#include <QSize>
#include <QString>

class QWidget;

// Renders `widget` to a PNG file (offscreen platform included). A non-empty `size` resizes the
// widget first; a widget never shown is laid out before rendering. Returns false on failure.
bool saveWidgetScreenshot(QWidget *widget, const QString &path, QSize size = {});
