#pragma once
// The state behind the preview screen: which page of the last run is on
// show, and the export of a page to the word processor. A template run is
// previewed from its rich-text pages; a listing composed by hand has text
// pages only (.TXT, or .LSR with laser printing), and is previewed from
// those.

#include <QString>
#include <functional>

class QTextDocument;

namespace zemlo::reporting {

class Desig;

// Which page files of the last run the preview reads.
enum class PreviewSource { RichPages, TextPages };

class PreviewPages
{
public:
    explicit PreviewPages(const Desig& engine, PreviewSource source = PreviewSource::RichPages);

    const Desig& engine() const { return m_engine; }
    PreviewSource source() const { return m_source; }
    // The file of page n that the preview reads.
    QString PagePath(int n) const;
    int PageCount() const;
    int CurrentPage() const { return m_current; }

    // Reads page n into the document with the page indent. A missing page
    // is reported by the file reader ("Check File  "). Text pages show
    // their lines without the printer's control characters.
    bool ShowPage(int n, QTextDocument* document);
    // Enter in the page-number box: "Please Enter Page Number" when empty,
    // "This Page Number Does Not Exist" outside 1 to PageCount (false: the
    // box's text is to be selected).
    bool GoToTyped(const QString& typed, QTextDocument* document);
    // Page Up / Page Down: nothing on the first / last page.
    bool Previous(QTextDocument* document);
    bool Next(QTextDocument* document);

    // "Export in &word ": page n (typed text, "1" when empty) as an .odt
    // beside the page files, on A4 with a left margin of 70 points and a
    // right one of 10, opened with the desktop's default application.
    // Failures show their description.
    bool ExportToWord(const QString& typedPage);
    QString ExportPath(int page) const;
    // How the exported document is opened; the desktop's default
    // application unless replaced.
    void setDocumentOpener(std::function<bool(const QString& path)> opener)
    {
        m_openDocument = std::move(opener);
    }

private:
    const Desig& m_engine;
    PreviewSource m_source;
    int m_current = 1;
    std::function<bool(const QString&)> m_openDocument;
};

} // namespace zemlo::reporting
