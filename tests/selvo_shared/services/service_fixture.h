#pragma once
// A local stack per test with the process-wide backend client initialised against it, and a
// capture of the services' console lines.

#include "support/console_capture.h"
#include "selvo_shared/json.h"
#include "supabase_client/json_file_store.h"
#include "supabase_client/supabase_client.h"
#include "support/stack_thread.h"

#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <variant>

namespace servicetest {

using selvo::Json;

// The value a coroutine returned, or the text of what it threw.
template <typename T> struct Outcome {
    std::optional<T> value;
    std::optional<std::string> error;
};

template <typename T> QCoro::Task<Outcome<T>> capture(QCoro::Task<T> task) {
    Outcome<T> out;
    try {
        out.value = co_await task;
    } catch (const std::exception &e) {
        out.error = e.what();
    }
    co_return out;
}

inline QCoro::Task<Outcome<std::monostate>> capture(QCoro::Task<> task) {
    Outcome<std::monostate> out;
    try {
        co_await task;
        out.value = std::monostate{};
    } catch (const std::exception &e) {
        out.error = e.what();
    }
    co_return out;
}

// Runs the coroutine to its end (QCoro::waitFor alone never returns when the task throws).
template <typename T> auto await(QCoro::Task<T> task) {
    return QCoro::waitFor(capture(std::move(task)));
}

using testsupport::ConsoleCapture;

class ServiceTest : public ::testing::Test {
protected:
    ServiceTest();
    void SetUp() override;
    void TearDown() override;

    supabase::ClientConfig config() const;
    // Signs a new merchant up (and so in) through the facade and inserts its `users` row,
    // with `commissionSettings` when given; returns the id.
    QString signUpMerchant(const QString &email, const Json &commissionSettings = nullptr);
    // A client with the service key, for data past the access rules.
    supabase::SupabaseClient &serviceClient();
    // Stops the stack: every later request finds nobody listening.
    void stopStack() { m_stack.reset(); }

    std::unique_ptr<testsupport::StackThread> m_stack;
    QTemporaryDir m_dir;
    std::unique_ptr<supabase::JsonFileStore> m_store;
    std::unique_ptr<supabase::JsonFileStore> m_serviceStore;
    std::unique_ptr<supabase::SupabaseClient> m_serviceClient;
    // Kept apart from the stack, which a test may stop.
    quint16 m_port = 0;
    QByteArray m_anonKey;
};

inline const QString kPassword = QStringLiteral("secret-123");

} // namespace servicetest
