/*
 * Only forwards the connection, id and parent to Form.
 */
#include "ui/mainframe/PlaceholderForm.h"

namespace zorv {

PlaceholderForm::PlaceholderForm(Connection& db, FormId id, QWidget* parent) : Form(db, id, parent) {}

} // namespace zorv
