/*
 * Tests the theme layer. ThemeProvider reads the stored dark-mode flag through AppSettings,
 * MainWindow follows a provider, AppTheme holds the palette and style sheet for each mode, and
 * MaterialIcons maps icon names to code points in a bundled font. The provider starts in light
 * mode and applies the stored mode only after the event loop turns, announcing it with one
 * themeModeChanged signal that the tests wait for with QSignalSpy. The window test changes the
 * application-wide palette and style sheet, so it sets light mode again before it ends.
 */
#include "platform/app_settings.h"
#include "platform/main_window.h"
#include "platform/preferences_store.h"
#include "theme/app_theme.h"
#include "theme/theme_provider.h"
#include "widgets/material_icons.h"

#include <QApplication>
#include <QFile>
#include <QRawFont>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

TEST(ThemeProvider, startsLightAndAppliesTheStoredModeAfterTheQueuedRead) {
    struct Case {
        const char *name;
        std::function<void(PreferencesStore &)> store;
        ThemeMode expected;
    };
    // Only a real bool true gives dark; the text "true" reads as absent through getBool, just like
    // the missing key, and so stays light.
    const Case cases[] = {
        {"absent", [](PreferencesStore &) {}, ThemeMode::Light},
        {"false", [](PreferencesStore &s) { s.setBool("isDarkMode", false); }, ThemeMode::Light},
        {"true", [](PreferencesStore &s) { s.setBool("isDarkMode", true); }, ThemeMode::Dark},
        {"text true", [](PreferencesStore &s) { s.setString("isDarkMode", "true"); },
         ThemeMode::Light},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        PreferencesStore store(dir.filePath("prefs.json"));
        c.store(store);
        AppSettings settings(store);
        ThemeProvider provider(settings);
        // The spy is attached before any event is processed, so it cannot miss the single
        // notification queued by the constructor.
        QSignalSpy notified(&provider, &ThemeProvider::themeModeChanged);

        // Checked before any waiting: construction does not read the setting synchronously, so the
        // first state is always light and not loaded.
        EXPECT_EQ(provider.themeMode(), ThemeMode::Light) << c.name;
        EXPECT_FALSE(provider.isLoaded()) << c.name << ": read before the first turn of the loop";
        ASSERT_TRUE(notified.wait(1000)) << c.name;
        // Exactly one notification is sent even when the stored mode equals the light start, so
        // listeners also learn when loading is over.
        EXPECT_EQ(notified.count(), 1) << c.name;
        EXPECT_EQ(provider.themeMode(), c.expected) << c.name;
    }
}

TEST(ThemeProvider, theWindowReappliesPaletteAndStyleSheetWhenItNotifies) {
    QTemporaryDir dir;
    PreferencesStore store(dir.filePath("prefs.json"));
    store.setBool("isDarkMode", true);
    AppSettings settings(store);
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    // Forcing light first makes the stored dark mode a real change that the window has to apply.
    AppTheme::apply(*app, ThemeMode::Light);

    MainWindow window;
    window.show();
    ThemeProvider provider(settings);
    // Connecting here, before the event loop turns, is early enough, because the provider reads
    // the setting only after that turn.
    window.followTheme(&provider);
    QSignalSpy notified(&provider, &ThemeProvider::themeModeChanged);
    ASSERT_TRUE(notified.wait(1000));

    EXPECT_EQ(AppTheme::current().mode, ThemeMode::Dark);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0xFF121212));
    EXPECT_EQ(app->styleSheet(), AppTheme::darkTheme().styleSheet);
    // The snapshot of the old look fades out and goes away.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !window.findChild<QWidget *>("themeTransitionCover"); }, 2000));
    // The application palette and style sheet outlive this test, so the process-wide theme is set
    // back to light.
    AppTheme::apply(*app, ThemeMode::Light);
}

TEST(AppTheme, bothModesShareTheGreenPrimaryAndDifferInSurfaces) {
    const AppTheme &light = AppTheme::lightTheme();
    const AppTheme &dark = AppTheme::darkTheme();
    EXPECT_EQ(light.colors.primary, QColor(0xFF4CAF50));
    EXPECT_EQ(dark.colors.primary, QColor(0xFF4CAF50));
    EXPECT_EQ(light.palette.color(QPalette::Window), QColor(0xFFF5F7FA));
    EXPECT_EQ(dark.palette.color(QPalette::Base), QColor(0xFF1E1E1E));
    // Every token of the style sheet template must have been filled in.
    EXPECT_FALSE(light.styleSheet.contains('@'));
    EXPECT_FALSE(dark.styleSheet.contains('@'));
}

TEST(MaterialIcons, everyNamedIconHasAGlyphInThePackagedFont) {
    if (!QFile::exists(MaterialIcons::kFontPath)) GTEST_SKIP() << "icon font not installed";
    // Size 24 only sets the raw font's pixel size; glyph coverage does not depend on it.
    const QRawFont font(QString::fromLatin1(MaterialIcons::kFontPath), 24);
    ASSERT_TRUE(font.isValid());
    const QStringList names = MaterialIcons::knownNames();
    ASSERT_FALSE(names.isEmpty());
    for (const QString &name : names) {
        // A code point of 0 means an unknown name, so the check fails for that name before the
        // font is asked.
        const char32_t cp = MaterialIcons::codepoint(name);
        EXPECT_TRUE(cp && font.supportsCharacter(uint(cp))) << name.toStdString();
    }
    // Unknown names map to 0, the value the loop above rejects.
    EXPECT_EQ(MaterialIcons::codepoint("no_such_icon"), 0u);
}
