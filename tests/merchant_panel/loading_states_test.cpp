/*
 * Unit tests for the loading and error widgets and the card fade helper, run without the app
 * shell. ErrorStateView must show its message verbatim as plain text and call the retry callback
 * once per press. ListShimmer builds one row per item from a factory and scrolls when the rows
 * overflow. ShimmerLoading's animation must die with its page, and its gradient stops must stay
 * well formed for any position. CardAnimations runs one ease-out fade per card, drops the effect
 * when done, and wraps a card that already has a graphics effect.
 */
#include "utils/animations.h"
#include "widgets/loading_states.h"

#include <QGraphicsEffect>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <gtest/gtest.h>

TEST(ErrorStateView, showsTheMessageAsGivenAndEachPressRetriesOnce) {
    // Markup, an ampersand, quotes and a newline: equal text plus Qt::PlainText shows none of it
    // is rendered as rich text.
    const QString message =
        "Exception: <html><b>PostgrestException</b> & \"code\": 42501</html>\nikinci satır";
    int retries = 0;
    ErrorStateView view(
        message, [&] { ++retries; }, "error_outline");
    view.resize(600, 500);
    view.show();

    auto *label = view.findChild<QLabel *>("errorMessage");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), message);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(view.retryButton()->text(), "Tekrar Dene");

    // Each press runs the callback exactly once, and the view stays visible, so retrying does not
    // close it.
    QTest::mouseClick(view.retryButton(), Qt::LeftButton);
    EXPECT_EQ(retries, 1);
    QTest::mouseClick(view.retryButton(), Qt::LeftButton);
    QTest::mouseClick(view.retryButton(), Qt::LeftButton);
    EXPECT_EQ(retries, 3);
    EXPECT_TRUE(view.isVisible());
}

TEST(ListShimmer, showsOneRowPerItemAndScrollsWhenTheyDoNotFit) {
    ListShimmer list(5, [] { return new OrderCardShimmer; });
    list.resize(500, 300);
    list.show();
    // Lets the layout settle so the scroll bar's range is computed before it is read.
    QApplication::processEvents();

    EXPECT_EQ(list.itemCount(), 5);
    EXPECT_EQ(list.findChildren<OrderCardShimmer *>().size(), 5);
    for (QWidget *row : list.items())
        EXPECT_TRUE(row->isVisible());
    // Five shimmer rows do not fit in 300 pixels of height, so the scroll range is above zero.
    EXPECT_GT(list.scrollArea()->verticalScrollBar()->maximum(), 0);
}

TEST(ShimmerLoading, destroyingItsPageLeavesNoAnimationRunning) {
    auto *pageWidget = new QWidget;
    auto *layout = new QVBoxLayout(pageWidget);
    auto *shimmer = new ShimmerLoading(new QLabel("şekil"));
    layout->addWidget(shimmer);
    layout->addWidget(new StatCardShimmer);
    pageWidget->show();

    // QPointer turns null when its animation is deleted, which is what the check after deleting
    // the page relies on.
    QList<QPointer<QVariantAnimation>> animations;
    for (auto *s : pageWidget->findChildren<ShimmerLoading *>())
        animations.append(s->animation());
    // Two shimmers: the one wrapping the label and the one inside StatCardShimmer.
    ASSERT_EQ(animations.size(), 2);
    EXPECT_EQ(animations[0]->state(), QAbstractAnimation::Running);
    EXPECT_EQ(animations[0]->duration(), 1500);
    // A loop count of -1 means the animation repeats until stopped.
    EXPECT_EQ(animations[0]->loopCount(), -1);

    delete pageWidget;
    for (const auto &animation : animations)
        EXPECT_TRUE(animation.isNull());
}

TEST(ShimmerLoading, gradientStopsStayInRangeAndFollowTheHighlight) {
    const QColor base(0xFFE0E0E0);
    const QColor highlight(0xFFF5F5F5);
    struct Case {
        qreal position;
        bool highlightInside;
    };
    // Positions between 0 and 1 put the highlight colour among the stops; positions outside that
    // range, as checked here, do not.
    for (const Case c : {Case{-2.0, false}, Case{-0.1, false}, Case{0.1, true}, Case{0.5, true},
                         Case{1.2, false}, Case{2.0, false}}) {
        const QGradientStops stops = ShimmerLoading::gradientStops(c.position);
        ASSERT_GE(stops.size(), 2);
        // Whatever the position, the stops span exactly 0 to 1 in strictly increasing order.
        EXPECT_EQ(stops.first().first, 0.0);
        EXPECT_EQ(stops.last().first, 1.0);
        for (int i = 1; i < stops.size(); ++i)
            EXPECT_LT(stops[i - 1].first, stops[i].first);
        bool sawHighlight = false;
        for (const auto &stop : stops)
            sawHighlight |= stop.second == highlight;
        EXPECT_EQ(sawHighlight, c.highlightInside) << c.position;
    }
    // At -2.0 the band lies wholly outside, so every stop is the base grey.
    for (const auto &stop : ShimmerLoading::gradientStops(-2.0))
        EXPECT_EQ(stop.second, base);
    // Half way into the band the edge of the gradient is half way between the two greys.
    const QColor edge = ShimmerLoading::gradientStops(-0.15).first().second;
    // Red goes from 0xE0 (224) to 0xF5 (245), so half way is 234.5, and one unit of rounding is
    // allowed.
    EXPECT_NEAR(edge.red(), (0xE0 + 0xF5) / 2.0, 1.0);
}

TEST(CardAnimations, fadeLastsFourHundredMillisecondsPlusTheDelay) {
    // The fade lasts 400 ms plus the delay: 0 gives 400 and 250 gives 650.
    for (const auto &[delay, expected] : {std::pair{0, 400}, std::pair{250, 650}}) {
        QWidget card;
        QWidget *host = CardAnimations::fadeInCard(&card, delay);
        EXPECT_EQ(host, &card);
        QVariantAnimation *fade = CardAnimations::fadeAnimation(host);
        ASSERT_NE(fade, nullptr);
        EXPECT_EQ(fade->duration(), expected);
        EXPECT_EQ(fade->state(), QAbstractAnimation::Running);
        // Ease-out is ahead of linear at the midpoint, so its value at progress 0.5 is above 0.5.
        EXPECT_EQ(fade->easingCurve().valueForProgress(0.5) > 0.5, true) << "ease-out";
    }
}

TEST(CardAnimations, aCardFadesInOnceAndIsNotRestarted) {
    QWidget card;
    card.resize(300, 100);
    card.show();
    CardAnimations::fadeInCard(&card, 0);
    QPointer<QVariantAnimation> fade = CardAnimations::fadeAnimation(&card);
    ASSERT_TRUE(fade);
    QTest::qWait(60);
    const int elapsed = fade->currentTime();
    EXPECT_GT(elapsed, 0);

    // A second call returns the same running animation and does not rewind it, since its time has
    // not gone back.
    EXPECT_EQ(CardAnimations::fadeInCard(&card, 0), &card);
    EXPECT_EQ(CardAnimations::fadeAnimation(&card), fade.data());
    EXPECT_GE(fade->currentTime(), elapsed);

    // Waits up to 2 seconds for the fade to finish and its animation to be removed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !CardAnimations::fadeAnimation(&card); }, 2000));
    EXPECT_EQ(card.graphicsEffect(), nullptr) << "the finished card paints plainly";
    // Once a card has faded in, calling again starts no new fade and adds no effect.
    CardAnimations::fadeInCard(&card, 0);
    EXPECT_EQ(CardAnimations::fadeAnimation(&card), nullptr);
    EXPECT_EQ(card.graphicsEffect(), nullptr);
}

TEST(CardAnimations, aCardWithItsOwnEffectIsWrappedInsteadOfLosingIt) {
    QWidget list;
    auto *card = new QWidget(&list);
    auto *shadow = new QGraphicsOpacityEffect(card);
    card->setGraphicsEffect(shadow);

    // The card already owns an effect, so fadeInCard puts it inside a new host widget and fades
    // that; the card keeps its own effect.
    QWidget *host = CardAnimations::fadeInCard(card, 100);
    EXPECT_NE(host, card);
    EXPECT_EQ(card->parentWidget(), host);
    EXPECT_EQ(card->graphicsEffect(), shadow);
    ASSERT_NE(CardAnimations::fadeAnimation(host), nullptr);
    // 400 ms plus the 100 ms delay gives 500.
    EXPECT_EQ(CardAnimations::fadeAnimation(host)->duration(), 500);
    // Calling again for the same card returns the existing host instead of wrapping it twice.
    EXPECT_EQ(CardAnimations::fadeInCard(card, 100), host);
}
