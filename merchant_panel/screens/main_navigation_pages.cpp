// The tab pages of the main navigation and switching between them.
#include "platform/navigator.h"
#include "screens/main_navigation_bar.h"
#include "screens/main_navigation_screen.h"
#include "screens/placeholder_page.h"
#include "selvo_shared/services/service_console.h"
#include "selvo_shared/services/supabase_service.h"
#include "theme/app_theme.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Shared text of the pages that have no content yet.
const QString kComingSoon = QStringLiteral("Bu bölüm yakında burada olacak.");

struct TabInfo {
    QString label;
    QString icon;
};

// The entry order is the tab order. Index i names both the page at stack position i built by
// _pages and bar button i, with home first and settings last.
const TabInfo kTabInfo[MainNavigationScreen::kTabCount] = {
    {QStringLiteral("Ana Sayfa"), QStringLiteral("home")},
    {QStringLiteral("Siparişler"), QStringLiteral("shopping_bag")},
    {QStringLiteral("Canlı Harita"), QStringLiteral("map")},
    {QStringLiteral("Ödemeler"), QStringLiteral("account_balance_wallet")},
    {QStringLiteral("Raporlar"), QStringLiteral("bar_chart")},
    {QStringLiteral("Ayarlar"), QStringLiteral("settings")},
};

} // namespace

// Home uses its own icon instead of kTabInfo[0].icon and adds the business name. restaurantName
// gives the loaded name, or the demo name when loading failed.
QWidget *MainNavigationScreen::buildHomePage() {
    auto *page = new PlaceholderPage(kTabInfo[0].label, QStringLiteral("storefront"),
                                     QStringLiteral("Kontrol paneli yakında burada olacak."));
    auto *name = new QLabel(restaurantName());
    name->setObjectName(QStringLiteral("homeBusinessName"));
    name->setAlignment(Qt::AlignCenter);
    AppTheme::setTextStyle(name, TextStyle::TitleLarge);
    page->addExtra(name);
    return page;
}

QWidget *MainNavigationScreen::buildSettingsPage() {
    auto *page = new PlaceholderPage(kTabInfo[5].label, kTabInfo[5].icon, kComingSoon);
    auto *signOutButton = new QPushButton(QStringLiteral("Çıkış Yap"));
    signOutButton->setObjectName(QStringLiteral("signOutButton"));
    AppTheme::setStyleClass(signOutButton, QStringLiteral("outlined"));
    // The returned task is not kept; the sign-out runs on its own after the click.
    connect(signOutButton, &QPushButton::clicked, this, [this] { signOut(); });
    page->addExtra(signOutButton);
    return page;
}

// Builds kTabCount pages: home at 0, placeholders in between, and settings last. With kTabCount 6
// the loop adds i = 1 to 4.
QList<QWidget *> MainNavigationScreen::_pages() {
    QList<QWidget *> pages{buildHomePage()};
    for (int i = 1; i < kTabCount - 1; ++i)
        pages << new PlaceholderPage(kTabInfo[i].label, kTabInfo[i].icon, kComingSoon);
    pages << buildSettingsPage();
    return pages;
}

// Called once loading is over, whether it succeeded or not. The body is put above the loading page
// in the stacked layout and made current.
void MainNavigationScreen::showPages() {
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_stack = new QStackedWidget;
    m_stack->setObjectName(QStringLiteral("mainNavigationStack"));
    for (QWidget *page : _pages()) m_stack->addWidget(page);
    column->addWidget(m_stack, 1);

    QList<MainNavigationBar::Tab> tabs;
    // The bar gets the same labels and icons in the same order, so its indexes match the stack's.
    for (const TabInfo &info : kTabInfo) tabs.append({info.label, info.icon});
    m_bar = new MainNavigationBar(tabs);
    auto *shadow = new QGraphicsDropShadowEffect(m_bar);
    shadow->setColor(QColor(0, 0, 0, 13));
    shadow->setOffset(0, -2);
    shadow->setBlurRadius(8);
    m_bar->setGraphicsEffect(shadow);
    connect(m_bar, &MainNavigationBar::tabSelected, this,
            &MainNavigationScreen::setSelectedIndex);
    column->addWidget(m_bar);

    m_layout->addWidget(body);
    m_layout->setCurrentWidget(body);
    // Brings the stack and the bar to the remembered index. Since the index equals _selectedIndex,
    // no selectedIndexChanged is emitted here.
    setSelectedIndex(_selectedIndex);
    emit userDataLoaded();
}

// Reached from bar clicks and from callers. The bar's setCurrentIndex does not emit tabSelected,
// so this call does not loop.
void MainNavigationScreen::setSelectedIndex(int index) {
    if (index < 0 || index >= kTabCount) return;
    const bool changed = index != _selectedIndex;
    _selectedIndex = index;
    // Before showPages both widgets are null; only the index is stored, and showPages applies it
    // later.
    if (m_stack) m_stack->setCurrentIndex(index);
    if (m_bar) m_bar->setCurrentIndex(index);
    // Emitted only when the index actually changes, although the stack and the bar are updated
    // every time.
    if (changed) emit selectedIndexChanged(index);
}

QWidget *MainNavigationScreen::page(int index) const {
    return m_stack ? m_stack->widget(index) : nullptr;
}

QCoro::Task<> MainNavigationScreen::signOut() {
    QPointer self = this;
    try {
        // A failed sign-out is only logged; the panel still goes to login.
        co_await selvo::SupabaseService::signOut();
    } catch (const std::exception &e) {
        selvo::console::line(QStringLiteral("❌ Çıkış hatası: ") + selvo::console::describe(e));
    }
    if (!self) co_return;
    // pushNamedAndRemoveAll puts the login page on top and removes every other page, this screen
    // included. Outside a navigator nothing happens.
    if (Navigator *navigator = Navigator::of(this)) navigator->pushNamedAndRemoveAll("/login");
}
