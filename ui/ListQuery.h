#pragma once

#include "data/Query.h"
#include "register/Refusal.h"
#include "ui/Form.h"
#include "ui/ResultList.h"

namespace zorv {

// Lists every row of the query in the list (emptied first), read as one query action of
// the form. No row: the not-found refusal shows in the box of its kind. A database failure
// shows its message and leaves the list empty, never a part of the result. Cells show
// their values by cellText when one is given.
Form::Outcome fillList(Form& form, ResultList& list, const Query& query, const Refusal& notFound,
                       ResultList::CellText cellText = nullptr);
// The same, the not-found text shown as a refusal (OK, question icon).
inline Form::Outcome fillList(Form& form, ResultList& list, const Query& query, const QString& notFound) {
    return fillList(form, list, query, Refusal{notFound});
}

} // namespace zorv
