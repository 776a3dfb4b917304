#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

class QApplication;
class QWidget;

enum class ThemeMode { Light, Dark };

// Every colour a screen may need, so no screen hard-codes a mode-dependent value.
struct ThemeColors {
    QColor primary, onPrimary;
    QColor secondary, onSecondary;
    QColor error, onError;
    QColor background;
    QColor surface, onSurface;
    QColor appBarBackground, appBarForeground;
    QColor card, cardShadow, cardBorder;
    int cardElevation = 2;
    QColor fieldFill, fieldBorder, fieldFocusBorder;
    QColor text, smallText, hint, divider;
    QColor icon;
    QColor navBackground, navSelected, navUnselected;
};

enum class TextStyle {
    HeadlineLarge,
    HeadlineMedium,
    HeadlineSmall,
    TitleLarge,
    TitleMedium,
    TitleSmall,
    BodyLarge,
    BodyMedium,
    BodySmall,
    LabelLarge,
};

// One built theme: its colours, the palette and the application style sheet.
// Screens opt into the looks by setting the dynamic property "class" (see setStyleClass):
// card, appBar, raised, outlined, textButton, bottomNav, navItem, divider.
class AppTheme {
  public:
    ThemeMode mode = ThemeMode::Light;
    ThemeColors colors;
    QPalette palette;
    QString styleSheet;

    static const AppTheme &lightTheme();
    static const AppTheme &darkTheme();
    static const AppTheme &forMode(ThemeMode mode);

    // The theme last applied with apply() (light before the first call).
    static const AppTheme &current();
    static void apply(QApplication &app, ThemeMode mode);

    static QString textStyleName(TextStyle style);
    static int textStylePixelSize(TextStyle style);
    static void setTextStyle(QWidget *widget, TextStyle style);
    // Space-separated class names; re-polishes so the style sheet picks the change up.
    static void setStyleClass(QWidget *widget, const QString &classes);
    // Soft shadow under a card, in the current theme's shadow colour and elevation.
    static void addCardShadow(QWidget *card);

  private:
    static AppTheme build(ThemeMode mode);
};
