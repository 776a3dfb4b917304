/*
 * Passes each session-storage call of the backend client unchanged to the panel's
 * PreferencesStore, which it borrows and does not own.
 */
#include "app/preferences_session_store.h"

#include "platform/preferences_store.h"

std::optional<QString> PreferencesSessionStore::getString(const QString &key) const {
    return m_store.getItem(key);
}

void PreferencesSessionStore::setString(const QString &key, const QString &value) {
    m_store.setItem(key, value);
}

void PreferencesSessionStore::remove(const QString &key) { m_store.removeItem(key); }
