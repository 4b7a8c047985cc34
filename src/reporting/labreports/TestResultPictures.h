#pragma once
// The laboratory report with the pictures of a visit: a layout built into
// the program (no template file) over the report view rpttestresult for one
// booking, with up to three pictures that the visit's image screen stores
// as ImagesFolder/<BookingID>_1.jpg, _2.jpg and _3.jpg.
//
// With only the first picture, it prints beside the patient block of the
// visit; with a second or third picture, the visit's closing section shows
// all three (the first one is not repeated above). A picture file that does
// not exist leaves its place empty.

#include "Database.h"
#include "Paths.h"
#include "RenderedReport.h"

#include <QStringList>
#include <array>

namespace zemlo::reporting {

struct VisitPictures
{
    std::array<QString, 3> files; // full paths, whether or not they exist
    std::array<bool, 3> exists{};
    // A second or third picture: the closing section shows all of them.
    bool extra() const { return exists[1] || exists[2]; }
};

VisitPictures PicturesOfVisit(const QString& imagesFolder, qint64 bookingId);

// Lays the report out. Throws report::ReportError or DbError.
report::RenderedReport RenderTestResultWithPictures(const Database& db, const PathValues& paths,
                                                    qint64 bookingId);

// Shows the report in the viewer, or prints it on the default printer;
// a failure is shown with its description and answers false.
bool ShowTestResultWithPictures(const Database& db, const PathValues& paths, qint64 bookingId,
                                bool print);

} // namespace zemlo::reporting
