/*
 * Sets up the application's look once at startup: the Fusion style, a 14 px text font followed by
 * a colour emoji font, the icon font, Qt's own Turkish texts and then the light theme. The
 * translation helper installs its translator only when a catalogue actually loads.
 */
#include "theme/application_look.h"

#include "theme/app_theme.h"
#include "widgets/material_icons.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>

namespace {

void installQtTranslation(QApplication &app) {
    auto *translator = new QTranslator(&app);
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Searches dir for a qtbase_ catalogue for the Turkish locale, trying the more specific locale
    // name first. On success the translator stays parented to app, so it lives as long as the
    // application.
    if (translator->load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qtbase"),
                         QStringLiteral("_"), dir)) {
        QApplication::installTranslator(translator);
    } else {
        qWarning().noquote() << "⚠️ Qt Türkçe çevirisi bulunamadı:" << dir;
        delete translator;
    }
}

} // namespace

void setupApplicationLook(QApplication &app) {
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(fusion);
    QFont font = QApplication::font();
    // Noto Color Emoji after the text font, so emoji that DejaVu also has stay in colour.
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Noto Color Emoji")});
    font.setPixelSize(14);
    QApplication::setFont(font);
    MaterialIcons::load();
    installQtTranslation(app);
    AppTheme::apply(app, ThemeMode::Light);
}
