#pragma once
// Tube labels: one a sample id of a visit (SampleIds.h), with the patient,
// age/sex, the visit's RegNo and date, the container and its tests, and the
// id as a Code 128 barcode. Printed from the shipped "SampleLabel" template
// (a 50 x 25 mm label) on the label printer chosen for this workstation,
// or, for label printers that want it, as raw ZPL to that printer's queue.
//
//   const LabelPrinterSetting printer = LabelPrinterSetting::FromUserSettings();
//   QString why;
//   if (!PrintSampleLabels(db, paths, bookingId, printer, &why)) show(why);

#include "Database.h"
#include "Paths.h"
#include "ReportData.h"

#include <QByteArray>
#include <QString>

class QSettings;

namespace zemlo::frontdesk {

inline const QString kSampleLabelTemplate = QStringLiteral("SampleLabel");

// The workstation's label printer: kept in the per-user settings store
// (organisation "ROre", group "Dezar"), since each desk has its own.
struct LabelPrinterSetting
{
    QString printer;        // printer (CUPS queue) name; empty: the workstation's default printer
    bool zpl = false;       // send raw ZPL to the queue instead of printing the template
    bool afterSave = false; // the booking prints a new visit's labels as it is saved
    int dotsPerMm = 8;      // the ZPL printer's resolution: 8 at 203 dpi, 12 at 300 dpi

    // Keys "LabelPrinter", "LabelPrinterZpl", "LabelsAfterSave" and
    // "LabelPrinterDotsPerMm" of the settings' current group.
    static LabelPrinterSetting Load(QSettings& settings);
    void Save(QSettings& settings) const;
    static LabelPrinterSetting FromUserSettings();
};

// The labels of a visit, one row a tube in tube order: SampleNo,
// Container, Patient (prefix and name), AgeSex ("35Y/M"), RegNo, Dated,
// CentreCode, Tests (the codes of the container's tests). No rows for a
// visit without sample ids. Throws DbError.
report::ReportData SampleLabelRows(const Database& db, qint64 bookingId);

// The labels as ZPL for a 50 x 25 mm label at `dotsPerMm` (8: 203 dpi),
// UTF-8 text (^CI28), field data escaped (^FH) so that no text can end a
// field or start a command. The Code 128 fits the label's width with its
// quiet zones.
QByteArray SampleLabelsZpl(const report::ReportData& labels, int dotsPerMm = 8);

// Prints the visit's labels (see above). False with the reason when the
// visit has no sample ids, the template cannot be laid out or the printer
// refused. Throws DbError.
bool PrintSampleLabels(const Database& db, const PathValues& paths, qint64 bookingId,
                       const LabelPrinterSetting& printer, QString* why);

} // namespace zemlo::frontdesk
