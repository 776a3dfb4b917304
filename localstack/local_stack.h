#pragma once

#include "core/stack_context.h"

#include <QObject>
#include <memory>

class QHttpServer;

namespace localstack {

class AuthApi;
class RestApi;
class RealtimeServer;
class Simulator;
class ChangeBus;
class Database;
struct HttpRequest;
struct HttpResponse;

// The whole local backend on one loopback port.
class LocalStack : public QObject {
    Q_OBJECT
public:
    explicit LocalStack(StackOptions options, QObject *parent = nullptr);
    ~LocalStack() override;

    // Opens the database, seeds when asked and empty, listens on 127.0.0.1.
    bool start(QString *error = nullptr);
    quint16 port() const { return m_port; }
    QString baseUrl() const;

    StackContext &context() { return m_ctx; }
    Database &database() { return *m_database; }
    ChangeBus &changes() { return *m_changes; }

    // Routes one request (also used directly by tests of the routing).
    HttpResponse dispatch(const HttpRequest &request);

    // Options with the build's development secret and keys filled in.
    static StackOptions defaultOptions();

private:
    StackContext m_ctx;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<ChangeBus> m_changes;
    std::unique_ptr<AuthApi> m_auth;
    std::unique_ptr<RestApi> m_rest;
    std::unique_ptr<QHttpServer> m_server;
    RealtimeServer *m_realtime = nullptr;
    Simulator *m_simulator = nullptr;
    quint16 m_port = 0;
};

} // namespace localstack
