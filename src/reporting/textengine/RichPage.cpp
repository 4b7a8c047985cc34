#include "RichPage.h"

#include "ReportFiles.h"
#include "RtfCodec.h"

#include <QFont>
#include <QTextBlock>

namespace zemlo::reporting {

namespace {

const QString PageFont = QStringLiteral("Courier New");

QTextCharFormat PlainFormat()
{
    QTextCharFormat f;
    f.setFontFamilies({PageFont});
    f.setFontStyleHint(QFont::TypeWriter);
    f.setFontFixedPitch(true);
    f.setFontPointSize(10);
    f.setFontWeight(QFont::Normal);
    f.setFontItalic(false);
    f.setFontUnderline(false);
    return f;
}

} // namespace

QFont RichPageFont()
{
    QFont font(PageFont, 10);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

bool LaserFormat(int style, QTextCharFormat* format)
{
    QTextCharFormat f = PlainFormat();
    auto bold = [&f] { f.setFontWeight(QFont::Bold); };
    switch (style) {
    case 0:
        break;
    case 1:
        bold();
        break;
    case 2:
        f.setFontItalic(true);
        break;
    case 3:
        bold();
        f.setFontPointSize(13);
        break;
    case 4:
        f.setFontUnderline(true);
        break;
    case 5:
        f.setFontPointSize(8);
        break;
    case 6:
        bold();
        f.setFontPointSize(8);
        break;
    case 7:
        bold();
        f.setFontPointSize(20);
        break;
    case 8:
        bold();
        f.setFontItalic(true);
        break;
    case 9:
        bold();
        f.setFontItalic(true);
        f.setFontUnderline(true);
        break;
    case 10:
        bold();
        f.setFontUnderline(true);
        break;
    case 11:
        bold();
        f.setFontUnderline(true);
        f.setFontPointSize(20);
        break;
    default:
        return false;
    }
    *format = f;
    return true;
}

void AddLaserText(QTextCursor& cursor, const QString& text, int style)
{
    QTextCharFormat format;
    if (!LaserFormat(style, &format))
        return;
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text, format);
    cursor.setCharFormat(PlainFormat());
}

RichPage::RichPage()
{
    Clear();
}

void RichPage::Item(const QString& text, int style)
{
    AddLaserText(m_cursor, text, style);
}

void RichPage::StarredItem(const QString& text, int /*style*/)
{
    AddLaserText(m_cursor, text, 1);
}

void RichPage::Plain(const QString& text)
{
    AddLaserText(m_cursor, text, 0);
}

void RichPage::MultiLinePiece(const QString& piece)
{
    // A value stored with CR LF leaves the LF at the start of the next
    // piece; in a document that would be an extra paragraph.
    QString text = piece;
    if (text.startsWith(QLatin1Char('\n')))
        text.remove(0, 1);
    AddLaserText(m_cursor, text, 0);
    LineEnd();
}

void RichPage::LineEnd()
{
    m_cursor.movePosition(QTextCursor::End);
    m_cursor.insertBlock(QTextBlockFormat(), PlainFormat());
}

bool RichPage::Save(const QString& path, QString* error)
{
    if (m_observer)
        m_observer(path, m_document);
    return WriteWholeFile(path, DocumentToRtf(m_document).toUtf8(), error);
}

void RichPage::Clear()
{
    m_document.clear();
    m_document.setDefaultFont(RichPageFont());
    m_cursor = QTextCursor(&m_document);
    m_cursor.setCharFormat(PlainFormat());
    m_cursor.setBlockCharFormat(PlainFormat());
}

} // namespace zemlo::reporting
