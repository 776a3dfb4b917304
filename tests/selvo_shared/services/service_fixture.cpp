/*
 * Gives each test a fresh local stack, a temporary directory for session files, and the
 * process-wide SupabaseService initialised against that stack with the anonymous key. SetUp copies
 * the port and anon key out of the stack, so config() still works after a test has stopped it. A
 * second client with the service key is built lazily on its own store. signUpMerchant creates an
 * auth user and its users row through the facade.
 */
#include "service_fixture.h"

#include "selvo_shared/backend_tables.h"
#include "selvo_shared/services/supabase_service.h"

namespace servicetest {

// The stack starts here. SetUp only asks whether it came up, and stops the test with the stack's
// own error text if it did not.
ServiceTest::ServiceTest() : m_stack(std::make_unique<testsupport::StackThread>()) {}

void ServiceTest::SetUp() {
    ASSERT_TRUE(m_stack->ok()) << m_stack->error().toStdString();
    ASSERT_TRUE(m_dir.isValid());
    m_port = m_stack->port();
    m_anonKey = m_stack->anonKey();
    m_store = std::make_unique<supabase::JsonFileStore>(m_dir.filePath("prefs.json"));
    // await turns a throw from initialize into init.error, so a failure is reported instead of
    // leaving waitFor hanging.
    auto init = await(selvo::SupabaseService::initialize(config(), *m_store));
    ASSERT_FALSE(init.error) << *init.error;
}

void ServiceTest::TearDown() {
    // The client goes before the store it keeps the session in.
    selvo::SupabaseService::resetForTests();
    m_serviceClient.reset();
}

supabase::ClientConfig ServiceTest::config() const {
    supabase::ClientConfig c;
    c.baseUrl = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
    c.anonKey = m_anonKey;
    c.requestTimeout = std::chrono::seconds(10);
    return c;
}

supabase::SupabaseClient &ServiceTest::serviceClient() {
    if (!m_serviceClient) {
        auto c = config();
        // Same endpoint and timeout as config(), with the service key put where the anonymous key
        // normally goes.
        c.anonKey = m_stack->serviceKey();
        // A separate file keeps this client's session apart from the facade's prefs.json.
        m_serviceStore = std::make_unique<supabase::JsonFileStore>(m_dir.filePath("svc.json"));
        m_serviceClient = std::make_unique<supabase::SupabaseClient>(c, *m_serviceStore);
    }
    return *m_serviceClient;
}

QString ServiceTest::signUpMerchant(const QString &email, const Json &commissionSettings) {
    auto signedUp = await(selvo::SupabaseService::signUp(email, kPassword));
    EXPECT_FALSE(signedUp.error) << *signedUp.error;
    // A failed sign-up is already recorded by the EXPECT above. An empty id is returned so the
    // caller can carry on.
    if (!signedUp.value || !signedUp.value->user) return {};
    const QString id = signedUp.value->user->id;
    Json row = {{selvo::users::kId, id.toStdString()},
                {selvo::users::kRole, selvo::user_role::kMerchant},
                {selvo::users::kBusinessName, "Test Dükkanı"},
                {selvo::users::kEmail, email.toStdString()}};
    // With the default null, the commission column is left out of the insert entirely instead of
    // being written as null.
    if (!commissionSettings.is_null()) row[selvo::users::kCommissionSettings] = commissionSettings;
    // This insert goes through the facade's client, so it runs as the merchant that has just
    // signed in.
    auto inserted =
        await(selvo::SupabaseService::from(selvo::tables::kUsers).insert(row).execute());
    EXPECT_FALSE(inserted.error) << *inserted.error;
    return id;
}

} // namespace servicetest
