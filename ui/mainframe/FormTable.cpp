#include "ui/mainframe/FormTable.h"

#include "forms/fees/CFangZu.h"
#include "forms/residence/CComeRoomDlg.h"
#include "forms/rooms/CSetRoomDialog.h"
#include "forms/rooms/RepairRoomDialog.h"
#include "forms/shell/CPasswordDlg.h"
#include "forms/shell/CUserDlg.h"
#include "ui/mainframe/PlaceholderForm.h"

namespace zorv {

namespace {

template <class F> Form* make(Connection& db, QWidget* parent, const FormInfo&) {
    return new F(db, parent);
}

// Forms still to be built: an empty window with the form's name, caption and size.
Form* placeholder(Connection& db, QWidget* parent, const FormInfo& info) {
    return new PlaceholderForm(db, QString::fromUtf16(info.className), QString::fromUtf16(info.caption), info.size,
                               parent);
}

// A form joins by replacing `placeholder` with `make<ItsClass>` (and including its header).
constexpr std::array<FormInfo, FormCount> Table{{
    {FormId::SetRoom, u"CSetRoomDialog", u"房间基本信息录入", {860, 620}, &make<CSetRoomDialog>},
    {FormId::RepairRoom, u"RepairRoomDialog", u"房间基本信息修改", {860, 620}, &make<RepairRoomDialog>},
    {FormId::FindRoom, u"CFindRoomDlg", u"住宿情况查看表", {820, 620}, &placeholder},
    {FormId::ComeRoom, u"CComeRoomDlg", u"办理人员入住信息", {860, 590}, &make<CComeRoomDlg>},
    {FormId::TiaoRoom, u"CTiaoRoomDlg", u"入住人员调换房间", {600, 330}, &placeholder},
    {FormId::QianRoom, u"CQianRoomDlg", u"办理人员迁出", {710, 350}, &placeholder},
    {FormId::SelectPerson, u"CSelectPersonDlg", u"对入住人员的查询列表", {860, 620}, &placeholder},
    {FormId::SelectFang, u"CSelectFangDlg", u"对录入的房间信息进行查询", {860, 620}, &placeholder},
    {FormId::CountPerson, u"CCountPerson", u"对住宿的人数进行统计", {830, 620}, &placeholder},
    {FormId::TiaoFang, u"CTiaoFangDlg", u"查看调房记录", {860, 620}, &placeholder},
    {FormId::SetStd, u"CSetStdDlg", u"设置各种费用标准", {680, 350}, &placeholder},
    {FormId::Shui, u"CShuiDlg", u"水电费报表", {860, 615}, &placeholder},
    {FormId::FangZu, u"CFangZu", u"房租列表", {650, 460}, &make<CFangZu>},
    {FormId::Weixiu, u"CWeixiuDlg", u"维修记录登记", {730, 510}, &placeholder},
    {FormId::SelectXiu, u"CSelectXiuDlg", u"公有财产维修记录查询和修改", {800, 460}, &placeholder},
    {FormId::User, u"CUserDlg", u"添加删除用户", {420, 270}, &make<CUserDlg>},
    {FormId::Password, u"CPasswordDlg", u"更改密码", {260, 270}, &make<CPasswordDlg>},
    {FormId::CountShui, u"CCountShui", u"对使用的水电进行统计", {680, 460}, &placeholder},
    {FormId::SelectSXiu, u"CSelectSXiu", u"私有财产维修记录查询和修改", {800, 460}, &placeholder},
    {FormId::WeiJi, u"CWeiJiDlg", u"违纪记录", {810, 510}, &placeholder},
    {FormId::WeiJiC, u"CWeiJiCDlg", u"违纪处理", {810, 560}, &placeholder},
    {FormId::QianRen, u"CQianRenDlg", u"对迁出人员查询", {860, 620}, &placeholder},
    {FormId::QianDel, u"CQianDelDlg", u"对迁出人员批量删除", {600, 230}, &placeholder},
}};

constexpr bool inOrder() {
    for (std::size_t i = 0; i < Table.size(); ++i)
        if (static_cast<std::size_t>(Table[i].id) != i)
            return false;
    return true;
}
static_assert(inOrder(), "rows must follow the FormId order");

} // namespace

const std::array<FormInfo, FormCount>& formTable() {
    return Table;
}

const FormInfo& formInfo(FormId id) {
    return Table[static_cast<std::size_t>(id)];
}

} // namespace zorv
