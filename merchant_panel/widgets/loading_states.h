#pragma once

#include "theme/app_theme.h"
#include "widgets/material_icons.h"

#include <QColor>
#include <QGradientStops>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class QVariantAnimation;
class CircularProgress;

// Paints its child through a diagonal highlight sweeping across it. The child's shapes are
// drawn white; the highlight gives them their grey tones. The sweep runs while shown.
class ShimmerLoading final : public QWidget {
    Q_OBJECT
  public:
    explicit ShimmerLoading(QWidget *child, QWidget *parent = nullptr);
    ~ShimmerLoading() override;

    QWidget *child() const { return m_child; }
    QVariantAnimation *animation() const { return m_animation; }
    // Position of the highlight's centre along the diagonal: -2 … 2.
    qreal highlightPosition() const { return m_position; }

    // Stops of the mask for a highlight at `position`, clipped to the 0…1 range of a gradient.
    // Dark pages get darker greys: the light ones would glare there.
    static QGradientStops gradientStops(qreal position, ThemeMode mode = ThemeMode::Light);

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    QWidget *m_child;
    QVariantAnimation *m_animation;
    qreal m_position = -2.0;
};

// A plain rounded shape for shimmer placeholders; width < 0 stretches across the row.
class ShimmerShape final : public QWidget {
  public:
    ShimmerShape(int width, int height, int radius, const QColor &color = Qt::white,
                 QWidget *parent = nullptr);

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    int m_radius;
    QColor m_color;
};

// Placeholder in the form of an order card.
class OrderCardShimmer final : public QWidget {
    Q_OBJECT
  public:
    explicit OrderCardShimmer(QWidget *parent = nullptr);
};

// Placeholder in the form of a statistics card.
class StatCardShimmer final : public QWidget {
    Q_OBJECT
  public:
    explicit StatCardShimmer(QWidget *parent = nullptr);
};

// A scrolling list of `itemCount` placeholders made by `itemPlaceholder`.
class ListShimmer final : public QWidget {
    Q_OBJECT
  public:
    ListShimmer(int itemCount, const std::function<QWidget *()> &itemPlaceholder,
                QWidget *parent = nullptr);

    int itemCount() const { return m_items.size(); }
    QList<QWidget *> items() const { return m_items; }
    QScrollArea *scrollArea() const { return m_scroll; }

  private:
    QScrollArea *m_scroll;
    QList<QWidget *> m_items;
};

// Base of the three centred state views: keeps their colours in step with the theme.
class StateView : public QWidget {
    Q_OBJECT
  public:
    explicit StateView(QWidget *parent = nullptr);

  protected:
    void changeEvent(QEvent *event) override;
    virtual void refreshColors() = 0;
    static bool isDark();
    // Black at 87 % on light pages, the theme's text on dark ones where black cannot be read.
    static QString strongTextColor();
    static QString mutedTextColor();
};

class ErrorStateView final : public StateView {
    Q_OBJECT
  public:
    ErrorStateView(const QString &message, std::function<void()> onRetry, const QString &icon,
                   MaterialIcons::Style iconStyle = MaterialIcons::Style::Filled,
                   QWidget *parent = nullptr);

    QString message() const;
    QPushButton *retryButton() const { return m_retry; }

  protected:
    void refreshColors() override;

  private:
    QLabel *m_message;
    QPushButton *m_retry;
    std::function<void()> m_onRetry;
};

class EmptyStateView final : public StateView {
    Q_OBJECT
  public:
    EmptyStateView(const QString &title, const QString &message, const QString &icon,
                   MaterialIcons::Style iconStyle = MaterialIcons::Style::Filled,
                   QWidget *parent = nullptr);

  protected:
    void refreshColors() override;

  private:
    QString m_icon;
    MaterialIcons::Style m_iconStyle;
    QLabel *m_iconLabel;
    QLabel *m_title;
    QLabel *m_message;
};

class SimpleLoadingView final : public StateView {
    Q_OBJECT
  public:
    explicit SimpleLoadingView(const QString &message, QWidget *parent = nullptr);

    CircularProgress *indicator() const { return m_indicator; }

  protected:
    void refreshColors() override;

  private:
    CircularProgress *m_indicator;
    QLabel *m_message;
};
