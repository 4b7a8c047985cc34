/*
 * Gives renderer tests a temporary installation folder and reads rendered PDFs back through the
 * pdftotext and pdfimages command-line tools. RenderedPages writes a report to a temporary PDF and
 * returns one text per page; Lines and LineOf then squeeze a page into readable lines and find one
 * by substring, which is how layout tests check order and content. Tool and file failures are
 * reported with ADD_FAILURE and give empty results, so a test goes on and fails on its own checks.
 */
#include "RendererFixture.h"

#include "ReportPainter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace zemlo::test {

// m_dir is declared before m_root and m_paths, so the temporary folder exists when its path is
// read. The error from PrepareFolders is not checked; the two report folders are created here in
// any case.
RendererHome::RendererHome()
{
    m_root = m_dir.path();
    m_paths = ResolvePaths(m_root);
    QString error;
    PrepareFolders(m_paths, &error);
    QDir().mkpath(m_paths.ReportFolder);
    QDir().mkpath(m_paths.NetReportFolder);
}

QString RendererHome::AddTemplate(const QString& name, const QString& xml) const
{
    // If the file cannot be opened, the failure is recorded, the write does nothing and the path
    // is still returned.
    const QString path = QDir(m_paths.ReportFolder).filePath(name + QStringLiteral(".rpt"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        ADD_FAILURE() << "cannot write " << path.toStdString();
    f.write(xml.toUtf8());
    return path;
}

void RendererHome::AddShippedTemplate(const QString& name) const
{
    const QString source =
        QStringLiteral(ZEMLO_SOURCE_DIR "/Report/") + name + QStringLiteral(".rpt");
    const QString target = QDir(m_paths.ReportFolder).filePath(name + QStringLiteral(".rpt"));
    // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
    QFile::remove(target);
    if (!QFile::copy(source, target))
        ADD_FAILURE() << "cannot copy " << source.toStdString();
}

QStringList PdfPages(const QString& pdfPath)
{
    QProcess p;
    // -layout keeps columns side by side, and "-" sends the text to standard output; pages are
    // separated by form feeds.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfPath, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed on " << pdfPath.toStdString() << ": "
                      << p.readAllStandardError().toStdString();
        return {};
    }
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    // The text ends with a form feed, which leaves an empty last piece; it is dropped so the count
    // matches the page count.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QStringList RenderedPages(const report::RenderedReport& report)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.pdf"));
    report::WritePdf(report, path);
    // ZEMLO_KEEP_PDF=<folder> keeps every rendered PDF for a look.
    const QString keep = qEnvironmentVariable("ZEMLO_KEEP_PDF");
    if (!keep.isEmpty()) {
        // One counter for the whole process, so repeated report titles still get distinct file
        // names.
        static int serial = 0;
        QDir().mkpath(keep);
        QFile::copy(
            path, QDir(keep).filePath(QStringLiteral("%1-%2.pdf").arg(++serial).arg(report.title)));
    }
    return PdfPages(path);
}

QStringList Lines(const QString& page)
{
    // Only runs of two or more whitespace characters are squeezed; single spaces inside words of a
    // field are kept.
    static const QRegularExpression blanks(QStringLiteral("\\s{2,}"));
    QStringList out;
    for (QString line : page.split(QLatin1Char('\n'))) {
        line = line.trimmed().replace(blanks, QStringLiteral(" "));
        if (!line.isEmpty())
            out << line;
    }
    return out;
}

int LineOf(const QStringList& lines, const QString& text, int from)
{
    // A negative from starts at 0; from beyond the end returns -1.
    for (int i = qMax(0, from); i < lines.size(); ++i)
        if (lines.at(i).contains(text))
            return i;
    return -1;
}

QMap<int, int> PdfImagesPerPage(const QString& pdfPath)
{
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdfPath});
    // The exit code is not checked: if the tool cannot run, there is no output and the map comes
    // back empty.
    p.waitForFinished(60000);
    QMap<int, int> out;
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    // The first two lines of "pdfimages -list" are headings; column 0 is the page and column 2 the
    // kind, and only rows of kind "image" are counted.
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList cols = lines.at(i).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (cols.size() > 3 && cols.at(2) == QLatin1String("image"))
            ++out[cols.at(0).toInt()];
    }
    return out;
}

} // namespace zemlo::test
