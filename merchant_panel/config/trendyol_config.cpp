/*
 * Returns a fixed warning text; no configuration is read.
 */
#include "config/trendyol_config.h"

QString TrendyolConfig::info() {
    return QStringLiteral("❌ Trendyol API credentials henüz ayarlanmadı!\n"
                          "lib/config/trendyol_config dosyasını düzenleyin.");
}
