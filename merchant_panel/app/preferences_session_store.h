#pragma once

#include "supabase_client/key_value_store.h"

class PreferencesStore;

// Lets the backend client keep its session in the panel's preferences file (owner-only).
class PreferencesSessionStore final : public supabase::KeyValueStore {
  public:
    explicit PreferencesSessionStore(PreferencesStore &store) : m_store(store) {}

    std::optional<QString> getString(const QString &key) const override;
    void setString(const QString &key, const QString &value) override;
    void remove(const QString &key) override;

  private:
    PreferencesStore &m_store;
};
