#include "ListingPrint.h"

#include "Prompter.h"

#include <algorithm>

namespace zemlo::ui {

namespace {

ListingPrinter& Printer()
{
    static ListingPrinter printer;
    return printer;
}

// A cell on one line of the listing: its line breaks and other control
// characters become blanks.
QString OneLine(const QString& cell)
{
    QString text = cell;
    for (QChar& c : text)
        if (c.unicode() < 32)
            c = QLatin1Char(' ');
    return text;
}

QString Line(const QStringList& cells, const QList<int>& widths)
{
    // Each cell is cut to leave at least one blank before the next column,
    // so that a long text (a memo, a rich text) never pushes the columns
    // after it, nor the line past its width.
    QString line;
    for (int c = 0; c < widths.size(); ++c) {
        const int w = std::max(1, widths.at(c));
        line += OneLine(cells.value(c)).left(w - 1).leftJustified(w, QLatin1Char(' '));
    }
    while (line.endsWith(QLatin1Char(' ')))
        line.chop(1);
    return line;
}

} // namespace

ListingPrinter InstallListingPrinter(ListingPrinter printer)
{
    ListingPrinter previous = std::move(Printer());
    Printer() = std::move(printer);
    return previous;
}

bool PrintListing(const ListingRequest& request)
{
    if (!Printer()) {
        ShowMessage(QStringLiteral("Printing of lists is not available: the text report engine "
                                   "is not installed."),
                    MessageIcon::Information);
        return false;
    }
    return Printer()(request);
}

QStringList ListingLines(const QString& caption, const QStringList& headings,
                         const QList<int>& widthsInChars, const std::vector<QStringList>& rows)
{
    QStringList lines;
    lines << caption << QString(80, QLatin1Char('='));
    lines << Line(headings, widthsInChars);
    for (const QStringList& row : rows)
        lines << Line(row, widthsInChars);
    return lines;
}

} // namespace zemlo::ui
