#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QLabel;
class QWidget;

// Icons drawn from Google's Material Icons font (Debian fonts-material-design-icons-iconfont).
// Names are the font's ligature names ("home", "shopping_bag"). The outlined style is drawn
// as the contour of the filled glyph, since the packaged font has the filled set only.
// Without the font, a plain text symbol stands in, so a missing package never breaks a screen.
namespace MaterialIcons {

enum class Style { Filled, Outlined };

inline constexpr const char *kFontPath =
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

// Loads the font once; later calls return the first result.
bool load(const QString &fontPath = QString::fromLatin1(kFontPath));
bool isAvailable();
QString family();

// Code point of a name in the built-in table; 0 when the name is not in it.
char32_t codepoint(const QString &name);
QStringList knownNames();

QPixmap pixmap(const QString &name, const QColor &color, int size, Style style = Style::Filled);
QIcon icon(const QString &name, const QColor &color, int size = 24, Style style = Style::Filled);

// A fixed-size label showing one icon; setLabelIcon re-draws it (for example on a theme change).
QLabel *label(const QString &name, const QColor &color, int size, QWidget *parent = nullptr,
              Style style = Style::Filled);
void setLabelIcon(QLabel *label, const QString &name, const QColor &color, int size,
                  Style style = Style::Filled);

} // namespace MaterialIcons
