#pragma once
// One visit's whole laboratory report by e-mail, as "&Send Report" of the
// internet reporting screen sends it: the e-mail screen confirms address,
// subject and text, the report is exported with the result template
// "TestResult.rpt" and sent through the mail account. Used where a screen
// mails the visit it shows (the work summary's "E-&Mail").

#include "Database.h"
#include "Paths.h"

class QWidget;

namespace zemlo {
struct Session;
}

namespace zemlo::delivery {

// Answers whether the message went; every outcome is told to the operator.
bool MailVisitReport(const Database& db, const Session& session, const PathValues& paths,
                     qint64 bookingId, QWidget* parent);

} // namespace zemlo::delivery
