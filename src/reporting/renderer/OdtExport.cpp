/*
 * Turns laid-out pages into a flowing word-processor document. BuildDocument groups each page's
 * text, rich-text and image items into rows by vertical overlap. A lone item becomes an indented
 * paragraph, and side-by-side items become a borderless one-row table. Each later page starts with
 * a forced page break. WriteOdt builds that document and saves it as OpenDocument text.
 */
#include "OdtExport.h"

#include "ReportError.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextDocumentWriter>
#include <QTextTable>
#include <QUrl>
#include <algorithm>

namespace zemlo::report {

namespace {

// Points in the document for dots on the page.
double DotsToPoints(double dots)
{
    return dots / kDotsPerInch * 72.0;
}

QTextCharFormat CharFormat(const DrawItem& item)
{
    QTextCharFormat f;
    f.setFontFamilies({item.font.family()});
    // The font's pixel size is read as page dots and turned into points, kept at 1 point or more.
    f.setFontPointSize(std::max(1.0, DotsToPoints(item.font.pixelSize())));
    f.setFontWeight(item.font.bold() ? QFont::Bold : QFont::Normal);
    f.setFontItalic(item.font.italic());
    f.setFontUnderline(item.font.underline());
    f.setForeground(item.color);
    return f;
}

QString ItemText(const DrawItem& item)
{
    QStringList lines;
    for (const TextLine& l : item.lines)
        lines << l.text;
    // Lines broken by the layout are joined with spaces, so the word processor wraps the text
    // again to its own width.
    return lines.join(QLatin1Char(' '));
}

// Writes one element at the cursor.
void WriteItem(QTextCursor& cursor, const DrawItem& item, QTextDocument* doc, int* imageSerial)
{
    switch (item.kind) {
    case DrawItem::Kind::Text: {
        // Only the alignment changes; the indent and page break already set on the block stay.
        QTextBlockFormat bf = cursor.blockFormat();
        bf.setAlignment(item.align & Qt::AlignRight     ? Qt::AlignRight
                        : item.align & Qt::AlignHCenter ? Qt::AlignHCenter
                                                        : Qt::AlignLeft);
        cursor.setBlockFormat(bf);
        cursor.insertText(ItemText(item), CharFormat(item));
        break;
    }
    case DrawItem::Kind::Document:
        if (item.document)
            cursor.insertFragment(QTextDocumentFragment(item.document.get()));
        break;
    case DrawItem::Kind::Image:
        if (item.image && !item.image->isNull()) {
            // imageSerial runs across the whole document, so each image gets its own resource
            // name: picture1.png, picture2.png and so on.
            const QString name = QStringLiteral("picture%1.png").arg(++*imageSerial);
            doc->addResource(QTextDocument::ImageResource, QUrl(name), *item.image);
            QTextImageFormat f;
            f.setName(name);
            // The size comes from the item's rect, so the image keeps its size on the page rather
            // than its pixel size.
            f.setWidth(DotsToPoints(item.rect.width()));
            f.setHeight(DotsToPoints(item.rect.height()));
            cursor.insertImage(f);
        }
        break;
    case DrawItem::Kind::Line:
    // Frames and rules have no counterpart in the flowing text and are dropped.
    case DrawItem::Kind::Rect:
        break;
    }
}

struct Row
{
    double top = 0;
    double bottom = 0;
    std::vector<const DrawItem*> items;
};

// Elements that share a stretch of the page from top to bottom form a row.
std::vector<Row> RowsOf(const RenderedPage& page)
{
    std::vector<const DrawItem*> items;
    for (const DrawItem& i : page.items)
        if (i.kind == DrawItem::Kind::Text || i.kind == DrawItem::Kind::Document ||
            i.kind == DrawItem::Kind::Image)
            items.push_back(&i);
    // The sort is stable, so items at the same height keep their drawing order.
    std::stable_sort(items.begin(), items.end(), [](const DrawItem* a, const DrawItem* b) {
        return a->rect.top() < b->rect.top();
    });
    std::vector<Row> rows;
    for (const DrawItem* i : items) {
        const double top = i->rect.top();
        const double bottom = i->rect.bottom();
        // An item joins the current row when its top lies more than 1 dot above the row's bottom.
        // Example: with a row spanning 100 to 140, an item at 130 joins, while one at 139.5 starts
        // a new row.
        if (!rows.empty() && top < rows.back().bottom - 1) {
            rows.back().bottom = std::max(rows.back().bottom, bottom);
            rows.back().items.push_back(i);
        } else {
            rows.push_back({top, bottom, {i}});
        }
    }
    for (Row& r : rows)
        std::stable_sort(r.items.begin(), r.items.end(), [](const DrawItem* a, const DrawItem* b) {
            return a->rect.left() < b->rect.left();
        });
    return rows;
}

} // namespace

void BuildDocument(const RenderedReport& report, QTextDocument* doc)
{
    doc->clear();
    doc->setMetaInformation(QTextDocument::DocumentTitle, report.title);
    doc->setPageSize(
        QSizeF(DotsToPoints(report.paperDots.width()), DotsToPoints(report.paperDots.height())));
    QTextCursor cursor(doc);
    int imageSerial = 0;
    bool firstBlock = true;
    for (size_t p = 0; p < report.pages.size(); ++p) {
        const std::vector<Row> rows = RowsOf(report.pages[p]);
        for (size_t r = 0; r < rows.size(); ++r) {
            const Row& row = rows[r];
            // The document already holds one empty block, so only rows after the first open a new
            // one.
            if (!firstBlock)
                cursor.insertBlock();
            firstBlock = false;
            QTextBlockFormat bf;
            // The first row of every page after the first forces a page break, which keeps the
            // report's paging.
            if (p > 0 && r == 0)
                bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            cursor.setBlockFormat(bf);
            if (row.items.size() == 1) {
                QTextBlockFormat indent = cursor.blockFormat();
                // A lone item is placed by indenting its paragraph to the item's left edge, in
                // points.
                indent.setLeftMargin(DotsToPoints(row.items[0]->rect.left()));
                cursor.setBlockFormat(indent);
                WriteItem(cursor, *row.items[0], doc, &imageSerial);
                continue;
            }
            // Side-by-side elements: one borderless table row, one cell each,
            // as wide as the element (gaps go to the cell before).
            QTextTableFormat tf;
            tf.setBorder(0);
            tf.setCellPadding(1);
            tf.setCellSpacing(0);
            tf.setLeftMargin(DotsToPoints(row.items[0]->rect.left()));
            QList<QTextLength> widths;
            for (size_t i = 0; i < row.items.size(); ++i) {
                const double left = row.items[i]->rect.left();
                // Example: items at left 100 and 400, the second 200 wide, give cells of 300 and
                // 200 dots. Widths below 10 dots are raised to 10.
                const double right = i + 1 < row.items.size() ? row.items[i + 1]->rect.left()
                                                              : row.items[i]->rect.right();
                widths << QTextLength(QTextLength::FixedLength,
                                      DotsToPoints(std::max(right - left, 10.0)));
            }
            tf.setColumnWidthConstraints(widths);
            QTextTable* table = cursor.insertTable(1, static_cast<int>(row.items.size()), tf);
            for (size_t i = 0; i < row.items.size(); ++i) {
                QTextCursor cell = table->cellAt(0, static_cast<int>(i)).firstCursorPosition();
                WriteItem(cell, *row.items[i], doc, &imageSerial);
            }
            // The main cursor moves past the table, so the next row is inserted after the table
            // rather than inside a cell.
            cursor.movePosition(QTextCursor::End);
        }
    }
}

void WriteOdt(const RenderedReport& report, const QString& path)
{
    QTextDocument doc;
    BuildDocument(report, &doc);
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        throw ReportError(QStringLiteral("Cannot create the folder %1").arg(info.absolutePath()));
    // The writer closes its device, which a QSaveFile must not be: build
    // the file in memory, then replace the old one in one step.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QTextDocumentWriter writer(&buffer, "odf");
    if (!writer.write(&doc))
        throw ReportError(QStringLiteral("Cannot write %1").arg(path));
    QSaveFile file(path);
    // A short write counts as a failure, just like a failed open or commit. The old file stays in
    // place unless commit succeeds.
    if (!file.open(QIODevice::WriteOnly) || file.write(buffer.data()) != buffer.data().size() ||
        !file.commit())
        throw ReportError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

} // namespace zemlo::report
