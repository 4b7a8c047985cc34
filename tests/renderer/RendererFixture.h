#pragma once
// Helpers for renderer tests: a throwaway installation with its Report
// folder, templates written from text, and PDFs read back as text with
// pdftotext, one string per page.

#include "NewLab.h" // readable QStrings in test failures
#include "Paths.h"
#include "RenderedReport.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace zemlo::test {

class RendererHome
{
public:
    RendererHome();
    const QString& root() const { return m_root; }
    const PathValues& paths() const { return m_paths; }
    // Writes ReportFolder/<name>.rpt and answers its path.
    QString AddTemplate(const QString& name, const QString& xml) const;
    // Copies a template shipped with the program (Report/<name>.rpt).
    void AddShippedTemplate(const QString& name) const;

private:
    QTemporaryDir m_dir;
    QString m_root;
    PathValues m_paths;
};

// pdftotext -layout, split at form feeds: one entry per page.
QStringList PdfPages(const QString& pdfPath);
// The report written to a temporary PDF and read back.
QStringList RenderedPages(const report::RenderedReport& report);
// Lines of a page with blanks squeezed ("A   B" -> "A B"), empty lines dropped.
QStringList Lines(const QString& page);
// Index of the first line containing `text`, -1 when none.
int LineOf(const QStringList& lines, const QString& text, int from = 0);
// Number of images pdfimages lists on each page (1-based page -> count).
QMap<int, int> PdfImagesPerPage(const QString& pdfPath);

} // namespace zemlo::test
