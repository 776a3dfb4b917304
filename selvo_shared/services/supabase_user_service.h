#pragma once
// The merchant's own `users` row: read for the business settings, and their save.

#include "selvo_shared/json.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

namespace selvo {

class SupabaseUserService final {
public:
    SupabaseUserService() = delete;

    // All columns of the row; none (after an error line) when there is not exactly one row
    // or the backend cannot be reached.
    static QCoro::Task<std::optional<Json>> getUser(QString userId);

    // Writes the business name, phone and address with `updated_at` = now. False (after an
    // error line) when the backend refused or could not be reached.
    static QCoro::Task<bool> updateUser(QString userId, QString businessName, QString businessPhone,
                                        QString businessAddress);
};

} // namespace selvo
