#pragma once
// Numbers as the panel writes them: the shortest decimal that reads back as the same double,
// and money with two decimals.

#include <QString>

namespace selvo {

// Shortest round-trip decimal with at least one digit after the point, never in exponent
// form: 150 → "150.0", 41.049 → "41.049", 0.1 + 0.2 → "0.30000000000000004".
// NaN and infinities give "NaN", "Infinity" and "-Infinity".
QString shortestDecimal(double value);

// Two decimals, rounded from the double's exact value: 1234.5 → "1234.50".
// A result that rounds to zero is written "0.00", never "-0.00".
QString formatMoney(double value);

} // namespace selvo
