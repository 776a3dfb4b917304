/*
 * Runs the auth client against the local stack. It covers storing, restoring and dropping
 * sessions, sign-in failures, token refresh and the events it raises, sign-out, refusal of admin
 * calls, and refresh while offline. Each test opens a JsonFileStore at the fixture's path, builds
 * a SupabaseClient on it, and reads the stored session straight from the store under kKey.
 * Coroutine results come back through the fixture's await as a value or a BackendError, never as a
 * throw. Two fixture subclasses change the stack options, one for email confirmation and one for
 * short-lived tokens.
 */
#include "client_fixture.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <sys/stat.h>

using namespace clienttest;
using supabase::AuthEvent;
using supabase::JsonFileStore;

namespace {

// The store key the client keeps its session under; the tests read and write it directly.
const QString kKey = QStringLiteral("sb-127-auth-token");
const QString kPassword = QStringLiteral("secret-123");

// Parses with exceptions turned off, so text that is not JSON yields a non-object value instead of
// throwing. A missing key yields a null Json.
Json storedSession(const JsonFileStore &store) {
    const auto text = store.getString(kKey);
    return text ? Json::parse(text->toStdString(), nullptr, false) : Json();
}

class AuthTest : public ClientTest {};

// The first client and store live in an inner scope, so they are gone before the file is checked
// and a second client reads it the way it would after a restart.
TEST_F(AuthTest, storedSessionSurvivesARestartInAnOwnerOnlyFile) {
    QString userId;
    {
        JsonFileStore store(storePath());
        auto client = makeClient(store);
        await(client->initialize());
        userId = signUpMerchant(*client, QStringLiteral("kalici@test.local"));
        ASSERT_FALSE(userId.isEmpty());
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(storePath()).constData(), &st), 0);
    // Only the owner's read and write bits may be set on the file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    JsonFileStore store(storePath());
    const Json saved = storedSession(store);
    ASSERT_TRUE(saved.is_object()) << "no session under " << kKey.toStdString();
    EXPECT_TRUE(saved.contains("access_token") && saved.contains("refresh_token") &&
                saved.contains("expires_at"));
    EXPECT_EQ(saved["user"]["id"], userId.toStdString());

    auto client = makeClient(store);
    await(client->initialize());
    ASSERT_TRUE(client->auth().currentUser());
    EXPECT_EQ(client->auth().currentUser()->id, userId);
    EXPECT_EQ(client->auth().currentUser()->email, "kalici@test.local");
    // The restored token is the one requests carry: only the owner may read this row.
    auto row = await(client->from("users").select().eq("id", userId).single());
    ASSERT_FALSE(row.error) << row.error->what();
    EXPECT_EQ((*row.value)["id"], userId.toStdString());
}

// Each broken value lacks expires_at, lacks an access token, has an empty one, or is not JSON.
// initialize must drop it from the store as well as refuse to restore it.
TEST_F(AuthTest, storedValuesWithoutTokensOrExpiryAreDeleted) {
    const char *broken[] = {
        R"({"access_token":"a","refresh_token":"b"})",
        R"({"refresh_token":"b","expires_at":1999999999})",
        R"({"access_token":"","refresh_token":"b","expires_at":1999999999})",
        "not json",
    };
    for (const char *value : broken) {
        SCOPED_TRACE(value);
        // Every case reopens the same file path with a fresh store.
        JsonFileStore store(storePath());
        store.setString(kKey, QString::fromUtf8(value));
        auto client = makeClient(store);
        await(client->initialize());
        EXPECT_FALSE(client->auth().currentSession());
        EXPECT_FALSE(store.getString(kKey));
    }
}

// A wrong password and an unknown email must give the same message, code and status 400, and
// neither may leave a session in memory or in the store.
TEST_F(AuthTest, signInErrorsCarryTheServicesMessage) {
    JsonFileStore store(storePath());
    auto client = makeClient(store);
    await(client->initialize());
    signUpMerchant(*client, QStringLiteral("var@test.local"));
    await(client->auth().signOut());

    const std::pair<const char *, const char *> attempts[] = {
        {"var@test.local", "wrong-password"},
        {"yok@test.local", "secret-123"},
    };
    for (auto [email, password] : attempts) {
        SCOPED_TRACE(email);
        auto result = await(client->auth().signInWithPassword(email, password));
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->message(), "Invalid login credentials");
        EXPECT_EQ(result.error->code(), "invalid_credentials");
        EXPECT_EQ(result.error->status(), 400);
        EXPECT_FALSE(client->auth().currentSession());
        EXPECT_FALSE(store.getString(kKey));
    }
}

// The spy is attached after the sign-up's own sign-out, so exactly three events follow in order:
// SignedIn, TokenRefreshed and SignedOut.
TEST_F(AuthTest, refreshRotatesTheTokenAndStoresTheNewSession) {
    JsonFileStore store(storePath());
    auto client = makeClient(store);
    await(client->initialize());
    const QString id = signUpMerchant(*client, QStringLiteral("yenile@test.local"));
    await(client->auth().signOut());

    QSignalSpy events(&client->auth(), &supabase::AuthClient::authStateChanged);
    auto signedIn = await(client->auth().signInWithPassword("yenile@test.local", kPassword));
    ASSERT_FALSE(signedIn.error) << signedIn.error->what();
    ASSERT_TRUE(signedIn.value->session);
    EXPECT_EQ(signedIn.value->user->id, id);
    const QByteArray firstRefresh = signedIn.value->session->refreshToken;

    auto refreshed = await(client->auth().refreshSession());
    ASSERT_FALSE(refreshed.error) << refreshed.error->what();
    // Compared without printing: tokens stay off the console, in tests too.
    const QByteArray newRefresh = refreshed.value->refreshToken;
    EXPECT_FALSE(newRefresh.isEmpty());
    EXPECT_TRUE(newRefresh != firstRefresh);
    EXPECT_TRUE(client->auth().currentSession()->refreshToken == newRefresh);
    EXPECT_TRUE(storedSession(store)["refresh_token"] == newRefresh.toStdString());
    // Realtime carries the newest token, and the anon key once signed out.
    EXPECT_TRUE(client->realtime().accessToken() == refreshed.value->accessToken);
    await(client->auth().signOut());
    EXPECT_TRUE(client->realtime().accessToken() == m_stack.anonKey());
    ASSERT_EQ(events.count(), 3);
    EXPECT_EQ(events[0][0].value<AuthEvent>(), AuthEvent::SignedIn);
    EXPECT_EQ(events[1][0].value<AuthEvent>(), AuthEvent::TokenRefreshed);
    EXPECT_EQ(events[2][0].value<AuthEvent>(), AuthEvent::SignedOut);
}

// Two clients with separate store files hold two sessions of one user.
TEST_F(AuthTest, sessionEndedElsewhereFailsRefreshAndClearsTheLocalSession) {
    JsonFileStore storeA(storePath());
    JsonFileStore storeB(m_dir.filePath("b.json"));
    auto a = makeClient(storeA);
    auto b = makeClient(storeB);
    await(a->initialize());
    await(b->initialize());
    signUpMerchant(*a, QStringLiteral("iki@test.local"));
    ASSERT_FALSE(await(b->auth().signInWithPassword("iki@test.local", kPassword)).error);
    // A global sign-out ends every session of the user, A's too.
    ASSERT_FALSE(await(b->auth().signOut()).error);

    QSignalSpy events(&a->auth(), &supabase::AuthClient::authStateChanged);
    // A refresh the server refuses clears the session in memory and in the store, and emits
    // exactly one SignedOut.
    auto refreshed = await(a->auth().refreshSession());
    ASSERT_TRUE(refreshed.error);
    EXPECT_EQ(refreshed.error->status(), 400);
    EXPECT_FALSE(refreshed.error->message().isEmpty());
    EXPECT_FALSE(a->auth().currentSession());
    EXPECT_FALSE(storeA.getString(kKey));
    ASSERT_EQ(events.count(), 1);
    EXPECT_EQ(events[0][0].value<AuthEvent>(), AuthEvent::SignedOut);
}

// A's server session was already ended by B's global sign-out, yet A's sign-out must report no
// error and still remove the local session and the stored key.
TEST_F(AuthTest, signOutToleratesAServerSessionThatIsGoneAndAlwaysClearsLocally) {
    JsonFileStore storeA(storePath());
    JsonFileStore storeB(m_dir.filePath("b.json"));
    auto a = makeClient(storeA);
    auto b = makeClient(storeB);
    signUpMerchant(*a, QStringLiteral("cikis@test.local"));
    ASSERT_FALSE(await(b->auth().signInWithPassword("cikis@test.local", kPassword)).error);
    ASSERT_FALSE(await(b->auth().signOut()).error);

    auto out = await(a->auth().signOut());
    EXPECT_FALSE(out.error) << out.error->what();
    EXPECT_FALSE(a->auth().currentSession());
    EXPECT_FALSE(storeA.getString(kKey));
}

// Runs twice, first with the merchant's own token and then with the anon key after sign-out; both
// must get 403 not_admin.
TEST_F(AuthTest, adminDeleteWithoutTheServiceKeyIsRefused) {
    JsonFileStore store(storePath());
    auto client = makeClient(store);
    const QString id = signUpMerchant(*client, QStringLiteral("admin@test.local"));
    for (bool signedIn : {true, false}) {
        SCOPED_TRACE(signedIn ? "user token" : "anon key");
        if (!signedIn) await(client->auth().signOut());
        auto result = await(client->auth().adminDeleteUser(id));
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->status(), 403);
        EXPECT_EQ(result.error->code(), "not_admin");
        EXPECT_EQ(result.error->message(), "User not allowed");
    }
}

// The session is written into the store before the client exists, so initialize restores it from
// the store alone.
TEST_F(AuthTest, aNetworkFailureDuringRefreshKeepsTheSession) {
    JsonFileStore store(storePath());
    const Json session = {
        {"access_token", "a.b.c"},  {"token_type", "bearer"},          {"expires_in", 3600},
        {"expires_at", 1999999999}, {"refresh_token", "abcdefghijkl"}, {"user", {{"id", "u1"}}}};
    store.setString(kKey, QString::fromStdString(session.dump()));
    auto c = config();
    c.baseUrl = QUrl(QStringLiteral("http://127.0.0.1:1")); // nothing listens there
    supabase::SupabaseClient client(c, store);
    await(client.initialize());

    // Status 0 marks a failure with no HTTP response. Unlike a server refusal, it must leave both
    // the session in memory and the stored copy unchanged.
    auto refreshed = await(client.auth().refreshSession());
    ASSERT_TRUE(refreshed.error);
    EXPECT_EQ(refreshed.error->status(), 0);
    ASSERT_TRUE(client.auth().currentSession());
    EXPECT_TRUE(client.auth().currentSession()->refreshToken == "abcdefghijkl");
    EXPECT_TRUE(store.getString(kKey));
}

// Stack variant in which sign-up waits for email confirmation.
class AuthConfirmEmailTest : public ClientTest {
protected:
    AuthConfirmEmailTest() : ClientTest(options()) {}
    static localstack::StackOptions options() {
        auto o = testsupport::testOptions();
        o.confirmEmail = true;
        return o;
    }
};

// While confirmation is pending, sign-up returns the user with its user_metadata but no session,
// and nothing is stored.
TEST_F(AuthConfirmEmailTest, signUpAwaitingConfirmationGivesTheUserButNoSession) {
    JsonFileStore store(storePath());
    auto client = makeClient(store);
    const Json data = {{"business_name", "Köşe Fırın"}};
    auto result = await(client->auth().signUp("onay@test.local", kPassword, data));
    ASSERT_FALSE(result.error) << result.error->what();
    EXPECT_FALSE(result.value->session);
    ASSERT_TRUE(result.value->user);
    EXPECT_EQ(result.value->user->email, "onay@test.local");
    EXPECT_EQ(result.value->user->json["user_metadata"]["business_name"], "Köşe Fırın");
    EXPECT_FALSE(client->auth().currentSession());
    EXPECT_FALSE(store.getString(kKey));
}

class AuthShortLivedTest : public ClientTest {
protected:
    AuthShortLivedTest() : ClientTest(options()) {}
    // Every token is within the refresh margin as soon as it is issued.
    static localstack::StackOptions options() {
        auto o = testsupport::testOptions();
        o.accessTokenTtlSeconds = 60;
        return o;
    }
};

// The first phase stores a session with auto refresh off, so the stored refresh token is the one
// sign-up issued. The second phase restarts with a 100 ms tick. initialize must already have
// replaced that token, and within 5 s the background tick must emit TokenRefreshed and store the
// newest token.
TEST_F(AuthShortLivedTest, sessionsCloseToExpiryAreRefreshedAtStartAndInTheBackground) {
    QByteArray storedRefresh;
    {
        JsonFileStore store(storePath());
        auto c = config();
        // Keeps this client from renewing the token before storedRefresh captures it.
        c.autoRefreshToken = false;
        supabase::SupabaseClient client(c, store);
        signUpMerchant(client, QStringLiteral("kisa@test.local"));
        storedRefresh = client.auth().currentSession()->refreshToken;
    }
    JsonFileStore store(storePath());
    auto c = config();
    c.autoRefreshTick = std::chrono::milliseconds(100);
    supabase::SupabaseClient client(c, store);
    await(client.initialize());
    ASSERT_TRUE(client.auth().currentSession());
    EXPECT_TRUE(client.auth().currentSession()->refreshToken != storedRefresh)
        << "a session restored near its expiry is renewed before use";

    QSignalSpy events(&client.auth(), &supabase::AuthClient::authStateChanged);
    // The spy is made after initialize, so the start-up refresh is not counted and the first event
    // comes from the background tick.
    ASSERT_TRUE(events.wait(5000));
    EXPECT_EQ(events[0][0].value<AuthEvent>(), AuthEvent::TokenRefreshed);
    EXPECT_TRUE(storedSession(store)["refresh_token"] ==
                client.auth().currentSession()->refreshToken.toStdString());
}

} // namespace
