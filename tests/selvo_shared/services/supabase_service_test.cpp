/*
 * Tests the SupabaseService facade itself. It covers behaviour before initialize, restoring a
 * stored session, passing sign-in and sign-out errors on, and checkSessionValidity's refresh rule
 * around session expiry. Session timing is set by moving the facade clock a chosen number of
 * seconds before the session's expiresAt. Outcomes are read from the console lines and from the
 * client's current session.
 */
#include "service_fixture.h"

#include "selvo_shared/services/supabase_service.h"
#include "selvo_shared/services/supabase_user_service.h"

#include <QDateTime>

using namespace servicetest;
using selvo::DateTime;
using selvo::SupabaseService;

namespace {

const QString kRefreshLine = QStringLiteral("🔄 Token yakında expire olacak, yenileniyor...");

// Returns the DateTime that many seconds before an epoch-seconds expiry. A negative count gives a
// time after expiry; for example, -60 is one minute past it.
DateTime secondsBefore(qint64 epochSeconds, qint64 seconds) {
    return DateTime::fromQDateTime(QDateTime::fromSecsSinceEpoch(epochSeconds - seconds));
}

class SupabaseServiceTest : public ServiceTest {};

TEST_F(SupabaseServiceTest, beforeInitializeTheClientThrowsAndTheServicesFailSoftly) {
    // Undoes the fixture's initialize, so the facade has no client for the rest of this test.
    SupabaseService::resetForTests();
    try {
        SupabaseService::client();
        ADD_FAILURE() << "client() returned without a client";
    } catch (const selvo::SupabaseNotInitialized &e) {
        EXPECT_STREQ(e.what(), "Supabase not initialized. Call initialize() first.");
    }
    EXPECT_FALSE(SupabaseService::currentUser());

    ConsoleCapture console;
    // Without a client the session check gives false, just as getUser does. The exact console list
    // then shows that only getUser writes a line.
    EXPECT_FALSE(*await(SupabaseService::checkSessionValidity()).value);
    EXPECT_FALSE(*await(selvo::SupabaseUserService::getUser(QStringLiteral("u1"))).value);
    EXPECT_EQ(console.lines(),
              QStringList{QStringLiteral("❌ Kullanıcı getirme hatası: Supabase not initialized. "
                                         "Call initialize() first.")});
    auto signIn = await(SupabaseService::signInWithEmailAndPassword("a@test.local", kPassword));
    // Unlike the two calls above, sign-in passes the failure on as an exception.
    EXPECT_TRUE(signIn.error);
}

TEST_F(SupabaseServiceTest, initializeRestoresTheStoredSessionAndASecondCallKeepsTheClient) {
    const QString id = signUpMerchant(QStringLiteral("kalici@test.local"));
    ASSERT_FALSE(id.isEmpty());
    // Dropping the client leaves the session in m_store, and the next initialize reads it back
    // from there.
    SupabaseService::resetForTests();

    ConsoleCapture console;
    ASSERT_FALSE(await(SupabaseService::initialize(config(), *m_store)).error);
    EXPECT_EQ(console.lines(), QStringList{QStringLiteral("✅ Supabase initialized successfully!")});
    ASSERT_TRUE(SupabaseService::currentUser());
    EXPECT_EQ(SupabaseService::currentUser()->id, id);

    supabase::SupabaseClient *first = &SupabaseService::client();
    auto elsewhere = config();
    elsewhere.baseUrl = QUrl(QStringLiteral("http://127.0.0.1:1"));
    // Port 1 points nowhere. The second initialize is expected to succeed and keep the first
    // client, so its new config has no effect.
    ASSERT_FALSE(await(SupabaseService::initialize(elsewhere, *m_store)).error);
    EXPECT_EQ(&SupabaseService::client(), first);
    // Still the first stack: the restored token reads the merchant's own row.
    auto row = await(selvo::SupabaseUserService::getUser(id));
    ASSERT_TRUE(row.value && *row.value);
    EXPECT_EQ((**row.value)["id"], id.toStdString());
}

TEST_F(SupabaseServiceTest, authCallsReachTheServiceAndPassItsErrorsOn) {
    const QString id = signUpMerchant(QStringLiteral("giris@test.local"));
    ASSERT_TRUE(SupabaseService::currentUser());
    // Sign-up sends e-mail and password only.
    const Json metadata =
        SupabaseService::currentUser()->json.value("user_metadata", Json::object());
    EXPECT_TRUE(metadata.empty()) << metadata.dump();

    ASSERT_FALSE(await(SupabaseService::signOut()).error);
    EXPECT_FALSE(SupabaseService::currentUser());
    // Signing out must also remove the stored session under the config's storage key.
    EXPECT_FALSE(m_store->getString(config().storageKey()));

    auto wrong = await(SupabaseService::signInWithEmailAndPassword("giris@test.local", "nope-123"));
    ASSERT_TRUE(wrong.error);
    // The service's message reaches the caller unchanged as the exception text.
    EXPECT_EQ(*wrong.error, "Invalid login credentials");

    auto right = await(SupabaseService::signInWithEmailAndPassword("giris@test.local", kPassword));
    ASSERT_FALSE(right.error) << *right.error;
    ASSERT_TRUE(SupabaseService::currentUser());
    EXPECT_EQ(SupabaseService::currentUser()->id, id);
}

TEST_F(SupabaseServiceTest, sessionIsRefreshedOnlyWhenLessThanFiveMinutesAreLeft) {
    signUpMerchant(QStringLiteral("sure@test.local"));
    struct Case {
        qint64 secondsLeft;
        bool refreshes;
    };
    // With 300 seconds left there is no refresh, but with 299 there is, so the threshold is
    // strictly under five minutes. An already expired session (-60) is refreshed too. The check
    // reports true in every case.
    for (const Case c : {Case{300, false}, Case{299, true}, Case{3000, false}, Case{-60, true}}) {
        SCOPED_TRACE(c.secondsLeft);
        const auto session = SupabaseService::client().auth().currentSession();
        ASSERT_TRUE(session);
        const DateTime now = secondsBefore(session->expiresAt, c.secondsLeft);
        SupabaseService::setClock(selvo::fixedClock(now));

        ConsoleCapture console;
        auto valid = await(SupabaseService::checkSessionValidity());
        ASSERT_TRUE(valid.value);
        EXPECT_TRUE(*valid.value);
        // A refresh shows up as a different refresh token in the client's session.
        const auto after = SupabaseService::client().auth().currentSession();
        ASSERT_TRUE(after);
        // Compared without printing: tokens stay off the console, in tests too.
        EXPECT_EQ(after->refreshToken != session->refreshToken, c.refreshes);
        EXPECT_EQ(console.has(kRefreshLine), c.refreshes);
        EXPECT_EQ(console.startingWith(QStringLiteral("🔐 Session expires at: ")).size(), 1);
        // The current-time line shows the ISO 8601 form with a space in place of the 'T'.
        const QString shown = selvo::toIso8601(now).replace('T', ' ');
        EXPECT_TRUE(console.has(QStringLiteral("🔐 Current time: ") + shown)) << shown.toStdString();
    }
}

TEST_F(SupabaseServiceTest, aRefreshRefusedByTheServiceGivesFalseWithTheErrorLine) {
    signUpMerchant(QStringLiteral("iptal@test.local"));
    const qint64 expiresAt = SupabaseService::client().auth().currentSession()->expiresAt;
    // Another device signs the user out everywhere, which ends this session too.
    supabase::JsonFileStore otherStore(m_dir.filePath("other.json"));
    supabase::SupabaseClient other(config(), otherStore);
    ASSERT_FALSE(await(other.auth().signInWithPassword("iptal@test.local", kPassword)).error);
    ASSERT_FALSE(await(other.auth().signOut()).error);

    // Ten seconds left forces a refresh attempt, and the service refuses it because the session
    // has already been ended elsewhere.
    SupabaseService::setClock(selvo::fixedClock(secondsBefore(expiresAt, 10)));
    ConsoleCapture console;
    EXPECT_FALSE(*await(SupabaseService::checkSessionValidity()).value);
    EXPECT_TRUE(console.has(kRefreshLine));
    const QStringList errors = console.startingWith(QStringLiteral("❌ Session kontrol hatası: "));
    ASSERT_EQ(errors.size(), 1) << console.lines().join('\n').toStdString();
    // The error line carries the HTTP status of the refused refresh.
    EXPECT_TRUE(errors[0].contains("HTTP 400")) << errors[0].toStdString();
}

TEST_F(SupabaseServiceTest, withoutASessionTheCheckIsFalseAndSilent) {
    // The fixture signs nobody in, so there is no session here; the check must return false
    // without logging anything.
    ASSERT_FALSE(SupabaseService::currentUser());
    ConsoleCapture console;
    EXPECT_FALSE(*await(SupabaseService::checkSessionValidity()).value);
    EXPECT_TRUE(console.lines().isEmpty()) << console.lines().join('\n').toStdString();
}

} // namespace
