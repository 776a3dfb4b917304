#pragma once

#include "theme/app_theme.h"

class QApplication;
class QWidget;

// Applies a theme to the application. When `window` is shown, a snapshot of its old look is
// laid over it and faded out over `durationMs`, so the change blends instead of flashing.
void applyThemeAnimated(QApplication &app, QWidget *window, ThemeMode mode, int durationMs = 200);
