// Renders the shared views and a sample page in light and dark mode to PNG files, so their
// look can be reviewed without running the whole panel: selvo-panel-gallery [output-dir]
#include "platform/main_window.h"
#include "platform/messenger.h"
#include "platform/navigator.h"
#include "theme/app_theme.h"
#include "theme/application_look.h"
#include "utils/screenshot.h"
#include "widgets/app_bar.h"
#include "widgets/loading_states.h"
#include "widgets/material_icons.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using MaterialIcons::Style;

// The style class and the shadow are taken from the theme current at build time, so cards must be
// built after AppTheme::apply for the mode being rendered.
QFrame *card(QWidget *parent = nullptr) {
    auto *frame = new QFrame(parent);
    AppTheme::setStyleClass(frame, QStringLiteral("card"));
    AppTheme::addCardShadow(frame);
    return frame;
}

QLabel *styled(const QString &text, TextStyle style) {
    auto *label = new QLabel(text);
    AppTheme::setTextStyle(label, style);
    return label;
}

// A centred column inside a card with 16 px margins: a 32 px icon, then the value, then its
// caption. The icon colour comes from the theme current at build time.
QWidget *statCard(const QString &icon, const QString &value, const QString &caption) {
    QFrame *frame = card();
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 16, 16, 16);
    column->addWidget(MaterialIcons::label(icon, AppTheme::current().colors.primary, 32), 0,
                      Qt::AlignHCenter);
    column->addWidget(styled(value, TextStyle::HeadlineSmall), 0, Qt::AlignHCenter);
    column->addWidget(styled(caption, TextStyle::BodySmall), 0, Qt::AlignHCenter);
    return frame;
}

QPushButton *button(const QString &text, const QString &cls) {
    auto *b = new QPushButton(text);
    // An empty cls leaves the button without a class, so it keeps the plain button look.
    if (!cls.isEmpty()) AppTheme::setStyleClass(b, cls);
    return b;
}

QWidget *formCard() {
    QFrame *frame = card();
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    column->addWidget(styled(QStringLiteral("İşletme Bilgileri 🏪"), TextStyle::TitleLarge));
    auto *name = new QLineEdit(QStringLiteral("Lezzet Durağı"));
    // The object name lets renderMode find this field and focus it, so the picture shows a focused
    // field.
    name->setObjectName(QStringLiteral("focusMe"));
    column->addWidget(name);
    auto *phone = new QLineEdit;
    phone->setPlaceholderText(QStringLiteral("Telefon numarası"));
    column->addWidget(phone);
    auto *combo = new QComboBox;
    combo->addItems({QStringLiteral("Restoran"), QStringLiteral("Market")});
    column->addWidget(combo);
    column->addWidget(new QCheckBox(QStringLiteral("Hafta sonu açık")));
    auto *buttons = new QHBoxLayout;
    auto *save = button(QStringLiteral("Kaydet"), QStringLiteral("raised"));
    save->setIcon(MaterialIcons::icon(QStringLiteral("save"), Qt::white, 20));
    buttons->addWidget(save);
    buttons->addWidget(button(QStringLiteral("Konum Seç"), QStringLiteral("outlined")));
    buttons->addWidget(button(QStringLiteral("Vazgeç"), QStringLiteral("textButton")));
    auto *disabled = button(QStringLiteral("Gönderiliyor"), QStringLiteral("raised"));
    disabled->setEnabled(false);
    buttons->addWidget(disabled);
    buttons->addStretch(1);
    column->addLayout(buttons);
    return frame;
}

QWidget *bottomNav() {
    auto *bar = new QWidget;
    // Without WA_StyledBackground a plain QWidget does not paint the style sheet background that
    // its bottomNav class sets.
    bar->setAttribute(Qt::WA_StyledBackground);
    AppTheme::setStyleClass(bar, QStringLiteral("bottomNav"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 4, 8, 4);
    const ThemeColors &c = AppTheme::current().colors;
    // Pairs of icon name and tab label, in display order.
    const QList<QPair<QString, QString>> tabs = {
        {"home", "Ana Sayfa"},     {"shopping_bag", "Siparişler"},
        {"map", "Canlı Harita"},   {"account_balance_wallet", "Ödemeler"},
        {"bar_chart", "Raporlar"}, {"settings", "Ayarlar"}};
    for (int i = 0; i < tabs.size(); ++i) {
        auto *item = new QToolButton;
        AppTheme::setStyleClass(item, QStringLiteral("navItem"));
        item->setCheckable(true);
        // Only the first tab is checked, and only it gets the selected colour and the filled icon.
        // The other tabs use the unselected colour and outlined icons.
        item->setChecked(i == 0);
        item->setText(tabs[i].second);
        item->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        item->setIconSize(QSize(24, 24));
        item->setIcon(MaterialIcons::icon(tabs[i].first, i == 0 ? c.navSelected : c.navUnselected,
                                          24, i == 0 ? Style::Filled : Style::Outlined));
        item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        row->addWidget(item);
    }
    return bar;
}

QWidget *samplePage() {
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new AppBar(QStringLiteral("Ayarlar"));
    bar->showBackButton();
    bar->addAction(QStringLiteral("notifications"), QStringLiteral("Bildirimler"));
    layout->addWidget(bar);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(24, 24, 24, 24);
    body->setSpacing(16);
    body->addWidget(styled(QStringLiteral("Günaydın, Lezzet Durağı 👋"), TextStyle::HeadlineMedium));
    body->addWidget(styled(QStringLiteral("Bugünün özeti"), TextStyle::BodySmall));
    auto *stats = new QHBoxLayout;
    stats->setSpacing(16);
    stats->addWidget(statCard("local_shipping", "12", "Bugünkü Teslimat"));
    stats->addWidget(statCard("payments", "₺1.240,50", "Bugünkü Kazanç"));
    stats->addWidget(statCard("pending", "3", "Aktif Teslimat"));
    body->addLayout(stats);
    body->addWidget(formCard());
    body->addStretch(1);
    // Stretch factor 1 gives the body all spare height, which keeps the navigation bar at the
    // bottom.
    layout->addLayout(body, 1);
    layout->addWidget(bottomNav());
    return page;
}

// Loading placeholder for orders: three stat-card shimmers in a row, above a list of five
// order-card shimmers that takes the remaining height.
QWidget *ordersLoading() {
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 16, 0, 0);
    auto *stats = new QHBoxLayout;
    stats->setContentsMargins(16, 0, 16, 0);
    stats->setSpacing(12);
    for (int i = 0; i < 3; ++i)
        stats->addWidget(new StatCardShimmer);
    layout->addLayout(stats);
    layout->addWidget(new ListShimmer(5, [] { return new OrderCardShimmer; }), 1);
    return page;
}

QWidget *sharedViews() {
    auto *page = new QWidget;
    auto *row = new QHBoxLayout(page);
    // The message contains angle brackets and an ampersand, so the picture shows how the view
    // renders such characters. The retry callback is empty.
    row->addWidget(new ErrorStateView(
        QStringLiteral("Exception: <Bağlantı> zaman aşımı & hata"), [] {},
        QStringLiteral("dashboard"), Style::Outlined));
    row->addWidget(new EmptyStateView(QStringLiteral("Henüz Sipariş Yok"),
                                      QStringLiteral("Siparişler geldiğinde burada görünecek"),
                                      QStringLiteral("shopping_bag"), Style::Outlined));
    row->addWidget(new SimpleLoadingView(QStringLiteral("Harita yükleniyor...")));
    return page;
}

// Draws each icon name twice at 40 px in the primary colour, filled above outlined, so the two
// glyph styles can be compared side by side.
QWidget *iconSheet() {
    auto *page = new QWidget;
    auto *grid = new QHBoxLayout(page);
    const QColor color = AppTheme::current().colors.primary;
    for (const char *name : {"home", "shopping_bag", "map", "account_balance_wallet", "bar_chart",
                             "settings", "dashboard", "error_outline", "search_off"}) {
        auto *column = new QVBoxLayout;
        column->addWidget(MaterialIcons::label(name, color, 40));
        column->addWidget(MaterialIcons::label(name, color, 40, nullptr, Style::Outlined));
        grid->addLayout(column);
    }
    return page;
}

// Takes ownership of the widget: it is deleted after its picture, whether or not saving succeeded.
// Saved paths go to stdout and failures go to stderr.
void render(QWidget *widget, const QString &path, QSize size) {
    if (!saveWidgetScreenshot(widget, path, size))
        QTextStream(stderr) << "failed: " << path << '\n';
    else
        QTextStream(stdout) << path << '\n';
    delete widget;
}

void renderMode(QApplication &app, ThemeMode mode, const QString &dir) {
    // Every builder below reads AppTheme::current while it builds, so the theme has to be applied
    // first.
    AppTheme::apply(app, mode);
    const QString suffix = mode == ThemeMode::Dark ? "dark" : "light";
    auto file = [&](const char *name) {
        // For dir /tmp, name sample and dark mode this gives /tmp/panel_sample_dark.png.
        return QStringLiteral("%1/panel_%2_%3.png").arg(dir, name, suffix);
    };

    QWidget *page = samplePage();
    page->resize(1100, 760);
    // WA_DontShowOnScreen lets the page be shown, and therefore polished and laid out, without a
    // window appearing.
    page->setAttribute(Qt::WA_DontShowOnScreen);
    page->show();
    // Focus only takes effect in the active window, so the page is activated before the field is
    // focused.
    QApplication::setActiveWindow(page);
    if (auto *field = page->findChild<QLineEdit *>("focusMe")) field->setFocus();
    // render deletes the page after saving it, so page must not be used after this line.
    render(page, file("sample"), QSize(1100, 760));
    render(ordersLoading(), file("shimmer"), QSize(900, 700));
    render(sharedViews(), file("states"), QSize(1200, 420));
    render(iconSheet(), file("icons"), QSize(560, 120));

    // The full window is rendered with a sample page in its navigator and a snack bar shown over
    // it.
    MainWindow window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.navigator()->pushAndRemoveAll(samplePage());
    window.show();
    SnackBar bar;
    bar.text = QStringLiteral("✅ Kurye çağrıldı! Kurye yola çıktı.");
    bar.background = QColor(0xFF4CAF50);
    bar.icon = QStringLiteral("check_circle");
    bar.action = SnackBarAction{QStringLiteral("GÖSTER"), {}};
    window.messenger()->showSnackBar(bar);
    // Let the bar's fade-in finish before the picture.
    QEventLoop wait;
    // The local loop processes events for 300 ms and then quits, so the window's timers and
    // animations keep running in the meantime.
    QTimer::singleShot(300, &wait, &QEventLoop::quit);
    wait.exec();
    // No size is passed, so the window keeps its own size. The result is not checked, and the path
    // is printed either way.
    saveWidgetScreenshot(&window, file("window"));
    QTextStream(stdout) << file("window") << '\n';
}

} // namespace

int main(int argc, char **argv) {
    // Uses the offscreen platform by default so no display is needed, while an explicit
    // QT_QPA_PLATFORM still takes precedence. It must be set before QApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setupApplicationLook(app);
    // Output goes to the first argument, or to /tmp, with any missing parent directories created.
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp");
    QDir().mkpath(dir);
    // Each mode writes five files: sample, shimmer, states, icons and window.
    renderMode(app, ThemeMode::Light, dir);
    renderMode(app, ThemeMode::Dark, dir);
    return 0;
}
