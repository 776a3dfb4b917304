/*
 * Builds a horizontal top bar with a stretching title label, an optional back button put in front
 * of it, and action buttons appended after it. Each button made here is recorded with its icon
 * name and style. A palette change can then redraw every icon in the theme's current app-bar
 * foreground colour. Once made, the back button is reused by later calls. A click on it emits
 * backRequested first, then pops the nearest Navigator if asked to.
 */
#include "widgets/app_bar.h"

#include "platform/navigator.h"
#include "theme/app_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {
constexpr int kIconSize = 24;
}

AppBar::AppBar(const QString &title, QWidget *parent)
    : QFrame(parent), m_layout(new QHBoxLayout(this)), m_title(new QLabel(title, this)) {
    setObjectName(QStringLiteral("appBar"));
    AppTheme::setStyleClass(this, QStringLiteral("appBar"));
    // Lets a style-sheet background be painted for this widget.
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(64);
    m_title->setObjectName(QStringLiteral("appBarTitle"));
    // Plain text, so a title containing markup characters shows exactly as typed.
    m_title->setTextFormat(Qt::PlainText);
    AppTheme::setStyleClass(m_title, QStringLiteral("appBarTitle"));
    m_layout->setContentsMargins(16, 8, 12, 8);
    m_layout->setSpacing(8);
    // Stretch factor 1 gives the title all free width, which pushes the actions to the right edge.
    m_layout->addWidget(m_title, 1);
}

void AppBar::setTitle(const QString &title) {
    m_title->setText(title);
}

QString AppBar::title() const {
    return m_title->text();
}

QToolButton *AppBar::showBackButton(bool popOnBack) {
    // A second call returns the existing button; its popOnBack argument is then ignored.
    if (m_back) return m_back;
    m_back = makeButton(QStringLiteral("arrow_back"), MaterialIcons::Style::Filled);
    m_back->setObjectName(QStringLiteral("appBarBack"));
    m_back->setToolTip(QStringLiteral("Geri"));
    m_layout->insertWidget(0, m_back);
    // The left margin drops from 16 to 8 once the arrow sits at the edge.
    m_layout->setContentsMargins(8, 8, 12, 8);
    // The signal is emitted before any pop, so listeners get it in both modes. With no Navigator
    // found, nothing is popped.
    connect(m_back, &QToolButton::clicked, this, [this, popOnBack] {
        emit backRequested();
        if (!popOnBack) return;
        if (Navigator *navigator = Navigator::of(this)) navigator->pop();
    });
    return m_back;
}

QToolButton *AppBar::addAction(const QString &icon, const QString &toolTip,
                               MaterialIcons::Style style) {
    QToolButton *button = makeButton(icon, style);
    button->setToolTip(toolTip);
    // Appended after the title, so actions line up on the right in call order.
    m_layout->addWidget(button);
    return button;
}

QToolButton *AppBar::makeButton(const QString &icon, MaterialIcons::Style style) {
    auto *button = new QToolButton(this);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setAutoRaise(true);
    // Recorded before drawing, so refreshIcons also covers this button.
    m_buttons.append({button, icon, style});
    button->setIcon(
        MaterialIcons::icon(icon, AppTheme::current().colors.appBarForeground, kIconSize, style));
    return button;
}

void AppBar::refreshIcons() {
    const QColor color = AppTheme::current().colors.appBarForeground;
    for (const IconButton &b : m_buttons)
        b.button->setIcon(MaterialIcons::icon(b.icon, color, kIconSize, b.style));
}

void AppBar::changeEvent(QEvent *event) {
    QFrame::changeEvent(event);
    // Only palette changes trigger a redraw of the icons.
    if (event->type() == QEvent::PaletteChange) refreshIcons();
}
