/*
 * Collects a StreamDefinition through chained calls and hands it to a new TableStream. Each
 * comparison helper goes through the private filter setter, which overwrites any earlier filter,
 * so only the last filter call counts. Order and limit are stored as given. listen copies the
 * definition, so one builder can start several independent streams.
 */
#include "supabase_client/stream_builder.h"

namespace supabase {

StreamBuilder::StreamBuilder(HttpTransport &transport, RealtimeClient &realtime, QString table,
                             QStringList primaryKey)
    : m_transport(&transport), m_realtime(&realtime) {
    m_definition.table = std::move(table);
    m_definition.primaryKey = std::move(primaryKey);
    // Delivery lists read newest first everywhere in the panel.
    if (m_definition.table == QLatin1String("delivery_requests"))
        m_definition.order = StreamDefinition::Order{QStringLiteral("created_at"), false};
}

StreamBuilder &StreamBuilder::filter(const QString &column, const QString &op, QStringList values) {
    m_definition.filter = StreamDefinition::Filter{column, op, std::move(values)};
    return *this;
}

StreamBuilder &StreamBuilder::eq(const QString &c, const FilterValue &v) {
    return filter(c, QStringLiteral("eq"), {v.text()});
}
StreamBuilder &StreamBuilder::neq(const QString &c, const FilterValue &v) {
    return filter(c, QStringLiteral("neq"), {v.text()});
}
StreamBuilder &StreamBuilder::gt(const QString &c, const FilterValue &v) {
    return filter(c, QStringLiteral("gt"), {v.text()});
}
StreamBuilder &StreamBuilder::gte(const QString &c, const FilterValue &v) {
    return filter(c, QStringLiteral("gte"), {v.text()});
}
StreamBuilder &StreamBuilder::lt(const QString &c, const FilterValue &v) {
    return filter(c, QStringLiteral("lt"), {v.text()});
}
StreamBuilder &StreamBuilder::lte(const QString &c, const FilterValue &v) {
    return filter(c, QStringLiteral("lte"), {v.text()});
}

// Values are turned to text and repeats are dropped, keeping first-seen order: in_(c, {1, 2, 1})
// filters on "1", "2".
StreamBuilder &StreamBuilder::in_(const QString &column,
                                  std::initializer_list<FilterValue> values) {
    QStringList texts;
    for (const auto &v : values)
        if (!texts.contains(v.text())) texts << v.text();
    return filter(column, QStringLiteral("in"), texts);
}

StreamBuilder &StreamBuilder::order(const QString &column, bool ascending) {
    m_definition.order = StreamDefinition::Order{column, ascending};
    return *this;
}

StreamBuilder &StreamBuilder::limit(int count) {
    m_definition.limit = count;
    return *this;
}

// The stream is started before the caller gets it, which is why its signals must be connected
// before control returns to the event loop.
TableStream *StreamBuilder::listen(QObject *parent) const {
    auto *stream = new TableStream(*m_transport, *m_realtime, m_definition, parent);
    stream->start();
    return stream;
}

} // namespace supabase
