/*
 * Registers room and student repair records through appendRecord, each kind with its own refusal
 * text for a second repair on the same day.
 */
#include "register/Repairs.h"

using namespace Qt::StringLiterals;

namespace zorv::repairs {

void registerPublic(Connection& db, const Row& repair) {
    appendRecord(db, Public, repair,
                 Refusal{u"对同一个房间在同一天内只可以登记一次，如果您确定要登记的话，请你更改登记时间！"_s});
}

void registerPrivate(Connection& db, const Row& repair) {
    appendRecord(db, Private, repair,
                 Refusal{u"对同一人在同一天内只可以登记一次，如果您确定要登记的话，请你更改登记时间！"_s});
}

} // namespace zorv::repairs
