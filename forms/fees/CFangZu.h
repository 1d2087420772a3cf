#pragma once

#include "ui/Form.h"

namespace zorv {

// The rent list form: its layout and list header only. Rent settlement and printing are
// not part of the system, so its buttons have no action and it touches no table.
class CFangZu final : public Form {
    Q_OBJECT
public:
    explicit CFangZu(Connection& db, QWidget* parent = nullptr);
};

} // namespace zorv
