/*
 * Empties the list, then fills it inside one query action of the form, throwing the not-found
 * refusal when the query finds nothing.
 */
#include "ui/ListQuery.h"

#include "data/Recordset.h"

namespace zorv {

Form::Outcome fillList(Form& form, ResultList& list, const Query& query, const Refusal& notFound,
                       ResultList::CellText cellText) {
    list.deleteAllItems();
    const Form::Outcome outcome = form.runQuery([&] {
        Recordset found(form.db(), query);
        if (found.isEmpty())
            throw notFound;
        list.appendRows(found, cellText);
    });
    // Rows appended before a failure are cleared again here.
    if (outcome == Form::Outcome::Failed)
        list.deleteAllItems();
    return outcome;
}

} // namespace zorv
