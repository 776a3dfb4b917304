#pragma once

#include "supabase_client/json.h"

#include <QString>
#include <concepts>
#include <string>

namespace supabase {

// A value on the right of a filter, as PostgREST reads it: texts as they are, numbers in
// their shortest form, booleans as true/false, null as null.
class FilterValue {
public:
    FilterValue(const QString &text) : m_text(text) {}
    FilterValue(const char *text) : m_text(QString::fromUtf8(text)) {}
    FilterValue(const std::string &text) : m_text(QString::fromStdString(text)) {}
    FilterValue(std::nullptr_t) : m_text(QStringLiteral("null")), m_null(true) {}
    FilterValue(bool value) : m_text(value ? QStringLiteral("true") : QStringLiteral("false")) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) FilterValue(T value) : m_text(QString::number(value)) {}
    FilterValue(double value);
    FilterValue(const Json &value);

    const QString &text() const { return m_text; }
    bool isNull() const { return m_null; }

private:
    QString m_text;
    bool m_null = false;
};

} // namespace supabase
