#pragma once
// The one export of a visit's laboratory report to a PDF file in the
// report folder (NetReportFolder), for mailing or publishing. Every entry
// point (the internet reporting screen, the partial report's "&Net", the
// work summary, `zemlo mail`) exports through it, so a mailed report shows
// exactly the lines the printed one shows: the report query with its
// filled-value filter (TestResult rows with a value and IsFill = 1), never
// a raw view.
//
// The file name comes from the caller's name ("RAVI KUMAR-17") reduced to
// safe characters (SafeFileStem); it cannot leave the folder. When a file
// of that name is already there (another visit of the same patient name),
// the visit's BookingID is added ("RAVI KUMAR-17-B345.pdf").
//
// Exporting marks nothing: a mailed report is not a printed one.

#include "Database.h"
#include "Paths.h"

#include <QList>
#include <QString>

namespace zemlo {
struct Session;
}

namespace zemlo::delivery {

struct ExportRequest
{
    qint64 bookingId = 0;
    QString fileName;      // wanted name, without ".pdf"; made safe
    QString templateName;  // "TestResult.rpt" or "TestResult"
    QList<qint64> testIds; // only these tests; empty: the whole visit
};

// Writes the PDF and answers its path. Throws report::ReportError (no
// filled line: "Report Not Ready to Print ", a template or folder that
// fails) or DbError.
QString ExportBooking(const Database& db, const Session& session, const PathValues& paths,
                      const ExportRequest& request);

} // namespace zemlo::delivery
