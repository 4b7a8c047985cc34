#pragma once
// The text rules of the formatted input box, apart from its widgets: the
// "#" place-holder of note templates, justification of left-aligned
// paragraphs, and what the box hands back.

#include <QString>
#include <QStringList>

class QTextCursor;
class QTextDocument;

namespace zemlo::reporting {

// Selects the first "#" of the document in `cursor`, so typing replaces
// it. False when there is none (the cursor is left as it was).
bool SelectFirstHash(QTextCursor& cursor);

// Left-aligned paragraphs become justified; others keep their alignment.
void JustifyLeftParagraphs(QTextDocument* document);

// "&Ok": the formatted text (RTF) and the plain text, when the editor or
// the text the box was opened with holds something; otherwise empty text.
QStringList InputBoxOkResult(const QTextDocument& document, const QString& openedPlain);

} // namespace zemlo::reporting
