#pragma once

class QVariantAnimation;
class QWidget;

class CardAnimations {
  public:
    CardAnimations() = delete;

    static constexpr int kBaseDurationMs = 400;
    static constexpr int kRisePixels = 20;

    // Fades `child` in while it rises 20 px into place, over 400 + delayMs ms with an ease-out
    // curve, starting now. Returns the widget to put in the layout: `child` itself, or a
    // holder around it when `child` already carries a graphics effect (a widget holds one).
    // Runs once per card: later calls return the same widget and leave the animation alone.
    static QWidget *fadeInCard(QWidget *child, int delayMs);

    // The running fade of a widget returned by fadeInCard; null once it has finished.
    static QVariantAnimation *fadeAnimation(const QWidget *card);
};
