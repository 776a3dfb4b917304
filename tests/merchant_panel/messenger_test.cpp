/*
 * Tests Messenger, the snack-bar queue attached to a host widget, and how MainWindow exposes its
 * navigator and messenger. Bars show one at a time in the order given; hideCurrent, the end of a
 * bar's duration, or pressing its action moves on to the next. Navigator::of and Messenger::of
 * find these from any widget inside a page that was pushed.
 */
#include "platform/main_window.h"
#include "platform/messenger.h"
#include "platform/navigator.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Builds a bar with the usual dark grey background and 4000 ms duration unless the test overrides
// them.
SnackBar bar(const QString &text, QColor color = QColor(0xFF323232), int durationMs = 4000) {
    SnackBar b;
    b.text = text;
    b.background = color;
    b.durationMs = durationMs;
    return b;
}

} // namespace

TEST(Messenger, showsOneBarAtATimeInOrderAndHideCurrentAdvances) {
    QWidget host;
    host.resize(800, 600);
    Messenger messenger(&host);
    EXPECT_FALSE(messenger.isShowing());

    messenger.showSnackBar(bar("❌ Hata", QColor(0xFFD32F2F)));
    SnackBar second = bar("✅ Kaydedildi", QColor(0xFF4CAF50));
    second.icon = "check_circle";
    messenger.showSnackBar(second);
    messenger.showSnackBar(bar("Üçüncü"));

    EXPECT_EQ(messenger.currentText(), "❌ Hata");
    EXPECT_EQ(messenger.currentColor(), QColor(0xFFD32F2F));
    // queueLength counts only waiting bars: of the three shown, the first is on screen and two
    // wait.
    EXPECT_EQ(messenger.queueLength(), 2);

    messenger.hideCurrent();
    EXPECT_EQ(messenger.currentText(), "✅ Kaydedildi");
    EXPECT_EQ(messenger.currentColor(), QColor(0xFF4CAF50));
    EXPECT_EQ(messenger.currentIcon(), "check_circle");
    EXPECT_EQ(messenger.queueLength(), 1);

    messenger.hideCurrent();
    // The second hide shows the third bar and the last one empties the messenger.
    messenger.hideCurrent();
    EXPECT_FALSE(messenger.isShowing());
    EXPECT_EQ(messenger.queueLength(), 0);
    messenger.hideCurrent(); // nothing shown: no effect
    EXPECT_FALSE(messenger.isShowing());
}

TEST(Messenger, aBarLeavesAfterItsDurationAndTheNextFollows) {
    QWidget host;
    host.resize(800, 600);
    Messenger messenger(&host);
    // The 30 ms bar expires on its own, and the next one must appear within a second.
    messenger.showSnackBar(bar("kısa", Qt::black, 30));
    messenger.showSnackBar(bar("sonraki", Qt::black, 4000));

    EXPECT_TRUE(QTest::qWaitFor([&] { return messenger.currentText() == "sonraki"; }, 1000));
    EXPECT_EQ(messenger.currentDurationMs(), 4000);
}

TEST(Messenger, pressingTheActionRunsItOnceAndClosesTheBar) {
    QWidget host;
    host.resize(800, 600);
    host.show();
    Messenger messenger(&host);
    int pressed = 0;
    SnackBar withAction = bar("Sipariş silindi");
    withAction.action = SnackBarAction{"GERİ AL", [&] { ++pressed; }};
    messenger.showSnackBar(withAction);
    messenger.showSnackBar(bar("sonraki"));

    auto *action = messenger.findChild<QPushButton *>("snackBarAction");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), "GERİ AL");
    // One click runs the action once and closes the bar, so "sonraki" takes its place.
    QTest::mouseClick(action, Qt::LeftButton);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(messenger.currentText(), "sonraki");
    // The action button is hidden for the following bar, which has no action.
    EXPECT_TRUE(action->isHidden());
}

TEST(MainWindow, holdsTheNavigatorAndTheMessengerPagesReach) {
    MainWindow window;
    EXPECT_EQ(window.windowTitle(), "SELVO Satıcı Paneli");
    EXPECT_GE(window.width(), window.minimumWidth());

    auto *pageWidget = new QWidget;
    auto *inner = new QLabel("iç", pageWidget);
    window.navigator()->pushAndRemoveAll(pageWidget);
    // Both lookups start from a label nested inside the pushed page.
    EXPECT_EQ(Navigator::of(inner), window.navigator());
    EXPECT_EQ(Messenger::of(inner), window.messenger());
}
