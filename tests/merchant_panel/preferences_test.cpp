/*
 * Tests the JSON-file preferences store and the AppSettings layer built on it. Each test gives its
 * store a path inside a fresh QTemporaryDir, so no test can see another's file. One instance
 * writes values and a second instance on the same path reads them back. Other tests check that a
 * value stored under one type reads as absent through a getter of another type, that the file is
 * owner-only, and that an unparseable file starts empty. The last test checks the settings
 * defaults and the raw keys its setters write, since other code reads those keys directly.
 */
#include "platform/app_settings.h"
#include "platform/preferences_store.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The "nested" directory does not exist in a fresh QTemporaryDir, so each test that writes through
// this path also checks that the store creates missing parent directories on its first write.
QString prefsPath(const QTemporaryDir &dir) {
    return dir.filePath("nested/prefs.json");
}

} // namespace

TEST(PreferencesStore, valuesSurviveIntoANewInstance) {
    QTemporaryDir dir;
    {
        // The inner scope destroys this instance before `again` opens the same path, so every read
        // below can only come from what reached the file.
        PreferencesStore store(prefsPath(dir));
        EXPECT_TRUE(store.setBool("isDarkMode", true));
        EXPECT_TRUE(store.setDouble("restaurant_lat", 41.0082));
        // A double with no fractional part must still read back through getDouble as 2.0, because
        // a value held as another type reads as absent (see the next test).
        EXPECT_TRUE(store.setDouble("whole", 2.0));
        // Non-ASCII letters and a character outside the Basic Multilingual Plane check that text
        // survives the file without loss.
        EXPECT_TRUE(store.setString("restaurant_address", "Kadıköy, İstanbul 🏠"));
        // The read below expects b, a, c in that order, so the list keeps its written order and is
        // not sorted.
        EXPECT_TRUE(store.setStringList("read_notifications_m1", {"b", "a", "c"}));
        // The item is raw text that happens to be JSON; it must come back as the same string, not
        // as a nested object.
        EXPECT_TRUE(store.setItem("sb-127-auth-token", R"({"access_token":"x"})"));
        EXPECT_TRUE(store.setString("gone", "soon"));
        // A key that is set and then removed in the same session must not be found by a later
        // instance.
        EXPECT_TRUE(store.remove("gone"));
    }
    PreferencesStore again(prefsPath(dir));
    EXPECT_EQ(again.getBool("isDarkMode"), true);
    EXPECT_EQ(again.getDouble("restaurant_lat"), 41.0082);
    EXPECT_EQ(again.getDouble("whole"), 2.0);
    EXPECT_EQ(again.getString("restaurant_address"), "Kadıköy, İstanbul 🏠");
    EXPECT_EQ(again.getStringList("read_notifications_m1"), QStringList({"b", "a", "c"}));
    EXPECT_EQ(again.getItem("sb-127-auth-token"), R"({"access_token":"x"})");
    EXPECT_FALSE(again.containsKey("gone"));
    // The removal must be saved as well: a brand-new instance on the path no longer finds the
    // item.
    EXPECT_TRUE(again.removeItem("sb-127-auth-token"));
    EXPECT_FALSE(PreferencesStore(prefsPath(dir)).getItem("sb-127-auth-token").has_value());
}

TEST(PreferencesStore, aValueOfAnotherTypeReadsAsAbsent) {
    QTemporaryDir dir;
    PreferencesStore store(prefsPath(dir));
    // No getter converts between types, so the text "true" is not a bool and the bool is not a
    // double or a list; each mismatched read gives an empty optional.
    store.setString("isDarkMode", "true");
    store.setBool("sound_volume", true);
    EXPECT_FALSE(store.getBool("isDarkMode").has_value());
    EXPECT_FALSE(store.getDouble("sound_volume").has_value());
    EXPECT_FALSE(store.getStringList("isDarkMode").has_value());
}

TEST(PreferencesStore, theFileIsReadableByItsOwnerOnly) {
    QTemporaryDir dir;
    PreferencesStore store(prefsPath(dir));
    store.setItem("sb-127-auth-token", "secret-session");
    // The mode is checked once after the first write and again after a later write, so the 0600
    // mode must also hold when the store rewrites an existing file.
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(prefsPath(dir)).constData(), &info), 0);
    // Masking with 0777 keeps only the permission bits and drops the file-type bits of st_mode.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    store.setBool("isDarkMode", false); // rewritten files keep the mode
    ASSERT_EQ(::stat(QFile::encodeName(prefsPath(dir)).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(PreferencesStore, aCorruptFileStartsEmptyAndIsReplacedOnTheNextWrite) {
    // The three cases are JSON cut off mid-token, valid JSON whose top level is an array, and
    // bytes that do not parse at all; the explicit length of 10 keeps the bytes after the embedded
    // zero byte, which the C-string constructor would stop at.
    for (const QByteArray &damage : {QByteArray("{\"isDarkMode\": tru"), QByteArray("[1, 2]"),
                                     QByteArray("\xff\xfe\x00garbage", 10)}) {
        QTemporaryDir dir;
        // The file sits directly in the temporary directory, because it has to exist before the
        // store opens it.
        const QString path = dir.filePath("prefs.json");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damage);
        file.close();

        PreferencesStore store(path);
        EXPECT_TRUE(store.keys().isEmpty()) << damage.toStdString();
        EXPECT_FALSE(store.getBool("isDarkMode").has_value());
        EXPECT_TRUE(store.setBool("isDarkMode", true));
        // A second instance reading true shows that the write replaced the damaged content, rather
        // than failing or leaving it in place.
        EXPECT_EQ(PreferencesStore(path).getBool("isDarkMode"), true);
    }
}

TEST(AppSettings, defaultsApplyUntilValuesAreStoredUnderTheSharedKeys) {
    QTemporaryDir dir;
    PreferencesStore store(prefsPath(dir));
    // AppSettings works on the store it is given, so the raw getters on `store` below see exactly
    // what the settings setters wrote.
    AppSettings settings(store);
    EXPECT_FALSE(settings.isDarkMode());
    EXPECT_TRUE(settings.isSoundEnabled());
    EXPECT_DOUBLE_EQ(settings.soundVolume(), 0.7);
    EXPECT_EQ(settings.selectedSound(), "Varsayılan");
    EXPECT_TRUE(settings.readNotifications("m1").isEmpty());
    EXPECT_FALSE(settings.restaurantLat().has_value());
    EXPECT_FALSE(settings.restaurantAddress().has_value());

    settings.setSoundEnabled(false);
    settings.setSoundVolume(0.0);
    // Read notifications are kept per id under a suffixed key: "m1" is stored as
    // read_notifications_m1, and "m2" stays empty.
    settings.setReadNotifications("m1", {"7", "3"});
    settings.setRestaurantLng(29.0);
    // An empty address is still written: the raw read below finds an empty string, not a missing
    // key, just as volume 0.0 is stored rather than reverting to 0.7.
    settings.setRestaurantAddress("");
    // Other parts of the platform read these exact keys.
    EXPECT_EQ(store.getBool("sound_enabled"), false);
    EXPECT_EQ(store.getDouble("sound_volume"), 0.0);
    EXPECT_EQ(store.getStringList("read_notifications_m1"), QStringList({"7", "3"}));
    EXPECT_EQ(store.getDouble("restaurant_lng"), 29.0);
    EXPECT_EQ(store.getString("restaurant_address"), QString(""));
    EXPECT_TRUE(settings.readNotifications("m2").isEmpty());
}
