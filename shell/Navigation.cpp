/*
 * Tables of the navigation bar: folder names, the items given to the bar, and what each folder
 * position shows. Each position gives a form, where it is placed, and the forms it hides. Menu
 * commands reuse those placements. navPlacement looks up a (folder, position) pair in Actions.
 * commandPlacement maps a command to such a pair, or to the user form for the add-user command.
 * folderForms collects every form a folder can show.
 */
#include "shell/Navigation.h"

#include <algorithm>

namespace zorv {

namespace {

using F = FormId;

// A client-area top left shared by many placements. It is the same point as the {161, 98} written
// out in other rows.
constexpr QPoint Wide(161, 98);

// Links a folder's item position to how its form is shown. The positions are the order the bar
// ends up with, not the requested positions in Items.
struct NavAction {
    int folder;
    int position;
    Placement placement;
};

// The index order is the bar's top-to-bottom order, and each folder's index is also its item data.
constexpr std::array<const char16_t*, NavFolderCount> Folders{
    u"房 间 管 理", u"住 宿 管 理", u"信 息 查 询", u"数 据 统 计",
    u"调 房 记 录", u"费 用 管 理", u"财 产 管 理", u"违 纪 管 理",
};

// Requested positions are what the bar is given; its insertion rule yields this order.
constexpr std::array<NavItemSpec, 22> Items{{
    {0, 1, u"房间录入", 0},  {0, 2, u"信息修改", 1},  {1, 1, u"住宿情况", 2},  {1, 2, u"办理入住", 3},
    {1, 3, u"调换房间", 4},  {1, 4, u"办理迁出", 5},  {1, 5, u"批量删除", 19}, {2, 0, u"人物查询", 6},
    {2, 1, u"房间查询", 7},  {2, 2, u"迁出查询", 21}, {3, 1, u"人数统计", 9},  {3, 1, u"房间统计", 8},
    {4, 1, u"查看记录", 10}, {5, 0, u"设置标准", 16}, {5, 1, u"水电费", 11},   {5, 3, u"水电统计", 17},
    {6, 1, u"维修登记", 13}, {6, 1, u"公有查询", 14}, {6, 1, u"私有查询", 2},  {7, 0, u"违纪登记", 18},
    {7, 1, u"违纪处理", 19}, {1, 5, u"批量入住", 3},
}};

// Group 5 position 3 has no item; its form stays unreachable.
constexpr std::array<NavAction, 23> Actions{{
    {0, 0, {F::SetRoom, Wide, {F::RepairRoom}, nullptr, true}},
    {0, 1, {F::RepairRoom, Wide, {F::SetRoom}, nullptr, true}},
    {1, 0, {F::FindRoom, {200, 98}, {F::TiaoRoom, F::QianRoom, F::QianDel, F::ComeRoom, F::PiliangRuzhu}}},
    {1, 1, {F::ComeRoom, {161, 130}, {F::TiaoRoom, F::QianRoom, F::QianDel, F::PiliangRuzhu}}},
    {1, 2, {F::TiaoRoom, {161, 130}, {F::ComeRoom, F::QianDel, F::QianRoom, F::PiliangRuzhu}}},
    {1, 3, {F::QianRoom, {161, 130}, {F::ComeRoom, F::QianDel, F::TiaoRoom, F::PiliangRuzhu}}},
    {1, 4, {F::QianDel, {161, 130}, {F::ComeRoom, F::QianRoom, F::TiaoRoom, F::PiliangRuzhu}}},
    {1, 5, {F::PiliangRuzhu, {161, 130}, {F::ComeRoom, F::TiaoRoom, F::QianRoom, F::QianDel}}},
    {2, 0, {F::SelectPerson, Wide, {F::SelectFang, F::QianRen}}},
    {2, 1, {F::SelectFang, Wide, {F::SelectPerson, F::QianRen}}},
    {2, 2, {F::QianRen, Wide, {F::SelectFang, F::SelectPerson}}},
    {3, 0, {F::CountPerson, {161, 98}, {}, u"对住宿的人数进行统计"}},
    {3, 1, {F::CountPerson, {161, 98}, {}, u"对空床位进行统计"}},
    {4, 0, {F::TiaoFang, Wide, {}}},
    {5, 0, {F::SetStd, {161, 98}, {F::Shui, F::FangZu, F::CountShui}}},
    {5, 1, {F::Shui, {161, 98}, {F::SetStd, F::FangZu, F::CountShui}}},
    {5, 2, {F::CountShui, {161, 98}, {F::Shui, F::SetStd, F::FangZu}}},
    {5, 3, {F::FangZu, {161, 98}, {F::Shui, F::SetStd, F::CountShui}}},
    {6, 0, {F::Weixiu, {161, 98}, {F::SelectXiu, F::SelectSXiu}}},
    {6, 1, {F::SelectXiu, {161, 98}, {F::Weixiu, F::SelectSXiu}}},
    {6, 2, {F::SelectSXiu, {161, 98}, {F::Weixiu, F::SelectXiu}}},
    {7, 0, {F::WeiJi, {161, 98}, {F::WeiJiC}}},
    {7, 1, {F::WeiJiC, {161, 98}, {F::WeiJi}}},
}};

// One menu command, with the folder and position whose placement it borrows.
struct CommandAction {
    int command;
    int folder;
    int position;
};

// Menu entries do what the bar item of the same name does; 房租费 opens the fee group's
// fourth form, which no bar item reaches.
constexpr std::array<CommandAction, 17> Commands{{
    {32771, 0, 0},
    {32772, 0, 1},
    {32787, 1, 0},
    {1053, 1, 1},
    {32789, 1, 2},
    {32790, 1, 3},
    {1054, 1, 4},
    {32791, 2, 0},
    {32783, 2, 1},
    {32792, 3, 0},
    {32793, 3, 1},
    {32794, 4, 0},
    {32795, 5, 1},
    {32796, 5, 3},
    {32799, 6, 0},
    {32800, 6, 1},
    {32801, 1, 5},
}};

// 添加用户 shows the user form as the toolbar's users button does.
constexpr int AddUserCommand = 32797;
// Shows the User form at 161, 98 and hides no other form.
constexpr Placement AddUser{F::User, {161, 98}, {}};

} // namespace

const std::array<const char16_t*, NavFolderCount>& navFolders() {
    return Folders;
}

const std::array<NavItemSpec, 22>& navItems() {
    return Items;
}

// A linear search where the first entry matching both folder and position wins. For example, (3,
// 1) gives CountPerson with the empty-bed caption. A pair not in Actions, such as (0, 2), gives
// none.
std::optional<Placement> navPlacement(int folder, int position) {
    const auto found = std::ranges::find_if(
        Actions, [&](const NavAction& action) { return action.folder == folder && action.position == position; });
    if (found == Actions.end())
        return std::nullopt;
    return found->placement;
}

FormSet folderForms(int folder) {
    FormSet forms;
    // Each action adds a one-form set. A repeated form, such as CountPerson at both positions of
    // folder 3, only sets the same bit again. A folder with no actions, including an out-of-range
    // number, gives an empty set.
    for (const NavAction& action : Actions)
        if (action.folder == folder)
            forms = forms | FormSet{action.placement.shows};
    return forms;
}

std::optional<Placement> commandPlacement(int command) {
    // This check comes first because the add-user command has no bar position to look up.
    if (command == AddUserCommand)
        return AddUser;
    const auto found =
        std::ranges::find_if(Commands, [&](const CommandAction& action) { return action.command == command; });
    if (found == Commands.end())
        return std::nullopt;
    // A command found in Commands still gives none if its pair is not in Actions. For example,
    // 32796 maps to (5, 3), which shows FangZu.
    return navPlacement(found->folder, found->position);
}

} // namespace zorv
