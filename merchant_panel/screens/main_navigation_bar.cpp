/*
 * Builds the bottom tab bar. The constructor makes one checkable tool button per tab and registers
 * each in a button group with its position as id. A click therefore arrives as idClicked(index),
 * moves the selection and emits tabSelected. setCurrentIndex is also the path callers use, and it
 * does not emit. The icons of all buttons are redrawn on every selection change and theme change:
 * filled for the current tab, outlined for the rest.
 */
#include "screens/main_navigation_bar.h"

#include "theme/app_theme.h"
#include "widgets/material_icons.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyleOption>
#include <QToolButton>

namespace {
constexpr int kIconSize = 24;
constexpr int kBarHeight = 64;
} // namespace

MainNavigationBar::MainNavigationBar(QList<Tab> tabs, QWidget *parent)
    : QWidget(parent), m_tabs(std::move(tabs)), m_group(new QButtonGroup(this)) {
    setObjectName(QStringLiteral("mainNavigationBar"));
    AppTheme::setStyleClass(this, QStringLiteral("bottomNav"));
    setFixedHeight(kBarHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(4);
    for (int i = 0; i < m_tabs.size(); ++i) {
        auto *button = new QToolButton;
        button->setObjectName(QStringLiteral("navTab%1").arg(i));
        button->setText(m_tabs[i].label);
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(kIconSize, kIconSize));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setCursor(Qt::PointingHandCursor);
        AppTheme::setStyleClass(button, QStringLiteral("navItem"));
        // The id equals the position in m_tabs and m_buttons; idClicked hands it back, and
        // setCurrentIndex and refreshIcons index both lists with it.
        m_group->addButton(button, i);
        row->addWidget(button);
        m_buttons << button;
    }
    // An exclusive group unchecks the previous button when another is checked, so setChecked on
    // one button is enough.
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int index) {
        setCurrentIndex(index);
        emit tabSelected(index);
    });
    // With an empty tab list, the range check in setCurrentIndex ignores this call and m_current
    // stays 0.
    setCurrentIndex(0);
}

void MainNavigationBar::setCurrentIndex(int index) {
    // Out-of-range indexes are ignored. No signal is sent from here, so changes made by code are
    // not echoed back as tabSelected.
    if (index < 0 || index >= m_buttons.size()) return;
    m_current = index;
    m_buttons[index]->setChecked(true);
    refreshIcons();
}

void MainNavigationBar::refreshIcons() {
    const ThemeColors &c = AppTheme::current().colors;
    for (int i = 0; i < m_buttons.size(); ++i) {
        // Every button gets a new icon, because the previously selected one must switch back from
        // filled to outlined.
        const bool selected = i == m_current;
        m_buttons[i]->setIcon(MaterialIcons::icon(
            m_tabs[i].icon, selected ? c.navSelected : c.navUnselected, kIconSize,
            selected ? MaterialIcons::Style::Filled : MaterialIcons::Style::Outlined));
    }
}

void MainNavigationBar::changeEvent(QEvent *event) {
    // A theme change re-polishes the widgets: the icons are pixmaps and must be redrawn.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        refreshIcons();
    // Passed on after the refresh so the base class still handles the event as usual.
    QWidget::changeEvent(event);
}

void MainNavigationBar::paintEvent(QPaintEvent *) {
    // Plain QWidget subclasses paint their style-sheet background only when asked to.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
