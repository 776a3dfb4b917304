#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class PreferencesStore;

// Owns every preferences key of the panel with its default, so no screen spells a raw key.
// Reads go to the store each time: a change takes effect on the next call.
class AppSettings {
  public:
    static inline const QString kDarkModeKey = QStringLiteral("isDarkMode");
    static inline const QString kSoundEnabledKey = QStringLiteral("sound_enabled");
    static inline const QString kSoundVolumeKey = QStringLiteral("sound_volume");
    static inline const QString kSelectedSoundKey = QStringLiteral("selected_sound");
    static inline const QString kReadNotificationsPrefix = QStringLiteral("read_notifications_");
    static inline const QString kRestaurantLatKey = QStringLiteral("restaurant_lat");
    static inline const QString kRestaurantLngKey = QStringLiteral("restaurant_lng");
    static inline const QString kRestaurantAddressKey = QStringLiteral("restaurant_address");

    static constexpr bool kDefaultSoundEnabled = true;
    static constexpr double kDefaultSoundVolume = 0.7;
    static inline const QString kDefaultSelectedSound = QStringLiteral("Varsayılan");

    explicit AppSettings(PreferencesStore &store) : m_store(store) {}

    PreferencesStore &store() const { return m_store; }

    // Dark only when the stored value is exactly true.
    bool isDarkMode() const;
    bool setDarkMode(bool dark);

    bool isSoundEnabled() const;
    bool setSoundEnabled(bool enabled);
    double soundVolume() const;
    bool setSoundVolume(double volume);
    QString selectedSound() const;
    bool setSelectedSound(const QString &name);

    static QString readNotificationsKey(const QString &merchantId);
    QStringList readNotifications(const QString &merchantId) const;
    bool setReadNotifications(const QString &merchantId, const QStringList &ids);

    std::optional<double> restaurantLat() const;
    std::optional<double> restaurantLng() const;
    std::optional<QString> restaurantAddress() const;
    bool setRestaurantLat(double lat);
    bool setRestaurantLng(double lng);
    bool setRestaurantAddress(const QString &address);

  private:
    PreferencesStore &m_store;
};
