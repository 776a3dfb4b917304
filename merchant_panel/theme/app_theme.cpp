/*
 * Defines the light and dark themes: each is a colour table plus a palette and a style sheet
 * derived from it, and the file tracks which theme is applied. apply records the chosen theme in
 * g_current and installs its palette and style sheet on the application. current() hands that
 * theme to widgets, falling back to light before any apply. The helpers set the dynamic properties
 * the style sheet selects on, then repolish the widget, and give cards a shadow scaled from the
 * current theme's table.
 */
#include "theme/app_theme.h"

#include "theme/app_style_sheet.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace {

// This points at one of the two function-static themes, so it stays valid for the program's life.
// It is null until apply is first called.
const AppTheme *g_current = nullptr;

ThemeColors lightColors() {
    ThemeColors c;
    c.primary = QColor(0xFF4CAF50);
    c.onPrimary = Qt::white;
    c.secondary = QColor(0xFF388E3C);
    c.onSecondary = Qt::white;
    c.error = QColor(0xFFD32F2F);
    c.onError = Qt::white;
    c.background = QColor(0xFFF5F7FA);
    c.surface = Qt::white;
    c.onSurface = QColor(0xFF2C3E50);
    c.appBarBackground = QColor(0xFF4CAF50);
    c.appBarForeground = Qt::white;
    c.card = Qt::white;
    c.cardShadow = QColor::fromRgba(0x0A000000);
    c.cardBorder = QColor(0xFFECEFF3);
    c.cardElevation = 2;
    c.fieldFill = QColor(0xFFFAFAFA);
    c.fieldBorder = QColor(0xFFE0E0E0);
    c.fieldFocusBorder = QColor(0xFF4CAF50);
    c.text = QColor(0xFF2C3E50);
    c.smallText = QColor(0xFF757575);
    c.hint = QColor(0xFF9E9E9E);
    c.divider = QColor(0xFFE0E0E0);
    c.icon = QColor(0xFF4CAF50);
    c.navBackground = Qt::white;
    c.navSelected = QColor(0xFF4CAF50);
    c.navUnselected = QColor(0xFF9E9E9E);
    return c;
}

ThemeColors darkColors() {
    // Dark starts from the light table, so colours it does not override are shared by both modes:
    // primary, onPrimary, fieldFocusBorder, icon and navSelected.
    ThemeColors c = lightColors();
    c.secondary = QColor(0xFF81C784);
    c.onSecondary = Qt::black;
    c.error = QColor(0xFFEF5350);
    c.onError = Qt::black;
    c.background = QColor(0xFF121212);
    c.surface = QColor(0xFF1E1E1E);
    c.onSurface = QColor(0xFFE0E0E0);
    c.appBarBackground = QColor(0xFF1E1E1E);
    c.appBarForeground = QColor(0xFFE0E0E0);
    c.card = QColor(0xFF1E1E1E);
    c.cardShadow = QColor::fromRgba(0x33000000);
    c.cardBorder = QColor(0xFF2A2A2A);
    c.cardElevation = 4;
    c.fieldFill = QColor(0xFF2C2C2C);
    c.fieldBorder = QColor(0xFF424242);
    c.text = QColor(0xFFE0E0E0);
    c.smallText = QColor(0xFFB0B0B0);
    c.hint = QColor(0xFF8A8A8A);
    c.divider = QColor(0xFF333333);
    c.navBackground = QColor(0xFF1E1E1E);
    c.navUnselected = QColor(0xFF757575);
    return c;
}

// setColor without a group sets every group; the loop near the end then overrides the disabled
// group for the three text roles and Highlight.
QPalette buildPalette(const ThemeColors &c, bool dark) {
    QPalette p;
    p.setColor(QPalette::Window, c.background);
    p.setColor(QPalette::WindowText, c.text);
    p.setColor(QPalette::Base, c.surface);
    p.setColor(QPalette::AlternateBase, dark ? QColor(0xFF252525) : c.background);
    p.setColor(QPalette::Text, c.text);
    p.setColor(QPalette::Button, c.surface);
    p.setColor(QPalette::ButtonText, c.text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, c.primary);
    p.setColor(QPalette::HighlightedText, c.onPrimary);
    p.setColor(QPalette::Link, c.primary);
    p.setColor(QPalette::LinkVisited, c.secondary);
    p.setColor(QPalette::PlaceholderText, c.hint);
    p.setColor(QPalette::ToolTipBase, QColor(0xFF616161));
    p.setColor(QPalette::ToolTipText, Qt::white);
    p.setColor(QPalette::Light, dark ? QColor(0xFF3A3A3A) : QColor(Qt::white));
    p.setColor(QPalette::Midlight, dark ? QColor(0xFF2C2C2C) : QColor(0xFFEEEEEE));
    p.setColor(QPalette::Mid, dark ? QColor(0xFF424242) : QColor(0xFFBDBDBD));
    p.setColor(QPalette::Dark, dark ? QColor(0xFF0F0F0F) : QColor(0xFF9E9E9E));
    p.setColor(QPalette::Shadow, QColor(0xFF000000));
    const QColor disabledText = dark ? QColor(0xFF6B6B6B) : QColor(0xFFAAAAAA);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Highlight,
               dark ? QColor(0xFF424242) : QColor(0xFFBDBDBD));
    return p;
}

} // namespace

AppTheme AppTheme::build(ThemeMode mode) {
    AppTheme theme;
    theme.mode = mode;
    const bool dark = mode == ThemeMode::Dark;
    theme.colors = dark ? darkColors() : lightColors();
    theme.palette = buildPalette(theme.colors, dark);
    // The palette and the sheet come from the same table, so palette-drawn and sheet-styled
    // widgets agree.
    theme.styleSheet = buildAppStyleSheet(theme.colors);
    return theme;
}

const AppTheme &AppTheme::lightTheme() {
    // Built once on first use and kept for the program's life.
    static const AppTheme theme = build(ThemeMode::Light);
    return theme;
}

const AppTheme &AppTheme::darkTheme() {
    static const AppTheme theme = build(ThemeMode::Dark);
    return theme;
}

const AppTheme &AppTheme::forMode(ThemeMode mode) {
    return mode == ThemeMode::Dark ? darkTheme() : lightTheme();
}

const AppTheme &AppTheme::current() {
    // Before apply has run, widgets get the light theme.
    return g_current ? *g_current : lightTheme();
}

void AppTheme::apply(QApplication &app, ThemeMode mode) {
    const AppTheme &theme = forMode(mode);
    // g_current is set before the palette and sheet are installed, so any widget reacting to the
    // resulting change events already sees the new theme through current().
    g_current = &theme;
    QApplication::setPalette(theme.palette);
    app.setStyleSheet(theme.styleSheet);
}

QString AppTheme::textStyleName(TextStyle style) {
    switch (style) {
    case TextStyle::HeadlineLarge:
        return QStringLiteral("headlineLarge");
    case TextStyle::HeadlineMedium:
        return QStringLiteral("headlineMedium");
    case TextStyle::HeadlineSmall:
        return QStringLiteral("headlineSmall");
    case TextStyle::TitleLarge:
        return QStringLiteral("titleLarge");
    case TextStyle::TitleMedium:
        return QStringLiteral("titleMedium");
    case TextStyle::TitleSmall:
        return QStringLiteral("titleSmall");
    case TextStyle::BodyLarge:
        return QStringLiteral("bodyLarge");
    case TextStyle::BodyMedium:
        return QStringLiteral("bodyMedium");
    case TextStyle::BodySmall:
        return QStringLiteral("bodySmall");
    case TextStyle::LabelLarge:
        return QStringLiteral("labelLarge");
    }
    // Reached only for a value outside the enumerators; the empty name matches no textStyle rule.
    return {};
}

// Each size must equal the font-size of the matching textStyle rule in the application style sheet
// template.
int AppTheme::textStylePixelSize(TextStyle style) {
    switch (style) {
    case TextStyle::HeadlineLarge:
        return 32;
    case TextStyle::HeadlineMedium:
        return 28;
    case TextStyle::HeadlineSmall:
        return 24;
    case TextStyle::TitleLarge:
        return 20;
    case TextStyle::TitleMedium:
        return 16;
    case TextStyle::TitleSmall:
        return 14;
    case TextStyle::BodyLarge:
        return 16;
    case TextStyle::BodyMedium:
        return 14;
    case TextStyle::BodySmall:
        return 12;
    case TextStyle::LabelLarge:
        return 14;
    }
    // An out-of-range value falls back to the body size.
    return 14;
}

void AppTheme::setTextStyle(QWidget *widget, TextStyle style) {
    widget->setProperty("textStyle", textStyleName(style));
    // Qt does not re-evaluate property selectors when a dynamic property changes, so unpolish and
    // polish force the style sheet to be applied again.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

void AppTheme::setStyleClass(QWidget *widget, const QString &classes) {
    widget->setProperty("class", classes);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

void AppTheme::addCardShadow(QWidget *card) {
    const ThemeColors &c = current().colors;
    auto *shadow = new QGraphicsDropShadowEffect(card);
    // The table's shadow alpha is tuned for phone screens; desktop cards need a touch more.
    QColor color = c.cardShadow;
    // The alpha is doubled and capped at 255: the light table's alpha of 10 becomes 20, and the
    // dark table's 51 becomes 102.
    color.setAlpha(qMin(255, color.alpha() * 2));
    shadow->setColor(color);
    // Light elevation 2 gives blur 8 and offset 1; dark elevation 4 gives blur 16 and offset 2.
    shadow->setBlurRadius(4.0 * c.cardElevation);
    shadow->setOffset(0, c.cardElevation / 2.0);
    card->setGraphicsEffect(shadow);
}
