#include "TextPage.h"

#include "PrinterCodes.h"
#include "ReportFiles.h"

namespace zemlo::reporting {

void TextPage::Item(const QString& text, int style)
{
    m_buffer += ApplyTextStyle(text, style);
}

void TextPage::StarredItem(const QString& text, int style)
{
    m_buffer += ApplyTextStyle(Codes().BoldOn + text + Codes().BoldOff, style);
}

void TextPage::MultiLinePiece(const QString& piece)
{
    // Each piece is followed by a CR; with values stored with CR LF the LF
    // starts the next piece, so the page gets its line ends back.
    m_buffer += piece;
    m_buffer += QLatin1Char('\r');
}

void TextPage::FormFeed()
{
    m_buffer += Codes().FormFeed;
}

bool TextPage::Save(const QString& path, QString* error)
{
    return WriteWholeFile(path, TextPageBytes(m_buffer), error);
}

} // namespace zemlo::reporting
