/*
 * Turns each account Problem into the message shown for it; TooShort inserts
 * Accounts::MinimumPasswordLength into its text.
 */
#include "forms/shell/AccountTexts.h"

using namespace Qt::StringLiterals;

namespace zorv {

QString accountRefusalText(Accounts::Problem problem) {
    using P = Accounts::Problem;
    switch (problem) {
    case P::EmptyName:
        return u"请输入用户名！"_s;
    case P::NameTaken:
        return u"该用户名已经存在，请换一个用户名！"_s;
    case P::Mismatch:
        return u"两次输入的新密码不一致，请重新输入！"_s;
    case P::TooShort:
        return u"密码至少需要%1个字符！"_s.arg(Accounts::MinimumPasswordLength);
    case P::NoSuchUser:
        return u"该用户不存在！"_s;
    case P::WrongPassword:
        return u"原始密码不正确！"_s;
    case P::LastAdministrator:
        return u"不能删除最后一个管理员！"_s;
    case P::Oneself:
        return u"不能删除当前登录的用户！"_s;
    }
    // Reached only for a value outside the listed cases, which yields an empty string.
    return {};
}

} // namespace zorv
