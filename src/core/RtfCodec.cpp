/*
 * Converts between RTF and Qt rich text or plain text. Reading goes through rtf::ReadRtf, which
 * drives one of two sinks: DocumentSink inserts each formatted run and paragraph break into a
 * QTextDocument through a single cursor, and PlainSink collects bare characters into a string.
 * Writing walks a document's blocks and fragments and emits each fragment as a braced group of
 * control words. Fonts and colours are numbered as fragments are met, so their tables are written
 * in front of the body only after the walk is done. PlainTextToRtf builds a minimal document with
 * no tables.
 */
#include "RtfCodec.h"

#include "RtfReader.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace zemlo {
namespace {

// Maps the reader's alignment to Qt's. Left falls out of the switch to the shared return, so any
// value not listed also yields AlignLeft.
Qt::Alignment ToQt(rtf::Align align)
{
    switch (align) {
    case rtf::Align::Centre:
        return Qt::AlignHCenter;
    case rtf::Align::Right:
        return Qt::AlignRight;
    case rtf::Align::Justify:
        return Qt::AlignJustify;
    case rtf::Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

// Appends to a document through one cursor that stays at the end, so runs and block breaks arrive
// in reading order. The reader reports a paragraph's alignment only when the paragraph ends, so
// alignment is applied to the current block just before it is closed.
class DocumentSink : public rtf::Sink
{
public:
    explicit DocumentSink(QTextDocument* document) : m_cursor(document) {}

    void Text(const QString& text, const rtf::CharFormat& f) override
    {
        // Starts from an empty format so only what the run sets is applied. An empty family or a
        // zero size leaves the document defaults in place, and a non-bold run does not force
        // Normal weight.
        QTextCharFormat cf;
        if (!f.fontFamily.isEmpty())
            cf.setFontFamilies(QStringList{f.fontFamily});
        if (f.pointSize > 0)
            cf.setFontPointSize(f.pointSize);
        if (f.bold)
            cf.setFontWeight(QFont::Bold);
        cf.setFontItalic(f.italic);
        cf.setFontUnderline(f.underline);
        cf.setFontStrikeOut(f.strike);
        if (f.script == rtf::Script::Super)
            cf.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (f.script == rtf::Script::Sub)
            cf.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        // Invalid colours mean an automatic foreground or no background, so no brush is set for
        // them.
        if (f.foreground.isValid())
            cf.setForeground(f.foreground);
        if (f.background.isValid())
            cf.setBackground(f.background);
        m_cursor.insertText(text, cf);
    }

    // Aligns the block being closed, then opens the next one. The new block takes the cursor's
    // block format and is aligned again when it ends or in Finish.
    void ParagraphEnd(rtf::Align align) override
    {
        SetAlignment(align);
        m_cursor.insertBlock();
    }

    // The last paragraph gets no ParagraphEnd, so its alignment arrives here instead.
    void Finish(rtf::Align align) override { SetAlignment(align); }

private:
    void SetAlignment(rtf::Align align)
    {
        QTextBlockFormat bf = m_cursor.blockFormat();
        bf.setAlignment(ToQt(align));
        m_cursor.setBlockFormat(bf);
    }

    QTextCursor m_cursor;
};

// Keeps only characters. Line separators become '\n', like paragraph ends, and no-break spaces
// become ordinary spaces. Finish adds nothing, so no newline follows the last paragraph.
class PlainSink : public rtf::Sink
{
public:
    void Text(const QString& text, const rtf::CharFormat&) override
    {
        for (QChar c : text) {
            if (c == QChar(0x2028))
                m_text.append(QLatin1Char('\n'));
            else if (c == QChar(0x00A0))
                m_text.append(QLatin1Char(' '));
            else
                m_text.append(c);
        }
    }
    void ParagraphEnd(rtf::Align) override { m_text.append(QLatin1Char('\n')); }
    void Finish(rtf::Align) override {}

    QString m_text;
};

// Text of a run with RTF's special characters escaped; characters beyond
// ASCII go out as \uN with a '?' fallback for readers without Unicode.
void AppendEscaped(QString& out, QStringView text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Braces and backslash are RTF syntax, so each one is written as a control symbol.
        if (u == '\\' || u == '{' || u == '}') {
            out.append(QLatin1Char('\\')).append(c);
        } else if (u == '\t') {
            out.append(QLatin1String("\\tab "));
        } else if (u == 0x2028 || u == '\n' || u == 0x2029) {
            out.append(QLatin1String("\\line "));
        } else if (u == 0x00A0) {
            out.append(QLatin1String("\\~"));
        } else if (u == 0xFFFC || u < 0x20) {
            // object placeholders and control characters have no text
        } else if (u < 0x80) {
            out.append(c);
        } else {
            out.append(QStringLiteral("\\u%1?").arg(static_cast<int>(static_cast<int16_t>(u))));
        }
    }
}

// Returns the format's first family, or the document's default family when the format names none
// or an empty one, so every fragment gets a font-table entry.
QString FamilyOf(const QTextCharFormat& f, const QFont& defaultFont)
{
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    return defaultFont.family();
}

} // namespace

// Empty or all-whitespace text is rejected without trimming. Otherwise the trimmed text must begin
// with "{\rtf"; the comparison is case-sensitive.
bool LooksLikeRtf(const QString& text)
{
    for (QChar c : text) {
        if (!c.isSpace())
            return QStringView(text).trimmed().startsWith(QLatin1String("{\\rtf"));
    }
    return false;
}

// Clears the document first, so it ends up holding either the parsed RTF or, when ReadRtf rejects
// the header, the raw text as plain text.
bool RtfToDocument(const QString& rtf, QTextDocument* document)
{
    document->clear();
    DocumentSink sink(document);
    if (rtf::ReadRtf(rtf, sink))
        return true;
    document->setPlainText(rtf);
    return false;
}

QString DocumentToRtf(const QTextDocument& document)
{
    const QFont defaultFont = document.defaultFont();
    QStringList fonts;
    QVector<QColor> colours;
    // Returns a family's index in the font table, appending the family on first use. Indices
    // follow the order in which fonts first appear in the body.
    auto fontIndex = [&](const QString& family) {
        qsizetype i = fonts.indexOf(family);
        if (i < 0) {
            fonts.append(family);
            i = fonts.size() - 1;
        }
        return i;
    };
    // Colour indices start at 1 because the table is written with an empty automatic entry first,
    // so the first distinct colour met becomes \cf1.
    auto colourIndex = [&](const QColor& colour) {
        qsizetype i = colours.indexOf(colour);
        if (i < 0) {
            colours.append(colour);
            i = colours.size() - 1;
        }
        return i + 1; // 0 is the automatic colour
    };

    QString body;
    // Each block becomes \pard, an alignment word, one group per fragment and \par. Every block,
    // the last included, therefore ends with \par, and the reader's Finish treats that final \par
    // as the end of the document.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        body.append(QLatin1String("\\pard"));
        const Qt::Alignment a = block.blockFormat().alignment();
        // Alignment is tested as flags in this order, so a value that carries AlignHCenter
        // together with another bit writes \qc. A value with none of these bits, AlignLeft
        // included, writes \ql.
        if (a & Qt::AlignHCenter)
            body.append(QLatin1String("\\qc"));
        else if (a & Qt::AlignRight)
            body.append(QLatin1String("\\qr"));
        else if (a & Qt::AlignJustify)
            body.append(QLatin1String("\\qj"));
        else
            body.append(QLatin1String("\\ql"));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat f = fragment.charFormat();
            // The size falls back to the default font's point size, then to 10 points when the
            // default font is sized in pixels, where pointSizeF is negative. \fs counts
            // half-points, so 10.5 pt gives \fs21.
            const double points = f.fontPointSize() > 0          ? f.fontPointSize()
                                  : defaultFont.pointSizeF() > 0 ? defaultFont.pointSizeF()
                                                                 : 10.0;
            // Each fragment is its own group, so its formatting ends at the closing brace and the
            // next fragment starts again from the paragraph's plain state.
            body.append(QStringLiteral("{\\f%1\\fs%2")
                            .arg(fontIndex(FamilyOf(f, defaultFont)))
                            .arg(static_cast<int>(std::lround(points * 2))));
            // Any weight of DemiBold or heavier is written as \b, since RTF has only one bold
            // level.
            if (f.fontWeight() >= QFont::DemiBold)
                body.append(QLatin1String("\\b"));
            if (f.fontItalic())
                body.append(QLatin1String("\\i"));
            if (f.fontUnderline())
                body.append(QLatin1String("\\ul"));
            if (f.fontStrikeOut())
                body.append(QLatin1String("\\strike"));
            if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
                body.append(QLatin1String("\\super"));
            else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
                body.append(QLatin1String("\\sub"));
            // A colour is written only when the format carries a brush with a style; a NoBrush
            // brush means no colour.
            if (f.hasProperty(QTextFormat::ForegroundBrush) &&
                f.foreground().style() != Qt::NoBrush)
                body.append(QStringLiteral("\\cf%1").arg(colourIndex(f.foreground().color())));
            if (f.hasProperty(QTextFormat::BackgroundBrush) &&
                f.background().style() != Qt::NoBrush)
                body.append(
                    QStringLiteral("\\highlight%1").arg(colourIndex(f.background().color())));
            // The space ends the last control word so that the text's first character cannot be
            // read as part of it.
            body.append(QLatin1Char(' '));
            AppendEscaped(body, fragment.text());
            body.append(QLatin1Char('}'));
        }
        body.append(QLatin1String("\\par\n"));
    }

    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl");
    // A document with no fragments still gets one font, so that \deff0 names an existing entry.
    if (fonts.isEmpty())
        fonts.append(defaultFont.family());
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        out.append(QStringLiteral("{\\f%1\\fnil ").arg(i));
        AppendEscaped(out, fonts.at(i));
        out.append(QLatin1String(";}"));
    }
    // The leading ';' is the empty automatic entry at index 0, which colourIndex never hands out.
    out.append(QLatin1String("}\n{\\colortbl ;"));
    for (const QColor& c : std::as_const(colours))
        out.append(
            QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue()));
    out.append(QLatin1String("}\n"));
    out.append(body);
    out.append(QLatin1Char('}'));
    return out;
}

// Text that is not RTF comes back unchanged. RTF yields its characters with one '\n' per paragraph
// end and no trailing newline.
QString RtfToPlainText(const QString& rtf)
{
    PlainSink sink;
    if (!rtf::ReadRtf(rtf, sink))
        return rtf;
    return sink.m_text;
}

// Splits on '\n' and drops one trailing '\r' per line, so CRLF text gives the same result. Each
// piece becomes a paragraph ending in \par: "a\r\nb" gives "a\par\nb\par\n", and a final newline
// adds one empty paragraph.
QString PlainTextToRtf(const QString& text)
{
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\uc1\\pard ");
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        QString clean = line;
        if (clean.endsWith(QLatin1Char('\r')))
            clean.chop(1);
        AppendEscaped(out, clean);
        out.append(QLatin1String("\\par\n"));
    }
    out.append(QLatin1Char('}'));
    return out;
}

} // namespace zemlo
