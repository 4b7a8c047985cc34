#pragma once
// The page of the rich-text pass: a rich-text document in a fixed-pitch
// font ("Courier New", 10 point unless a style says otherwise), written as
// an RTF file. It is what the preview shows and a page printer prints.

#include "PageSink.h"

#include <QFont>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>

namespace zemlo::reporting {

// The page's font: "Courier New" 10 point, or the nearest fixed-pitch font.
QFont RichPageFont();

// The character format of a style (0 to 11); nothing for other styles.
bool LaserFormat(int style, QTextCharFormat* format);

// Appends `text` at the end of the document in "Courier New" with the
// attributes of the style; the text after it returns to plain 10 point.
// Styles above 11 write nothing.
void AddLaserText(QTextCursor& cursor, const QString& text, int style);

class RichPage final : public PageSink
{
public:
    RichPage();
    bool IsRichText() const override { return true; }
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

    const QTextDocument& document() const { return m_document; }
    // Called with each page before it is written (tests and benchmarks).
    void setObserver(std::function<void(const QString& path, const QTextDocument&)> observer)
    {
        m_observer = std::move(observer);
    }

private:
    QTextDocument m_document;
    QTextCursor m_cursor;
    std::function<void(const QString&, const QTextDocument&)> m_observer;
};

} // namespace zemlo::reporting
