#pragma once

class QApplication;

// One-time look of the application: Fusion style, the text font with colour emoji, the icon
// font, Qt's own texts in Turkish and the light theme (the stored mode follows when read).
void setupApplicationLook(QApplication &app);
