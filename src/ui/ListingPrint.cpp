#include "ListingPrint.h"

#include "Prompter.h"

namespace zemlo::ui {

namespace {

ListingPrinter& Printer()
{
    static ListingPrinter printer;
    return printer;
}

QString Line(const QStringList& cells, const QList<int>& widths)
{
    QString line;
    for (int c = 0; c < widths.size(); ++c) {
        const int w = widths.at(c);
        line += cells.value(c).left(w).leftJustified(w, QLatin1Char(' '));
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
