/*
 * Keeps a queue of snack bars and at most one current bar. showSnackBar appends to the queue, and
 * showNext promotes the front bar only when nothing is shown. The single-shot timer or the action
 * button calls hideCurrent, which emits snackBarHidden and moves on to the next bar. render fills
 * the labels, places the bar at the bottom of the host and fades it in, and an event filter on the
 * host keeps it in place when the host is resized.
 */
#include "platform/messenger.h"

#include "widgets/material_icons.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>

namespace {

// The bar is at most 640 px wide and keeps 16 px from the host's sides and bottom.
constexpr int kMaxWidth = 640;
constexpr int kSideMargin = 16;
constexpr int kBottomMargin = 16;
constexpr int kIconSize = 22;

} // namespace

Messenger::Messenger(QWidget *host)
    : QWidget(host), m_host(host), m_timer(new QTimer(this)), m_icon(new QLabel(this)),
      m_text(new QLabel(this)), m_action(new QPushButton(this)) {
    setObjectName(QStringLiteral("messenger"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &Messenger::hideCurrent);

    m_icon->setFixedSize(kIconSize, kIconSize);
    m_text->setObjectName(QStringLiteral("snackBarText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setStyleSheet(
        QStringLiteral("color: white; font-size: 14px; background: transparent;"));
    m_action->setObjectName(QStringLiteral("snackBarAction"));
    m_action->setCursor(Qt::PointingHandCursor);
    m_action->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: transparent; border: none; font-weight: 700;"
        " padding: 8px 12px; min-width: 0; } QPushButton:hover { background: "
        "rgba(255,255,255,0.12);"
        " border-radius: 6px; }"));
    connect(m_action, &QPushButton::clicked, this, &Messenger::onActionPressed);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 10, 8, 10);
    layout->setSpacing(12);
    layout->addWidget(m_icon);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_action);

    // Watched so that the host's resizes move a bar that is showing.
    host->installEventFilter(this);
    hide();
}

Messenger *Messenger::of(const QWidget *widget) {
    // Searches the whole top-level window, so every widget inside it finds the same messenger; if
    // there are several, the first child found is returned.
    const QWidget *top = widget ? widget->window() : nullptr;
    return top ? top->findChild<Messenger *>() : nullptr;
}

void Messenger::showSnackBar(SnackBar bar) {
    m_queue.push_back(std::move(bar));
    // A new bar shows at once only when none is showing; otherwise it waits behind the current
    // one.
    if (!m_current) showNext();
}

void Messenger::showSnackBar(const QString &text, const QColor &background) {
    SnackBar bar;
    bar.text = text;
    bar.background = background;
    showSnackBar(std::move(bar));
}

void Messenger::hideCurrent() {
    if (!m_current) return;
    // The text is copied before the reset so the signal can still carry it.
    const QString text = m_current->text;
    m_timer->stop();
    m_current.reset();
    hide();
    emit snackBarHidden(text);
    // Chaining here is what drains the queue: each closed bar, whether by timeout, action or a
    // direct call, brings up the next.
    showNext();
}

void Messenger::clearSnackBars() {
    m_queue.clear();
    // The queue is cleared first; otherwise hideCurrent would show the next queued bar.
    hideCurrent();
}

QString Messenger::currentText() const {
    return m_current ? m_current->text : QString();
}

QColor Messenger::currentColor() const {
    return m_current ? m_current->background : QColor();
}

QString Messenger::currentIcon() const {
    return m_current ? m_current->icon : QString();
}

int Messenger::currentDurationMs() const {
    return m_current ? m_current->durationMs : 0;
}

void Messenger::setBottomInset(int pixels) {
    m_bottomInset = pixels;
    reposition();
}

void Messenger::showNext() {
    if (m_queue.empty()) return;
    m_current = std::move(m_queue.front());
    m_queue.pop_front();
    render(*m_current);
    // A zero or negative duration still closes the bar, after 1 ms.
    m_timer->start(qMax(1, m_current->durationMs));
    emit snackBarShown(m_current->text);
}

void Messenger::render(const SnackBar &bar) {
    m_icon->setVisible(!bar.icon.isEmpty());
    if (!bar.icon.isEmpty())
        m_icon->setPixmap(MaterialIcons::pixmap(bar.icon, Qt::white, kIconSize));
    m_text->setText(bar.text);
    m_action->setVisible(bar.action.has_value());
    if (bar.action) m_action->setText(bar.action->label);
    reposition();
    show();
    raise();
    // Each bar gets a new opacity effect; setting it replaces and deletes any earlier one, which
    // is why the guard below removes only the effect still installed.
    auto *effect = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", this);
    fade->setDuration(150);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // Drop the effect afterwards: it would otherwise render the bar offscreen for good.
    connect(fade, &QPropertyAnimation::finished, this, [this, guard = QPointer(effect)] {
        if (guard && graphicsEffect() == guard) setGraphicsEffect(nullptr);
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void Messenger::reposition() {
    // Example: a 1000 px host gives min(640, 968) = 640 px, placed at x = 180; a host 32 px wide
    // or narrower leaves the geometry unchanged.
    const int width = qMin(kMaxWidth, m_host->width() - 2 * kSideMargin);
    if (width <= 0) return;
    const int height =
        layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : sizeHint().height();
    // At least 48 px tall, and taller when wrapped text needs it.
    const int bar = qMax(48, height);
    setGeometry((m_host->width() - width) / 2,
                m_host->height() - kBottomMargin - m_bottomInset - bar, width, bar);
}

void Messenger::onActionPressed() {
    if (!m_current || !m_current->action) return;
    // Close first: the action may show another bar or close the window.
    auto callback = m_current->action->onPressed;
    hideCurrent();
    if (callback) callback();
}

bool Messenger::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_host && event->type() == QEvent::Resize && m_current) reposition();
    return QWidget::eventFilter(watched, event);
}

void Messenger::paintEvent(QPaintEvent *) {
    // Draws only the rounded background, inset by half a pixel so the antialiased edge stays
    // inside the widget; the labels and button paint over it.
    if (!m_current) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(shape, m_current->background);
}
