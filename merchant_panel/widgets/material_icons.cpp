/*
 * Loads the icon font once into shared state and renders named icons to cached pixmaps. pixmap
 * first tries the cache under a key built from name, colour, size, style and device pixel ratio.
 * On a miss it draws the glyph as a path, taken from the table's code point or from the name as a
 * ligature. The Outlined style strokes a shrunken copy of that path. When the font is absent or no
 * usable glyph comes out, a text symbol is drawn instead. icon, label and setLabelIcon all go
 * through pixmap.
 */
#include "widgets/material_icons.h"

#include "widgets/material_icon_table.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

namespace MaterialIcons {
namespace {

struct FontState {
    bool attempted = false;
    QString family;
};

FontState &fontState() {
    // A function-local static, shared by every function here and made on first use.
    static FontState state;
    return state;
}

QFont iconFont(int pixelSize) {
    QFont font(fontState().family);
    font.setPixelSize(pixelSize);
    // No merging, so a glyph the icon font lacks is not filled in from another font.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

// Stand-ins when the font is missing: a readable symbol beats an empty square.
QString fallbackSymbol(const QString &name) {
    static const QHash<QString, QString> symbols = {
        {"home", "⌂"},          {"settings", "⚙"},      {"refresh", "↻"},
        {"close", "✕"},         {"check", "✓"},         {"done", "✓"},
        {"warning", "⚠"},       {"error", "!"},         {"error_outline", "!"},
        {"info", "i"},          {"add", "+"},           {"remove", "−"},
        {"arrow_back", "←"},    {"arrow_forward", "→"}, {"chevron_left", "‹"},
        {"chevron_right", "›"}, {"star", "★"},          {"phone", "☎"},
        {"email", "✉"},
    };
    const auto it = symbols.constFind(name);
    if (it != symbols.constEnd()) return *it;
    // Unknown names fall back to their first letter in upper case: "shopping_bag" gives "S". An
    // empty name gives a bullet.
    return name.isEmpty() ? QStringLiteral("•") : name.left(1).toUpper();
}

// The glyph as a path on a size×size square; the font's em box is the icon's box.
QPainterPath glyphPath(const QString &name, int size) {
    const char32_t cp = codepoint(name);
    // The table's code point when known; otherwise the raw name, left for the font's ligatures.
    const QString text = cp ? QString::fromUcs4(&cp, 1) : name;
    const QFont font = iconFont(size);
    const QFontMetricsF metrics(font);
    // Unknown names still work through the font's ligatures; anything wider is not an icon.
    if (!cp && metrics.horizontalAdvance(text) > size * 1.05) return {};
    QPainterPath path;
    // Centres the ascent–descent box vertically: with size 24, ascent 20 and descent 4, the
    // baseline is (24 + 20 − 4) / 2 = 20.
    const qreal baseline = (size + metrics.ascent() - metrics.descent()) / 2.0;
    path.addText(QPointF(0, baseline), font, text);
    return path;
}

void drawOutlined(QPainter &painter, const QPainterPath &path, const QColor &color, int size) {
    // The stroke is a twelfth of the size, at least 1: size 24 gives 2.
    const qreal stroke = qMax<qreal>(1.0, size / 12.0);
    // Shrink about the centre so the stroke stays within the filled glyph's bounds.
    const QRectF bounds = path.boundingRect();
    // A 20-wide glyph with a 2-wide stroke scales by 0.9. Each side moves in by half a stroke, so
    // the stroke's outer edge lands on the original bounds.
    const qreal scale = bounds.width() > stroke ? (bounds.width() - stroke) / bounds.width() : 1.0;
    QTransform t;
    t.translate(bounds.center().x(), bounds.center().y());
    t.scale(scale, scale);
    t.translate(-bounds.center().x(), -bounds.center().y());
    QPen pen(color, stroke);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.strokePath(t.map(path), pen);
}

void drawFallback(QPainter &painter, const QString &name, const QColor &color, int size) {
    QFont font;
    // 80 % of the size with a floor of 8: size 24 gives 19.
    font.setPixelSize(qMax(8, int(size * 0.8)));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, fallbackSymbol(name));
}

} // namespace

bool load(const QString &fontPath) {
    FontState &state = fontState();
    // Repeated calls return the first outcome, even when given another path.
    if (state.attempted) return !state.family.isEmpty();
    state.attempted = true;
    const int id = QFontDatabase::addApplicationFont(fontPath);
    // A negative id means the font could not be added. The family stays empty, so isAvailable
    // reports false.
    if (id < 0) {
        qWarning().noquote() << "⚠️ Material simge yazı tipi yüklenemedi:" << fontPath;
        return false;
    }
    // The first family the font registers, or empty if it registers none.
    state.family = QFontDatabase::applicationFontFamilies(id).value(0);
    return !state.family.isEmpty();
}

bool isAvailable() {
    return !fontState().family.isEmpty();
}

QString family() {
    return fontState().family;
}

char32_t codepoint(const QString &name) {
    // Views the string's UTF-16 code units directly, with the length in code units.
    return materialIconCodepoint(
        std::u16string_view(reinterpret_cast<const char16_t *>(name.utf16()), size_t(name.size())));
}

QStringList knownNames() {
    QStringList names;
    for (const MaterialIconEntry &entry : materialIconTable())
        names.append(QString::fromUtf16(entry.name.data(), qsizetype(entry.name.size())));
    return names;
}

QPixmap pixmap(const QString &name, const QColor &color, int size, Style style) {
    // The application's device pixel ratio, or 1 without a GUI application.
    const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // For "home", opaque black, size 24, Filled and ratio 1, the key is
    // "mi:home:#ff000000:24:0:1".
    const QString key = QStringLiteral("mi:%1:%2:%3:%4:%5")
                            .arg(name, color.name(QColor::HexArgb))
                            .arg(size)
                            .arg(int(style))
                            .arg(dpr);
    QPixmap result;
    if (QPixmapCache::find(key, &result)) return result;
    // Allocated in physical pixels and painted in logical units through the ratio.
    result = QPixmap(QSize(size, size) * dpr);
    result.setDevicePixelRatio(dpr);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without the font the path stays empty, and the fallback symbol is drawn.
    const QPainterPath path = isAvailable() ? glyphPath(name, size) : QPainterPath();
    if (path.isEmpty())
        drawFallback(painter, name, color, size);
    else if (style == Style::Outlined && !name.endsWith(QLatin1String("_outline")))
        drawOutlined(painter, path, color, size);
    else
        painter.fillPath(path, color);
    painter.end();
    // Cached entries can be evicted; a later call then simply draws the pixmap again.
    QPixmapCache::insert(key, result);
    return result;
}

QIcon icon(const QString &name, const QColor &color, int size, Style style) {
    return QIcon(pixmap(name, color, size, style));
}

QLabel *label(const QString &name, const QColor &color, int size, QWidget *parent, Style style) {
    auto *result = new QLabel(parent);
    result->setAlignment(Qt::AlignCenter);
    setLabelIcon(result, name, color, size, style);
    return result;
}

void setLabelIcon(QLabel *label, const QString &name, const QColor &color, int size, Style style) {
    // A fixed size makes the layout reserve the whole icon box.
    label->setFixedSize(size, size);
    label->setPixmap(pixmap(name, color, size, style));
}

} // namespace MaterialIcons
