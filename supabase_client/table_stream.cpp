/*
 * Keeps an in-memory copy of one table's rows in step with the server. start joins a realtime
 * channel with a postgres-changes binding and at once runs a REST select through load. Changes
 * that arrive during a load are queued and replayed over its result; later ones go straight
 * through apply, which upserts or deletes by primary key. After each update the rows are re-sorted
 * and the whole list, cut to the limit, is emitted. A generation counter drops loads overtaken by
 * a newer one.
 */
#include "supabase_client/table_stream.h"

#include "supabase_client/http_transport.h"
#include "supabase_client/query_builder.h"
#include "supabase_client/query_encoding.h"
#include "supabase_client/realtime_channel.h"
#include "supabase_client/realtime_client.h"

#include <algorithm>
#include <atomic>

namespace supabase {

namespace {
// Gives every stream its own channel topic, so two streams on the same table never share a channel
// or its bindings.
std::atomic<int> g_streamCounter{0};

// Numbers before texts before anything else (null included), whatever the direction.
int sortRank(const Json &value) {
    if (value.is_number()) return 0;
    if (value.is_string()) return 1;
    return 2;
}

Json field(const Json &row, const QString &column) {
    auto it = row.find(column.toStdString());
    return it == row.end() ? Json() : *it;
}
} // namespace

TableStream::TableStream(HttpTransport &transport, RealtimeClient &realtime,
                         StreamDefinition definition, QObject *parent)
    : QObject(parent), m_transport(&transport), m_realtime(&realtime),
      m_definition(std::move(definition)) {}

TableStream::~TableStream() {
    cancel();
}

void TableStream::start() {
    if (m_active || !m_realtime) return;
    m_active = true;
    const int n = g_streamCounter++;
    // RealtimeClient::channel adds the "realtime:" prefix, so the topic becomes for example
    // realtime:public:orders:3.
    m_channel = m_realtime->channel(QStringLiteral("public:%1:%2").arg(m_definition.table).arg(n));
    PostgresBinding binding;
    binding.table = m_definition.table;
    binding.filter = realtimeFilter();
    m_channel->onPostgresChanges(binding);
    connect(m_channel, &RealtimeChannel::subscribed, this, &TableStream::onSubscribed);
    connect(m_channel, &RealtimeChannel::postgresChange, this, &TableStream::onChange);
    connect(m_channel, &RealtimeChannel::channelError, this, [this](const QString &reason) {
        emit error(BackendError(reason, QStringLiteral("realtime_channel_error")));
    });
    // A server close drops the channel without unsubscribing; m_active turns false, so start may
    // run again.
    connect(m_channel, &RealtimeChannel::closed, this, [this] {
        m_active = false;
        m_channel = nullptr;
        emit closed();
    });
    m_channel->subscribe();
    load(); // at once, not after the join: the list shows up as fast as possible
}

void TableStream::cancel() {
    if (!m_active) return;
    m_active = false;
    if (m_channel) {
        // Signals are cut first so the unsubscribe cannot reach the closed handler or feed further
        // changes into this stream.
        m_channel->disconnect(this);
        m_channel->unsubscribe();
    }
    m_channel = nullptr;
}

Json TableStream::rows() const {
    Json out = Json::array();
    // Only the emitted view is cut to the limit, while m_rows can grow past it through inserts.
    // Example: limit 2 with three held rows emits the first two after sorting.
    const size_t count =
        m_definition.limit ? std::min<size_t>(m_rows.size(), *m_definition.limit) : m_rows.size();
    for (size_t i = 0; i < count; ++i)
        out.push_back(m_rows[i]);
    return out;
}

QString TableStream::realtimeFilter() const {
    if (!m_definition.filter) return {};
    const auto &f = *m_definition.filter;
    const QString value =
        f.op == QLatin1String("in") ? query::inList(f.values, true) : f.values.value(0);
    // Example: column merchant_id, op eq and value 42 give merchant_id=eq.42.
    return f.column + QLatin1Char('=') + f.op + QLatin1Char('.') + value;
}

QCoro::Task<> TableStream::load() {
    if (!m_transport) co_return;
    // Each load takes a new generation, so a resubscribe that starts another load while this one
    // awaits makes this result stale.
    const quint64 generation = ++m_loadGeneration;
    m_loading = true;
    QueryBuilder query(*m_transport, m_definition.table);
    query.select();
    if (const auto &f = m_definition.filter) {
        if (f->op == QLatin1String("in"))
            query.in_(f->column, std::vector<FilterValue>(f->values.begin(), f->values.end()));
        else
            query.filter(f->column, f->op, f->values.value(0));
    }
    if (m_definition.order) query.order(m_definition.order->column, m_definition.order->ascending);
    if (m_definition.limit) query.limit(*m_definition.limit);

    QPointer self = this;
    std::optional<BackendError> failure;
    Json rows;
    try {
        rows = co_await query.execute();
    } catch (const BackendError &e) {
        failure = e;
    }
    // Drops the result when the stream was destroyed during the await (self is null), was
    // cancelled, or was overtaken by a newer load.
    if (!self || !m_active || generation != m_loadGeneration) co_return;
    m_loading = false;
    if (failure) {
        emit error(*failure);
        cancel();
        co_return;
    }
    m_rows.assign(rows.begin(), rows.end());
    // Queued changes are replayed in arrival order on top of the fresh rows, so changes received
    // during the request are kept.
    for (const Json &change : std::exchange(m_pending, {}))
        apply(QString::fromStdString(change.value("eventType", "")), change["new"], change["old"]);
    sortRows();
    emitRows();
}

void TableStream::onSubscribed() {
    // The first join races the initial load; every later one follows a gap with no events.
    if (std::exchange(m_subscribedOnce, true)) load();
    emit subscribed();
}

void TableStream::onChange(const Json &change) {
    if (!m_active) return;
    // An in-flight load would overwrite the list with its result, so the change is queued for load
    // to replay.
    if (m_loading) {
        m_pending.push_back(change);
        return;
    }
    const QString type = QString::fromStdString(change.value("eventType", ""));
    const size_t before = m_rows.size();
    apply(type, change["new"], change["old"]);
    // A delete of a row we do not hold changes nothing.
    if (type == QLatin1String("DELETE") && m_rows.size() == before) return;
    sortRows();
    emitRows();
}

void TableStream::apply(const QString &type, const Json &record, const Json &oldRecord) {
    if (type == QLatin1String("DELETE")) {
        auto it = findByKey(oldRecord);
        if (it != m_rows.end()) m_rows.erase(it);
        return;
    }
    if (type != QLatin1String("INSERT") && type != QLatin1String("UPDATE")) return;
    auto it = findByKey(record);
    if (it != m_rows.end())
        *it = record;
    else
        m_rows.push_back(record);
}

std::vector<Json>::iterator TableStream::findByKey(const Json &record) {
    // With no primary key nothing matches: every insert or update is appended, and deletes remove
    // nothing.
    if (!record.is_object() || m_definition.primaryKey.isEmpty()) return m_rows.end();
    return std::find_if(m_rows.begin(), m_rows.end(), [&](const Json &row) {
        return std::all_of(m_definition.primaryKey.begin(), m_definition.primaryKey.end(),
                           [&](const QString &key) {
                               const Json value = field(record, key);
                               // Every key column must be non-null in the incoming record and
                               // equal in the held row; with key {a, b}, a record {a:1, b:null}
                               // matches no row.
                               return !value.is_null() && field(row, key) == value;
                           });
    });
}

void TableStream::sortRows() {
    if (!m_definition.order) return;
    const QString column = m_definition.order->column;
    const bool ascending = m_definition.order->ascending;
    // Descending example: values 5, null, 3, "b" sort to 5, 3, "b", null, since rank decides
    // before value and only equal ranks compare values.
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const Json &a, const Json &b) {
        const Json va = field(a, column);
        const Json vb = field(b, column);
        const int ra = sortRank(va), rb = sortRank(vb);
        if (ra != rb) return ra < rb;
        // Two values outside numbers and texts count as equal, so stable_sort keeps their existing
        // order.
        if (ra == 2) return false;
        return ascending ? va < vb : vb < va;
    });
}

void TableStream::emitRows() {
    emit rowsChanged(rows());
}

} // namespace supabase
