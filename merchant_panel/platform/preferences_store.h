#pragma once

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

// The machine's key-value preferences: booleans, doubles, texts and lists of texts, kept in
// one JSON file readable only by its owner (it holds the backend session). Every change is
// written at once, atomically. One instance per file and process; a second instance sees
// the changes of the first only when constructed after them.
class PreferencesStore {
  public:
    explicit PreferencesStore(QString filePath);

    const QString &filePath() const { return m_filePath; }

    // Typed reads: empty when the key is absent or holds another type.
    std::optional<bool> getBool(const QString &key) const;
    std::optional<double> getDouble(const QString &key) const;
    std::optional<QString> getString(const QString &key) const;
    std::optional<QStringList> getStringList(const QString &key) const;
    bool containsKey(const QString &key) const;
    QStringList keys() const;

    // Writes return false when the file could not be written (the value stays in memory).
    bool setBool(const QString &key, bool value);
    bool setDouble(const QString &key, double value);
    bool setString(const QString &key, const QString &value);
    bool setStringList(const QString &key, const QStringList &value);
    bool remove(const QString &key);

    // The text interface a backend client keeps its session through.
    std::optional<QString> getItem(const QString &key) const { return getString(key); }
    bool setItem(const QString &key, const QString &value) { return setString(key, value); }
    bool removeItem(const QString &key) { return remove(key); }

  private:
    const nlohmann::ordered_json *find(const QString &key) const;
    bool set(const QString &key, nlohmann::ordered_json value);
    void load();
    bool save() const;

    QString m_filePath;
    nlohmann::ordered_json m_values = nlohmann::ordered_json::object();
};
