/*
 * Prints an item model as a paged grid. RenderGrid keeps the columns that the layout gives a
 * positive width, and picks portrait, landscape or a shrink factor from their total width. It then
 * walks the rows, placing a frame and a text item for each cell. A new page, with the header line
 * and the heading row, starts whenever the next row would reach the footer band. Page numbers are
 * added last, once the page count is known.
 */
#include "GridPrint.h"

#include <QAbstractItemModel>
#include <QBrush>
#include <QFontMetricsF>
#include <algorithm>

namespace zemlo::report {

namespace {

constexpr double kMargin = 10;    // mm
constexpr double kScreenDpi = 96; // grid widths are screen pixels
constexpr double kFontPoints = 8.5;
constexpr double kCellPad = 0.8; // mm

// 96 pixels become kDotsPerInch dots, which is one inch on paper.
double PixelsToDots(double px)
{
    return px / kScreenDpi * kDotsPerInch;
}

struct Cell
{
    QString text;
    bool bold = false;
    Qt::Alignment align = Qt::AlignLeft;
    QColor fore = Qt::black;
    QColor back;
};

Cell ReadCell(const QAbstractItemModel& model, int row, int column)
{
    Cell c;
    const QModelIndex index = model.index(row, column);
    c.text = model.data(index, Qt::DisplayRole).toString();
    const QVariant font = model.data(index, Qt::FontRole);
    c.bold = font.isValid() && font.value<QFont>().bold();
    const QVariant align = model.data(index, Qt::TextAlignmentRole);
    // Vertical flags are masked off because TextItem always centres the text vertically itself.
    if (align.isValid())
        c.align = Qt::Alignment(align.toInt()) & Qt::AlignHorizontal_Mask;
    const QVariant fore = model.data(index, Qt::ForegroundRole);
    if (fore.isValid())
        c.fore = fore.value<QBrush>().color();
    const QVariant back = model.data(index, Qt::BackgroundRole);
    if (back.isValid() && back.value<QBrush>().style() != Qt::NoBrush)
        c.back = back.value<QBrush>().color();
    return c;
}

Cell HeadingCell(const QAbstractItemModel& model, int column)
{
    Cell c;
    c.text = model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    c.bold = true;
    return c;
}

DrawItem TextItem(const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
                  Qt::Alignment align)
{
    DrawItem item;
    item.kind = DrawItem::Kind::Text;
    item.rect = rect;
    item.font = font;
    item.color = color;
    item.align = align;
    item.clip = true;
    item.fullText = text;
    item.textInset = MmToDots(kCellPad);
    // x is measured from the rect's left edge and keeps textInset clear on the aligned side.
    // Example: a rect 200 wide, text 50 wide and an inset of 10 give x 140 when right-aligned and
    // 75 when centred.
    const QFontMetricsF fm(font);
    const double width = fm.horizontalAdvance(text);
    double x = item.textInset;
    if (align & Qt::AlignRight)
        x = rect.width() - item.textInset - width;
    else if (align & Qt::AlignHCenter)
        x = (rect.width() - width) / 2;
    const double baseline = (rect.height() - fm.height()) / 2 + fm.ascent();
    item.lines.push_back({QPointF(x, baseline), text});
    return item;
}

} // namespace

RenderedReport RenderGrid(const QAbstractItemModel& model, const GridPrintLayout& layout)
{
    RenderedReport out;
    out.title = layout.title;

    // A column the layout gives no width prints 100 pixels wide.
    std::vector<int> columns;
    std::vector<int> screenWidths;
    double gridWidth = 0;
    // columns and screenWidths stay index-aligned, which placeRow relies on when it pairs cells[i]
    // with xs[i]. A zero or negative width drops the column.
    for (int c = 0; c < model.columnCount(); ++c) {
        const int w = c < static_cast<int>(layout.columnWidths.size())
                          ? layout.columnWidths[static_cast<size_t>(c)]
                          : 100;
        if (w <= 0)
            continue;
        columns.push_back(c);
        screenWidths.push_back(w);
        gridWidth += PixelsToDots(w);
    }

    // Portrait when it fits, else landscape, else landscape shrunk.
    const QPageSize a4(QPageSize::A4);
    const QSizeF mm = a4.size(QPageSize::Millimeter);
    out.pageSize = a4;
    // Landscape is chosen as soon as the unscaled grid is wider than A4 portrait less both 10 mm
    // margins, which is 190 mm.
    out.landscape = gridWidth > MmToDots(mm.width() - 2 * kMargin);
    const double paperW = MmToDots(out.landscape ? mm.height() : mm.width());
    const double paperH = MmToDots(out.landscape ? mm.width() : mm.height());
    out.paperDots = QSizeF(paperW, paperH);
    const double usable = paperW - 2 * MmToDots(kMargin);
    // Only a grid still wider than the landscape usable width of 277 mm is shrunk. The scale then
    // applies to cell widths, cell fonts, padding and row heights, but not to the header and
    // footer fonts.
    const double scale = gridWidth > usable ? usable / gridWidth : 1.0;

    const QFont font =
        DotsFont(QStringLiteral("DejaVu Sans"), kFontPoints * scale, false, false, false);
    const QFont bold =
        DotsFont(QStringLiteral("DejaVu Sans"), kFontPoints * scale, true, false, false);
    const QFont headerFont = DotsFont(QStringLiteral("DejaVu Sans"), 11, true, false, false);
    const QFont footerFont = DotsFont(QStringLiteral("DejaVu Sans"), 7.5, false, false, false);
    // One text line plus padding above and below; this is also the least height any row gets.
    const double lineH = QFontMetricsF(font).height() + 2 * MmToDots(kCellPad) * scale;

    std::vector<double> xs;
    std::vector<double> widths;
    double x = MmToDots(kMargin);
    for (int screenWidth : screenWidths) {
        xs.push_back(x);
        const double w = PixelsToDots(screenWidth) * scale;
        widths.push_back(w);
        x += w;
    }
    const double right = x;

    auto rowHeight = [&](int row) {
        // Rows beyond the layout's list, or with no height, use lineH. A screen height never makes
        // a row shorter than lineH.
        if (row < static_cast<int>(layout.rowHeights.size()) &&
            layout.rowHeights[static_cast<size_t>(row)] > 0)
            return std::max(lineH,
                            PixelsToDots(layout.rowHeights[static_cast<size_t>(row)]) * scale);
        return lineH;
    };
    auto placeRow = [&](RenderedPage& page, double y, double h, const std::vector<Cell>& cells,
                        bool heading) {
        for (size_t i = 0; i < cells.size(); ++i) {
            const QRectF rect(xs[i], y, widths[i], h);
            DrawItem frame;
            frame.kind = DrawItem::Kind::Rect;
            frame.rect = rect;
            frame.pen = QPen(QColor(150, 150, 150), MmToDots(0.15));
            frame.fill = heading ? QColor(230, 236, 244) : cells[i].back;
            page.items.push_back(frame);
            page.items.push_back(TextItem(rect, cells[i].text,
                                          heading || cells[i].bold ? bold : font, cells[i].fore,
                                          cells[i].align));
        }
    };

    std::vector<Cell> heading;
    int firstRow = 0;
    // With firstRowIsHeading, the model's row 0 supplies the heading, forced bold, and data starts
    // at row 1. Otherwise the model's horizontal header texts are used.
    for (int c : columns)
        heading.push_back(layout.firstRowIsHeading ? ReadCell(model, 0, c) : HeadingCell(model, c));
    if (layout.firstRowIsHeading) {
        for (Cell& cell : heading)
            cell.bold = true;
        firstRow = 1;
    }
    const double headingH = layout.firstRowIsHeading ? rowHeight(0) : lineH;

    const double top = MmToDots(kMargin);
    // 8 mm above the bottom margin are kept for the footer, which fills the lowest 5 mm of that
    // band.
    const double bottom = paperH - MmToDots(kMargin) - MmToDots(8);
    double y = 0;
    // Each page starts with the header line (a 7 mm box, then a 9 mm advance) and a repeat of the
    // heading row, leaving y just below the heading row.
    auto newPage = [&]() {
        RenderedPage page;
        page.number = static_cast<int>(out.pages.size()) + 1;
        y = top;
        page.items.push_back(
            TextItem(QRectF(MmToDots(kMargin), y, right - MmToDots(kMargin), MmToDots(7)),
                     layout.header, headerFont, Qt::black, Qt::AlignLeft));
        y += MmToDots(9);
        out.pages.push_back(std::move(page));
        placeRow(out.pages.back(), y, headingH, heading, true);
        y += headingH;
    };
    newPage();
    for (int r = firstRow; r < model.rowCount(); ++r) {
        if (r < static_cast<int>(layout.rowHeights.size()) &&
            layout.rowHeights[static_cast<size_t>(r)] <= 0)
            continue; // hidden on screen, left out on paper
        const double h = rowHeight(r);
        // A break happens only once the page already holds a data row. A row taller than the free
        // space on a fresh page is placed anyway, instead of leaving a page with only its header
        // and heading. The +1 dot absorbs rounding.
        if (y + h > bottom && y > top + MmToDots(9) + headingH + 1)
            newPage();
        std::vector<Cell> cells;
        for (int c : columns)
            cells.push_back(ReadCell(model, r, c));
        placeRow(out.pages.back(), y, h, cells, false);
        y += h;
    }
    // Footers are added after all the rows, so "Page n of count" can use the final page count.
    const int count = out.PageCount();
    for (RenderedPage& page : out.pages)
        page.items.push_back(
            TextItem(QRectF(MmToDots(kMargin), paperH - MmToDots(kMargin) - MmToDots(5),
                            paperW - 2 * MmToDots(kMargin), MmToDots(5)),
                     QStringLiteral("Page %1 of %2").arg(page.number).arg(count), footerFont,
                     Qt::black, Qt::AlignRight));
    return out;
}

} // namespace zemlo::report
