/*
 * Fades a card in while it rises into place, using a custom graphics effect driven by a variant
 * animation. fadeInCard chooses a host widget and records it on the child in a dynamic property,
 * so repeat calls find the same host. It then attaches the effect and starts the animation, and
 * the effect is taken off the host when the animation ends. fadeAnimation finds that animation
 * again by its object name among the host's direct children.
 */
#include "utils/animations.h"

#include <QGraphicsEffect>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWidget>

namespace {

const char *const kHostProperty = "cardFadeInHost";
const char *const kAnimationName = "cardFadeIn";

// Draws the source with opacity t, lowered by (1 - t) × the rise.
class FadeRiseEffect final : public QGraphicsEffect {
  public:
    explicit FadeRiseEffect(QObject *parent) : QGraphicsEffect(parent) {}

    void setProgress(qreal t) {
        m_progress = t;
        update();
    }

    // Extends the bounds downward by the rise, so the lowered picture is not clipped while the
    // card is still below its place.
    QRectF boundingRectFor(const QRectF &rect) const override {
        return rect.adjusted(0, 0, 0, CardAnimations::kRisePixels);
    }

  protected:
    void draw(QPainter *painter) override {
        painter->save();
        // For example, at t = 0.25 the card draws at a quarter of the painter's opacity and 15 px
        // below its place (0.75 × 20). At t = 1 it is fully visible and in place.
        painter->setOpacity(painter->opacity() * m_progress);
        painter->translate(0, (1.0 - m_progress) * CardAnimations::kRisePixels);
        drawSource(painter);
        painter->restore();
    }

  private:
    qreal m_progress = 0.0;
};

// The standard ease-out cubic (0.25, 0.1, 0.25, 1.0).
QEasingCurve easeOut() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
    return curve;
}

QWidget *hostFor(QWidget *child) {
    if (!child->graphicsEffect()) return child;
    // The holder takes the child's parent before the layout moves the child into it. The caller
    // still has to put the returned holder into a layout.
    auto *holder = new QWidget(child->parentWidget());
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    return holder;
}

} // namespace

QWidget *CardAnimations::fadeInCard(QWidget *child, int delayMs) {
    const QVariant previous = child->property(kHostProperty);
    if (previous.isValid()) {
        auto *host = qobject_cast<QWidget *>(previous.value<QObject *>());
        return host ? host : child;
    }
    QWidget *host = hostFor(child);
    child->setProperty(kHostProperty, QVariant::fromValue<QObject *>(host));

    auto *effect = new FadeRiseEffect(host);
    host->setGraphicsEffect(effect);
    auto *animation = new QVariantAnimation(host);
    animation->setObjectName(QString::fromLatin1(kAnimationName));
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    // A delay lengthens the whole fade instead of postponing its start: delayMs 200 gives a 600 ms
    // run, and negative delays count as zero.
    animation->setDuration(kBaseDurationMs + qMax(0, delayMs));
    animation->setEasingCurve(easeOut());
    QObject::connect(animation, &QVariantAnimation::valueChanged, effect,
                     [effect](const QVariant &v) { effect->setProgress(v.toReal()); });
    // Once in place the card paints directly again; the effect would cost a pixmap per paint.
    QObject::connect(animation, &QVariantAnimation::finished, host,
                     [host, guard = QPointer<QGraphicsEffect>(effect)] {
                         // The guard skips the removal if the effect is already destroyed or the
                         // host now carries a different effect.
                         if (guard && host->graphicsEffect() == guard)
                             host->setGraphicsEffect(nullptr);
                     });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return host;
}

QVariantAnimation *CardAnimations::fadeAnimation(const QWidget *card) {
    // The animation is a direct child of the host, so this must be passed the widget fadeInCard
    // returned, not the wrapped child.
    auto *animation = card->findChild<QVariantAnimation *>(QString::fromLatin1(kAnimationName),
                                                           Qt::FindDirectChildrenOnly);
    // A finished fade lingers until its deferred deletion: it no longer counts.
    return animation && animation->state() != QAbstractAnimation::Stopped ? animation : nullptr;
}
