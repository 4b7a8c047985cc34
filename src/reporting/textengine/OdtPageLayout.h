#pragma once
// The page layout of a word-processor document (.odt). Qt's OpenDocument
// writer keeps the text and its character and paragraph formats but writes
// no styles.xml, so the word processor opens the document on its own default
// paper and margins. This adds one: a styles.xml holding the page layout
// and the master page "Standard" that the text takes when it names none,
// listed in the package's manifest. The entries Qt wrote are copied as they
// are (their compressed bytes unchanged); only the manifest is made anew.

#include <QByteArray>
#include <QString>

namespace zemlo::reporting {

struct OdtPageLayout
{
    double WidthMm = 210.0; // A4
    double HeightMm = 297.0;
    double LeftPt = 72.0;
    double RightPt = 72.0;
    double TopPt = 72.0;
    double BottomPt = 72.0;
};

// Rewrites the .odt package in `package` with the page layout. False with
// the reason when the bytes are not a package this can read.
bool SetOdtPageLayout(QByteArray* package, const OdtPageLayout& layout, QString* error);

} // namespace zemlo::reporting
