#pragma once

#include "ui/common/Form.h"

namespace zorv {

// Stands in for a form that is not built yet: an empty window with the form's class name,
// caption and size, so that the navigation around it already works.
class PlaceholderForm final : public Form {
    Q_OBJECT
public:
    PlaceholderForm(Connection& db, FormId id, QWidget* parent);
};

} // namespace zorv
