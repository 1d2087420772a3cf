/*
 * Test helpers for the query forms. They seed a resident row, read one column of a named result
 * list back as sorted text, and type into a named line edit one key event at a time. The list and
 * edit lookups go by object name and abort the test run when the child is missing.
 */
#include "tests/forms/QueryKit.h"

#include "ui/ResultList.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace formtest {

namespace {

// Aborts through qFatal when no child has this object name, so callers always get a live list.
zorv::ResultList& list(QWidget& form, QStringView listId) {
    auto* found = form.findChild<zorv::ResultList*>(listId.toString());
    if (!found)
        qFatal("no list %s", qUtf8Printable(listId.toString()));
    return *found;
}

} // namespace

// Only the student's identity and bed come from the Resident; sex, phone, check-in date and fee
// are the same for every row.
void addResident(zorv::Connection& db, const Resident& r) {
    db.insert(u"StudentInfo"_s,
              {u"学号"_s, u"姓名"_s, u"性别"_s, u"年制"_s, u"年度"_s, u"班级"_s, u"所属学院"_s, u"联系电话"_s,
               u"入住日期"_s, u"栋号"_s, u"房间号码"_s, u"床位号码"_s, u"住宿费用"_s},
              {r.studentNo, r.name, u"男"_s, r.length, r.year, r.className, r.college, u"5186688"_s, u"2005-09-01"_s,
               r.building, r.room, r.bed, 880.0});
}

QStringList listColumn(QWidget& form, QStringView listId, const QString& column) {
    const zorv::ResultList& l = list(form, listId);
    QStringList cells;
    for (int row = 0; row < l.rowCount(); ++row)
        cells.append(l.row(row).text(column));
    // Sorted, so a test compares the listed rows without depending on the order the query returned
    // them in.
    cells.sort();
    return cells;
}

void type(QWidget& form, QStringView editId, const QString& text) {
    auto* edit = form.findChild<QLineEdit*>(editId.toString());
    if (!edit)
        qFatal("no edit %s", qUtf8Printable(editId.toString()));
    // Clearing first keeps the result to exactly the typed text, and focus is given so the edit
    // handles the keys as a focused field would.
    edit->clear();
    edit->setFocus();
    // One key event a character, with its text, as a keyboard or input method sends it.
    for (const QChar ch : text) {
        // Each character goes through the edit's own key handling rather than setText, so the
        // edit's limits act on it as they would on typing.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &press);
    }
}

} // namespace formtest
