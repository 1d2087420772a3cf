#pragma once

#include "data/Query.h"
#include "data/Row.h"
#include "ui/Form.h"

namespace zorv {

class ResultList;

// What the query forms share: running a query into a list, and emptying fields.
namespace queries {

// Lists every row of the query in the list (emptied first) as one action of the form.
// No row: the not-found message (OK, question icon). A database failure shows its
// message and leaves the list empty, never a part of the result.
Form::Outcome fill(Form& form, ResultList& list, const Query& query, const QString& notFound);

// The row's columns with empty text, for FieldSet::show to empty those fields.
Row emptied(const Row& row);

} // namespace queries
} // namespace zorv
