/*
 * Provides three centred state views, for an error, an empty result and loading, each laid out by
 * centredColumn. They derive from StateView, which calls refreshColors on every palette change.
 * Each constructor builds its column and then calls refreshColors once for the first colours.
 * Colours follow the global theme mode through isDark. The error view runs a stored retry
 * callback, and the loading view holds a CircularProgress.
 */
#include "widgets/loading_states.h"

#include "theme/app_theme.h"
#include "widgets/circular_progress.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shared accent for the error icon and the loading spinner.
const QColor kOrange(0xFFFF9800);

QLabel *centredText(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    // Messages often carry an exception's text: show it as typed, never as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

// The column centred in the available space that all three views share. Texts take the
// column's full width (an alignment flag would size a wrapping label by its hint and cut it).
QVBoxLayout *centredColumn(QWidget *view) {
    auto *outer = new QVBoxLayout(view);
    outer->setContentsMargins(32, 32, 32, 32);
    outer->setSpacing(0);
    // The stretches above and below centre the column vertically inside 32-pixel margins.
    outer->addStretch(1);
    auto *row = new QHBoxLayout;
    auto *box = new QWidget(view);
    box->setMaximumWidth(560);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addStretch(1);
    // Stretch 100 against 1 on each side lets the box take nearly all free width up to 560, with
    // the rest split evenly. In a row with 936 pixels free, the box gets 560 and each side 188.
    row->addWidget(box, 100);
    row->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

// textStyle("#757575", 14, 400) gives "color: #757575; font-size: 14px; font-weight: 400;
// background: transparent;".
QString textStyle(const QString &color, int pixelSize, int weight) {
    return QStringLiteral("color: %1; font-size: %2px; font-weight: %3; background: transparent;")
        .arg(color)
        .arg(pixelSize)
        .arg(weight);
}

} // namespace

// Builds nothing. Each derived constructor calls refreshColors itself, since a pure virtual cannot
// be dispatched from the base constructor.
StateView::StateView(QWidget *parent) : QWidget(parent) {}

void StateView::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    // The palette change only triggers the refresh; the colours come from the global theme, not
    // the palette.
    if (event->type() == QEvent::PaletteChange) refreshColors();
}

bool StateView::isDark() {
    return AppTheme::current().mode == ThemeMode::Dark;
}

QString StateView::strongTextColor() {
    return isDark() ? QStringLiteral("rgba(224, 224, 224, 0.87)")
                    : QStringLiteral("rgba(0, 0, 0, 0.87)");
}

QString StateView::mutedTextColor() {
    return isDark() ? QStringLiteral("#B0B0B0") : QStringLiteral("#757575");
}

ErrorStateView::ErrorStateView(const QString &message, std::function<void()> onRetry,
                               const QString &icon, MaterialIcons::Style iconStyle, QWidget *parent)
    : StateView(parent), m_onRetry(std::move(onRetry)) {
    setObjectName(QStringLiteral("errorStateView"));
    QVBoxLayout *column = centredColumn(this);
    column->addWidget(MaterialIcons::label(icon, kOrange, 80, this, iconStyle), 0,
                      Qt::AlignHCenter);
    column->addSpacing(24);
    m_message = centredText(message, this);
    m_message->setObjectName(QStringLiteral("errorMessage"));
    column->addWidget(m_message);
    column->addSpacing(32);

    m_retry = new QPushButton(QStringLiteral("Tekrar Dene"), this);
    m_retry->setObjectName(QStringLiteral("retryButton"));
    m_retry->setCursor(Qt::PointingHandCursor);
    m_retry->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), Qt::white, 20));
    m_retry->setIconSize(QSize(20, 20));
    // The button's colours are fixed here and do not follow the theme; refreshColors leaves it
    // alone.
    m_retry->setStyleSheet(QStringLiteral(
        "QPushButton { background: #FF9800; color: white; border: none; border-radius: 12px;"
        " padding: 14px 28px; font-size: 15px; font-weight: 600; }"
        "QPushButton:hover { background: #FB8C00; } QPushButton:pressed { background: #F57C00; }"));
    connect(m_retry, &QPushButton::clicked, this, [this] {
        // An empty callback makes the click do nothing.
        if (m_onRetry) m_onRetry();
    });
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    refreshColors();
}

QString ErrorStateView::message() const {
    return m_message->text();
}

void ErrorStateView::refreshColors() {
    m_message->setStyleSheet(textStyle(strongTextColor(), 16, 500));
}

EmptyStateView::EmptyStateView(const QString &title, const QString &message, const QString &icon,
                               MaterialIcons::Style iconStyle, QWidget *parent)
    : StateView(parent), m_icon(icon), m_iconStyle(iconStyle) {
    setObjectName(QStringLiteral("emptyStateView"));
    QVBoxLayout *column = centredColumn(this);
    // Empty until refreshColors draws the icon into it.
    m_iconLabel = new QLabel(this);
    column->addWidget(m_iconLabel, 0, Qt::AlignHCenter);
    column->addSpacing(24);
    m_title = centredText(title, this);
    m_title->setObjectName(QStringLiteral("emptyTitle"));
    column->addWidget(m_title);
    column->addSpacing(12);
    m_message = centredText(message, this);
    m_message->setObjectName(QStringLiteral("emptyMessage"));
    column->addWidget(m_message);
    refreshColors();
}

void EmptyStateView::refreshColors() {
    // The light grey of light pages would glare on a dark one; keep it as quiet there.
    const QColor iconColor = isDark() ? QColor(0xFF4A4A4A) : QColor(0xFFE0E0E0);
    // Sets the label to a fixed 100×100 and draws the icon in the current grey.
    MaterialIcons::setLabelIcon(m_iconLabel, m_icon, iconColor, 100, m_iconStyle);
    m_title->setStyleSheet(textStyle(strongTextColor(), 20, 700));
    m_message->setStyleSheet(textStyle(mutedTextColor(), 14, 400));
}

SimpleLoadingView::SimpleLoadingView(const QString &message, QWidget *parent) : StateView(parent) {
    setObjectName(QStringLiteral("simpleLoadingView"));
    QVBoxLayout *column = centredColumn(this);
    // The spinner animates only while this view is shown.
    m_indicator = new CircularProgress(kOrange, 36, this);
    column->addWidget(m_indicator, 0, Qt::AlignHCenter);
    column->addSpacing(24);
    m_message = centredText(message, this);
    m_message->setObjectName(QStringLiteral("loadingMessage"));
    column->addWidget(m_message);
    refreshColors();
}

void SimpleLoadingView::refreshColors() {
    m_message->setStyleSheet(textStyle(mutedTextColor(), 14, 400));
}
