#include "RichPage.h"

#include "ReportFiles.h"
#include "RtfCodec.h"

#include <QFont>

namespace zemlo::reporting {

namespace {

const QLatin1String ParagraphStart("\\pard\\ql");

// The opening of a run in the attributes of a style (0 to 11), all in the
// page font (font 0): 0 plain, 1 bold, 2 italic, 3 bold 13 point,
// 4 underline, 5 8 point, 6 bold 8 point, 7 bold 20 point, 8 bold italic,
// 9 bold italic underline, 10 bold underline, 11 bold underline 20 point;
// 10 point unless stated. Nothing for other styles.
QLatin1String RunStart(int style)
{
    switch (style) {
    case 0:
        return QLatin1String("{\\f0\\fs20 ");
    case 1:
        return QLatin1String("{\\f0\\fs20\\b ");
    case 2:
        return QLatin1String("{\\f0\\fs20\\i ");
    case 3:
        return QLatin1String("{\\f0\\fs26\\b ");
    case 4:
        return QLatin1String("{\\f0\\fs20\\ul ");
    case 5:
        return QLatin1String("{\\f0\\fs16 ");
    case 6:
        return QLatin1String("{\\f0\\fs16\\b ");
    case 7:
        return QLatin1String("{\\f0\\fs40\\b ");
    case 8:
        return QLatin1String("{\\f0\\fs20\\b\\i ");
    case 9:
        return QLatin1String("{\\f0\\fs20\\b\\i\\ul ");
    case 10:
        return QLatin1String("{\\f0\\fs20\\b\\ul ");
    case 11:
        return QLatin1String("{\\f0\\fs40\\b\\ul ");
    default:
        return QLatin1String();
    }
}

// Text with RTF's special characters escaped; characters beyond ASCII go
// out as \uN with a "?" for readers without Unicode; control characters
// have no text.
void AppendEscaped(QString& out, const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x80) {
            if (u == '\\' || u == '{' || u == '}')
                out += QLatin1Char('\\');
            out += c;
        } else if (u == '\t') {
            out += QLatin1String("\\tab ");
        } else if (u == '\n' || u == 0x2028 || u == 0x2029) {
            out += QLatin1String("\\line ");
        } else if (u == 0x00A0) {
            out += QLatin1String("\\~");
        } else if (u >= 0x80) {
            out +=
                QLatin1String("\\u") + QString::number(static_cast<int16_t>(u)) + QLatin1Char('?');
        }
    }
}

} // namespace

QFont RichPageFont()
{
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

RichPage::RichPage()
{
    Clear();
}

void RichPage::Item(const QString& text, int style)
{
    const QLatin1String start = RunStart(style);
    if (start.isEmpty() || text.isEmpty())
        return;
    if (style != m_runStyle) {
        if (m_runStyle >= 0)
            m_body += QLatin1Char('}');
        m_body += start;
        m_runStyle = style;
    }
    AppendEscaped(m_body, text);
}

void RichPage::StarredItem(const QString& text, int /*style*/)
{
    Item(text, 1);
}

void RichPage::Plain(const QString& text)
{
    Item(text, 0);
}

void RichPage::MultiLinePiece(const QString& piece)
{
    // A value stored with CR LF leaves the LF at the start of the next
    // piece; in the page that would be an extra line.
    Item(piece.startsWith(QLatin1Char('\n')) ? piece.mid(1) : piece, 0);
    LineEnd();
}

void RichPage::LineEnd()
{
    if (m_runStyle >= 0)
        m_body += QLatin1Char('}');
    m_runStyle = -1;
    m_body += QLatin1String("\\par\n");
    m_body += ParagraphStart;
}

QString RichPage::Rtf() const
{
    QString rtf;
    rtf.reserve(m_body.size() + 128);
    rtf += QLatin1String("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
                         "{\\fonttbl{\\f0\\fnil Courier New;}}\n"
                         "{\\colortbl ;}\n");
    rtf += m_body;
    if (m_runStyle >= 0)
        rtf += QLatin1Char('}');
    rtf += QLatin1String("\\par\n}");
    return rtf;
}

bool RichPage::Save(const QString& path, QString* error)
{
    const QString rtf = Rtf();
    if (m_observer) {
        QTextDocument document;
        document.setDefaultFont(RichPageFont());
        RtfToDocument(rtf, &document);
        m_observer(path, document);
    }
    return WriteWholeFile(path, rtf.toUtf8(), error);
}

void RichPage::Clear()
{
    m_body.clear();
    m_body += ParagraphStart;
    m_runStyle = -1;
}

} // namespace zemlo::reporting
