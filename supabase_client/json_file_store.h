#pragma once

#include "supabase_client/json.h"
#include "supabase_client/key_value_store.h"

#include <QString>

namespace supabase {

// Texts kept in one JSON object file, readable and writable by its owner only. Every change
// rewrites the file atomically, so a crash never leaves half a session behind.
class JsonFileStore final : public KeyValueStore {
public:
    explicit JsonFileStore(QString path);

    std::optional<QString> getString(const QString &key) const override;
    void setString(const QString &key, const QString &value) override;
    void remove(const QString &key) override;

    const QString &path() const { return m_path; }
    // False when the last write failed (disk full, no permission).
    bool lastWriteOk() const { return m_lastWriteOk; }

private:
    void load();
    void save();

    QString m_path;
    Json m_values = Json::object();
    bool m_lastWriteOk = true;
};

} // namespace supabase
