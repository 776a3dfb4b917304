/*
 * Tests Navigator, the page stack whose push returns a coroutine task that resolves when the page
 * leaves. track starts record at once and hands back a shared optional that receives the resolved
 * QVariant, so a test can tell whether a push has resolved yet; settled waits up to a second for
 * it. Pages that leave the stack are deleted later, so tests flush deferred deletes before
 * checking their QPointers.
 */
#include "platform/navigator.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

using Outcome = std::shared_ptr<std::optional<QVariant>>;

// Awaits a push the way a page does and records what it resolved to.
QCoro::Task<> record(QCoro::Task<QVariant> push, Outcome out) {
    *out = co_await push;
}

// The slot is shared, so it stays alive for both the coroutine and the test, whichever finishes
// last.
Outcome track(QCoro::Task<QVariant> push) {
    auto out = std::make_shared<std::optional<QVariant>>();
    record(std::move(push), out);
    return out;
}

bool settled(const Outcome &out) {
    return QTest::qWaitFor([&] { return out->has_value(); }, 1000);
}

// The object name lets a test identify which page is on top.
QWidget *page(const QString &name) {
    auto *w = new QLabel(name);
    w->setObjectName(name);
    return w;
}

// Runs pending deleteLater calls now instead of waiting for the event loop.
void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(Navigator, popResolvesThePushWithItsResultAndDeletesThePage) {
    Navigator nav;
    nav.pushAndRemoveAll(page("home"));
    QPointer<QWidget> details = page("details");
    Outcome result = track(nav.push(details));

    EXPECT_EQ(nav.depth(), 2);
    EXPECT_EQ(nav.currentPage(), details);
    EXPECT_FALSE(result->has_value()) << "resolved before the page was popped";

    // The value given to pop becomes the result of the push that showed the page.
    EXPECT_TRUE(nav.pop(QVariantMap{{"lat", 41.0}, {"lng", 29.0}}));
    ASSERT_TRUE(settled(result));
    EXPECT_EQ((*result)->toMap().value("lat").toDouble(), 41.0);
    EXPECT_EQ(nav.depth(), 1);
    EXPECT_EQ(nav.currentPage()->objectName(), "home");
    flushDeletes();
    EXPECT_TRUE(details.isNull());
}

// pop refuses both on an empty stack and on a single page, so the root page always stays.
TEST(Navigator, theLastPageIsNeverPopped) {
    Navigator nav;
    EXPECT_FALSE(nav.pop());
    nav.pushAndRemoveAll(page("home"));
    EXPECT_FALSE(nav.pop());
    EXPECT_EQ(nav.depth(), 1);
    EXPECT_EQ(nav.currentPage()->objectName(), "home");
}

TEST(Navigator, replaceSwapsTheTopPageAndResolvesItsPushWithNull) {
    Navigator nav;
    nav.pushAndRemoveAll(page("home"));
    QPointer<QWidget> form = page("form");
    Outcome result = track(nav.push(form));
    // The replaced page's push resolves with an invalid QVariant and the page is deleted; the
    // depth is unchanged.
    nav.replace(page("summary"));

    EXPECT_EQ(nav.depth(), 2);
    EXPECT_EQ(nav.currentPage()->objectName(), "summary");
    ASSERT_TRUE(settled(result));
    EXPECT_FALSE((*result)->isValid());
    flushDeletes();
    EXPECT_TRUE(form.isNull());
}

TEST(Navigator, pushAndRemoveAllLeavesOnlyTheNewPage) {
    Navigator nav;
    nav.pushAndRemoveAll(page("home"));
    QPointer<QWidget> a = page("a");
    QPointer<QWidget> b = page("b");
    Outcome resultA = track(nav.push(a));
    Outcome resultB = track(nav.push(b));
    // Both pages that were cleared resolve their pushes and are deleted.
    nav.pushAndRemoveAll(page("login"));

    EXPECT_EQ(nav.depth(), 1);
    EXPECT_EQ(nav.currentPage()->objectName(), "login");
    EXPECT_FALSE(nav.canPop());
    ASSERT_TRUE(settled(resultA) && settled(resultB));
    flushDeletes();
    EXPECT_TRUE(a.isNull() && b.isNull());
}

TEST(Navigator, namedRoutesBuildTheirPageAndUnknownNamesChangeNothing) {
    Navigator nav;
    int built = 0;
    nav.registerRoute("/login", [&] {
        ++built;
        return page("login");
    });
    nav.pushAndRemoveAll(page("main"));
    nav.push(page("settings"));

    // An unknown name pushes nothing: pushNamedAndRemoveAll returns false, pushNamed resolves at
    // once with an invalid value, and the depth stays 2.
    EXPECT_FALSE(nav.pushNamedAndRemoveAll("/nowhere"));
    Outcome unknown = track(nav.pushNamed("/nowhere"));
    ASSERT_TRUE(settled(unknown));
    EXPECT_FALSE((*unknown)->isValid());
    EXPECT_EQ(nav.depth(), 2);

    EXPECT_TRUE(nav.pushNamedAndRemoveAll("/login"));
    // The builder runs once for each push of its route, not when it is registered.
    EXPECT_EQ(built, 1);
    EXPECT_EQ(nav.depth(), 1);
    EXPECT_EQ(nav.currentPage()->objectName(), "login");
}

TEST(Navigator, aPageDeletedElsewhereLeavesTheStack) {
    Navigator nav;
    nav.pushAndRemoveAll(page("home"));
    QWidget *dialogPage = page("dialog");
    Outcome result = track(nav.push(dialogPage));
    // A page deleted outside the navigator drops off the stack, and its push resolves with an
    // invalid value.
    delete dialogPage;

    EXPECT_EQ(nav.depth(), 1);
    EXPECT_EQ(nav.currentPage()->objectName(), "home");
    ASSERT_TRUE(settled(result));
    EXPECT_FALSE((*result)->isValid());
}

TEST(Navigator, ofFindsTheNavigatorFromAWidgetInsideAPage) {
    Navigator nav;
    QWidget *home = page("home");
    auto *button = new QLabel("inner", home);
    nav.pushAndRemoveAll(home);
    // of walks up from a widget to the page holding it and returns null for a widget that is in no
    // page.
    EXPECT_EQ(Navigator::of(button), &nav);
    QLabel outside("outside");
    EXPECT_EQ(Navigator::of(&outside), nullptr);
}
