/*
 * Turns doubles into display text: shortestDecimal lets std::to_chars pick the shortest
 * fixed-notation digits that read back as the same double, and formatMoney rounds to two places.
 */
#include "selvo_shared/utils/number_format.h"

#include <array>
#include <charconv>
#include <cmath>

namespace selvo {

QString shortestDecimal(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");

    // Fixed notation of the largest double needs 309 digits plus sign and fraction.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
    // to_chars prints a whole value such as 150 as "150", so ".0" is appended to keep it visibly a
    // decimal.
    if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}

QString formatMoney(double value) {
    QString text = QString::number(value, 'f', 2);
    // A small negative such as -0.001 rounds to "-0.00"; the sign is dropped.
    if (text == QStringLiteral("-0.00")) text.remove(0, 1);
    return text;
}

} // namespace selvo
