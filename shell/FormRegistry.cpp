/*
 * Keeps one table of forms, built on first use and shared by every lookup: each row gives a form's
 * class, caption, size, place, the bar items and menu or toolbar commands that show it, and the
 * forms it hides. shownAt and shownBy find the row a bar item or a command opens, through
 * findTrigger, and return its index with the trigger's caption. barItems flattens the bar triggers
 * into sorted items, groupForms lists the rows of one bar group, and rowOf finds a row by class.
 * createForm and identify give a form the object name, title and size of its row.
 */
#include "shell/FormRegistry.h"

#include "forms/discipline/CWeiJiCDlg.h"
#include "forms/discipline/CWeiJiDlg.h"
#include "forms/fees/CCountShui.h"
#include "forms/fees/CFangZu.h"
#include "forms/fees/CSetStdDlg.h"
#include "forms/fees/CShuiDlg.h"
#include "forms/queries/CCountPerson.h"
#include "forms/queries/CFindRoomDlg.h"
#include "forms/queries/CSelectFangDlg.h"
#include "forms/queries/CSelectPersonDlg.h"
#include "forms/repairs/CSelectSXiu.h"
#include "forms/repairs/CSelectXiuDlg.h"
#include "forms/repairs/CWeixiuDlg.h"
#include "forms/residence/CComeRoomDlg.h"
#include "forms/residence/CPiliangRuzhuDlg.h"
#include "forms/residence/CQianDelDlg.h"
#include "forms/residence/CQianRenDlg.h"
#include "forms/residence/CQianRoomDlg.h"
#include "forms/residence/CTiaoFangDlg.h"
#include "forms/residence/CTiaoRoomDlg.h"
#include "forms/rooms/CSetRoomDialog.h"
#include "forms/rooms/RepairRoomDialog.h"
#include "forms/shell/CAuditDlg.h"
#include "forms/shell/CPasswordDlg.h"
#include "forms/shell/CUserDlg.h"
#include "shell/Commands.h"
#include "ui/Form.h"

#include <algorithm>
#include <ranges>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

// A form's class is known by the address of its static meta-object, so hides lists and rowOf
// compare pointers, not names.
template <class F> constexpr const QMetaObject* type = &F::staticMetaObject;

// Where forms are shown: most at one place, the residence list further right, the other
// residence forms lower, the toolbar's forms apart.
constexpr QPoint Usual(161, 98);
// Right is Usual moved 39 pixels across (200 − 161), Lower is Usual moved 32 pixels down (130 −
// 98).
constexpr QPoint Right(200, 98);
constexpr QPoint Lower(161, 130);
// The toolbar's forms side by side, each at a place no other form takes.
constexpr QPoint PasswordPlace(181, 160);
// 441 − 181 = 260, the password form's width, so the users form starts where the password form
// ends.
constexpr QPoint UsersPlace(441, 160);

// The rows' bar groups run from 0 to 7, one for each of these eight titles.
constexpr const char16_t* Groups[] = {
    u"房 间 管 理", u"住 宿 管 理", u"信 息 查 询", u"数 据 统 计",
    u"调 房 记 录", u"费 用 管 理", u"财 产 管 理", u"违 纪 管 理",
};

// Bar places are {group, position, item text, image, the position PlaceItem is given}.
std::vector<FormRow> rows() {
    namespace cmd = command;
    // A row's index in this list is what Showing, groupForms and rowOf report. A row may have
    // several triggers: the statistics row answers two bar items and two commands, each trigger
    // with its own caption that Showing passes on, and the users row has no bar item but answers
    // both AddUser and Users. Rows whose triggers list no command can be reached only from the
    // bar.
    return {
        {.form = formClass<CSetRoomDialog>(),
         .caption = u"房间基本信息录入",
         .size = {860, 620},
         .at = Usual,
         .triggers = {{.bar = {0, 0, u"房间录入", 0, 1}, .commands = {cmd::RoomEntry}}},
         .hides = {type<RepairRoomDialog>},
         .showNormal = true},
        {.form = formClass<RepairRoomDialog>(),
         .caption = u"房间基本信息修改",
         .size = {860, 620},
         .at = Usual,
         .triggers = {{.bar = {0, 1, u"信息修改", 1, 2}, .commands = {cmd::RoomChange}}},
         .hides = {type<CSetRoomDialog>},
         .showNormal = true},
        {.form = formClass<CFindRoomDlg>(),
         .caption = u"住宿情况查看表",
         .size = {820, 620},
         .at = Right,
         .triggers = {{.bar = {1, 0, u"住宿情况", 2, 1}, .commands = {cmd::Residence}}},
         .hides = {type<CTiaoRoomDlg>, type<CQianRoomDlg>, type<CQianDelDlg>, type<CComeRoomDlg>,
                   type<CPiliangRuzhuDlg>}},
        {.form = formClass<CComeRoomDlg>(),
         .caption = u"办理人员入住信息",
         .size = {860, 590},
         .at = Lower,
         .triggers = {{.bar = {1, 1, u"办理入住", 3, 2}, .commands = {cmd::CheckIn}}},
         .hides = {type<CTiaoRoomDlg>, type<CQianRoomDlg>, type<CQianDelDlg>, type<CPiliangRuzhuDlg>}},
        {.form = formClass<CTiaoRoomDlg>(),
         .caption = u"入住人员调换房间",
         .size = {600, 330},
         .at = Lower,
         .triggers = {{.bar = {1, 2, u"调换房间", 4, 3}, .commands = {cmd::Transfer}}},
         .hides = {type<CComeRoomDlg>, type<CQianDelDlg>, type<CQianRoomDlg>, type<CPiliangRuzhuDlg>}},
        {.form = formClass<CQianRoomDlg>(),
         .caption = u"办理人员迁出",
         .size = {710, 350},
         .at = Lower,
         .triggers = {{.bar = {1, 3, u"办理迁出", 5, 4}, .commands = {cmd::CheckOut}}},
         .hides = {type<CComeRoomDlg>, type<CQianDelDlg>, type<CTiaoRoomDlg>, type<CPiliangRuzhuDlg>}},
        {.form = formClass<CSelectPersonDlg>(),
         .caption = u"对入住人员的查询列表",
         .size = {860, 620},
         .at = Usual,
         .triggers = {{.bar = {2, 0, u"人物查询", 6, 0}, .commands = {cmd::PersonQuery}}},
         .hides = {type<CSelectFangDlg>, type<CQianRenDlg>}},
        {.form = formClass<CSelectFangDlg>(),
         .caption = u"对录入的房间信息进行查询",
         .size = {860, 620},
         .at = Usual,
         .triggers = {{.bar = {2, 1, u"房间查询", 7, 1}, .commands = {cmd::RoomQuery}}},
         .hides = {type<CSelectPersonDlg>, type<CQianRenDlg>}},
        {.form = formClass<CCountPerson>(),
         .caption = u"对住宿的人数进行统计",
         .size = {830, 620},
         .at = Usual,
         .triggers =
             {{.bar = {3, 0, u"人数统计", 9, 1}, .commands = {cmd::HeadCount}, .caption = u"对住宿的人数进行统计"},
              {.bar = {3, 1, u"房间统计", 8, 1}, .commands = {cmd::RoomCount}, .caption = u"对空床位进行统计"}}},
        {.form = formClass<CTiaoFangDlg>(),
         .caption = u"查看调房记录",
         .size = {860, 620},
         .at = Usual,
         .triggers = {{.bar = {4, 0, u"查看记录", 10, 1}, .commands = {cmd::TransferRecords}}}},
        {.form = formClass<CSetStdDlg>(),
         .caption = u"设置各种费用标准",
         .size = {680, 350},
         .at = Usual,
         .triggers = {{.bar = {5, 0, u"设置标准", 16, 0}}},
         .hides = {type<CShuiDlg>, type<CFangZu>, type<CCountShui>}},
        {.form = formClass<CShuiDlg>(),
         .caption = u"水电费报表",
         .size = {860, 615},
         .at = Usual,
         .triggers = {{.bar = {5, 1, u"水电费", 11, 1}, .commands = {cmd::UtilityFees}}},
         .hides = {type<CSetStdDlg>, type<CFangZu>, type<CCountShui>}},
        {.form = formClass<CFangZu>(),
         .caption = u"房租列表",
         .size = {650, 660},
         .at = Usual,
         .triggers = {{.bar = {5, 3, u"房租结算", 12, 3}, .commands = {cmd::Rent}}},
         .hides = {type<CShuiDlg>, type<CSetStdDlg>, type<CCountShui>}},
        {.form = formClass<CWeixiuDlg>(),
         .caption = u"维修记录登记",
         .size = {730, 510},
         .at = Usual,
         .triggers = {{.bar = {6, 0, u"维修登记", 13, 1}, .commands = {cmd::RepairEntry}}},
         .hides = {type<CSelectXiuDlg>, type<CSelectSXiu>}},
        {.form = formClass<CSelectXiuDlg>(),
         .caption = u"公有财产维修记录查询和修改",
         .size = {800, 460},
         .at = Usual,
         .triggers = {{.bar = {6, 1, u"公有查询", 14, 1}, .commands = {cmd::RepairQuery}}},
         .hides = {type<CWeixiuDlg>, type<CSelectSXiu>}},
        {.form = formClass<CUserDlg>(),
         .caption = u"添加删除用户",
         .size = {420, 270},
         .at = UsersPlace,
         .triggers = {{.commands = {cmd::AddUser, cmd::Users}}}},
        {.form = formClass<CPasswordDlg>(),
         .caption = u"更改密码",
         .size = {260, 270},
         .at = PasswordPlace,
         .triggers = {{.commands = {cmd::Password}}}},
        {.form = formClass<CCountShui>(),
         .caption = u"对使用的水电进行统计",
         .size = {680, 460},
         .at = Usual,
         .triggers = {{.bar = {5, 2, u"水电统计", 17, 3}}},
         .hides = {type<CShuiDlg>, type<CSetStdDlg>, type<CFangZu>}},
        {.form = formClass<CSelectSXiu>(),
         .caption = u"私有财产维修记录查询和修改",
         .size = {800, 460},
         .at = Usual,
         .triggers = {{.bar = {6, 2, u"私有查询", 2, 1}}},
         .hides = {type<CWeixiuDlg>, type<CSelectXiuDlg>}},
        {.form = formClass<CWeiJiDlg>(),
         .caption = u"违纪记录",
         .size = {810, 510},
         .at = Usual,
         .triggers = {{.bar = {7, 0, u"违纪登记", 18, 0}}},
         .hides = {type<CWeiJiCDlg>}},
        {.form = formClass<CWeiJiCDlg>(),
         .caption = u"违纪处理",
         .size = {810, 560},
         .at = Usual,
         .triggers = {{.bar = {7, 1, u"违纪处理", 19, 1}}},
         .hides = {type<CWeiJiDlg>}},
        {.form = formClass<CQianRenDlg>(),
         .caption = u"对迁出人员查询",
         .size = {860, 620},
         .at = Usual,
         .triggers = {{.bar = {2, 2, u"迁出查询", 21, 2}}},
         .hides = {type<CSelectFangDlg>, type<CSelectPersonDlg>}},
        {.form = formClass<CQianDelDlg>(),
         .caption = u"对迁出人员批量删除",
         .size = {600, 230},
         .at = Lower,
         .triggers = {{.bar = {1, 4, u"批量删除", 19, 5}, .commands = {cmd::BatchDelete}}},
         .hides = {type<CComeRoomDlg>, type<CQianRoomDlg>, type<CTiaoRoomDlg>, type<CPiliangRuzhuDlg>}},
        {.form = formClass<CPiliangRuzhuDlg>(),
         .caption = u"批量入住",
         // Lower than the others, so shorter: a 1024×768 screen shows it whole, status bar too.
         .size = {860, 560},
         .at = Lower,
         .triggers = {{.bar = {1, 5, u"批量入住", 3, 5}, .commands = {cmd::BatchCheckIn}}},
         .hides = {type<CComeRoomDlg>, type<CTiaoRoomDlg>, type<CQianRoomDlg>, type<CQianDelDlg>}},
        // Appended to the records group: no item there or elsewhere moves.
        {.form = formClass<CAuditDlg>(),
         .caption = u"操作日志",
         .size = {860, 560},
         .at = Lower,
         .triggers = {{.bar = {4, 1, u"操作日志", 10, 1}, .commands = {cmd::AuditTrail}}}},
    };
}

// Visits every trigger with the row it belongs to; stops at the first visit that answers true.
template <class Visit> std::optional<Showing> findTrigger(Visit visit) {
    // Rows are walked in order, and each row's triggers in order, so when two triggers answer, the
    // earlier row wins.
    const std::vector<FormRow>& all = formRegistry();
    for (std::size_t row = 0; row < all.size(); ++row)
        for (const FormTrigger& trigger : all[row].triggers)
            if (visit(trigger))
                return Showing{row, trigger.caption};
    // Nothing answered: shownBy(command::Exit) ends here, since no row lists Exit.
    return std::nullopt;
}

} // namespace

const std::vector<FormRow>& formRegistry() {
    // A function-local static: rows() runs only on the first call, and every later call gets the
    // same vector, so row indices hold for the whole run.
    static const std::vector<FormRow> registry = rows();
    return registry;
}

std::span<const char16_t* const> barGroups() {
    // The span views the static array, so it stays valid for as long as the program runs.
    return Groups;
}

std::vector<BarItem> barItems() {
    std::vector<BarItem> items;
    // Only triggers with bar text become items: the users and password rows add none.
    for (const FormRow& row : formRegistry())
        for (const FormTrigger& trigger : row.triggers)
            if (trigger.bar.text)
                items.push_back({trigger.bar.group, trigger.bar.request, trigger.bar.text, trigger.bar.image,
                                 trigger.bar.position});
    // Group by group, each in the order of its items.
    std::ranges::sort(items, {}, [](const BarItem& item) { return std::pair(item.group, item.position); });
    // The fee group is pushed in row order at positions 0, 1, 3, 2 and comes out of the sort as 0,
    // 1, 2, 3.
    return items;
}

std::optional<Showing> shownAt(int group, int position) {
    // Only group and position are compared: group 1, position 5 gives the batch check-in row and
    // its caption.
    return findTrigger(
        [&](const FormTrigger& trigger) { return trigger.bar.group == group && trigger.bar.position == position; });
}

std::optional<Showing> shownBy(int command) {
    return findTrigger([&](const FormTrigger& trigger) {
        // The command may stand anywhere in a trigger's list: AddUser and Users both find the
        // users row.
        return std::ranges::find(trigger.commands, command) != trigger.commands.end();
    });
}

std::vector<std::size_t> groupForms(int group) {
    std::vector<std::size_t> forms;
    const std::vector<FormRow>& all = formRegistry();
    // any_of adds a row once, however many of its triggers are in the group: group 3 gives only
    // the statistics row, and rows come in registry order.
    for (std::size_t row = 0; row < all.size(); ++row)
        if (std::ranges::any_of(all[row].triggers, [&](const FormTrigger& t) { return t.bar.group == group; }))
            forms.push_back(row);
    return forms;
}

std::optional<std::size_t> rowOf(const QMetaObject& type) {
    const std::vector<FormRow>& all = formRegistry();
    // Pointer equality matches only the exact class, never a subclass, and the first matching row
    // is taken.
    const auto found = std::ranges::find(all, &type, [](const FormRow& row) { return row.form.type; });
    if (found == all.end())
        return std::nullopt;
    // The row's index is its iterator's distance from the start.
    return std::size_t(found - all.begin());
}

QString formName(const FormRow& row) {
    // className includes any namespace; section(-1) keeps what follows the last "::", so
    // ns::CUserDlg becomes CUserDlg, and a name with no "::" stays whole.
    return QString::fromLatin1(row.form.type->className()).section(u"::"_s, -1);
}

namespace {

// Shared by createForm and identify, so a form built by its row and one built elsewhere get the
// same object name, title and initial size.
void identifyAs(Form& form, const FormRow& row) {
    form.setObjectName(formName(row));
    form.setWindowTitle(QString::fromUtf16(row.caption));
    form.resize(row.size);
}

} // namespace

Form* createForm(const FormRow& row, Connection& db, QWidget* parent) {
    // The row's factory builds the form on the given connection and parent before it is
    // identified.
    Form* form = row.form.make(db, parent);
    identifyAs(*form, row);
    return form;
}

void identify(Form& form) {
    // A form whose class has no row keeps its name, title and size.
    if (const auto row = rowOf(*form.metaObject()))
        identifyAs(form, formRegistry()[*row]);
}

} // namespace zorv
