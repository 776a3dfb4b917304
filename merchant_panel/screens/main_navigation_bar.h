#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QButtonGroup;
class QToolButton;

// The bottom bar of the main navigation: one button per tab, outlined icon when not selected,
// filled when selected, colours from the theme.
class MainNavigationBar final : public QWidget {
    Q_OBJECT
  public:
    struct Tab {
        QString label;
        QString icon;
    };

    explicit MainNavigationBar(QList<Tab> tabs, QWidget *parent = nullptr);

    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    QToolButton *button(int index) const { return m_buttons.value(index); }

  signals:
    void tabSelected(int index);

  protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

  private:
    void refreshIcons();

    QList<Tab> m_tabs;
    QList<QToolButton *> m_buttons;
    QButtonGroup *m_group;
    int m_current = 0;
};
