#pragma once

#include <QHash>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

class QStackedWidget;

namespace navigator_detail {
struct PendingResult;
}

// The window's stack of pages. A pushed page's result arrives when it is popped (or null when
// it is removed another way); awaiting it is optional. Removed pages are deleted later, so a
// page may pop itself from its own click handler.
class Navigator final : public QWidget {
    Q_OBJECT
  public:
    using RouteFactory = std::function<QWidget *()>;

    explicit Navigator(QWidget *parent = nullptr);
    ~Navigator() override;

    // The navigator that shows `widget`, found through its parents; null outside one.
    static Navigator *of(const QWidget *widget);

    void registerRoute(const QString &name, RouteFactory factory);
    bool hasRoute(const QString &name) const;

    QCoro::Task<QVariant> push(QWidget *page);
    // Unknown names change nothing and resolve to null at once.
    QCoro::Task<QVariant> pushNamed(const QString &name);
    // Pops the top page with `result`; the last page is never popped (returns false).
    bool pop(const QVariant &result = {});
    bool canPop() const;
    void replace(QWidget *page);
    bool replaceNamed(const QString &name);
    void pushAndRemoveAll(QWidget *page);
    bool pushNamedAndRemoveAll(const QString &name);

    QWidget *currentPage() const;
    int depth() const;
    QList<QWidget *> pages() const;

  signals:
    void currentPageChanged(QWidget *page);

  private:
    using PendingResult = navigator_detail::PendingResult;
    struct Route {
        QPointer<QWidget> page;
        std::shared_ptr<PendingResult> result;
    };

    QWidget *createNamed(const QString &name) const;
    std::shared_ptr<PendingResult> addPage(QWidget *page);
    void removeRoute(Route route, const QVariant &result);
    void showTop();
    void onPageDestroyed(QObject *page);

    QStackedWidget *m_stack = nullptr;
    std::vector<Route> m_routes;
    QHash<QString, RouteFactory> m_factories;
};
