#pragma once
// The laboratory report with the pictures of a visit: a layout built into
// the program (no template file) over the report view rpttestresult for one
// booking, with up to three pictures of the visit, read through
// VisitPictures.h (stored with the visit, or a file of before).
//
// With only the first picture, it prints beside the patient block of the
// visit; with a second or third picture, the visit's closing section shows
// all three (the first one is not repeated above). An empty slot leaves its
// place empty.

#include "Database.h"
#include "Paths.h"
#include "RenderedReport.h"

#include <QByteArray>
#include <array>

namespace zemlo::reporting {

struct PicturePlaces
{
    std::array<QByteArray, 3> jpeg; // empty for an empty slot
    // A second or third picture: the closing section shows all of them.
    bool extra() const { return !jpeg[1].isEmpty() || !jpeg[2].isEmpty(); }
};

// Throws DbError.
PicturePlaces PicturesOfVisit(const Database& db, const QString& oldImagesFolder, qint64 bookingId);

// Lays the report out. Throws report::ReportError or DbError.
report::RenderedReport RenderTestResultWithPictures(const Database& db, const PathValues& paths,
                                                    qint64 bookingId);

// Shows the report in the viewer, or prints it on the default printer;
// a failure is shown with its description and answers false.
bool ShowTestResultWithPictures(const Database& db, const PathValues& paths, qint64 bookingId,
                                bool print);

} // namespace zemlo::reporting
