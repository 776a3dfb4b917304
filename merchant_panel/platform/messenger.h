#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <deque>
#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTimer;

struct SnackBarAction {
    QString label;
    std::function<void()> onPressed;
};

struct SnackBar {
    QString text;
    QColor background = QColor(0xFF323232);
    QString icon; // a Material icon name, drawn white; empty for none
    int durationMs = 4000;
    std::optional<SnackBarAction> action;
};

// The window's snack-bar area, floating at the bottom of its host: shows one bar at a time and
// queues the rest. Pressing the action runs it and closes the bar.
class Messenger final : public QWidget {
    Q_OBJECT
  public:
    explicit Messenger(QWidget *host);

    // The messenger of the window that holds `widget`; null outside one.
    static Messenger *of(const QWidget *widget);

    void showSnackBar(SnackBar bar);
    void showSnackBar(const QString &text, const QColor &background = QColor(0xFF323232));
    // Closes the shown bar; the next queued one appears.
    void hideCurrent();
    // Closes the shown bar and drops the queue.
    void clearSnackBars();

    bool isShowing() const { return m_current.has_value(); }
    QString currentText() const;
    QColor currentColor() const;
    QString currentIcon() const;
    int currentDurationMs() const;
    int queueLength() const { return int(m_queue.size()); }

    // Space kept free under the bar, e.g. for a bottom navigation bar.
    void setBottomInset(int pixels);

  signals:
    void snackBarShown(const QString &text);
    void snackBarHidden(const QString &text);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

  private:
    void showNext();
    void render(const SnackBar &bar);
    void reposition();
    void onActionPressed();

    QWidget *m_host;
    std::deque<SnackBar> m_queue;
    std::optional<SnackBar> m_current;
    QTimer *m_timer;
    QLabel *m_icon;
    QLabel *m_text;
    QPushButton *m_action;
    int m_bottomInset = 0;
};
