#pragma once

#include "supabase_client/filter_value.h"
#include "supabase_client/table_stream.h"

#include <QString>
#include <initializer_list>
#include <vector>

class QObject;

namespace supabase {

class HttpTransport;
class RealtimeClient;

// Describes a table stream before it starts:
//   client.stream("delivery_requests", "id").eq("merchant_id", id).listen(page)
// One filter at a time (a later one replaces it), as realtime servers accept only one.
class StreamBuilder {
public:
    StreamBuilder(HttpTransport &transport, RealtimeClient &realtime, QString table,
                  QStringList primaryKey);

    StreamBuilder &eq(const QString &column, const FilterValue &value);
    StreamBuilder &neq(const QString &column, const FilterValue &value);
    StreamBuilder &gt(const QString &column, const FilterValue &value);
    StreamBuilder &gte(const QString &column, const FilterValue &value);
    StreamBuilder &lt(const QString &column, const FilterValue &value);
    StreamBuilder &lte(const QString &column, const FilterValue &value);
    StreamBuilder &in_(const QString &column, std::initializer_list<FilterValue> values);
    // Sort key of the emitted list (newest first by default); ties keep their order.
    StreamBuilder &order(const QString &column, bool ascending = false);
    StreamBuilder &limit(int count);

    // Starts the stream; `parent` owns it. Connect to its signals before returning to the
    // event loop: the first list comes with the initial load.
    TableStream *listen(QObject *parent = nullptr) const;

    const StreamDefinition &definition() const { return m_definition; }

private:
    StreamBuilder &filter(const QString &column, const QString &op, QStringList values);

    HttpTransport *m_transport;
    RealtimeClient *m_realtime;
    StreamDefinition m_definition;
};

} // namespace supabase
