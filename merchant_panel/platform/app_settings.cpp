/*
 * Maps each setting to its key in PreferencesStore and supplies the default when a key is absent;
 * every setter returns the store's own result.
 */
#include "platform/app_settings.h"

#include "platform/preferences_store.h"

bool AppSettings::isDarkMode() const {
    // A missing value means light mode.
    return m_store.getBool(kDarkModeKey).value_or(false);
}

bool AppSettings::setDarkMode(bool dark) {
    return m_store.setBool(kDarkModeKey, dark);
}

bool AppSettings::isSoundEnabled() const {
    return m_store.getBool(kSoundEnabledKey).value_or(kDefaultSoundEnabled);
}

bool AppSettings::setSoundEnabled(bool enabled) {
    return m_store.setBool(kSoundEnabledKey, enabled);
}

// The stored double is returned as is, with no clamping, and 0.7 when nothing has been saved yet.
double AppSettings::soundVolume() const {
    return m_store.getDouble(kSoundVolumeKey).value_or(kDefaultSoundVolume);
}

bool AppSettings::setSoundVolume(double volume) {
    return m_store.setDouble(kSoundVolumeKey, volume);
}

QString AppSettings::selectedSound() const {
    return m_store.getString(kSelectedSoundKey).value_or(kDefaultSelectedSound);
}

bool AppSettings::setSelectedSound(const QString &name) {
    return m_store.setString(kSelectedSoundKey, name);
}

// Each merchant gets its own list: merchant "42" uses the key read_notifications_42.
QString AppSettings::readNotificationsKey(const QString &merchantId) {
    return kReadNotificationsPrefix + merchantId;
}

// An absent key gives an empty list, so a list that was never saved looks the same as one that was
// cleared.
QStringList AppSettings::readNotifications(const QString &merchantId) const {
    return m_store.getStringList(readNotificationsKey(merchantId)).value_or(QStringList{});
}

bool AppSettings::setReadNotifications(const QString &merchantId, const QStringList &ids) {
    return m_store.setStringList(readNotificationsKey(merchantId), ids);
}

// The restaurant location has no default: callers get nullopt until it is saved, and latitude and
// longitude use separate keys, so one can exist without the other.
std::optional<double> AppSettings::restaurantLat() const {
    return m_store.getDouble(kRestaurantLatKey);
}

std::optional<double> AppSettings::restaurantLng() const {
    return m_store.getDouble(kRestaurantLngKey);
}

std::optional<QString> AppSettings::restaurantAddress() const {
    return m_store.getString(kRestaurantAddressKey);
}

bool AppSettings::setRestaurantLat(double lat) {
    return m_store.setDouble(kRestaurantLatKey, lat);
}

bool AppSettings::setRestaurantLng(double lng) {
    return m_store.setDouble(kRestaurantLngKey, lng);
}

bool AppSettings::setRestaurantAddress(const QString &address) {
    return m_store.setString(kRestaurantAddressKey, address);
}
