/*
 * Answers the management reports' questions through the desktop dialogs: an accepted period dialog
 * becomes a DatePeriod, and a look-up list's selection becomes the chosen values with their names.
 */
#include "ReportQuestions.h"

#include "FieldLookups.h"
#include "Frm_Date.h"
#include "LookupSelection.h"
#include "Period.h"

namespace zemlo::reporting {

std::optional<DatePeriod> QtReportAsker::AskPeriod()
{
    // A dialog that returns false gives no period; the range globals are read only after it
    // returns true.
    if (!ui::AskPeriod(m_parent))
        return std::nullopt;
    return DatePeriod{DateRangeFrom, DateRangeTo};
}

ChosenRows QtReportAsker::Choose(const Database& db, const ReportChoice& choice)
{
    ui::LookupRequest request = ui::LookupOf(choice.list);
    request.multiSelect = choice.several;
    ChosenRows chosen;
    // When the list returns false, both values and names stay empty.
    if (!ui::OpenLookupList(db, request, m_parent))
        return chosen;
    chosen.values = LookupSelection.Values(choice.valueColumn);
    for (const QVariant& name : LookupSelection.Values(choice.nameColumn))
        chosen.names << name.toString();
    return chosen;
}

} // namespace zemlo::reporting
