/*
 * Switches the application theme and can mask the change with a snapshot of the window's old look
 * that fades away. The snapshot has to be grabbed before AppTheme::apply runs, or it would already
 * show the new theme. The effect and the animation are both parented to the cover, so the cover's
 * deferred deletion at the end removes them as well.
 */
#include "theme/theme_transition.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>

namespace {

QLabel *coverWithSnapshot(QWidget *window) {
    auto *cover = new QLabel(window);
    cover->setObjectName(QStringLiteral("themeTransitionCover"));
    cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    cover->setPixmap(window->grab());
    cover->setGeometry(window->rect());
    cover->show();
    cover->raise();
    return cover;
}

} // namespace

void applyThemeAnimated(QApplication &app, QWidget *window, ThemeMode mode, int durationMs) {
    // Themes are compared by address, so asking for the mode already shown applies it without a
    // cover.
    const bool animate = window && window->isVisible() && durationMs > 0 &&
                         &AppTheme::current() != &AppTheme::forMode(mode);
    QLabel *cover = animate ? coverWithSnapshot(window) : nullptr;
    AppTheme::apply(app, mode);
    if (!cover) return;
    auto *effect = new QGraphicsOpacityEffect(cover);
    effect->setOpacity(1.0);
    cover->setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", cover);
    fade->setDuration(durationMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    QObject::connect(fade, &QPropertyAnimation::finished, cover, &QObject::deleteLater);
    fade->start();
}
