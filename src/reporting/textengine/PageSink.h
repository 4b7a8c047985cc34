#pragma once
// Where a template pass composes its page: the text pass into plain text
// with printer codes, the rich-text pass into a rich-text document. The
// engine walks the records once per pass and hands each piece to the sink.

#include <QString>

namespace zemlo::reporting {

class PageSink
{
public:
    virtual ~PageSink() = default;
    virtual bool IsRichText() const = 0;
    // An item in its style (0 to 11).
    virtual void Item(const QString& text, int style) = 0;
    // A field value that carried a star: bold, whatever the item's style.
    virtual void StarredItem(const QString& text, int style) = 0;
    // Plain text with no style.
    virtual void Plain(const QString& text) = 0;
    // One piece of a value that spans lines, and its line end.
    virtual void MultiLinePiece(const QString& piece) = 0;
    // The end of a template line (CR LF).
    virtual void LineEnd() = 0;
    virtual void FormFeed() = 0;
    // Writes the page as a file; false with the reason.
    virtual bool Save(const QString& path, QString* error) = 0;
    virtual void Clear() = 0;
};

} // namespace zemlo::reporting
