/*
 * Turns a number or JSON value into filter text, with floats printed as short as round-tripping
 * allows.
 */
#include "supabase_client/filter_value.h"

namespace supabase {

FilterValue::FilterValue(double value) : m_text(QString::number(value, 'g', 17)) {
    // Shortest text that reads back as the same double (17 digits can add noise).
    for (int precision = 1; precision < 17; ++precision) {
        const QString candidate = QString::number(value, 'g', precision);
        if (candidate.toDouble() == value) {
            m_text = candidate;
            break;
        }
    }
}

FilterValue::FilterValue(const Json &value) {
    if (value.is_string()) {
        m_text = QString::fromStdString(value.get<std::string>());
    } else if (value.is_null()) {
        m_text = QStringLiteral("null");
        // Flagged so that null can be told apart from the string "null".
        m_null = true;
    } else if (value.is_number_float()) {
        m_text = FilterValue(value.get<double>()).text();
    } else {
        m_text = QString::fromStdString(value.dump());
    }
}

} // namespace supabase
