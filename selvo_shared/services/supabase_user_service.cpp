/*
 * Reads and updates a merchant's row in the `users` table through SupabaseService, turning every
 * std::exception into an error line and a none or false result.
 */
#include "selvo_shared/services/supabase_user_service.h"

#include "selvo_shared/backend_tables.h"
#include "selvo_shared/services/service_console.h"
#include "selvo_shared/services/supabase_service.h"

namespace selvo {

QCoro::Task<std::optional<Json>> SupabaseUserService::getUser(QString userId) {
    try {
        Json row =
            co_await SupabaseService::from(tables::kUsers).select().eq(users::kId, userId).single();
        co_return std::optional<Json>(std::move(row));
    } catch (const std::exception &e) {
        console::line(QStringLiteral("❌ Kullanıcı getirme hatası: ") + console::describe(e));
    }
    co_return std::nullopt;
}

QCoro::Task<bool> SupabaseUserService::updateUser(QString userId, QString businessName,
                                                  QString businessPhone, QString businessAddress) {
    try {
        Json changes = Json::object();
        // The stamp comes from SupabaseService::now, so a clock set there also fixes updated_at;
        // all three business fields are written every time, empty text included.
        changes[users::kUpdatedAt] = toIso8601(SupabaseService::now()).toStdString();
        changes[users::kBusinessName] = businessName.toStdString();
        changes[users::kBusinessPhone] = businessPhone.toStdString();
        changes[users::kBusinessAddress] = businessAddress.toStdString();
        co_await SupabaseService::from(tables::kUsers)
            .update(changes)
            .eq(users::kId, userId)
            .execute();
        console::line(QStringLiteral("✅ Kullanıcı güncellendi"));
        co_return true;
    } catch (const std::exception &e) {
        console::line(QStringLiteral("❌ Kullanıcı güncelleme hatası: ") + console::describe(e));
    }
    co_return false;
}

} // namespace selvo
