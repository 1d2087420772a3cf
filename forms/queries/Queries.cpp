/*
 * Implements the shared helpers. fill runs the query inside Form::runQuery and turns an empty
 * Recordset into a Refusal carrying the not-found text. emptied maps each column of a row to empty
 * text.
 */
#include "forms/queries/Queries.h"

#include "data/Recordset.h"
#include "ui/ResultList.h"

namespace zorv::queries {

Form::Outcome fill(Form& form, ResultList& list, const Query& query, const QString& notFound) {
    list.deleteAllItems();
    const Form::Outcome outcome = form.runQuery([&] {
        Recordset found(form.db(), query);
        if (found.isEmpty())
            throw Refusal{notFound};
        list.appendRows(found);
    });
    // Removes any rows appended before the failure.
    if (outcome == Form::Outcome::Failed)
        list.deleteAllItems();
    return outcome;
}

Row emptied(const Row& row) {
    Row empty;
    for (const auto& cell : row)
        empty.set(cell.first, QString());
    return empty;
}

} // namespace zorv::queries
