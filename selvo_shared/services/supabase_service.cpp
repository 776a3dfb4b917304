/*
 * Holds the process-wide backend client and clock behind static SupabaseService calls. initialize
 * creates the client once and awaits its session restore; client() and from() then hand it out,
 * throwing SupabaseNotInitialized before that, while currentUser and checkSessionValidity return
 * none or false instead. Every service's now goes through g_clock, which setClock pins and
 * resetForTests restores along with deleting the client.
 */
#include "selvo_shared/services/supabase_service.h"

#include "selvo_shared/services/service_console.h"
#include "supabase_client/supabase_client.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>

namespace selvo {

namespace {

// Parented to the application, so it goes before the event loop it was created on.
QPointer<supabase::SupabaseClient> g_client;
// Replaced by setClock and restored by resetForTests; read by now() and checkSessionValidity.
Clock g_clock = systemClock();

// A refresh is due when less than this is left of the access token.
constexpr double kRefreshMarginSeconds = 300.0;

// 2025-01-31 14:05:09.123: the local wall clock, as the lines show times.
QString consoleTime(const DateTime &value) {
    return toIso8601(value).replace(QLatin1Char('T'), QLatin1Char(' '));
}

double secondsSinceEpoch(const DateTime &value) {
    return (static_cast<double>(value.toQDateTime().toMSecsSinceEpoch()) +
            value.microsecond() / 1000.0) /
           1000.0;
}

} // namespace

SupabaseNotInitialized::SupabaseNotInitialized()
    : std::logic_error("Supabase not initialized. Call initialize() first.") {}

QCoro::Task<> SupabaseService::initialize(supabase::ClientConfig config,
                                          supabase::KeyValueStore &sessionStore) {
    // Only the first call creates a client; a later config and store are ignored, but the existing
    // client's initialize is awaited again.
    if (!g_client)
        g_client = new supabase::SupabaseClient(std::move(config), sessionStore, {},
                                                QCoreApplication::instance());
    QPointer<supabase::SupabaseClient> client = g_client;
    co_await client->initialize();
    console::line(QStringLiteral("✅ Supabase initialized successfully!"));
}

bool SupabaseService::isInitialized() {
    // The QPointer turns null when the application deletes the client, so this becomes false then
    // too.
    return !g_client.isNull();
}

supabase::SupabaseClient &SupabaseService::client() {
    if (!g_client) throw SupabaseNotInitialized();
    return *g_client;
}

std::optional<supabase::User> SupabaseService::currentUser() {
    if (!g_client) return std::nullopt;
    return g_client->auth().currentUser();
}

QCoro::Task<supabase::AuthResponse> SupabaseService::signInWithEmailAndPassword(QString email,
                                                                                QString password) {
    // No try here: auth errors propagate, and SupabaseNotInitialized is thrown before any request
    // when there is no client.
    co_return co_await client().auth().signInWithPassword(email, password);
}

QCoro::Task<supabase::AuthResponse> SupabaseService::signUp(QString email, QString password) {
    co_return co_await client().auth().signUp(email, password);
}

QCoro::Task<> SupabaseService::signOut() {
    co_await client().auth().signOut();
}

supabase::QueryBuilder SupabaseService::from(const QString &table) {
    return client().from(table);
}

QCoro::Task<bool> SupabaseService::checkSessionValidity() {
    try {
        // No client or no session ends here with false, before any time is read.
        if (!g_client || !g_client->auth().currentSession()) co_return false;
        QPointer<supabase::SupabaseClient> client = g_client;
        const DateTime now = g_clock();
        // expiresAt is whole seconds since the epoch, compared with the clock's fractional
        // seconds.
        const qint64 expiresAt = client->auth().currentSession()->expiresAt;
        const QDateTime expiry = QDateTime::fromSecsSinceEpoch(expiresAt);
        console::line(QStringLiteral("🔐 Session expires at: ") +
                      consoleTime(DateTime::fromQDateTime(expiry)));
        console::line(QStringLiteral("🔐 Current time: ") + consoleTime(g_clock()));
        // E.g. 600 s left returns true without a request, 120 s left refreshes; an expiry in the
        // past or 0 leaves a negative remainder and also refreshes.
        if (expiresAt - secondsSinceEpoch(now) >= kRefreshMarginSeconds) co_return true;

        console::line(QStringLiteral("🔄 Token yakında expire olacak, yenileniyor..."));
        // A failed refresh throws into the catches below, so the result is false.
        co_await client->auth().refreshSession();
        co_return true;
    } catch (const std::exception &e) {
        console::line(QStringLiteral("❌ Session kontrol hatası: ") + console::describe(e));
    } catch (...) {
        console::line(QStringLiteral("❌ Session kontrol hatası: unknown error"));
    }
    co_return false;
}

void SupabaseService::setClock(Clock clock) {
    g_clock = std::move(clock);
}

DateTime SupabaseService::now() {
    return g_clock();
}

void SupabaseService::resetForTests() {
    // Deleting through data() does nothing when no client exists; the QPointer would clear itself,
    // and the assignment makes that explicit.
    delete g_client.data();
    g_client = nullptr;
    g_clock = systemClock();
}

} // namespace selvo
