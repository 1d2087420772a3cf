#pragma once

#include <QSize>

#include <array>
#include <cstddef>
#include <initializer_list>

class QWidget;

namespace zorv {

class Connection;
class Form;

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
};
inline constexpr std::size_t FormCount = 23;

// A set of forms, one bit per FormId.
class FormSet {
public:
    constexpr FormSet() = default;
    constexpr FormSet(std::initializer_list<FormId> forms) {
        for (const FormId form : forms)
            m_bits |= bit(form);
    }
    constexpr bool contains(FormId form) const { return (m_bits & bit(form)) != 0; }
    constexpr FormSet operator|(FormSet other) const { return FormSet(m_bits | other.m_bits); }

private:
    constexpr explicit FormSet(unsigned bits) : m_bits(bits) {}
    static constexpr unsigned bit(FormId form) { return 1u << static_cast<unsigned>(form); }
    unsigned m_bits = 0;
};

struct FormInfo;
using FormFactory = Form* (*)(Connection& db, QWidget* parent, const FormInfo& info);

// One row per form: its class name (also its objectName), caption, the size at which it
// is created and shown, and how it is made.
struct FormInfo {
    FormId id;
    const char16_t* className;
    const char16_t* caption;
    QSize size;
    FormFactory create;
};

const std::array<FormInfo, FormCount>& formTable();
const FormInfo& formInfo(FormId id);

} // namespace zorv
