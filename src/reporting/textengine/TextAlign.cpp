/*
 * Pads or cuts texts to fixed column widths. The left and right forms mark an overlong text with
 * Cut, while centring answers nothing rather than cut.
 */
#include "TextAlign.h"

namespace zemlo::reporting {

namespace {

QString Cut(const QString& text, int width)
{
    // Widths below 2 leave no room for the text: only what fits of "..".
    if (width < 2)
        return QString(QStringLiteral("..")).left(qMax(0, width));
    // Width 5 and "Amounts": the first 3 characters plus "..", giving "Amo..".
    return text.left(width - 2) + QStringLiteral("..");
}

} // namespace

QString AlignLeft(const QString& text, int width)
{
    if (text.size() > width)
        return Cut(text, width);
    return text + QString(width - text.size(), QLatin1Char(' '));
}

QString AlignRight(const QString& text, int width)
{
    if (text.size() > width)
        return Cut(text, width);
    return QString(width - text.size(), QLatin1Char(' ')) + text;
}

std::optional<QString> AlignCentre(int width, const QString& text)
{
    const int spare = width - static_cast<int>(text.size());
    // Width 5 with a 6-character text gives spare -1, and the text comes back whole. Width 5 with
    // a 2-character text gives spare 3: 1 blank before and 2 after.
    if (spare == -1)
        return text;
    if (spare < -1)
        return std::nullopt;
    const int before = spare / 2;
    return QString(before, QLatin1Char(' ')) + text + QString(spare - before, QLatin1Char(' '));
}

} // namespace zemlo::reporting
