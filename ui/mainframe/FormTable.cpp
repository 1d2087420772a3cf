#include "ui/mainframe/FormTable.h"

#include "forms/fees/CFangZu.h"
#include "forms/queries/CCountPerson.h"
#include "forms/queries/CFindRoomDlg.h"
#include "forms/queries/CSelectFangDlg.h"
#include "forms/queries/CSelectPersonDlg.h"
#include "forms/residence/CComeRoomDlg.h"
#include "forms/rooms/CSetRoomDialog.h"
#include "forms/rooms/RepairRoomDialog.h"
#include "forms/shell/CPasswordDlg.h"
#include "forms/shell/CUserDlg.h"
#include "ui/mainframe/PlaceholderForm.h"

#include <array>

namespace zorv {

namespace {

using Factory = Form* (*)(Connection& db, QWidget* parent, FormId id);

template <class F> Form* make(Connection& db, QWidget* parent, FormId) {
    return new F(db, parent);
}

// Forms still to be built: an empty window with the form's name, caption and size.
Form* placeholder(Connection& db, QWidget* parent, FormId id) {
    return new PlaceholderForm(db, id, parent);
}

// In FormId order. A form joins by replacing `placeholder` with `make<ItsClass>`.
constexpr std::array<Factory, FormCount> Factories{
    &make<CSetRoomDialog>, // SetRoom
    &make<RepairRoomDialog>, // RepairRoom
    &make<CFindRoomDlg>, // FindRoom
    &make<CComeRoomDlg>,   // ComeRoom
    &placeholder,          // TiaoRoom
    &placeholder,          // QianRoom
    &make<CSelectPersonDlg>, // SelectPerson
    &make<CSelectFangDlg>, // SelectFang
    &make<CCountPerson>, // CountPerson
    &placeholder,          // TiaoFang
    &placeholder,          // SetStd
    &placeholder,          // Shui
    &make<CFangZu>,        // FangZu
    &placeholder,          // Weixiu
    &placeholder,          // SelectXiu
    &make<CUserDlg>,       // User
    &make<CPasswordDlg>,   // Password
    &placeholder,          // CountShui
    &placeholder,          // SelectSXiu
    &placeholder,          // WeiJi
    &placeholder,          // WeiJiC
    &placeholder,          // QianRen
    &placeholder,          // QianDel
};

} // namespace

Form* createForm(FormId id, Connection& db, QWidget* parent) {
    return Factories[static_cast<std::size_t>(id)](db, parent, id);
}

} // namespace zorv
