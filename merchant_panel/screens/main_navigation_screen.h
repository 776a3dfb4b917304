#pragma once

#include "selvo_shared/json.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class MainNavigationBar;
class QStackedLayout;
class QStackedWidget;

// The shell of the signed-in panel: loads the merchant's id and business name, then keeps the
// six tab pages alive in a stack behind the bottom navigation bar.
class MainNavigationScreen final : public QWidget {
    Q_OBJECT
  public:
    static inline const QString kDemoRestaurantId = QStringLiteral("demo_restaurant");
    static inline const QString kDemoRestaurantName = QStringLiteral("Demo İşletme");
    static constexpr int kTabCount = 6;

    explicit MainNavigationScreen(QWidget *parent = nullptr);

    // The navigation screen that holds `widget`; null outside one.
    static MainNavigationScreen *of(const QWidget *widget);

    int selectedIndex() const { return _selectedIndex; }
    void setSelectedIndex(int index);

    bool isLoading() const { return _isLoading; }
    // The merchant's id and business name, or the demo values when the row could not be read.
    QString restaurantId() const;
    QString restaurantName() const;

    QWidget *page(int index) const;
    MainNavigationBar *bar() const { return m_bar; }

    // business_name, else owner_name, else "İşletme".
    static QString nameFromRow(const selvo::Json &row);

  signals:
    void userDataLoaded();
    void selectedIndexChanged(int index);

  private:
    QCoro::Task<> _loadUserData();
    QList<QWidget *> _pages();
    QWidget *buildLoadingPage();
    QWidget *buildHomePage();
    QWidget *buildSettingsPage();
    void showPages();
    QCoro::Task<> signOut();

    QStackedLayout *m_layout;
    QStackedWidget *m_stack = nullptr;
    MainNavigationBar *m_bar = nullptr;
    int _selectedIndex = 0;
    std::optional<QString> _restaurantId;
    std::optional<QString> _restaurantName;
    bool _isLoading = true;
};
