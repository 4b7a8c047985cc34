#pragma once
// A visit's laboratory report as a PDF file, for publishing on the web.
//
// ExportVisitLabReportPdf stands in for the e-mail export of a booking
// (ExportBooking) until both share it: the same report query the printing
// screens use, on the template chosen, written without a prompt. It marks
// nothing: publishing is not printing.

#include "Database.h"
#include "Paths.h"

#include <QString>

namespace zemlo::delivery {

// Writes the report of the visit's finished results to `pdfFile` on
// `templateFile` ("TestResult.rpt", from the laboratory's report folder).
// False, with `error`, when the visit has nothing ready or the renderer
// failed.
bool ExportVisitLabReportPdf(const Database& db, const PathValues& paths, qint64 bookingId,
                             const QString& templateFile, const QString& pdfFile, QString* error);

} // namespace zemlo::delivery
