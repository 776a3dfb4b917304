#pragma once

#include <QString>
#include <optional>

namespace supabase {

// The small preferences interface the session is kept in. The panel's own preferences store
// implements it; JsonFileStore is a file-backed one.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual std::optional<QString> getString(const QString &key) const = 0;
    virtual void setString(const QString &key, const QString &value) = 0;
    virtual void remove(const QString &key) = 0;
};

} // namespace supabase
