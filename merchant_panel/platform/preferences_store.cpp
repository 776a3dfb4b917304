/*
 * Keeps the preferences in one in-memory JSON object that mirrors a file. The constructor loads
 * the file once. The typed getters read through find, and each setter or remove rewrites the whole
 * file through save. After construction reads never touch the disk, so the object is what the
 * process sees. Keys keep their insertion order because ordered_json is used, and the file is
 * written indented by two spaces.
 */
#include "platform/preferences_store.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <utility>

using nlohmann::ordered_json;

namespace {

// JSON object keys are std::string, and toStdString gives UTF-8, so stored keys and lookups agree
// for keys with non-ASCII letters too.
std::string key8(const QString &key) {
    return key.toStdString();
}

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

PreferencesStore::PreferencesStore(QString filePath) : m_filePath(std::move(filePath)) {
    load();
}

void PreferencesStore::load() {
    QFile file(m_filePath);
    // A missing file is the normal first run: m_values stays the empty object set in the header,
    // and no warning is logged.
    if (!file.exists()) return;
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "⚠️ Tercihler okunamadı:" << file.errorString();
        return;
    }
    const QByteArray data = file.readAll();
    // A damaged file must not stop the panel: start empty; the next write replaces it.
    ordered_json parsed = ordered_json::parse(data.begin(), data.end(), nullptr, false);
    // With exceptions disabled, a syntax error gives a discarded value instead of a throw. Valid
    // JSON that is not an object, such as an array or a number, is refused as well, since every
    // lookup works by key.
    if (parsed.is_discarded() || !parsed.is_object()) {
        qWarning().noquote() << "⚠️ Tercih dosyası bozuk, boş tercihlerle devam ediliyor:"
                             << m_filePath;
        return;
    }
    m_values = std::move(parsed);
}

bool PreferencesStore::save() const {
    const QFileInfo info(m_filePath);
    // mkpath also succeeds when the directory already exists; only a failure to create it stops
    // the save before any file is opened.
    if (!QDir().mkpath(info.absolutePath())) return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so an
    // interrupted write leaves the previous file as it was.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning().noquote() << "❌ Tercihler yazılamadı:" << file.errorString();
        return false;
    }
    // Set on the temporary file before the rename, so the data is never readable by others.
    file.setPermissions(kOwnerOnly);
    const std::string text = m_values.dump(2);
    file.write(text.data(), qint64(text.size()));
    // QSaveFile remembers a failed write and then fails the commit, so the unchecked write result
    // is still reported here.
    if (!file.commit()) {
        qWarning().noquote() << "❌ Tercihler yazılamadı:" << file.errorString();
        return false;
    }
    return true;
}

const ordered_json *PreferencesStore::find(const QString &key) const {
    const auto it = m_values.find(key8(key));
    return it == m_values.end() ? nullptr : &*it;
}

// operator[] adds an absent key at the end or overwrites an existing one in place. Memory changes
// before save runs, so after a failed save the new value is still returned by the getters.
bool PreferencesStore::set(const QString &key, ordered_json value) {
    m_values[key8(key)] = std::move(value);
    return save();
}

std::optional<bool> PreferencesStore::getBool(const QString &key) const {
    const ordered_json *v = find(key);
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

std::optional<double> PreferencesStore::getDouble(const QString &key) const {
    const ordered_json *v = find(key);
    // is_number also accepts integers, so a stored 3 reads back as 3.0.
    if (!v || !v->is_number()) return std::nullopt;
    return v->get<double>();
}

std::optional<QString> PreferencesStore::getString(const QString &key) const {
    const ordered_json *v = find(key);
    if (!v || !v->is_string()) return std::nullopt;
    return QString::fromStdString(v->get<std::string>());
}

std::optional<QStringList> PreferencesStore::getStringList(const QString &key) const {
    const ordered_json *v = find(key);
    if (!v || !v->is_array()) return std::nullopt;
    QStringList list;
    for (const ordered_json &item : *v) {
        // A single non-string element rejects the whole list instead of being skipped; an empty
        // array gives an empty list.
        if (!item.is_string()) return std::nullopt;
        list.append(QString::fromStdString(item.get<std::string>()));
    }
    return list;
}

bool PreferencesStore::containsKey(const QString &key) const {
    return find(key) != nullptr;
}

QStringList PreferencesStore::keys() const {
    QStringList list;
    for (const auto &item : m_values.items())
        list.append(QString::fromStdString(item.key()));
    return list;
}

bool PreferencesStore::setBool(const QString &key, bool value) {
    return set(key, value);
}

bool PreferencesStore::setDouble(const QString &key, double value) {
    return set(key, value);
}

bool PreferencesStore::setString(const QString &key, const QString &value) {
    return set(key, value.toStdString());
}

bool PreferencesStore::setStringList(const QString &key, const QStringList &value) {
    ordered_json array = ordered_json::array();
    for (const QString &item : value)
        array.push_back(item.toStdString());
    return set(key, std::move(array));
}

bool PreferencesStore::remove(const QString &key) {
    // erase returns how many entries were removed; removing an absent key counts as success and
    // does not rewrite the file.
    if (m_values.erase(key8(key)) == 0) return true;
    return save();
}
