/*
 * Saves this installation's push token for the signed-in user through the platform's
 * push-messaging service. Here platformInstance returns null, so messaging() throws on every call
 * and saveCurrentToken always fails.
 */
#include "services/merchant_fcm_service.h"

#include "selvo_shared/services/service_console.h"
#include "selvo_shared/services/supabase_service.h"

#include <stdexcept>

PushMessaging *PushMessaging::platformInstance() {
    // Desktop builds have no push-messaging service.
    return nullptr;
}

PushMessaging *MerchantFCMService::messaging() {
    // Only a non-null instance is cached, so without a service the platform is asked again on each
    // call.
    if (!_messaging) _messaging = PushMessaging::platformInstance();
    if (!_messaging)
        throw std::runtime_error("Push messaging is not available on this platform");
    return _messaging;
}

QCoro::Task<> MerchantFCMService::saveCurrentToken() {
    QString failure;
    try {
        PushMessaging *service = messaging();
        const auto user = selvo::SupabaseService::currentUser();
        if (!user) throw std::runtime_error("No signed-in user");
        co_await service->saveTokenFor(user->id);
        co_return;
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    selvo::console::line(QStringLiteral("❌ Token kaydetme hatası: ") + failure);
    // Any failure is logged once and rethrown as std::runtime_error with the same text, so the
    // original exception type is lost. The failure can come from messaging, the user lookup or
    // saveTokenFor.
    throw std::runtime_error(failure.toStdString());
}
