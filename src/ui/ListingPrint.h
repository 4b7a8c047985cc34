#pragma once
// "&Print" of the look-up lists: the visible columns and rows as a plain
// text listing. The lists build the lines here; writing them to page files
// and showing the print preview belongs to the text report engine, which
// installs itself as the listing printer when the program starts. Without
// one, printing shows a message and the list stays open.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace zemlo::ui {

struct ListingRequest
{
    QString caption;
    QStringList lines; // caption, a line of 80 "=", headings, one line per row
    int linesPerPage = 60;
};

// Prints the listing (page files, then the print preview); answers whether
// it did.
using ListingPrinter = std::function<bool(const ListingRequest&)>;
// Installs the printer (an empty function removes it); answers the previous.
ListingPrinter InstallListingPrinter(ListingPrinter printer);

// Hands the listing to the installed printer; without one shows
// "Printing of lists is not available: the text report engine is not
// installed." and answers false.
bool PrintListing(const ListingRequest& request);

// The lines of a listing: the caption, 80 "=", the headings and one line
// per row, each column padded to its width in characters; a longer text is
// cut to leave one blank before the next column, and line breaks inside a
// cell become blanks.
QStringList ListingLines(const QString& caption, const QStringList& headings,
                         const QList<int>& widthsInChars, const std::vector<QStringList>& rows);

} // namespace zemlo::ui
