#include "RenderedReport.h"

#include <QTextDocument>
#include <algorithm>

namespace zemlo::report {

const QString& PageCountMarker()
{
    // Private-use characters never appear in laboratory data.
    static const QString marker = QString(QChar(0xE000)) + QStringLiteral("PC") + QChar(0xE001);
    return marker;
}

QStringList FamiliesWithFallbacks(const QString& family)
{
    // Patients' and doctors' names come in the scripts of India as often as
    // in Latin letters; the Latin faces of our templates carry none of them.
    // These faces (Debian's fonts-noto-ui-core) stand in, letter by letter,
    // for what the chosen family lacks.
    static const QStringList fallbacks = {
        QStringLiteral("Noto Sans Devanagari UI"), QStringLiteral("Noto Sans Bengali UI"),
        QStringLiteral("Noto Sans Gujarati UI"),   QStringLiteral("Noto Sans Gurmukhi UI"),
        QStringLiteral("Noto Sans Tamil UI"),      QStringLiteral("Noto Sans Telugu UI"),
        QStringLiteral("Noto Sans Kannada UI"),    QStringLiteral("Noto Sans Malayalam UI"),
        QStringLiteral("Noto Sans Oriya UI")};
    QStringList out{family};
    for (const QString& f : fallbacks)
        if (f.compare(family, Qt::CaseInsensitive) != 0)
            out << f;
    return out;
}

QFont DotsFont(const QString& family, double points, bool bold, bool italic, bool underline)
{
    QFont f(family);
    f.setFamilies(FamiliesWithFallbacks(family));
    f.setPixelSize(qMax(1, qRound(PointsToDots(points))));
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    // No ligatures: "fi" must stay two letters for anyone who searches or
    // copies text from an exported report.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

bool DrawItem::HasPageCount() const
{
    if (kind != Kind::Text)
        return false;
    for (const TextLine& l : lines)
        if (l.text.contains(PageCountMarker()))
            return true;
    return false;
}

QString RenderedReport::PageText(int page) const
{
    if (page < 0 || page >= PageCount())
        return QString();
    struct Piece
    {
        double y;
        double x;
        QString text;
    };
    std::vector<Piece> pieces;
    for (const DrawItem& item : pages[static_cast<size_t>(page)].items) {
        if (item.kind == DrawItem::Kind::Text) {
            for (const TextLine& l : item.lines)
                pieces.push_back(
                    {item.rect.top() + l.origin.y(), item.rect.left() + l.origin.x(), l.text});
        } else if (item.kind == DrawItem::Kind::Document && item.document) {
            pieces.push_back({item.rect.top(), item.rect.left(), item.document->toPlainText()});
        }
    }
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        if (std::abs(a.y - b.y) > 20)
            return a.y < b.y;
        return a.x < b.x;
    });
    QStringList out;
    for (const Piece& p : pieces)
        out << p.text;
    return out.join(QLatin1Char('\n'));
}

} // namespace zemlo::report
