#pragma once

#include "data/Value.h"

#include <QList>
#include <QString>

namespace zorv {

// SQL text with a '?' for every value, and the values bound to them in order.
struct Statement {
    QString sql;
    QList<Value> params;
};

} // namespace zorv
