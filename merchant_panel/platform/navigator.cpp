/*
 * Keeps a stack of routes, each a guarded page plus a shared PendingResult, mirrored in a
 * QStackedWidget whose current widget is the top route. push and pushNamed return a task that
 * finishes when that route leaves the stack: with a value through pop, or with an empty QVariant
 * through replace, pushAndRemoveAll or outside deletion. Each change updates m_routes and shows
 * the new top first, then removes the old pages, which are hidden and deleted later.
 */
#include "platform/navigator.h"

#include <QDebug>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <coroutine>
#include <optional>

// The meeting point of a pushed page and whoever awaits its result.
struct navigator_detail::PendingResult {
    std::optional<QVariant> value;
    std::coroutine_handle<> waiter;

    void complete(const QVariant &result) {
        // Completes only once, so a later call after removal cannot overwrite the first value.
        if (value) return;
        value = result;
        // With no awaiter yet, the value is kept for await_ready to find.
        if (!waiter) return;
        // Resume on the next turn of the loop: the awaiting code then runs after the
        // navigator has finished its own change, never inside it.
        QTimer::singleShot(0, [handle = std::exchange(waiter, {})] { handle.resume(); });
    }
};

namespace {

struct ResultAwaiter {
    std::shared_ptr<navigator_detail::PendingResult> state;
    // Skips suspending when the route was removed before anyone awaited it.
    bool await_ready() const noexcept { return state->value.has_value(); }
    void await_suspend(std::coroutine_handle<> handle) noexcept { state->waiter = handle; }
    QVariant await_resume() const { return state->value.value_or(QVariant()); }
};

QCoro::Task<QVariant> awaitResult(std::shared_ptr<navigator_detail::PendingResult> state) {
    co_return co_await ResultAwaiter{std::move(state)};
}

} // namespace

Navigator::Navigator(QWidget *parent) : QWidget(parent), m_stack(new QStackedWidget(this)) {
    m_stack->setObjectName(QStringLiteral("navigatorStack"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
}

// Awaiters still pending at shutdown are left suspended: resuming them here would run page
// code against a half-destroyed window.
Navigator::~Navigator() {
    // The pages die with the stack after this object's members are gone: stop listening first.
    for (const Route &route : m_routes) {
        // Cuts every connection from each live page to this navigator, so onPageDestroyed never
        // runs on an object being destroyed.
        if (route.page) disconnect(route.page, nullptr, this, nullptr);
    }
}

Navigator *Navigator::of(const QWidget *widget) {
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        // Walks up the parent chain, starting with the widget itself, so the nearest enclosing
        // navigator wins.
        if (auto *nav = qobject_cast<Navigator *>(const_cast<QWidget *>(w))) return nav;
    }
    return nullptr;
}

void Navigator::registerRoute(const QString &name, RouteFactory factory) {
    m_factories.insert(name, std::move(factory));
}

bool Navigator::hasRoute(const QString &name) const {
    return m_factories.contains(name);
}

QWidget *Navigator::createNamed(const QString &name) const {
    const auto it = m_factories.constFind(name);
    if (it == m_factories.constEnd()) {
        qWarning().noquote() << "❌ Tanımsız rota:" << name;
        return nullptr;
    }
    // Each call runs the factory and builds a new page.
    return (*it)();
}

std::shared_ptr<navigator_detail::PendingResult> Navigator::addPage(QWidget *page) {
    auto result = std::make_shared<PendingResult>();
    m_routes.push_back(Route{page, result});
    m_stack->addWidget(page);
    connect(page, &QObject::destroyed, this, &Navigator::onPageDestroyed);
    return result;
}

QCoro::Task<QVariant> Navigator::push(QWidget *page) {
    auto result = addPage(page);
    showTop();
    return awaitResult(std::move(result));
}

QCoro::Task<QVariant> Navigator::pushNamed(const QString &name) {
    QWidget *page = createNamed(name);
    if (!page) {
        // An unknown name gives a task already completed with an empty QVariant.
        auto none = std::make_shared<PendingResult>();
        none->value = QVariant();
        return awaitResult(std::move(none));
    }
    return push(page);
}

bool Navigator::canPop() const {
    // The bottom route can never be popped, only replaced.
    return m_routes.size() > 1;
}

bool Navigator::pop(const QVariant &result) {
    if (!canPop()) return false;
    Route top = m_routes.back();
    m_routes.pop_back();
    // The new top is shown before the old page is removed, so the stack never rests on a page
    // being deleted.
    showTop();
    removeRoute(std::move(top), result);
    return true;
}

void Navigator::replace(QWidget *page) {
    std::optional<Route> old;
    if (!m_routes.empty()) {
        // On an empty navigator this is a plain push.
        old = m_routes.back();
        m_routes.pop_back();
    }
    addPage(page);
    showTop();
    if (old) removeRoute(std::move(*old), QVariant());
}

bool Navigator::replaceNamed(const QString &name) {
    QWidget *page = createNamed(name);
    if (page) replace(page);
    return page != nullptr;
}

void Navigator::pushAndRemoveAll(QWidget *page) {
    std::vector<Route> old;
    // Swapped out first, so addPage starts from an empty stack and the new page becomes the only
    // route.
    old.swap(m_routes);
    addPage(page);
    showTop();
    // Topmost first, the order in which they would have been popped.
    for (auto it = old.rbegin(); it != old.rend(); ++it)
        removeRoute(std::move(*it), QVariant());
}

bool Navigator::pushNamedAndRemoveAll(const QString &name) {
    QWidget *page = createNamed(name);
    if (page) pushAndRemoveAll(page);
    return page != nullptr;
}

void Navigator::removeRoute(Route route, const QVariant &result) {
    if (route.page) {
        // Disconnected before deleteLater, so the later destroyed signal cannot remove another
        // route.
        disconnect(route.page, &QObject::destroyed, this, &Navigator::onPageDestroyed);
        m_stack->removeWidget(route.page);
        route.page->hide();
        route.page->deleteLater();
    }
    route.result->complete(result);
}

void Navigator::showTop() {
    QWidget *top = currentPage();
    if (top && m_stack->currentWidget() != top) m_stack->setCurrentWidget(top);
    // Emitted on every call, even when the top did not change; on an empty stack it carries null.
    emit currentPageChanged(top);
}

// A page deleted by someone else leaves the stack as if popped without a result.
void Navigator::onPageDestroyed(QObject *page) {
    for (auto it = m_routes.begin(); it != m_routes.end(); ++it) {
        // Matches the deleted page, or any route whose guarded pointer is already null, and
        // handles only the first match per signal.
        if (it->page.data() == page || it->page.isNull()) {
            const bool wasTop = std::next(it) == m_routes.end();
            auto result = it->result;
            m_routes.erase(it);
            // Only a change of the top page calls for a new current page and signal.
            if (wasTop) showTop();
            result->complete(QVariant());
            return;
        }
    }
}

QWidget *Navigator::currentPage() const {
    return m_routes.empty() ? nullptr : m_routes.back().page.data();
}

int Navigator::depth() const {
    return int(m_routes.size());
}

QList<QWidget *> Navigator::pages() const {
    QList<QWidget *> list;
    for (const Route &route : m_routes)
        list.append(route.page.data());
    return list;
}
