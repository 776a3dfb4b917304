/*
 * Gates the application at start. The constructor shows a spinner page and starts the session
 * check. The check validates the stored session, reads the user's users row and applies admits. It
 * then adds the main navigation or the login page to the stacked layout and emits checkFinished.
 * Any exception during the check counts as not authenticated, and a QPointer guard ends the
 * coroutine when the widget is destroyed during an await.
 */
#include "screens/auth_wrapper.h"

#include "screens/main_navigation_screen.h"
#include "screens/merchant_login_page.h"
#include "selvo_shared/backend_tables.h"
#include "selvo_shared/services/service_console.h"
#include "selvo_shared/services/supabase_service.h"
#include "widgets/circular_progress.h"

#include <QLabel>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
const QColor kIndicatorColor(0xFF388E3C);
} // namespace

AuthWrapper::AuthWrapper(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("authWrapper"));
    m_layout = new QStackedLayout(this);
    m_layout->addWidget(buildCheckingPage());
    // The task is not awaited: the coroutine runs up to its first co_await now and resumes later,
    // so construction returns with the checking page showing.
    _checkAuthStatus();
}

QWidget *AuthWrapper::buildCheckingPage() {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("authCheckingPage"));
    auto *column = new QVBoxLayout(page);
    column->addStretch(1);
    column->addWidget(new CircularProgress(kIndicatorColor, 40), 0, Qt::AlignHCenter);
    column->addSpacing(16);
    auto *text = new QLabel(QStringLiteral("Oturum kontrol ediliyor..."));
    text->setObjectName(QStringLiteral("authCheckingText"));
    text->setStyleSheet(QStringLiteral("font-size: 16px; color: #2C3E50;"));
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

bool AuthWrapper::admits(const selvo::Json &row) {
    namespace users = selvo::users;
    const selvo::Json active = row.value(users::kIsActive, selvo::Json());
    const selvo::Json status = row.value(users::kStatus, selvo::Json());
    // A missing or null is_active counts as false, and a missing or null status counts as pending,
    // so such rows are refused; a non-null value of another type makes get throw.
    const bool isActive = active.is_null() ? false : active.get<bool>();
    const std::string state = status.is_null() ? selvo::user_status::kPending
                                               : status.get<std::string>();
    return isActive && state == selvo::user_status::kApproved;
}

QCoro::Task<> AuthWrapper::_checkAuthStatus() {
    QPointer self = this;
    bool authenticated = false;
    try {
        const bool valid = co_await selvo::SupabaseService::checkSessionValidity();
        // Each resumption checks the guard, because the wrapper may have been deleted while the
        // request was pending.
        if (!self) co_return;
        const auto user = selvo::SupabaseService::currentUser();
        if (valid && user) {
            const selvo::Json row = co_await selvo::SupabaseService::from(selvo::tables::kUsers)
                                        .select(QStringLiteral("*"))
                                        .eq(selvo::users::kId, user->id)
                                        .single();
            if (!self) co_return;
            // An active row whose status is, for example, "pending" gives false here, and the
            // login page is shown.
            authenticated = admits(row);
        }
    } catch (const std::exception &e) {
        selvo::console::line(QStringLiteral("🔐 Auth kontrol hatası: ") +
                             selvo::console::describe(e));
    }
    // Reached after success and after a caught exception alike; the state is only changed if the
    // widget still exists.
    if (!self) co_return;
    _isAuthenticated = authenticated;
    _isChecking = false;
    showResult();
}

// Runs once, at the end of the check. The content page is created here and stacked above the
// checking page, which stays in the layout underneath.
void AuthWrapper::showResult() {
    if (_isAuthenticated) m_content = new MainNavigationScreen;
    else m_content = new MerchantLoginPage;
    m_layout->addWidget(m_content);
    m_layout->setCurrentWidget(m_content);
    emit checkFinished(_isAuthenticated);
}
