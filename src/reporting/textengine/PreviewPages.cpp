#include "PreviewPages.h"

#include "Desig.h"
#include "PrintOutput.h"
#include "Prompter.h"
#include "ReportFiles.h"
#include "RichPage.h"
#include "RtfCodec.h"

#include <QDesktopServices>
#include <QFile>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QUrl>

namespace zemlo::reporting {

PreviewPages::PreviewPages(const Desig& engine) : m_engine(engine)
{
    m_openDocument = [](const QString& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
}

int PreviewPages::PageCount() const
{
    return m_engine.PageNo();
}

bool PreviewPages::ShowPage(int n, QTextDocument* document)
{
    const auto text = ReadTextFile(m_engine.job().RichPagePath(n));
    if (!text)
        return false;
    // Text a page falls back to keeps its columns in the page's font.
    document->setDefaultFont(RichPageFont());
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
    bool ok = typed.isEmpty();
    int page = ok ? 1 : typed.toInt(&ok);
    if (!ok)
        page = m_current;

    QTextDocument document;
    document.setDefaultFont(RichPageFont());
    QFile file(m_engine.job().RichPagePath(page));
    if (!file.open(QIODevice::ReadOnly)) {
        ShowError(file.fileName() + QStringLiteral(": ") + file.errorString());
        return false;
    }
    RtfToDocument(QString::fromUtf8(file.readAll()), &document);

    // The OpenDocument writer keeps text and character and paragraph formats
    // but no page layout: the word processor opens the page on its default
    // paper and margins.
    const QString path = ExportPath(page);
    QTextDocumentWriter writer(path, QByteArrayLiteral("odf"));
    if (!writer.write(&document)) {
        ShowError(path + QStringLiteral(": ") +
                  (writer.device() ? writer.device()->errorString()
                                   : QStringLiteral("the document could not be written")));
        return false;
    }
    if (!m_openDocument(path)) {
        ShowError(QStringLiteral("No application to open %1 was found.").arg(path));
        return false;
    }
    return true;
}

} // namespace zemlo::reporting
