#pragma once
// Rich-text pages on the page printer: each page is a print job of its own
// on the workstation's default printer (through the system's printing), or
// a PDF file when printing to a file. A page is printed as laid out: the
// printer's page size, the page indent of 849 twips, and nothing added (no
// margins of the text layout's own, no page number).

#include <QString>

class QPrinter;
class QTextDocument;

namespace zemlo::reporting {

class RichPagePrinter
{
public:
    // Jobs go into this PDF file instead of the printer (each job replaces
    // the file); empty for the printer.
    void setOutputPdf(const QString& path) { m_outputPdf = path; }
    const QString& outputPdf() const { return m_outputPdf; }

    // Prints the page as one job. False with the reason.
    bool Print(const QTextDocument& page, const QString& jobName, QString* error) const;

    // The default printer's name, "" when there is none.
    static QString DefaultPrinterName();

    // Lays `page` out for `printer`: its page size, measured in the
    // printer's dots, with the page indent.
    static void LayOutForPrinter(QTextDocument* page, QPrinter* printer);

private:
    QString m_outputPdf;
};

} // namespace zemlo::reporting
