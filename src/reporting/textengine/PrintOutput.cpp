/*
 * Sends a job's page files to the printer back end and reads the job's settings and paths from the
 * engine. Without laser printing it joins the text pages into the combined file and prints that as
 * one raw job. With laser printing it loads each rich-text page into a document and prints it on
 * its own. Errors are shown here and reach the caller only as false.
 */
#include "PrintOutput.h"

#include "Desig.h"
#include "PrintBackEnd.h"
#include "Prompter.h"
#include "ReportFiles.h"
#include "RichPage.h"
#include "RtfCodec.h"

#include <QFile>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace zemlo::reporting {

bool PrintOutput::LaserPrinting() const
{
    return m_engine.job().LaserPrinting;
}

QString PrintOutput::CombinedPath() const
{
    return m_engine.job().CombinedPath();
}

QString PrintOutput::TextPagePath(int pageNo) const
{
    return m_engine.job().TextPagePath(pageNo);
}

bool PrintOutput::LoadRichPage(const QString& path, QTextDocument* document, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    document->setDefaultFont(RichPageFont());
    // The bytes are decoded as UTF-8, which is how RichPage::Save writes them.
    RtfToDocument(QString::fromUtf8(file.readAll()), document);
    // The indent is applied after parsing, so it covers every paragraph the RTF produced.
    IndentPage(document);
    return true;
}

void PrintOutput::IndentPage(QTextDocument* document, int twips)
{
    // A twip is 1/1440 inch; the document measures in pixels of 1/96 inch.
    QTextBlockFormat indent;
    // 1440 / 96 = 15 twips a pixel, so the default 849 twips becomes 56.6 pixels.
    indent.setLeftMargin(twips / 15.0);
    QTextCursor all(document);
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(indent);
}

bool PrintOutput::PrintPages(const QString& filePath)
{
    QString error;
    if (LaserPrinting()) {
        // The pages run from 1 to the engine's page count, whatever filePath says. A failure stops
        // the loop, and the pages before it have already been sent.
        for (int page = 1; page <= m_engine.PageNo(); ++page) {
            QTextDocument document;
            const QString path = m_engine.job().RichPagePath(page);
            if (!LoadRichPage(path, &document, &error) ||
                !m_backEnd.PrintRich(
                    document, m_engine.job().ReportName + QLatin1Char(' ') + PageFileNumber(page),
                    &error)) {
                ShowError(error);
                return false;
            }
        }
        return true;
    }
    if (!m_backEnd.PrintRaw(filePath, &error)) {
        ShowError(error);
        return false;
    }
    return true;
}

bool PrintOutput::CombinePages()
{
    return CombinePageRange(1, m_engine.PageNo());
}

bool PrintOutput::CombinePageRange(int from, int to)
{
    // With laser printing each page prints from its own file, so there is nothing to join and this
    // counts as success.
    if (LaserPrinting())
        return true;
    // The combined file holds exactly the pages of this job, so printing
    // the same report again never doubles them.
    QByteArray bytes;
    // Pages are appended in order; 2 to 4 joins 002, 003 and 004. A page that cannot be opened
    // aborts before the combined file is written.
    for (int page = from; page <= to; ++page) {
        QFile file(TextPagePath(page));
        if (!file.open(QIODevice::ReadOnly)) {
            ShowError(file.fileName() + QStringLiteral(": ") + file.errorString());
            return false;
        }
        bytes += file.readAll();
    }
    QString error;
    if (!WriteWholeFile(CombinedPath(), bytes, &error)) {
        ShowError(error);
        return false;
    }
    return true;
}

bool PrintOutput::PrintReport()
{
    if (!CombinePages())
        return false;
    return PrintPages(CombinedPath());
}

} // namespace zemlo::reporting
