/*
 * Implements the fixture shared by the backend client tests. It starts a local stack per test,
 * builds client configs that point at it, and offers a sign-up helper that also writes the
 * merchant's profile row.
 */
#include "client_fixture.h"

namespace clienttest {

// The service client's store is a separate file in the temporary directory, apart from the
// prefs.json that tests use.
ClientTest::ClientTest(localstack::StackOptions options)
    : m_stack(std::move(options)), m_serviceStore(m_dir.filePath(QStringLiteral("service.json"))) {}

// Stops the test before its body if the stack did not start or the temporary directory could not
// be made.
void ClientTest::SetUp() {
    ASSERT_TRUE(m_stack.ok()) << m_stack.error().toStdString();
    ASSERT_TRUE(m_dir.isValid());
}

supabase::ClientConfig ClientTest::config() const {
    supabase::ClientConfig c;
    c.baseUrl = QUrl(m_stack.baseUrl());
    c.anonKey = m_stack.anonKey();
    c.requestTimeout = std::chrono::seconds(10);
    return c;
}

std::unique_ptr<supabase::SupabaseClient>
ClientTest::makeClient(supabase::KeyValueStore &store) const {
    return std::make_unique<supabase::SupabaseClient>(config(), store);
}

std::unique_ptr<supabase::SupabaseClient> ClientTest::makeServiceClient() {
    auto c = config();
    // The service key is placed in the anonKey field, so this client sends it in place of the anon
    // key.
    c.anonKey = m_stack.serviceKey();
    return std::make_unique<supabase::SupabaseClient>(c, m_serviceStore);
}

QString ClientTest::signUpMerchant(supabase::SupabaseClient &client, const QString &email,
                                   const QString &password) {
    auto result = await(client.auth().signUp(email, password));
    // EXPECT rather than ASSERT, so the helper can go on and return an empty id, which callers
    // check.
    EXPECT_FALSE(result.error) << result.error->what();
    if (!result.value || !result.value->user) return {};
    const QString id = result.value->user->id;
    // The merchant's own profile row, which its deliveries refer to.
    Json row = {{"id", id.toStdString()},
                {"role", "merchant"},
                {"business_name", "Test Dükkanı"},
                {"email", email.toStdString()}};
    // Runs on the client just signed in by signUp, so the row is inserted under the new user's
    // token.
    auto inserted = await(client.from(QStringLiteral("users")).insert(row).execute());
    EXPECT_FALSE(inserted.error) << inserted.error->what();
    return id;
}

} // namespace clienttest
