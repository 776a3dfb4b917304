#pragma once

#include "core/json.h"

#include <QObject>
#include <string>

namespace localstack {

// One committed row change, as realtime delivers it.
struct RowChange {
    enum class Type { Insert, Update, Delete };
    std::string table;
    Type type = Type::Insert;
    Json record;    // new row (insert, update)
    Json oldRecord; // previous row (update, delete)
    QString commitTimestamp; // UTC, "YYYY-MM-DDTHH:MM:SS.mmmZ"
};

// Every write through the stack (REST, simulator, administration) is announced here.
class ChangeBus : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void publish(const RowChange &change) { emit changed(change); }
signals:
    void changed(const localstack::RowChange &change);
};

} // namespace localstack
