#pragma once
// A piece of a WHERE clause with its bound values, in the order of its '?' marks.

#include <QString>
#include <QVariantList>

namespace localstack::rest {

struct SqlCondition {
    QString sql;
    QVariantList values;

    static SqlCondition always() { return {QStringLiteral("1"), {}}; }
    static SqlCondition never() { return {QStringLiteral("0"), {}}; }

    // Both must hold.
    SqlCondition operator&&(const SqlCondition &other) const {
        SqlCondition c{QStringLiteral("(%1) AND (%2)").arg(sql, other.sql), values};
        c.values += other.values;
        return c;
    }
};

} // namespace localstack::rest
