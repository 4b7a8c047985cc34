/*
 * Text rules for a formatted input box: putting the cursor on the first "#" place-holder, making
 * left-aligned paragraphs justified, and building the RTF-plus-plain pair that OK hands back.
 */
#include "InputBoxText.h"

#include "RtfCodec.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace zemlo::reporting {

bool SelectFirstHash(QTextCursor& cursor)
{
    // find() given only a string searches from the document's start, so the first "#" is chosen
    // wherever the cursor stood.
    const QTextCursor found = cursor.document()->find(QStringLiteral("#"));
    if (found.isNull())
        return false;
    cursor = found;
    return true;
}

void JustifyLeftParagraphs(QTextDocument* document)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const Qt::Alignment horizontal = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        // Only the horizontal bits are compared, and a block with no alignment set (0) counts as
        // left-aligned.
        if (horizontal != Qt::AlignLeft && horizontal != Qt::AlignLeading && horizontal != 0)
            continue;
        QTextBlockFormat format;
        format.setAlignment(Qt::AlignJustify);
        QTextCursor cursor(block);
        cursor.mergeBlockFormat(format);
    }
}

QStringList InputBoxOkResult(const QTextDocument& document, const QString& openedPlain)
{
    const QString plain = document.toPlainText();
    // A box opened with text and then emptied still gets the RTF of the empty document plus "", so
    // the caller sees that the text was cleared.
    if (plain.isEmpty() && openedPlain.isEmpty())
        return {QString(), QString()};
    return {DocumentToRtf(document), plain};
}

} // namespace zemlo::reporting
