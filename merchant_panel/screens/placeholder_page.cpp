/*
 * Builds a page with an app bar over a centred card that holds an icon, the title and a note.
 * addExtra appends further widgets below the note, and title() and note() read back the label
 * texts.
 */
#include "screens/placeholder_page.h"

#include "theme/app_theme.h"
#include "widgets/app_bar.h"
#include "widgets/material_icons.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(const QString &title, const QString &icon, const QString &note,
                                 QWidget *parent)
    : QWidget(parent) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBar(title));

    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("placeholderCard"));
    AppTheme::setStyleClass(card, QStringLiteral("card"));
    AppTheme::addCardShadow(card);
    // The card stays between 440 and 520 pixels wide.
    card->setMinimumWidth(440);
    card->setMaximumWidth(520);
    m_body = new QVBoxLayout(card);
    m_body->setContentsMargins(40, 40, 40, 40);
    m_body->setSpacing(12);
    // The icon colour is read from the current theme once, at construction.
    m_body->addWidget(MaterialIcons::label(icon, AppTheme::current().colors.primary, 64), 0,
                      Qt::AlignHCenter);
    m_title = new QLabel(title);
    m_title->setObjectName(QStringLiteral("placeholderTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    AppTheme::setTextStyle(m_title, TextStyle::HeadlineSmall);
    m_body->addWidget(m_title);
    m_note = new QLabel(note);
    m_note->setObjectName(QStringLiteral("placeholderNote"));
    m_note->setAlignment(Qt::AlignCenter);
    m_note->setWordWrap(true);
    AppTheme::setTextStyle(m_note, TextStyle::BodyMedium);
    m_body->addWidget(m_note);

    auto *centre = new QVBoxLayout;
    centre->setContentsMargins(24, 24, 24, 24);
    centre->addStretch(1);
    centre->addWidget(card, 0, Qt::AlignHCenter);
    // With stretch 1 above and 2 below, the card sits about a third of the way down the spare
    // height rather than in the middle.
    centre->addStretch(2);
    column->addLayout(centre, 1);
}

QString PlaceholderPage::title() const { return m_title->text(); }

QString PlaceholderPage::note() const { return m_note->text(); }

// Each extra widget is appended at the bottom of the card, centred horizontally.
void PlaceholderPage::addExtra(QWidget *widget) { m_body->addWidget(widget, 0, Qt::AlignHCenter); }
