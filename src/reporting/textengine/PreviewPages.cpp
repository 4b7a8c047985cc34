/*
 * Keeps the preview's current page of the engine's last run and loads it into a QTextDocument,
 * from either the text pages (with printer control characters removed) or the rich-text pages.
 * Page navigation and the typed page number both go through ShowPage. ExportToWord reads a page in
 * the same way, writes it as ODF into memory, adds the page layout, saves the .odt and hands it to
 * the opener.
 */
#include "PreviewPages.h"

#include "Desig.h"
#include "OdtPageLayout.h"
#include "PrintOutput.h"
#include "Prompter.h"
#include "ReportFiles.h"
#include "RichPage.h"
#include "RtfCodec.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QFile>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QUrl>

namespace zemlo::reporting {

namespace {

// A text page as the screen shows it: its lines, without line-end CRs, form
// feeds or other control characters meant for the printer.
QString ScreenText(const QString& page)
{
    QString text;
    text.reserve(page.size());
    // Tabs and newlines are kept; CR, form feed and any other character below 32 are dropped.
    for (const QChar c : page) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\t') || c.unicode() >= 32)
            text += c;
    }
    return text;
}

} // namespace

PreviewPages::PreviewPages(const Desig& engine, PreviewSource source)
    : m_engine(engine), m_source(source)
{
    // The default opener hands the file to the desktop; tests can replace it with
    // setDocumentOpener.
    m_openDocument = [](const QString& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
}

int PreviewPages::PageCount() const
{
    // The count always comes from the engine's last run, so a new run changes what the preview can
    // reach.
    return m_engine.PageNo();
}

QString PreviewPages::PagePath(int n) const
{
    return m_source == PreviewSource::TextPages ? m_engine.job().TextPagePath(n)
                                                : m_engine.job().RichPagePath(n);
}

bool PreviewPages::ShowPage(int n, QTextDocument* document)
{
    // If the page cannot be read, m_current keeps its old value and the document is left as it
    // was.
    const auto text = ReadTextFile(PagePath(n));
    if (!text)
        return false;
    // Text pages, and text a page falls back to, keep their columns in the
    // page's font.
    document->setDefaultFont(RichPageFont());
    if (m_source == PreviewSource::TextPages)
        document->setPlainText(ScreenText(*text));
    else
        RtfToDocument(*text, document);
    PrintOutput::IndentPage(document);
    m_current = n;
    return true;
}

bool PreviewPages::GoToTyped(const QString& typed, QTextDocument* document)
{
    if (typed.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Please Enter Page Number"));
        return false;
    }
    bool ok = false;
    // The text must be a whole number; something like "2a" fails and gets the same message as an
    // out-of-range page.
    const int n = typed.trimmed().toInt(&ok);
    if (!ok || n < 1 || n > PageCount()) {
        ShowMessage(QStringLiteral("This Page Number Does Not Exist"));
        return false;
    }
    ShowPage(n, document);
    return true;
}

bool PreviewPages::Previous(QTextDocument* document)
{
    // m_current starts at 1, so Previous does nothing until a later page has been shown.
    if (m_current <= 1)
        return false;
    return ShowPage(m_current - 1, document);
}

bool PreviewPages::Next(QTextDocument* document)
{
    if (m_current >= PageCount())
        return false;
    return ShowPage(m_current + 1, document);
}

QString PreviewPages::ExportPath(int page) const
{
    return m_engine.job().PagePath(page, QStringLiteral(".odt"));
}

bool PreviewPages::ExportToWord(const QString& typedPage)
{
    const QString typed = typedPage.trimmed();
    // Empty input means page 1; input that is not a number means the page on show; a number is
    // used as typed.
    bool ok = typed.isEmpty();
    int page = ok ? 1 : typed.toInt(&ok);
    if (!ok)
        page = m_current;

    QTextDocument document;
    document.setDefaultFont(RichPageFont());
    QFile file(PagePath(page));
    if (!file.open(QIODevice::ReadOnly)) {
        ShowError(file.fileName() + QStringLiteral(": ") + file.errorString());
        return false;
    }
    if (m_source == PreviewSource::TextPages)
        document.setPlainText(ScreenText(QString::fromLatin1(file.readAll())));
    else
        RtfToDocument(QString::fromUtf8(file.readAll()), &document);

    // The page as the word processor is to print it: A4, 70 points on the
    // left and 10 on the right.
    OdtPageLayout layout;
    layout.LeftPt = 70;
    layout.RightPt = 10;
    const QString path = ExportPath(page);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The ODF writer writes into memory, so the package can get its page layout before anything is
    // written to disk.
    QTextDocumentWriter writer(&buffer, QByteArrayLiteral("odf"));
    QByteArray package;
    QString error;
    if (!writer.write(&document))
        error = QStringLiteral("the document could not be written");
    else
        package = buffer.data();
    // A writer failure skips the layout step; either failure is shown with the export path in
    // front.
    if (!error.isEmpty() || !SetOdtPageLayout(&package, layout, &error)) {
        ShowError(path + QStringLiteral(": ") + error);
        return false;
    }
    if (!WriteWholeFile(path, package, &error)) {
        ShowError(error);
        return false;
    }
    // Once the file is written, a failed open still returns false, but the .odt stays on disk.
    if (!m_openDocument(path)) {
        ShowError(QStringLiteral("No application to open %1 was found.").arg(path));
        return false;
    }
    return true;
}

} // namespace zemlo::reporting
