#include "supabase_client/json_file_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace supabase {

JsonFileStore::JsonFileStore(QString path) : m_path(std::move(path)) {
    load();
}

std::optional<QString> JsonFileStore::getString(const QString &key) const {
    auto it = m_values.find(key.toStdString());
    if (it == m_values.end() || !it->is_string()) return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

void JsonFileStore::setString(const QString &key, const QString &value) {
    m_values[key.toStdString()] = value.toStdString();
    save();
}

void JsonFileStore::remove(const QString &key) {
    if (m_values.erase(key.toStdString()) > 0) save();
}

void JsonFileStore::load() {
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) return;
    const QByteArray data = file.readAll();
    Json parsed = Json::parse(data.begin(), data.end(), nullptr, false);
    // A damaged file is treated as empty: losing preferences beats refusing to start.
    if (parsed.is_object()) m_values = std::move(parsed);
}

void JsonFileStore::save() {
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    m_lastWriteOk = false;
    if (!file.open(QIODevice::WriteOnly)) return;
    // The session holds tokens: owner only, set on the temporary file before it is renamed.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const std::string text = m_values.dump(2);
    file.write(text.data(), static_cast<qint64>(text.size()));
    m_lastWriteOk = file.commit();
}

} // namespace supabase
