/*
 * Holds one row per FormId, giving its class name, caption and size, and looks a row up by using
 * the id's numeric value as the index. The static_assert checks at compile time that row i carries
 * id i, so a table that is reordered, or out of step with the enum, fails the build instead of
 * returning another form's identity.
 */
#include "ui/FormCatalog.h"

namespace zorv {

namespace {

// The array type fixes FormCount rows. If a row is dropped, a default row with id 0 is left at the
// end and fails inOrder there; an extra row does not compile.
constexpr std::array<FormIdentity, FormCount> Catalog{{
    {FormId::SetRoom, u"CSetRoomDialog", u"房间基本信息录入", {860, 620}},
    {FormId::RepairRoom, u"RepairRoomDialog", u"房间基本信息修改", {860, 620}},
    {FormId::FindRoom, u"CFindRoomDlg", u"住宿情况查看表", {820, 620}},
    {FormId::ComeRoom, u"CComeRoomDlg", u"办理人员入住信息", {860, 590}},
    {FormId::TiaoRoom, u"CTiaoRoomDlg", u"入住人员调换房间", {600, 330}},
    {FormId::QianRoom, u"CQianRoomDlg", u"办理人员迁出", {710, 350}},
    {FormId::SelectPerson, u"CSelectPersonDlg", u"对入住人员的查询列表", {860, 620}},
    {FormId::SelectFang, u"CSelectFangDlg", u"对录入的房间信息进行查询", {860, 620}},
    {FormId::CountPerson, u"CCountPerson", u"对住宿的人数进行统计", {830, 620}},
    {FormId::TiaoFang, u"CTiaoFangDlg", u"查看调房记录", {860, 620}},
    {FormId::SetStd, u"CSetStdDlg", u"设置各种费用标准", {680, 350}},
    {FormId::Shui, u"CShuiDlg", u"水电费报表", {860, 615}},
    {FormId::FangZu, u"CFangZu", u"房租列表", {650, 460}},
    {FormId::Weixiu, u"CWeixiuDlg", u"维修记录登记", {730, 510}},
    {FormId::SelectXiu, u"CSelectXiuDlg", u"公有财产维修记录查询和修改", {800, 460}},
    {FormId::User, u"CUserDlg", u"添加删除用户", {420, 270}},
    {FormId::Password, u"CPasswordDlg", u"更改密码", {260, 270}},
    {FormId::CountShui, u"CCountShui", u"对使用的水电进行统计", {680, 460}},
    {FormId::SelectSXiu, u"CSelectSXiu", u"私有财产维修记录查询和修改", {800, 460}},
    {FormId::WeiJi, u"CWeiJiDlg", u"违纪记录", {810, 510}},
    {FormId::WeiJiC, u"CWeiJiCDlg", u"违纪处理", {810, 560}},
    {FormId::QianRen, u"CQianRenDlg", u"对迁出人员查询", {860, 620}},
    {FormId::QianDel, u"CQianDelDlg", u"对迁出人员批量删除", {600, 230}},
    {FormId::PiliangRuzhu, u"CPiliangRuzhuDlg", u"批量入住", {860, 620}},
}};

// Declared constexpr so that the static_assert below can run it.
constexpr bool inOrder() {
    for (std::size_t i = 0; i < Catalog.size(); ++i)
        if (static_cast<std::size_t>(Catalog[i].id) != i)
            return false;
    return true;
}
static_assert(inOrder(), "rows must follow the FormId order");

} // namespace

// A reference to the static table, valid for the whole run.
const std::array<FormIdentity, FormCount>& formCatalog() {
    return Catalog;
}

// This lookup relies on the ordering proven by the static_assert above.
const FormIdentity& formIdentity(FormId id) {
    return Catalog[static_cast<std::size_t>(id)];
}

} // namespace zorv
