/*
 * Produces the application-wide Qt style sheet for one colour set by filling a single template.
 * Each @token@ in the template is replaced by an rgba() string of its matching colour. @mode@
 * becomes dark or light, which picks the image resources for arrows and indicators. Widgets opt
 * into rules through the class and textStyle properties that AppTheme::setStyleClass and
 * AppTheme::setTextStyle set. The textStyle font sizes here equal those in
 * AppTheme::textStylePixelSize.
 */
#include "theme/app_style_sheet.h"

#include "theme/app_theme.h"

#include <QList>
#include <QPair>

namespace {

// Written once with @tokens@ so the two modes cannot drift apart in structure.
const char *const kTemplate = R"css(
QMainWindow, QDialog, QStackedWidget#navigatorStack { background: @background@; }
QToolTip { background: #616161; color: white; border: none; padding: 6px 8px; border-radius: 4px; }

QFrame[class~="card"] {
    background: @card@; border: 1px solid @cardBorder@; border-radius: 12px;
}
QFrame[class~="divider"] { background: @divider@; border: none; max-height: 1px; min-height: 1px; }

QWidget[class~="appBar"] { background: @appBarBg@; }
QWidget[class~="appBar"] QLabel { color: @appBarFg@; background: transparent; }
QLabel[class~="appBarTitle"] { font-size: 20px; font-weight: 600; }
QWidget[class~="appBar"] QToolButton {
    background: transparent; border: none; border-radius: 20px; padding: 8px;
}
QWidget[class~="appBar"] QToolButton:hover { background: @appBarHover@; }

QLabel[textStyle="headlineLarge"] { font-size: 32px; font-weight: 700; }
QLabel[textStyle="headlineMedium"] { font-size: 28px; font-weight: 700; }
QLabel[textStyle="headlineSmall"] { font-size: 24px; font-weight: 600; }
QLabel[textStyle="titleLarge"] { font-size: 20px; font-weight: 600; }
QLabel[textStyle="titleMedium"] { font-size: 16px; font-weight: 600; }
QLabel[textStyle="titleSmall"] { font-size: 14px; font-weight: 600; }
QLabel[textStyle="bodyLarge"] { font-size: 16px; }
QLabel[textStyle="bodyMedium"] { font-size: 14px; }
QLabel[textStyle="bodySmall"] { font-size: 12px; color: @smallText@; }
QLabel[textStyle="labelLarge"] { font-size: 14px; font-weight: 600; }

QLineEdit, QTextEdit, QPlainTextEdit, QSpinBox, QDoubleSpinBox, QComboBox, QDateEdit, QTimeEdit {
    background: @fieldFill@; color: @text@; border: 1px solid @fieldBorder@; border-radius: 8px;
    padding: 16px; font-size: 15px; selection-background-color: @primary@;
    selection-color: white;
}
QComboBox { padding: 14px 16px; }
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QSpinBox:focus, QDoubleSpinBox:focus,
QComboBox:focus, QDateEdit:focus, QTimeEdit:focus {
    border: 2px solid @focus@; padding: 15px;
}
QComboBox:focus { padding: 13px 15px; }
QLineEdit:disabled, QTextEdit:disabled, QPlainTextEdit:disabled, QComboBox:disabled,
QSpinBox:disabled, QDoubleSpinBox:disabled { color: @hint@; }
QLineEdit[error="true"], QTextEdit[error="true"], QComboBox[error="true"] { border: 2px solid @error@; padding: 15px; }
QComboBox::drop-down { border: none; width: 36px; }
QComboBox::down-arrow { image: url(:/selvo/theme/expand_more_@mode@.png); width: 24px; height: 24px; }
QCheckBox::indicator, QRadioButton::indicator { width: 22px; height: 22px; }
QCheckBox::indicator:unchecked { image: url(:/selvo/theme/check_box_blank_@mode@.png); }
QCheckBox::indicator:checked { image: url(:/selvo/theme/check_box_checked.png); }
QRadioButton::indicator:unchecked { image: url(:/selvo/theme/radio_blank_@mode@.png); }
QRadioButton::indicator:checked { image: url(:/selvo/theme/radio_checked.png); }
QComboBox QAbstractItemView {
    background: @surface@; color: @text@; border: 1px solid @fieldBorder@;
    selection-background-color: @primaryTint@; selection-color: @text@; outline: none; padding: 4px;
}

QPushButton {
    background: transparent; color: @primary@; border: none; border-radius: 8px;
    padding: 10px 16px; font-size: 15px; font-weight: 600; min-width: 64px;
}
QPushButton:hover { background: @primaryTint@; }
QPushButton:pressed { background: @primaryPressedTint@; }
QPushButton:disabled { color: @hint@; }

QPushButton[class~="raised"] {
    background: @primary@; color: white; padding: 14px 24px;
}
QPushButton[class~="raised"]:hover { background: #43A047; }
QPushButton[class~="raised"]:pressed { background: #388E3C; }
QPushButton[class~="raised"]:disabled { background: @disabledFill@; color: @hint@; }

QPushButton[class~="outlined"] {
    background: transparent; color: @primary@; border: 1px solid @primary@; padding: 13px 23px;
}
QPushButton[class~="outlined"]:hover { background: @primaryTint@; }
QPushButton[class~="outlined"]:disabled { color: @hint@; border-color: @fieldBorder@; }

QPushButton[class~="textButton"] { background: transparent; color: @primary@; padding: 10px 12px; }
QPushButton[class~="textButton"]:hover { background: @primaryTint@; }

QWidget[class~="bottomNav"] { background: @navBg@; border-top: 1px solid @divider@; }
QToolButton[class~="navItem"] {
    background: transparent; border: none; color: @navUnselected@; font-size: 11px; padding: 6px 4px;
}
QToolButton[class~="navItem"]:checked { color: @navSelected@; font-size: 12px; font-weight: 600; }
QToolButton[class~="navItem"]:hover { background: @primaryTint@; border-radius: 12px; }

QCheckBox, QRadioButton { spacing: 8px; }
QProgressBar {
    background: @primaryTint@; border: none; border-radius: 3px; max-height: 6px; text-align: center;
}
QProgressBar::chunk { background: @primary@; border-radius: 3px; }

QScrollArea, QScrollArea > QWidget > QWidget#scrollContent { background: transparent; border: none; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }
QScrollBar::handle { background: @scrollHandle@; border-radius: 3px; }
QScrollBar::handle:vertical { min-height: 32px; }
QScrollBar::handle:horizontal { min-width: 32px; }
QScrollBar::handle:hover { background: @scrollHandleHover@; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }

QMenu { background: @surface@; color: @text@; border: 1px solid @fieldBorder@; padding: 4px; }
QMenu::item { padding: 8px 24px; border-radius: 4px; }
QMenu::item:selected { background: @primaryTint@; }
QTabBar::tab { padding: 10px 16px; color: @smallText@; border: none; background: transparent; }
QTabBar::tab:selected { color: @primary@; border-bottom: 2px solid @primary@; font-weight: 600; }
)css";

// The alpha is written as a 0–1 fraction to three decimals: an opaque colour ends in 1.000, and a
// withAlpha(…, 0.10) tint ends in 0.100.
QString rgba(const QColor &c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(QString::number(c.alphaF(), 'f', 3));
}

// The colour is taken by value, so the caller's colour keeps its alpha; only the returned copy
// changes.
QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(alpha);
    return c;
}

} // namespace

QString buildAppStyleSheet(const ThemeColors &c) {
    // Dark is inferred from the background's lightness rather than passed in; 128 is the midpoint
    // of QColor's 0–255 lightness scale.
    const bool dark = c.background.lightness() < 128;
    // Ink contrasts with the background. Disabled fills and scroll handles are translucent ink, so
    // they stay visible in either mode.
    const QColor ink = dark ? QColor(Qt::white) : QColor(Qt::black);
    // Every token keeps its closing @, so "@primary@" cannot match inside "@primaryTint@" and the
    // replacement order does not matter. The template's focus and error rules grow the border by 1
    // while shrinking the padding by 1: 1+16 becomes 2+15, and for the combo box 14/16 becomes
    // 13/15. This keeps text from shifting when a field gains focus.
    const QList<QPair<const char *, QColor>> tokens = {
        {"@background@", c.background},
        {"@card@", c.card},
        {"@cardBorder@", c.cardBorder},
        {"@divider@", c.divider},
        {"@appBarBg@", c.appBarBackground},
        {"@appBarFg@", c.appBarForeground},
        {"@appBarHover@", withAlpha(c.appBarForeground, 0.14)},
        {"@smallText@", c.smallText},
        {"@fieldFill@", c.fieldFill},
        {"@fieldBorder@", c.fieldBorder},
        {"@focus@", c.fieldFocusBorder},
        {"@text@", c.text},
        {"@hint@", c.hint},
        {"@error@", c.error},
        {"@primary@", c.primary},
        {"@primaryTint@", withAlpha(c.primary, 0.10)},
        {"@primaryPressedTint@", withAlpha(c.primary, 0.20)},
        {"@disabledFill@", withAlpha(ink, 0.12)},
        {"@surface@", c.surface},
        {"@navBg@", c.navBackground},
        {"@navSelected@", c.navSelected},
        {"@navUnselected@", c.navUnselected},
        {"@scrollHandle@", withAlpha(ink, 0.22)},
        {"@scrollHandleHover@", withAlpha(ink, 0.38)},
    };
    QString css = QString::fromUtf8(kTemplate);
    // All occurrences of each token are replaced, so one colour may feed any number of rules.
    for (const auto &[token, color] : tokens)
        css.replace(QLatin1String(token), rgba(color));
    // @mode@ is not a colour, so it is replaced separately with the bare word used in the image
    // resource names.
    css.replace(QLatin1String("@mode@"), dark ? QLatin1String("dark") : QLatin1String("light"));
    return css;
}
