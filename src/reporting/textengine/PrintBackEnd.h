#pragma once
// What printing sends pages to. The program uses the system's printers;
// tests put a recorder in its place to see every job.

#include <QString>

class QTextDocument;

namespace zemlo::reporting {

class PrintBackEnd
{
public:
    virtual ~PrintBackEnd() = default;
    // The bytes of a text file, raw, to the dot-matrix printer.
    virtual bool PrintRaw(const QString& filePath, QString* error) = 0;
    // One rich-text page as one job on the page printer.
    virtual bool PrintRich(const QTextDocument& page, const QString& jobName, QString* error) = 0;
    // For the print dialog: the printer's name and port.
    virtual QString PrinterName(bool laser) const = 0;
    virtual QString PrinterPort(bool laser) const = 0;
};

} // namespace zemlo::reporting
