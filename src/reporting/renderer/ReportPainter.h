#pragma once
// Paints laid-out report pages on a device: the viewer's preview, a
// printer (ReportPrinting.h), a PDF file. The painter's origin is the paper's top left
// corner; the scale follows the device's resolution.

#include "RenderedReport.h"

#include <QString>

class QPainter;
class QPagedPaintDevice;

namespace zemlo::report {

void PaintPage(QPainter& painter, const RenderedPage& page);

// Sets the device's paper to the report's (no margins: the template has
// its own).
void PreparePaper(QPagedPaintDevice& device, const RenderedReport& report);

// Writes the report as a PDF file, replacing the file only when the whole
// document was written. Throws ReportError naming the file otherwise.
void WritePdf(const RenderedReport& report, const QString& path);

} // namespace zemlo::report
