/*
 * Tests SupabaseUserService against the local stack as a signed-in merchant. It covers a lookup
 * that finds no row and an update of the business fields, which is checked by reading the row
 * back. The facade clock is fixed so that the written updated_at can be compared exactly.
 */
#include "service_fixture.h"

#include "selvo_shared/services/supabase_service.h"
#include "selvo_shared/services/supabase_user_service.h"

using namespace servicetest;
using selvo::SupabaseUserService;

namespace {

class SupabaseUserServiceTest : public ServiceTest {};

TEST_F(SupabaseUserServiceTest, aMissingRowGivesNoneWithTheErrorLine) {
    signUpMerchant(QStringLiteral("var@test.local"));
    ConsoleCapture console;
    auto row =
        await(SupabaseUserService::getUser(QStringLiteral("00000000-0000-0000-0000-000000000000")));
    ASSERT_TRUE(row.value);
    // A present but empty result means the missing row was logged and reported as none, not
    // thrown.
    EXPECT_FALSE(*row.value);
    const QStringList errors = console.startingWith(QStringLiteral("❌ Kullanıcı getirme hatası: "));
    ASSERT_EQ(errors.size(), 1);
    // The error line must carry the backend's PGRST116 code, not just a generic message.
    EXPECT_TRUE(errors[0].contains("PGRST116")) << errors[0].toStdString();
}

TEST_F(SupabaseUserServiceTest, updateWritesTheBusinessFieldsWithTheLocalTime) {
    const QString id = signUpMerchant(QStringLiteral("ayar@test.local"));
    // The milliseconds are non-zero, so the comparison below also checks that they survive being
    // stored as text.
    const auto now = selvo::DateTime::local(QDate(2025, 1, 31), QTime(14, 5, 9, 123), 456);
    selvo::SupabaseService::setClock(selvo::fixedClock(now));

    ConsoleCapture console;
    auto updated = await(SupabaseUserService::updateUser(id, "Çiçekçi Gül", "+90 555 000 11 22",
                                                         "Moda Cd. 5, Kadıköy"));
    EXPECT_TRUE(updated.value && *updated.value);
    // A successful update writes exactly this one line and nothing else.
    EXPECT_EQ(console.lines(), QStringList{QStringLiteral("✅ Kullanıcı güncellendi")});

    auto row = await(SupabaseUserService::getUser(id));
    ASSERT_TRUE(row.value && *row.value);
    const Json &r = **row.value;
    EXPECT_EQ(r["business_name"], "Çiçekçi Gül");
    EXPECT_EQ(r["business_phone"], "+90 555 000 11 22");
    EXPECT_EQ(r["business_address"], "Moda Cd. 5, Kadıköy");
    EXPECT_EQ(r["email"], "ayar@test.local"); // untouched columns stay
    ASSERT_TRUE(r["updated_at"].is_string());
    EXPECT_EQ(selvo::parseIso8601(QString::fromStdString(r["updated_at"].get<std::string>())), now)
        << r["updated_at"];
}

} // namespace
