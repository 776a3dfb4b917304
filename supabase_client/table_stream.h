#pragma once

#include "supabase_client/backend_error.h"
#include "supabase_client/json.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace supabase {

class HttpTransport;
class RealtimeChannel;
class RealtimeClient;

// What a stream follows: one table, its primary key, at most one filter, an optional sort.
struct StreamDefinition {
    QString table;
    QStringList primaryKey;
    struct Filter {
        QString column;
        QString op; // eq, neq, gt, gte, lt, lte, in
        QStringList values;
    };
    std::optional<Filter> filter;
    struct Order {
        QString column;
        bool ascending = false;
    };
    std::optional<Order> order;
    std::optional<int> limit;
};

// The live contents of a table: a REST select, then every realtime change applied to the
// list, which is emitted whole after the load and after each change. A later (re)subscribe
// loads again, since changes made while disconnected are not replayed.
class TableStream : public QObject {
    Q_OBJECT
public:
    TableStream(HttpTransport &transport, RealtimeClient &realtime, StreamDefinition definition,
                QObject *parent = nullptr);
    ~TableStream() override;

    void start();
    // Leaves the channel; nothing is emitted afterwards.
    void cancel();
    bool isActive() const { return m_active; }
    // The list as last emitted.
    Json rows() const;

signals:
    void rowsChanged(const supabase::Json &rows);
    // The channel joined (again): changes from now on reach the list.
    void subscribed();
    // A failed load (the stream then stops) or a channel error (it rejoins by itself).
    void error(const supabase::BackendError &error);
    // The server closed the channel.
    void closed();

private:
    QCoro::Task<> load();
    void onSubscribed();
    void onChange(const Json &change);
    void apply(const QString &type, const Json &record, const Json &oldRecord);
    std::vector<Json>::iterator findByKey(const Json &record);
    void sortRows();
    void emitRows();
    QString realtimeFilter() const;

    QPointer<HttpTransport> m_transport;
    QPointer<RealtimeClient> m_realtime;
    QPointer<RealtimeChannel> m_channel;
    StreamDefinition m_definition;
    std::vector<Json> m_rows;
    // Changes that arrive while a load runs, applied on top of its result.
    std::vector<Json> m_pending;
    bool m_active = false;
    bool m_loading = false;
    bool m_subscribedOnce = false;
    quint64 m_loadGeneration = 0;
};

} // namespace supabase
