/*
 * Draws an indeterminate spinner. A looping animation moves a phase from 0 to 1 every 1.4 s, and
 * each step stores the phase and repaints. Show and hide events start, pause and resume the loop,
 * and paintEvent derives the arc's length and angle from the phase.
 */
#include "widgets/circular_progress.h"

#include <QPainter>
#include <QVariantAnimation>
#include <QtMath>

CircularProgress::CircularProgress(const QColor &color, int diameter, QWidget *parent)
    : QWidget(parent), m_color(color), m_animation(new QVariantAnimation(this)) {
    setFixedSize(diameter, diameter);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(1400);
    // A loop count of -1 repeats forever.
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_phase = v.toReal();
        update();
    });
}

void CircularProgress::setColor(const QColor &color) {
    m_color = color;
    update();
}

bool CircularProgress::isAnimating() const {
    return m_animation->state() == QAbstractAnimation::Running;
}

void CircularProgress::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The first show starts the loop; later shows resume it from where the last hide paused it.
    if (m_animation->state() == QAbstractAnimation::Paused)
        m_animation->resume();
    else if (m_animation->state() == QAbstractAnimation::Stopped)
        m_animation->start();
}

void CircularProgress::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    if (m_animation->state() == QAbstractAnimation::Running) m_animation->pause();
}

void CircularProgress::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke is a ninth of the width with a floor of 2: diameter 36 gives 4, and anything
    // under 18 gives 2.
    const qreal stroke = qMax(2.0, width() / 9.0);
    // Inset by half the stroke so the pen stays inside the widget.
    const QRectF box = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    // One turn and a half per cycle while the arc breathes between 20 and 270 degrees.
    const qreal sweep = 20 + 250 * (0.5 - 0.5 * qCos(2 * M_PI * m_phase));
    const qreal start = 90 - m_phase * 540 - sweep / 2;
    QPen pen(m_color, stroke, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    // Angles are in sixteenths of a degree, and a negative span runs clockwise. At phase 0 the
    // sweep is 20 and the start is 80, so the arc runs from 80° to 60°; at phase 0.5 the sweep is
    // 270.
    painter.drawArc(box, int(start * 16), int(-sweep * 16));
}
