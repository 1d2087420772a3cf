/*
 * Room and resident lookups use four panels and two lists. The free-room and full-room panels fill
 * the room list from NumRoom, while the bed and student panels fill the resident list from
 * StudentInfo. Each handler clears its list, reads its own FieldSet and builds a Query of equality
 * conditions, plus a raw expression for the room panels. fillList then shows the rows, or the
 * given message when none match.
 */
#include "forms/queries/CFindRoomDlg.h"

#include "data/FilledConditions.h"
#include "ui/Checks.h"
#include "ui/FieldGrid.h"
#include "ui/Fields.h"
#include "ui/ListQuery.h"
#include "ui/ResultList.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

using Id = CFindRoomDlg::Id;

// The building is required. The room is optional and becomes a condition only when filled.
constexpr FieldSpec FreeFields[] = {
    {.id = Id::FreeBuilding,
     .label = u"栋  号：*",
     .column = u"栋号",
     .required = u"请输入宿舍楼的栋号！",
     .maxBytes = 0},
    {.id = Id::FreeRoom, .label = u"房间号：", .column = u"房间号码"},
};
constexpr FieldSpec FullFields[] = {
    {.id = Id::FullBuilding, .label = u"栋  号：*", .column = u"栋号", .required = u"请输入你要查询住满的房间的栋号！"},
};
// Both fields are required, so onFindResidents always queries one exact room.
constexpr FieldSpec BedFields[] = {
    {.id = Id::BedBuilding, .label = u"栋  号：*", .column = u"栋号", .required = u"请输入您要查询入住床位的栋号！"},
    {.id = Id::BedRoom,
     .label = u"房间号：*",
     .column = u"房间号码",
     .required = u"请输入您要查询入住床位的房间号码！"},
};
// Neither field is required here. onFindStudent demands at least one of the two.
constexpr FieldSpec StudentFields[] = {
    {.id = Id::StudentNo, .label = u"学号：", .column = u"学号"},
    {.id = Id::Name, .label = u"姓  名：", .column = u"姓名"},
};

constexpr ListColumn RoomColumns[] = {
    {u"栋号"},
    {u"房间号码"},
    {u"入住性别"},
    {u"可住人数", u"    可住人数"},
    {u"入住人数", u"    入住人数"},
    {u"空缺人数", u"    空缺人数"},
    {u"住宿费用", u"    住宿费用"},
};
constexpr ListColumn ResidentColumns[] = {
    {u"栋号", nullptr, 50},
    {u"房间号码"},
    {u"床位号码", u"床位号"},
    {u"学号", nullptr, 100},
    {u"姓名"},
    {u"性别"},
    {u"联系电话"},
    {u"年度"},
    {u"年制"},
    {u"所属学院"},
    {u"班级"},
    {u"入住日期"},
    {u"住宿费用", u"住宿费"},
};

// The grid is owned by the box. The button goes in column 1 of a new row under the fields.
QGroupBox* group(QWidget* form, const QString& caption, const FieldSet& fields, QPushButton* button) {
    auto* box = new QGroupBox(caption, form);
    auto* grid = new FieldGrid(2, box);
    fields.placeIn(*grid);
    grid->addWidget(button, grid->rowCount(), 1);
    return box;
}

} // namespace

CFindRoomDlg::CFindRoomDlg(Connection& db, QWidget* parent)
    : Form(db, parent), m_free(this, FreeFields), m_full(this, FullFields), m_beds(this, BedFields),
      m_student(this, StudentFields), m_rooms(new ResultList(this, Id::Rooms)),
      m_residents(new ResultList(this, Id::Residents)) {
    m_rooms->setColumns(RoomColumns, 91);
    m_residents->setColumns(ResidentColumns, 70);

    QPushButton* findFree = Fields::button(this, Id::FindFree, u"确  定"_s);
    QPushButton* findFull = Fields::button(this, Id::FindFull, u"确  定"_s);
    QPushButton* findResidents = Fields::button(this, Id::FindResidents, u"确  定"_s);
    QPushButton* findStudent = Fields::button(this, Id::FindStudent, u"确    定"_s);
    connect(findFree, &QPushButton::clicked, this, &CFindRoomDlg::onFindFree);
    connect(findFull, &QPushButton::clicked, this, &CFindRoomDlg::onFindFull);
    connect(findResidents, &QPushButton::clicked, this, &CFindRoomDlg::onFindResidents);
    connect(findStudent, &QPushButton::clicked, this, &CFindRoomDlg::onFindStudent);

    auto* roomGroups = new QHBoxLayout;
    roomGroups->addWidget(group(this, u"查看可以入住的房间"_s, m_free, findFree));
    roomGroups->addWidget(group(this, u"查看已经住满的房间"_s, m_full, findFull));
    auto* residentGroups = new QHBoxLayout;
    residentGroups->addWidget(group(this, u"查看要入住的床位"_s, m_beds, findResidents));
    residentGroups->addWidget(group(this, u"查看入住人员的信息"_s, m_student, findStudent));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(roomGroups);
    layout->addWidget(m_rooms, 1);
    layout->addLayout(residentGroups);
    layout->addWidget(m_residents, 1);
}

void CFindRoomDlg::onFindFree() {
    // The list is cleared before reading, so a failed check leaves it empty.
    m_rooms->deleteAllItems();
    const std::optional<Row> typed = m_free.readChecked();
    if (!typed)
        return;
    Query query = Query::table(u"NumRoom"_s).where(u"栋号"_s, typed->value(u"栋号"_s));
    whereFilled(query, *typed, {u"房间号码"});
    // A room has free beds while its capacity differs from its residents.
    query.whereExpr(u"可住人数<>入住人数"_s);
    fillList(*this, *m_rooms, query, u"您输入的房间号码不存在或者都已经住满！"_s);
}

void CFindRoomDlg::onFindFull() {
    m_rooms->deleteAllItems();
    const std::optional<Row> typed = m_full.readChecked();
    if (!typed)
        return;
    const QString building = typed->text(u"栋号"_s);
    // This is the complement of onFindFree's condition, over the whole building with no room
    // filter.
    fillList(*this, *m_rooms, Query::table(u"NumRoom"_s).where(u"栋号"_s, building).whereExpr(u"可住人数=入住人数"_s),
             u"您要查询的%1栋宿舍目前还没有住满的房间！"_s.arg(building));
}

void CFindRoomDlg::onFindResidents() {
    m_residents->deleteAllItems();
    const std::optional<Row> typed = m_beds.readChecked();
    if (!typed)
        return;
    const QString building = typed->text(u"栋号"_s);
    const QString room = typed->text(u"房间号码"_s);
    // Any student in that exact room is listed, one row per record.
    fillList(*this, *m_residents, Query::table(u"StudentInfo"_s).where(u"栋号"_s, building).where(u"房间号码"_s, room),
             u"您要查询的%1栋%2房间目前还没有人入住或者此房间不存在！"_s.arg(building, room));
}

void CFindRoomDlg::onFindStudent() {
    m_residents->deleteAllItems();
    // The plain read is used because no field here is required. The check below enforces at least
    // one.
    const std::optional<Row> typed = m_student.read();
    if (!typed)
        return;
    const bool neither = !anyFilled(*typed, {u"学号", u"姓名"});
    if (!passChecks({{neither, u"不能两个条件都为空，至少要输入一项条件！"_s, Box::Warn}}))
        return;
    Query query = Query::table(u"StudentInfo"_s);
    // With no column list, whereFilled adds every filled field. A number alone matches by 学号, and
    // both filled must both match.
    fillList(*this, *m_residents, whereFilled(query, *typed), u"您要查询的学生还没有入住！"_s);
}

} // namespace zorv
