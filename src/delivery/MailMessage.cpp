#include "MailMessage.h"

#include <QRegularExpression>

namespace zemlo::delivery {

namespace {

const qsizetype kStemLength = 80;
// A file name is at most 255 bytes; letters of other scripts take two to
// four bytes each in UTF-8, so the stem is held well under that.
const qsizetype kStemBytes = 200;

QString Cut(QString text, qsizetype chars, qsizetype bytes)
{
    text = text.left(chars);
    while (text.toUtf8().size() > bytes) {
        text.chop(1);
        if (!text.isEmpty() && text.back().isHighSurrogate())
            text.chop(1);
    }
    return text.trimmed();
}

} // namespace

bool IsSingleAddress(const QString& address)
{
    if (address.isEmpty() || address.startsWith(QLatin1Char('-')) || address.size() > 254)
        return false;
    for (const QChar c : address) {
        const ushort u = c.unicode();
        if (u <= 0x20 || u >= 0x7f)
            return false;
        if (QStringLiteral(",;<>\"()[]\\:").contains(c))
            return false;
    }
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    if (at <= 0 || at != address.lastIndexOf(QLatin1Char('@')))
        return false;
    const QString domain = address.mid(at + 1);
    return !domain.isEmpty() && !domain.startsWith(QLatin1Char('.')) &&
           !domain.endsWith(QLatin1Char('.')) && !domain.contains(QLatin1String(".."));
}

QString OneLine(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        out += (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar(0x2028) ||
                c == QChar(0x2029) || c == QChar(0x85))
                   ? QLatin1Char(' ')
                   : c;
    return out.simplified();
}

QByteArray EncodedHeader(const QString& value, int nameLength)
{
    const QString line = OneLine(value);
    bool plain = nameLength + 2 + line.size() <= 76;
    for (const QChar c : line)
        if (c.unicode() < 0x20 || c.unicode() >= 0x7f)
            plain = false;
    // "=?" in plain text would be read as the start of an encoded word.
    if (plain && !line.contains(QLatin1String("=?")))
        return line.toLatin1();

    // Encoded words of at most 75 characters: 45 bytes of UTF-8 make 60
    // characters of base64, with "=?UTF-8?B?" and "?=" 72. A character is
    // never split between two words.
    QList<QByteArray> words;
    QByteArray chunk;
    for (qsizetype i = 0; i < line.size(); ++i) {
        qsizetype n = 1;
        if (line.at(i).isHighSurrogate() && i + 1 < line.size())
            n = 2;
        const QByteArray bytes = line.mid(i, n).toUtf8();
        i += n - 1;
        if (chunk.size() + bytes.size() > 45) {
            words << chunk;
            chunk.clear();
        }
        chunk += bytes;
    }
    if (!chunk.isEmpty() || words.isEmpty())
        words << chunk;
    QByteArray out;
    for (const QByteArray& w : words) {
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + w.toBase64() + "?=";
    }
    return out;
}

QString SafeFileStem(const QString& text)
{
    // Letters, digits and their marks of any script stay (file names are
    // UTF-8 here, and a Hindi name should stay readable); separators,
    // control and other characters become "_".
    QString out;
    for (const char32_t u : text.toUcs4()) {
        const bool keep = QChar::isLetterOrNumber(u) ||
                          QChar::category(u) == QChar::Mark_NonSpacing ||
                          QChar::category(u) == QChar::Mark_SpacingCombining || u == U' ' ||
                          u == U'-' || u == U'_' || u == U'.';
        out += keep ? QString::fromUcs4(&u, 1) : QStringLiteral("_");
    }
    out = out.simplified();
    static const QRegularExpression dots(QStringLiteral("\\.{2,}"));
    out.replace(dots, QStringLiteral("."));
    while (!out.isEmpty() && (out.front() == QLatin1Char('.') || out.front() == QLatin1Char('-')))
        out.remove(0, 1);
    out = Cut(out, kStemLength, kStemBytes);
    return out.isEmpty() ? QStringLiteral("report") : out;
}

QString FreeFileStem(const QString& wanted, qint64 bookingId,
                     const std::function<bool(const QString&)>& taken)
{
    const QString stem = SafeFileStem(wanted);
    if (!taken(stem))
        return stem;
    const QString suffix = QStringLiteral("-B%1").arg(bookingId);
    return Cut(stem, kStemLength - suffix.size(), kStemBytes - suffix.size()) + suffix;
}

QString ReportMailSubject(const ReportMailFacts& facts)
{
    return OneLine(facts.patient) + QStringLiteral(" Dr. ") + OneLine(facts.doctor);
}

QString ReportMailText(const ReportMailFacts& facts, MailTextKind kind)
{
    const QString lead = kind == MailTextKind::Multi ? QStringLiteral("    ") : QString();
    return lead + QStringLiteral("Booking Date : ") + OneLine(facts.date) +
           QStringLiteral("  Patient Name : ") + OneLine(facts.patient) +
           QStringLiteral(" Doctor Name : ") + OneLine(facts.doctor) +
           QStringLiteral("   Tests : ") + OneLine(facts.tests);
}

} // namespace zemlo::delivery
