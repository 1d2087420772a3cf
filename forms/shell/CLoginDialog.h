#pragma once

#include <QDialog>

// The login form. It checks nothing: its OK button only closes it. The application keeps
// one but never shows it, so nobody logs in.
class CLoginDialog final : public QDialog {
    Q_OBJECT
public:
    explicit CLoginDialog(QWidget* parent = nullptr);
};
