#pragma once
// The one backend client of the process and the facade the panel reaches it through.

#include "selvo_shared/utils/time_format.h"
#include "supabase_client/client_config.h"
#include "supabase_client/query_builder.h"
#include "supabase_client/session.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>
#include <stdexcept>

namespace supabase {
class KeyValueStore;
class SupabaseClient;
} // namespace supabase

namespace selvo {

// Thrown by SupabaseService::client() before initialize() has run.
class SupabaseNotInitialized : public std::logic_error {
public:
    SupabaseNotInitialized();
};

class SupabaseService final {
public:
    SupabaseService() = delete;

    // Creates the client (the session it restores lives in `sessionStore`, which must outlive
    // it) and waits until the stored session is restored. A later call keeps the first client.
    static QCoro::Task<> initialize(supabase::ClientConfig config,
                                    supabase::KeyValueStore &sessionStore);
    static bool isInitialized();
    // Throws SupabaseNotInitialized before initialize().
    static supabase::SupabaseClient &client();

    // The session's user; none without a client or a session. Never contacts the backend.
    static std::optional<supabase::User> currentUser();

    // Errors of the auth service (BackendError) reach the caller unchanged.
    static QCoro::Task<supabase::AuthResponse> signInWithEmailAndPassword(QString email,
                                                                          QString password);
    // E-mail and password only; no user metadata is sent.
    static QCoro::Task<supabase::AuthResponse> signUp(QString email, QString password);
    static QCoro::Task<> signOut();
    static supabase::QueryBuilder from(const QString &table);

    // True when a session exists and, if it expires within 300 seconds (or already has, or
    // has no expiry), a refresh of it succeeded. Never throws.
    static QCoro::Task<bool> checkSessionValidity();

    // "Now" of every backend service; tests pin it.
    static void setClock(Clock clock);
    static DateTime now();

    // Deletes the client and restores the system clock, so the next test can initialise
    // against its own stack.
    static void resetForTests();
};

} // namespace selvo
