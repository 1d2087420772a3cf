#include "ui/mainframe/PlaceholderForm.h"

namespace zorv {

PlaceholderForm::PlaceholderForm(Connection& db, const QString& className, const QString& caption, QSize size,
                                 QWidget* parent)
    : Form(db, className, caption, parent) {
    resize(size);
}

} // namespace zorv
