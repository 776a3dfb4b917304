#pragma once

#include <QObject>

namespace localstack {

struct StackContext;

// Plays the courier application: accepts, picks up, carries and delivers new requests.
class Simulator : public QObject {
    Q_OBJECT
public:
    explicit Simulator(StackContext &ctx, QObject *parent = nullptr);
    void start();

private:
    StackContext &m_ctx;
};

} // namespace localstack
