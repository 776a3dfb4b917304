/*
 * Loads the signed-in merchant's data, then builds the tab shell. The constructor shows a spinner
 * and schedules _loadUserData. Without a current user, that method swaps this screen for "/login".
 * Otherwise it fetches the users row, keeps the id and the name, and calls showPages. A failure is
 * logged and still leads to showPages, with restaurantId and restaurantName falling back to the
 * demo values. QPointer checks stop the work when the screen is destroyed during an await.
 */
#include "screens/main_navigation_screen.h"

#include "platform/navigator.h"
#include "screens/main_navigation_bar.h"
#include "selvo_shared/backend_tables.h"
#include "selvo_shared/services/service_console.h"
#include "selvo_shared/services/supabase_service.h"
#include "widgets/circular_progress.h"

#include <QPointer>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>
#include <typeinfo>

namespace {

using selvo::console::line;


QString jsonText(const selvo::Json &value) { return QString::fromStdString(value.dump()); }

} // namespace

MainNavigationScreen::MainNavigationScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mainNavigationScreen"));
    m_layout = new QStackedLayout(this);
    m_layout->addWidget(buildLoadingPage());
    // On the next turn, so that a screen without a user is already inside its navigator
    // when it asks for "/login".
    QTimer::singleShot(0, this, [this] { _loadUserData(); });
}

// The walk starts at the parent, so a screen passed in is not returned for itself; the nearest
// enclosing screen wins.
MainNavigationScreen *MainNavigationScreen::of(const QWidget *widget) {
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto *screen = qobject_cast<MainNavigationScreen *>(w)) return screen;
    return nullptr;
}

QWidget *MainNavigationScreen::buildLoadingPage() {
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->addWidget(new CircularProgress(QColor(0xFF4CAF50), 40), 0, Qt::AlignCenter);
    return page;
}

QString MainNavigationScreen::nameFromRow(const selvo::Json &row) {
    // For example, a null business_name and owner_name "Kebap Evi" give "Kebap Evi"; both missing
    // or null give "İşletme". A non-string value makes get throw.
    for (const char *key : {selvo::users::kBusinessName, selvo::users::kOwnerName}) {
        const auto it = row.find(key);
        if (it != row.end() && !it->is_null()) return QString::fromStdString(it->get<std::string>());
    }
    return QStringLiteral("İşletme");
}

QCoro::Task<> MainNavigationScreen::_loadUserData() {
    QPointer self = this;
    line(QStringLiteral("🔍 _loadUserData başladı"));
    try {
        const auto user = selvo::SupabaseService::currentUser();
        line(QStringLiteral("👤 Current user: ") +
             (user ? user->email : QStringLiteral("null")));
        if (!user) {
            line(QStringLiteral("❌ Kullanıcı null - login'e yönlendiriliyor"));
            // The screen is replaced in the navigator and no pages are built; outside a navigator
            // the spinner stays.
            if (Navigator *navigator = Navigator::of(this)) navigator->replaceNamed("/login");
            co_return;
        }
        line(QStringLiteral("📥 Supabase'dan kullanıcı verisi çekiliyor: ") + user->id);
        const auto row = co_await selvo::SupabaseService::from(selvo::tables::kUsers)
                             .select(QStringLiteral("*"))
                             .eq(selvo::users::kId, user->id)
                             .maybeSingle();
        if (!self) co_return;
        line(QStringLiteral("📄 userResponse: ") + (row ? jsonText(*row) : QStringLiteral("null")));
        // A missing row becomes an exception, so it takes the same logging path as a failed
        // request and ends with the demo values.
        if (!row) throw std::runtime_error("Kullanıcı verisi bulunamadı");
        line(QStringLiteral("📊 userData: ") + jsonText(*row));
        const QString name = nameFromRow(*row);
        line(QStringLiteral("🏪 restaurantId: ") + user->id);
        line(QStringLiteral("🏪 restaurantName: ") + name);
        // The fields are set only after the row was read; on the error path they stay empty and
        // the getters return the demo values.
        _restaurantId = user->id;
        _restaurantName = name;
        _isLoading = false;
        showPages();
        line(QStringLiteral("✅ State güncellendi - restaurantId: %1, restaurantName: %2")
                 .arg(user->id, name));
        // Returning here skips the showPages below, which would otherwise build the pages a second
        // time.
        co_return;
    } catch (const std::exception &e) {
        line(QStringLiteral("❌ Kullanıcı verisi yüklenirken hata: ") +
             selvo::console::describe(e));
        // No trace is kept by C++ exceptions; the thrown type is the most useful stand-in.
        line(QStringLiteral("📚 Stack trace: ") + QString::fromLatin1(typeid(e).name()));
    }
    // The error path reaches here only after a failure in the user lookup or the fetch; the screen
    // may have been deleted during the await.
    if (!self) co_return;
    _isLoading = false;
    showPages();
}

QString MainNavigationScreen::restaurantId() const {
    // For example, after a failed fetch this returns "demo_restaurant" even though a user is
    // signed in.
    return _restaurantId.value_or(kDemoRestaurantId);
}

QString MainNavigationScreen::restaurantName() const {
    return _restaurantName.value_or(kDemoRestaurantName);
}
