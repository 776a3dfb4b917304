/*
 * Provides shimmer placeholders. ShimmerLoading wraps a child and installs a ShimmerEffect on it.
 * A looping, eased animation moves the highlight position from -2 to 2 every 1.5 s and asks the
 * effect to redraw. The effect multiplies the child's pixels by a diagonal gradient from
 * gradientStops, then keeps only the child's own alpha, so white shapes take on the grey tones.
 * ShimmerShape paints the rounded pieces, two helpers lay them out as order and stat cards, and
 * ListShimmer stacks a given number of placeholders in a scroll area.
 */
#include "widgets/loading_states.h"

#include "theme/app_theme.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

struct ShimmerColors {
    QColor base;
    QColor highlight;
};

// Each theme has a base grey and a brighter highlight grey.
ShimmerColors shimmerColors(ThemeMode mode) {
    if (mode == ThemeMode::Dark) return {QColor(0xFF2A2A2A), QColor(0xFF3A3A3A)};
    return {QColor(0xFFE0E0E0), QColor(0xFFF5F5F5)};
}

// Half-width of the band in gradient units (0…1); the highlight fades to base over 0.3 on each
// side.
constexpr qreal kBandHalfWidth = 0.3;

// Linear interpolation per channel: t 0 gives a, t 1 gives b. The result is fully opaque.
QColor mix(const QColor &a, const QColor &b, qreal t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t,
                            a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

// For example, with centre 0.5, x 0.65 is 0.15 away, so t is 0.5, halfway from highlight to base;
// x 0.9 is 0.4 away, so it gets plain base.
QColor colorAlongBand(qreal x, qreal centre, const ShimmerColors &colors) {
    const qreal distance = qAbs(x - centre);
    if (distance >= kBandHalfWidth) return colors.base;
    return mix(colors.highlight, colors.base, distance / kBandHalfWidth);
}

// Multiplies the source by the gradient and keeps the source's own shape (alpha).
class ShimmerEffect final : public QGraphicsEffect {
  public:
    ShimmerEffect(const ShimmerLoading *owner, QObject *parent)
        : QGraphicsEffect(parent), m_owner(owner) {}

  protected:
    void draw(QPainter *painter) override {
        QPoint offset;
        const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset, NoPad);
        // With no source pixmap, nothing at all is drawn this frame.
        if (source.isNull()) return;
        const qreal dpr = source.devicePixelRatio();
        // Logical size: a 200×80 pixmap at ratio 2 gives a 100×40 area.
        const QRectF area(QPointF(0, 0), QSizeF(source.size()) / dpr);
        QPixmap out(source.size());
        out.setDevicePixelRatio(dpr);
        out.fill(Qt::transparent);
        QPainter p(&out);
        p.drawPixmap(0, 0, source);
        // Top-left to bottom-right, so the band crosses the child diagonally.
        QLinearGradient gradient(area.topLeft(), area.bottomRight());
        gradient.setStops(
            ShimmerLoading::gradientStops(m_owner->highlightPosition(), AppTheme::current().mode));
        // Multiply turns white pixels into the gradient colour. Over transparent pixels it leaves
        // the gradient itself, which the next step removes.
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
        p.fillRect(area, gradient);
        // DestinationIn keeps the result only where the source has alpha, cutting the gradient
        // back to the child's shapes.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawPixmap(0, 0, source);
        p.end();
        painter->drawPixmap(offset, out);
    }

  private:
    // Only read on each draw, for the current highlight position.
    const ShimmerLoading *m_owner;
};

} // namespace

ShimmerLoading::ShimmerLoading(QWidget *child, QWidget *parent)
    : QWidget(parent), m_child(child), m_animation(new QVariantAnimation(this)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    // The effect is drawn on the child, which leaves this widget free to carry an effect of its
    // own.
    auto *effect = new ShimmerEffect(this, child);
    child->setGraphicsEffect(effect);

    m_animation->setObjectName(QStringLiteral("shimmerAnimation"));
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(1500);
    m_animation->setLoopCount(-1);
    m_animation->setEasingCurve(QEasingCurve::InOutSine);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this, effect](const QVariant &v) {
        // v 0 maps to -2, 0.5 to 0 and 1 to 2. The band shows only while the position is within
        // about -0.3…1.3, so most of each cycle is plain base, a pause between sweeps.
        m_position = -2.0 + 4.0 * v.toReal();
        effect->update();
    });
    // The loop starts at construction, even before the widget is shown; showEvent only resumes a
    // paused loop.
    m_animation->start();
}

ShimmerLoading::~ShimmerLoading() {
    // Halts the loop before the QObject children, the animation among them, are deleted.
    m_animation->stop();
}

void ShimmerLoading::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (m_animation->state() == QAbstractAnimation::Paused) m_animation->resume();
}

// Hidden pages (other tabs, covered routes) should not keep a timer busy.
void ShimmerLoading::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    if (m_animation->state() == QAbstractAnimation::Running) m_animation->pause();
}

// Stops at 0 and 1 are always present, plus the band edges and centre when strictly inside. For
// position 0.5 the stops are 0 base, 0.2 base, 0.5 highlight, 0.8 base and 1 base. For position -1
// only 0 and 1 remain, both base.
QGradientStops ShimmerLoading::gradientStops(qreal position, ThemeMode mode) {
    const ShimmerColors colors = shimmerColors(mode);
    QGradientStops stops;
    stops.append({0.0, colorAlongBand(0.0, position, colors)});
    for (qreal at : {position - kBandHalfWidth, position, position + kBandHalfWidth}) {
        if (at > 0.0 && at < 1.0) stops.append({at, colorAlongBand(at, position, colors)});
    }
    stops.append({1.0, colorAlongBand(1.0, position, colors)});
    return stops;
}

ShimmerShape::ShimmerShape(int width, int height, int radius, const QColor &color, QWidget *parent)
    : QWidget(parent), m_radius(radius), m_color(color) {
    // A negative width gives a fixed height that expands across the row, as in the 1-pixel
    // divider.
    if (width < 0) {
        setFixedHeight(height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedSize(width, height);
    }
}

void ShimmerShape::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // A radius of half the height gives a pill (80×28, r14) or a circle (40×40, r20).
    path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.fillPath(path, m_color);
}

namespace {

// The shapes keep the default white, so the multiply gives them exactly the band's greys.
QWidget *orderCardShapes() {
    auto *shapes = new QWidget;
    auto *column = new QVBoxLayout(shapes);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(new ShimmerShape(40, 40, 8));
    row->addSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(new ShimmerShape(150, 14, 4), 0, Qt::AlignLeft);
    texts->addSpacing(8);
    texts->addWidget(new ShimmerShape(100, 12, 4), 0, Qt::AlignLeft);
    row->addLayout(texts, 1);
    row->addWidget(new ShimmerShape(80, 28, 14), 0, Qt::AlignVCenter);
    column->addLayout(row);

    column->addSpacing(12);
    // A full-width divider line.
    column->addWidget(new ShimmerShape(-1, 1, 0));
    column->addSpacing(12);
    column->addWidget(new ShimmerShape(200, 12, 4), 0, Qt::AlignLeft);
    return shapes;
}

// The box is opaque white, so the whole card takes on the shimmer. Its shapes are a fixed light
// grey, so they come out darker than their surroundings.
QWidget *statCardBox() {
    const QColor grey(0xFFEEEEEE);
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("statCardBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#statCardBox { background: white; border-radius: 12px; }"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    // The stretches above and below centre the shapes vertically.
    column->addStretch(1);
    column->addWidget(new ShimmerShape(40, 40, 20, grey), 0, Qt::AlignHCenter);
    column->addSpacing(12);
    column->addWidget(new ShimmerShape(60, 24, 4, grey), 0, Qt::AlignHCenter);
    column->addSpacing(8);
    column->addWidget(new ShimmerShape(80, 12, 4, grey), 0, Qt::AlignHCenter);
    column->addStretch(1);
    return box;
}

} // namespace

OrderCardShimmer::OrderCardShimmer(QWidget *parent) : QWidget(parent) {
    auto *card = new QFrame(this);
    AppTheme::setStyleClass(card, QStringLiteral("card"));
    auto *inner = new QVBoxLayout(card);
    inner->setContentsMargins(16, 16, 16, 16);
    inner->addWidget(new ShimmerLoading(orderCardShapes()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
    // A fixed vertical policy keeps each card at its hint height inside a list.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

StatCardShimmer::StatCardShimmer(QWidget *parent) : QWidget(parent) {
    auto *shimmer = new ShimmerLoading(statCardBox());
    // The shadow sits on the ShimmerLoading, while the shimmer effect sits on its child, because
    // each widget holds a single graphics effect.
    auto *shadow = new QGraphicsDropShadowEffect(shimmer);
    shadow->setColor(QColor(0, 0, 0, 20));
    shadow->setBlurRadius(10);
    shadow->setOffset(0, 2);
    shimmer->setGraphicsEffect(shadow);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(shimmer);
}

ListShimmer::ListShimmer(int itemCount, const std::function<QWidget *()> &itemPlaceholder,
                         QWidget *parent)
    : QWidget(parent), m_scroll(new QScrollArea(this)) {
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("scrollContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    for (int i = 0; i < itemCount; ++i) {
        // The factory is called once per item; a count of zero or less leaves just the stretch.
        QWidget *item = itemPlaceholder();
        m_items.append(item);
        column->addWidget(item);
    }
    // The stretch keeps the items at the top when they do not fill the view.
    column->addStretch(1);
    m_scroll->setWidget(content);
    // The content follows the viewport's width, so only vertical scrolling arises.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Neither the viewport nor the content fills its background, so the parent's background shows
    // through.
    m_scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
}
