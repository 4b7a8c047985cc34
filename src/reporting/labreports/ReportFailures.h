#pragma once
// One piece of report work with its failures shown: a report that cannot
// be produced or printed (report::ReportError) or a database failure
// (DbError) is shown through the prompter with its description.
//
//   if (!ShowingReportErrors([&] { renderer.ShowReport(name, sql, folder, true); }))
//       return false; // nothing more happens

#include "Database.h"
#include "Prompter.h"
#include "ReportError.h"

namespace zemlo::reporting {

// Answers whether `work` ran to its end.
template <typename Work> bool ShowingReportErrors(Work&& work)
{
    try {
        work();
        return true;
    } catch (const report::ReportError& e) {
        ShowError(e.description());
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    return false;
}

} // namespace zemlo::reporting
