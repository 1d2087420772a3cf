/*
 * Builds forms by FormId and names, captions and sizes each one from its formCatalog() entry.
 * createForm looks up the factory in Factories, which must hold one entry per FormId in enum
 * order, and then passes the new form to identify. identify also serves forms built elsewhere: it
 * matches the form's class name, without its namespace, against the catalog's class names. A form
 * whose class has no catalog entry keeps the name, caption and size it already had.
 */
#include "shell/FormTable.h"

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
#include "forms/shell/CPasswordDlg.h"
#include "forms/shell/CUserDlg.h"

#include "ui/Form.h"

#include <array>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

using Factory = Form* (*)(Connection& db, QWidget* parent, FormId id);

// Each form class gets its own instantiation, so Factories can hold plain function pointers of one
// type. F is built from the connection and the parent alone.
template <class F> Form* make(Connection& db, QWidget* parent, FormId) {
    return new F(db, parent);
}

// In FormId order.
constexpr std::array<Factory, FormCount> Factories{
    &make<CSetRoomDialog>,   // SetRoom
    &make<RepairRoomDialog>, // RepairRoom
    &make<CFindRoomDlg>,     // FindRoom
    &make<CComeRoomDlg>,     // ComeRoom
    &make<CTiaoRoomDlg>,     // TiaoRoom
    &make<CQianRoomDlg>,     // QianRoom
    &make<CSelectPersonDlg>, // SelectPerson
    &make<CSelectFangDlg>,   // SelectFang
    &make<CCountPerson>,     // CountPerson
    &make<CTiaoFangDlg>,     // TiaoFang
    &make<CSetStdDlg>,       // SetStd
    &make<CShuiDlg>,         // Shui
    &make<CFangZu>,          // FangZu
    &make<CWeixiuDlg>,       // Weixiu
    &make<CSelectXiuDlg>,    // SelectXiu
    &make<CUserDlg>,         // User
    &make<CPasswordDlg>,     // Password
    &make<CCountShui>,       // CountShui
    &make<CSelectSXiu>,      // SelectSXiu
    &make<CWeiJiDlg>,        // WeiJi
    &make<CWeiJiCDlg>,       // WeiJiC
    &make<CQianRenDlg>,      // QianRen
    &make<CQianDelDlg>,      // QianDel
    &make<CPiliangRuzhuDlg>, // PiliangRuzhu
};

} // namespace

Form* createForm(FormId id, Connection& db, QWidget* parent) {
    // The id is cast to an index, so it must be below FormCount. Factories must list classes in
    // FormId order, or an id builds the wrong form class.
    Form* form = Factories[static_cast<std::size_t>(id)](db, parent, id);
    // Identification runs after construction, so the catalog's caption and size replace whatever
    // the form's constructor set.
    identify(*form);
    return form;
}

void identify(Form& form) {
    // section with "::" and -1 keeps the text after the last "::". For example, "zorv::CShuiDlg"
    // becomes "CShuiDlg", which is how the catalog spells class names.
    const QString className = QString::fromLatin1(form.metaObject()->className()).section(u"::"_s, -1);
    // The search is linear and returns at the first match, so a later entry with the same class
    // name is never used.
    for (const FormIdentity& identity : formCatalog()) {
        if (className == QString::fromUtf16(identity.className)) {
            form.setObjectName(className);
            form.setWindowTitle(QString::fromUtf16(identity.caption));
            form.resize(identity.size);
            return;
        }
    }
}

} // namespace zorv
