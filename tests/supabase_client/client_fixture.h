#pragma once
// A local stack per test and the backend clients that talk to it.

#include "supabase_client/backend_error.h"
#include "supabase_client/json_file_store.h"
#include "supabase_client/supabase_client.h"
#include "support/stack_thread.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <variant>

namespace clienttest {

using supabase::BackendError;
using supabase::Json;

// Either the value or the BackendError a coroutine ended with.
template <typename T> struct Outcome {
    std::optional<T> value;
    std::optional<BackendError> error;
};

using Done = std::monostate;

template <typename T> void record(Outcome<T> &out, std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const BackendError &e) {
        out.error = e;
    } catch (const std::exception &e) {
        out.error = BackendError(QStringLiteral("unexpected exception: ") + e.what(), "unexpected");
    }
}

template <typename T> QCoro::Task<Outcome<T>> capture(QCoro::Task<T> task) {
    Outcome<T> out;
    std::exception_ptr failure;
    try {
        out.value = co_await task;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) record(out, failure);
    co_return out;
}

inline QCoro::Task<Outcome<Done>> capture(QCoro::Task<> task) {
    Outcome<Done> out;
    std::exception_ptr failure;
    try {
        co_await task;
        out.value = Done{};
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) record(out, failure);
    co_return out;
}

// Runs the coroutine to its end. (QCoro::waitFor alone never returns when the task throws.)
template <typename T> auto await(QCoro::Task<T> task) {
    return QCoro::waitFor(capture(std::move(task)));
}

class ClientTest : public ::testing::Test {
protected:
    explicit ClientTest(localstack::StackOptions options = testsupport::testOptions());
    void SetUp() override;

    supabase::ClientConfig config() const;
    QString storePath() const { return m_dir.filePath(QStringLiteral("prefs.json")); }
    std::unique_ptr<supabase::SupabaseClient> makeClient(supabase::KeyValueStore &store) const;
    // A client whose key is the service key (for setting up data past the access rules).
    std::unique_ptr<supabase::SupabaseClient> makeServiceClient();
    // Signs up (and so in) a new merchant; returns the user id.
    QString signUpMerchant(supabase::SupabaseClient &client, const QString &email,
                           const QString &password = QStringLiteral("secret-123"));

    testsupport::StackThread m_stack;
    QTemporaryDir m_dir;
    supabase::JsonFileStore m_serviceStore;
};

} // namespace clienttest
