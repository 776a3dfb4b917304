#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// An indeterminate circular progress indicator: a turning arc that grows and shrinks.
// It animates only while shown.
class CircularProgress final : public QWidget {
    Q_OBJECT
  public:
    explicit CircularProgress(const QColor &color, int diameter = 36, QWidget *parent = nullptr);

    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    bool isAnimating() const;

  protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    QColor m_color;
    QVariantAnimation *m_animation;
    qreal m_phase = 0;
};
