#include "data/RentTable.h"

using namespace Qt::StringLiterals;

namespace zorv::rentlist {

const Schema::Table& table() {
    static const Schema::Table rent{Table,
                                    {{u"学号"_s, u"TEXT"_s},
                                     {u"姓名"_s, u"TEXT"_s},
                                     {u"日期"_s, u"TEXT"_s},
                                     {u"学年"_s, u"TEXT"_s},
                                     {u"房租"_s, u"REAL"_s},
                                     {u"经办人"_s, u"TEXT"_s}}};
    return rent;
}

QStringList tableStatements(Connection::Engine engine) {
    // One settlement per student and year: the unique index keeps two desks from both
    // settling the same year.
    return {
        Schema::createStatement(table(), engine),
        u"CREATE UNIQUE INDEX IF NOT EXISTS ix_RentList_student ON %1 (学号, 学年)"_s.arg(Table),
        u"CREATE INDEX IF NOT EXISTS ix_RentList_year ON %1 (学年)"_s.arg(Table),
    };
}

} // namespace zorv::rentlist
