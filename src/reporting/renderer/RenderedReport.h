#pragma once
// A report laid out into pages: what to draw where, in "dots" of 1/1200
// inch from the paper's top left corner. Layout happens once; the pages
// are then painted on any device (viewer, printer, PDF) by ReportPainter,
// written as a word-processor document by OdtExport, and read back by
// tests.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPageSize>
#include <QPen>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QTextDocument;

namespace zemlo::report {

inline constexpr double kDotsPerInch = 1200.0;
inline double MmToDots(double mm)
{
    return mm / 25.4 * kDotsPerInch;
}
inline double DotsToMm(double dots)
{
    return dots / kDotsPerInch * 25.4;
}
inline double PointsToDots(double pt)
{
    return pt / 72.0 * kDotsPerInch;
}

// Stands for the page count while pages are still being made; replaced
// when the last page is known.
const QString& PageCountMarker();

// `family` first, then the faces that carry the Indian scripts it lacks.
QStringList FamiliesWithFallbacks(const QString& family);

// A font of `points` size for layout and painting in dots: pixel sized,
// without hinting, so that it measures the same on every device.
QFont DotsFont(const QString& family, double points, bool bold, bool italic, bool underline);

struct TextLine
{
    QPointF origin; // baseline start, relative to the item's top left
    QString text;
};

struct DrawItem
{
    enum class Kind { Text, Line, Rect, Image, Document };
    Kind kind = Kind::Text;
    QRectF rect;

    // Text
    QFont font;
    QColor color = Qt::black;
    std::vector<TextLine> lines;
    QString fullText; // the element's whole text (for documents)
    Qt::Alignment align = Qt::AlignLeft;
    double textInset = 0; // padding left and right of the lines
    bool clip = false;

    // Line and Rect
    QLineF line;
    QPen pen = QPen(Qt::NoPen);
    QColor fill; // invalid: no fill
    double radius = 0;

    // Image
    std::shared_ptr<const QImage> image;

    // Document: the part of `document` from docTop to docTop + rect.height()
    std::shared_ptr<QTextDocument> document;
    double docTop = 0;

    // Offsets from the top where a page may cut this item (text and
    // document lines); boxes and vertical lines may be cut anywhere.
    std::vector<double> breaks;

    bool HasPageCount() const;
};

struct RenderedPage
{
    std::vector<DrawItem> items;
    int number = 1;  // page number as printed
    int segment = 0; // pages counted together for "page n of m"
};

struct RenderedReport
{
    QString title;
    QPageSize pageSize = QPageSize(QPageSize::A4);
    bool landscape = false;
    QSizeF paperDots; // as laid out (landscape swaps the sides)
    std::vector<RenderedPage> pages;

    int PageCount() const { return static_cast<int>(pages.size()); }
    // The text of a page in reading order (for tests and the document export).
    QString PageText(int page) const;
};

} // namespace zemlo::report
