#pragma once

#include "widgets/material_icons.h"

#include <QFrame>
#include <QList>
#include <QPair>

class QHBoxLayout;
class QLabel;
class QToolButton;

// A page's top bar: optional back button, title on the left, action buttons on the right.
// Colours come from the theme and follow its changes.
class AppBar final : public QFrame {
    Q_OBJECT
  public:
    explicit AppBar(const QString &title, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;

    // Shows a back arrow. By default it pops the enclosing navigator; with popOnBack false it
    // only emits backRequested.
    QToolButton *showBackButton(bool popOnBack = true);
    QToolButton *addAction(const QString &icon, const QString &toolTip,
                           MaterialIcons::Style style = MaterialIcons::Style::Filled);

  signals:
    void backRequested();

  protected:
    void changeEvent(QEvent *event) override;

  private:
    struct IconButton {
        QToolButton *button;
        QString icon;
        MaterialIcons::Style style;
    };

    QToolButton *makeButton(const QString &icon, MaterialIcons::Style style);
    void refreshIcons();

    QHBoxLayout *m_layout;
    QLabel *m_title;
    QToolButton *m_back = nullptr;
    QList<IconButton> m_buttons;
};
