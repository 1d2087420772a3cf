/*
 * Drives a Qt form through child widgets found by object name, and reads back what its lists show
 * and what the database holds. Every control lookup goes through control<T>, which ends the test
 * run with qFatal instead of returning null. setText and text try an editable QComboBox first and
 * only then require a QLineEdit. All database reads go through dbRow, which renders the first row
 * of a query as text; counts and roomRow build on it, while addRoom seeds the room tables
 * directly.
 */
#include "tests/forms/FormDriver.h"

#include "data/Query.h"
#include "data/Recordset.h"
#include "tests/support/FailingConnection.h"
#include "ui/common/ResultList.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace formtest {

namespace {

// findChild searches all descendants for the name and the type together, so a widget with the
// right id but another type also counts as missing and aborts.
template <class T> T* control(QWidget& form, const QString& id) {
    T* widget = form.findChild<T*>(id);
    if (!widget)
        qFatal("no control %s in %s", qUtf8Printable(id), qUtf8Printable(form.objectName()));
    return widget;
}

} // namespace

void setText(QWidget& form, const QString& id, const QString& text) {
    if (auto* box = form.findChild<QComboBox*>(id))
        box->setEditText(text);
    else
        control<QLineEdit>(form, id)->setText(text);
}

void setTexts(QWidget& form, std::initializer_list<std::pair<const char16_t*, QString>> texts) {
    for (const auto& [id, value] : texts)
        setText(form, QString::fromUtf16(id), value);
}

QString text(QWidget& form, const QString& id) {
    if (auto* box = form.findChild<QComboBox*>(id))
        return box->currentText();
    return control<QLineEdit>(form, id)->text();
}

void click(QWidget& form, const QString& id) {
    QTest::mouseClick(control<QPushButton>(form, id), Qt::LeftButton);
}

bool isEnabled(QWidget& form, const QString& id) {
    return control<QPushButton>(form, id)->isEnabled();
}

// The edit takes focus before the key arrives, so the key lands in the focused edit that the
// header describes.
void press(QWidget& form, const QString& editId, int key) {
    QLineEdit* edit = control<QLineEdit>(form, editId);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key(key));
}

int rowCount(QWidget& form, const QString& listId) {
    return control<zorv::ResultList>(form, listId)->rowCount();
}

// Reads columns 0 to columnCount()-1 of the one row given; the row number is passed on as is.
QStringList listRow(QWidget& form, const QString& listId, int row) {
    const auto* list = control<zorv::ResultList>(form, listId);
    QStringList cells;
    for (int column = 0; column < list->columnCount(); ++column)
        cells.append(list->itemText(row, column));
    return cells;
}

// Only the first row is read, with its columns in recordset order; a query with no row gives an
// empty list.
QStringList dbRow(zorv::Connection& db, const zorv::Query& query) {
    zorv::Recordset rs(db);
    rs.open(query);
    QStringList cells;
    if (!rs.isEmpty())
        for (const QString& column : rs.columns())
            cells.append(rs.collect(column).toText());
    return cells;
}

// Each table is counted through dbRow and the first cell is converted; the table name is joined
// straight into the SQL text.
QList<qint64> counts(zorv::Connection& db, const QStringList& tables) {
    QList<qint64> result;
    for (const QString& table : tables)
        result.append(dbRow(db, zorv::Query::select(u"select count(*) from "_s + table)).value(0).toLongLong());
    return result;
}

QStringList roomRow(zorv::Connection& db, const QString& table, const QString& building, const QString& room) {
    // Both where conditions apply, so the row must match the building and the room.
    return dbRow(db, zorv::Query::table(table).where(u"栋号"_s, building).where(u"房间号码"_s, room));
}

// The vacancy is derived as capacity minus residents: capacity 4 and residents 1 store 3.
// RoomClear gets u"是" when residents > 0, otherwise u"否".
void addRoom(zorv::Connection& db, const QString& building, const QString& room, int capacity, int residents,
             bool withSetRoom) {
    db.insert(u"NumRoom"_s,
              {u"栋号"_s, u"房间号码"_s, u"入住性别"_s, u"可住人数"_s, u"入住人数"_s, u"空缺人数"_s, u"住宿费用"_s},
              {building, room, u"男"_s, capacity, residents, capacity - residents, 880.0});
    // Passing false leaves the room without a SetRoom row, while NumRoom and RoomClear still get
    // theirs.
    if (withSetRoom)
        db.insert(u"SetRoom"_s,
                  {u"栋号"_s, u"房间号码"_s, u"电话号码"_s, u"电话端口"_s, u"网线端口"_s, u"水表底数"_s, u"电表底数"_s},
                  {building, room, u"5186688"_s, u"1栋1026"_s, u"1栋2086"_s, 56.0, 86.5});
    db.insert(u"RoomClear"_s, {u"栋号"_s, u"房间号码"_s, u"是否入住"_s},
              {building, room, residents > 0 ? u"是"_s : u"否"_s});
}

const QStringList RoomTables = {u"NumRoom"_s, u"SetRoom"_s, u"RoomClear"_s};

// This must match the form's box text character for character, including the \r\n, because the
// suites compare it with QCOMPARE.
QString injectedFailureText() {
    return u"数据库操作失败!\r\n错误信息:"_s + FailingConnection::message();
}

} // namespace formtest
