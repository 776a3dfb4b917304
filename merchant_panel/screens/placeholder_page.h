#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

// Stands in for a tab whose page is not part of this build yet: the tab's title, its icon and
// a short note. Extra widgets (a greeting, a sign-out button) go below the note.
class PlaceholderPage final : public QWidget {
    Q_OBJECT
  public:
    PlaceholderPage(const QString &title, const QString &icon, const QString &note,
                    QWidget *parent = nullptr);

    QString title() const;
    QString note() const;
    void addExtra(QWidget *widget);

  private:
    QLabel *m_title;
    QLabel *m_note;
    QVBoxLayout *m_body;
};
