/*
 * Builds the shared benchmark register: an encrypted SQLite file in a temporary directory. It is
 * created on the first call to instance() with a key made once per run, and filled with kResidents
 * StudentInfo rows.
 */
#include "bench/BenchDatabase.h"

#include "data/KeyConfig.h"
#include "data/Transaction.h"

#include <QApplication>

using namespace Qt::StringLiterals;

QApplication& benchApp() {
    return *qobject_cast<QApplication*>(QCoreApplication::instance());
}

bool smokeRun() {
    return qEnvironmentVariable("ZORV_BENCH_SMOKE") == u"1"_s;
}

QString BenchDatabase::key() {
    static const QString key = zorv::KeyConfig::generateKey();
    return key;
}

BenchDatabase& BenchDatabase::instance() {
    static BenchDatabase db;
    return db;
}

// m_dir is declared before m_path, so the temporary directory exists when the path is built from
// it.
BenchDatabase::BenchDatabase() : m_path(m_dir.filePath(QStringLiteral("bench.db"))) {
    m_db = zorv::SqliteConnection::create(m_path, key());
    const QStringList columns = {u"学号"_s,     u"姓名"_s,     u"性别"_s,     u"年制"_s,     u"年度"_s,
                                 u"班级"_s,     u"所属学院"_s, u"联系电话"_s, u"入住日期"_s, u"栋号"_s,
                                 u"房间号码"_s, u"床位号码"_s, u"住宿费用"_s};
    // One transaction around every insert, so the rows are committed once and not one by one.
    zorv::Transaction tx(*m_db);
    for (int i = 0; i < kResidents; ++i) {
        // Eight residents to a room. Resident 1234 is in room 154: building 1, room number 154,
        // bed 3.
        const int room = i / 8;
        m_db->insert(u"StudentInfo"_s, columns,
                     {studentNumber(i), QStringLiteral("学生%1").arg(i), u"男"_s, u"4"_s, u"2004"_s,
                      QStringLiteral("计%1").arg(i % 40), u"信息学院"_s, u"5186688"_s, u"2005-09-01"_s,
                      QString::number(room / 100), QString::number(room % 100 + 100), QString::number(i % 8 + 1),
                      880.0});
    }
    tx.commit();
}
