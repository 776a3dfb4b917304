#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

// A platform's push-messaging service: it knows this installation's token and where the
// platform keeps it for a user.
class PushMessaging {
  public:
    virtual ~PushMessaging() = default;
    virtual QCoro::Task<> saveTokenFor(QString userId) = 0;

    // The platform's service; null where the platform has none (the desktop).
    static PushMessaging *platformInstance();
};

// Stores this installation's push token for the signed-in merchant.
class MerchantFCMService final {
  public:
    MerchantFCMService() = delete;

    // Throws (after its own console line) when there is no push-messaging service or no user.
    static QCoro::Task<> saveCurrentToken();

  private:
    static PushMessaging *messaging();
    static inline PushMessaging *_messaging = nullptr;
};
