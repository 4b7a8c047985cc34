#include "RtfCodec.h"

#include <QTextDocument>

namespace zemlo {

bool LooksLikeRtf(const QString& text)
{
    return text.trimmed().startsWith(QLatin1String("{\\rtf"));
}

bool RtfToDocument(const QString& rtf, QTextDocument* document)
{
    document->setPlainText(rtf);
    return LooksLikeRtf(rtf);
}

QString DocumentToRtf(const QTextDocument& document)
{
    return PlainTextToRtf(document.toPlainText());
}

QString RtfToPlainText(const QString& rtf)
{
    return rtf;
}

QString PlainTextToRtf(const QString& text)
{
    return QStringLiteral("{\\rtf1 ") + text + QStringLiteral("}");
}

}  // namespace zemlo
