#pragma once
// The page of the rich-text pass: rich text in a fixed-pitch font ("Courier
// New", 10 point unless a style says otherwise), written as an RTF file. It
// is what the preview shows and a page printer prints.
//
// The page is composed as RTF text directly, one paragraph a template line
// and one run a stretch of text in one style, so a run of many pages costs
// little more than the text pass. The file reads back (RtfToDocument) as
// the document the style table describes.

#include "PageSink.h"

#include <QFont>
#include <QTextDocument>
#include <functional>

namespace zemlo::reporting {

// The page's font: "Courier New" 10 point, or the nearest fixed-pitch font.
QFont RichPageFont();

class RichPage final : public PageSink
{
public:
    RichPage();
    bool IsRichText() const override { return true; }
    // The text at the end of the page in the attributes of the style; the
    // text after it is plain again. Styles above 11 write nothing.
    void Item(const QString& text, int style) override;
    void StarredItem(const QString& text, int style) override;
    void Plain(const QString& text) override;
    void MultiLinePiece(const QString& piece) override;
    void LineEnd() override;
    // Every rich-text page is a file and a print job of its own, so the
    // break between pages needs no character in the document.
    void FormFeed() override {}
    bool Save(const QString& path, QString* error) override;
    void Clear() override;

    // The page as RTF text.
    QString Rtf() const;
    // Called with each page, read back from its RTF, before it is written
    // (tests and benchmarks).
    void setObserver(std::function<void(const QString& path, const QTextDocument&)> observer)
    {
        m_observer = std::move(observer);
    }

private:
    QString m_body;      // the paragraphs so far, the last one open
    int m_runStyle = -1; // style of the open run; -1 when none is open
    std::function<void(const QString&, const QTextDocument&)> m_observer;
};

} // namespace zemlo::reporting
