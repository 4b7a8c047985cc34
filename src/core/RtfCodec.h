#pragma once

// Memo fields of the laboratory hold rich text as RTF (result notes, report
// footnotes, letterheads). This codec reads the RTF our editors write and what
// word-processor style editors commonly produce into a QTextDocument, and
// writes a QTextDocument back as RTF. Unknown control words and groups are
// skipped; malformed input never throws or crashes, it yields what could be
// read.

#include <QString>

class QTextDocument;

namespace zemlo {

// True when the text starts (after white space) with an "{\rtf" header.
bool LooksLikeRtf(const QString& text);

// Replaces the document's content with the RTF text. Text that is not RTF is
// taken as plain text. Returns false only when the text was not RTF.
bool RtfToDocument(const QString& rtf, QTextDocument* document);

// The document as RTF (font and colour tables, bold, italic, underline,
// sizes, colours, superscript and subscript, alignment, paragraphs, line
// breaks, Unicode escapes).
QString DocumentToRtf(const QTextDocument& document);

// The plain text of an RTF text (paragraphs joined by "\n"); plain text comes
// back unchanged.
QString RtfToPlainText(const QString& rtf);

// Plain text as a minimal RTF document, one paragraph a line.
QString PlainTextToRtf(const QString& text);

} // namespace zemlo
