#pragma once

#include "data/Accounts.h"

#include <QDialog>

#include <chrono>
#include <optional>

class QLineEdit;
class QPushButton;

namespace zorv {

class Connection;

// The login form, shown at start-up once an account exists. A wrong name or password
// gets one message that does not say which was wrong, and each failure doubles the
// time before this form takes the next try. An account that waits after repeated
// failures (kept in the register, for every desk) is named with its wait.
class CLoginDialog final : public QDialog {
    Q_OBJECT
public:
    struct Id {
        static constexpr const char16_t* Name = u"1000";
        static constexpr const char16_t* Password = u"1001";
        static constexpr const char16_t* LogIn = u"1";
        static constexpr const char16_t* Quit = u"2";
    };
    static constexpr int FirstDelayMs = 500;
    static constexpr int MaxDelayMs = 8000;
    static const QString FailureText;
    // The line added to FailureText while the account waits.
    static QString waitText(std::chrono::seconds wait);

    explicit CLoginDialog(Connection& db, QWidget* parent = nullptr);

    // The waits after failures: first, doubled each time, capped (tests make them tiny).
    void setDelays(int firstMs, int maxMs);
    // The wait the next failure will cause.
    int nextDelayMs() const { return m_nextDelayMs; }
    // Who logged in, once the form was accepted.
    const std::optional<Accounts::Account>& account() const { return m_account; }

private:
    void onLogIn();

    Connection& m_db;
    QLineEdit* m_name;
    QLineEdit* m_password;
    QPushButton* m_login;
    int m_firstDelayMs = FirstDelayMs;
    int m_maxDelayMs = MaxDelayMs;
    int m_nextDelayMs = FirstDelayMs;
    std::optional<Accounts::Account> m_account;
};

} // namespace zorv
