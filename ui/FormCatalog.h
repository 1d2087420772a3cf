#pragma once

#include <QSize>

#include <array>
#include <cstddef>

namespace zorv {

// The forms of the main window, in the order in which it creates them.
enum class FormId : int {
    SetRoom,
    RepairRoom,
    FindRoom,
    ComeRoom,
    TiaoRoom,
    QianRoom,
    SelectPerson,
    SelectFang,
    CountPerson,
    TiaoFang,
    SetStd,
    Shui,
    FangZu,
    Weixiu,
    SelectXiu,
    User,
    Password,
    CountShui,
    SelectSXiu,
    WeiJi,
    WeiJiC,
    QianRen,
    QianDel,
    PiliangRuzhu,
};
inline constexpr std::size_t FormCount = 24;

// What names a form: its class name (also its objectName), its caption and the size at
// which it is created and shown. The one source of these for the forms, the main window
// and the navigation.
struct FormIdentity {
    FormId id;
    const char16_t* className;
    const char16_t* caption;
    QSize size;
};

const std::array<FormIdentity, FormCount>& formCatalog();
const FormIdentity& formIdentity(FormId id);

} // namespace zorv
