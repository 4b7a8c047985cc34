/*
 * Paints a laid-out report page onto any QPainter device and writes whole reports to PDF.
 * PaintPage scales the painter from the layout's kDotsPerInch units to the device's logical
 * resolution, then PaintItem draws each DrawItem according to its kind. On a PDF device, a text
 * line in an Indian script goes through DrawJoinedLine, so the visible shapes and the text a
 * reader finds come from separate layers. WritePdf sets the paper with PreparePaper, starts a new
 * page before each page after the first, and commits the file only at the end.
 */
#include "ReportPainter.h"

#include "ReportError.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRawFont>
#include <QSaveFile>
#include <QTextDocument>
#include <map>

namespace zemlo::report {

namespace {

// The Indian scripts join letters into shapes of their own (प + ् + र is
// one shape, प्र). A PDF names the letters of each shape it draws only when
// the shape is a single letter of the font, so from text drawn the usual way
// a reader, a search or a copy gets "राम साद" for "राम प्रसाद".
QFontDatabase::WritingSystem JoiningScript(char32_t c)
{
    // Maps a character to the writing system of its Indian script, or to Any for every other
    // script; callers only test for Any.
    switch (QChar::script(c)) {
    case QChar::Script_Devanagari:
        return QFontDatabase::Devanagari;
    case QChar::Script_Bengali:
        return QFontDatabase::Bengali;
    case QChar::Script_Gurmukhi:
        return QFontDatabase::Gurmukhi;
    case QChar::Script_Gujarati:
        return QFontDatabase::Gujarati;
    case QChar::Script_Oriya:
        return QFontDatabase::Oriya;
    case QChar::Script_Tamil:
        return QFontDatabase::Tamil;
    case QChar::Script_Telugu:
        return QFontDatabase::Telugu;
    case QChar::Script_Kannada:
        return QFontDatabase::Kannada;
    case QChar::Script_Malayalam:
        return QFontDatabase::Malayalam;
    case QChar::Script_Sinhala:
        return QFontDatabase::Sinhala;
    default:
        return QFontDatabase::Any;
    }
}

bool HasJoiningScript(const QString& text)
{
    // Tests whole code points, so a character stored as a surrogate pair is checked once, not as
    // two halves.
    for (char32_t c : QStringView(text).toUcs4())
        if (JoiningScript(c) != QFontDatabase::Any)
            return true;
    return false;
}

// Draws such a line for a PDF: the shaped letters as outlines, which look
// right, and under them the same text as invisible letters, one per
// character in reading order, which is what a reader of the PDF finds.
void DrawJoinedLine(QPainter& p, const QFont& font, const QColor& colour, QPointF origin,
                    const QString& text)
{
    // The visible layer: addText shapes the whole line, and the path is filled with no pen so the
    // outlines are not thickened.
    QPainterPath outlines;
    outlines.addText(origin, font, text);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(outlines);
    p.restore();

    // The hidden layer is built one code point at a time. A character the primary font lacks takes
    // the font Qt picks for its script, and that font is cached per writing system so each one is
    // looked up once per line.
    const QRawFont primary = QRawFont::fromFont(font);
    std::map<int, QRawFont> byScript;
    QList<QGlyphRun> runs;
    double x = 0;
    for (char32_t c : QStringView(text).toUcs4()) {
        QRawFont raw = primary;
        const QFontDatabase::WritingSystem ws = JoiningScript(c);
        if (!primary.supportsCharacter(c) && ws != QFontDatabase::Any) {
            auto it = byScript.find(ws);
            if (it == byScript.end())
                it = byScript.emplace(ws, QRawFont::fromFont(font, ws)).first;
            raw = it->second;
        }
        const QList<quint32> glyphs = raw.glyphIndexesForString(QString::fromUcs4(&c, 1));
        // A character that maps to no single glyph, or only to glyph 0 (the font has none for it),
        // is left out of the hidden layer.
        if (glyphs.size() != 1 || glyphs[0] == 0)
            continue;
        const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
        // Consecutive characters in the same raw font share one glyph run; a change of font starts
        // a new run.
        if (runs.isEmpty() || runs.back().rawFont() != raw) {
            runs.append(QGlyphRun());
            runs.back().setRawFont(raw);
        }
        QGlyphRun& run = runs.back();
        // Each glyph sits on the baseline at the running sum of the earlier glyphs' advances, with
        // no reference to where the visible shapes were put.
        run.setGlyphIndexes(run.glyphIndexes() << glyphs[0]);
        run.setPositions(run.positions() << QPointF(x, 0));
        x += advances.value(0).x();
    }
    p.save();
    // A fully transparent pen keeps these glyphs from adding anything visible over the outlines.
    p.setPen(QColor(0, 0, 0, 0));
    for (const QGlyphRun& run : runs)
        p.drawGlyphRun(origin, run);
    p.restore();
}

void PaintItem(QPainter& p, const DrawItem& item)
{
    switch (item.kind) {
    case DrawItem::Kind::Rect:
        p.setPen(item.pen);
        // An invalid fill colour means the rectangle is drawn unfilled.
        p.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
        if (item.radius > 0)
            p.drawRoundedRect(item.rect, item.radius, item.radius);
        else
            p.drawRect(item.rect);
        break;
    case DrawItem::Kind::Line:
        p.setPen(item.pen);
        p.drawLine(item.line);
        break;
    case DrawItem::Kind::Text:
        // save/restore keeps this item's clip, font and pen from affecting later items.
        p.save();
        if (item.clip)
            p.setClipRect(item.rect, Qt::IntersectClip);
        p.setFont(item.font);
        p.setPen(item.color);
        for (const TextLine& l : item.lines) {
            const QPointF at = item.rect.topLeft() + l.origin;
            // Only PDF output needs the two-layer drawing; screens and printers draw the text
            // directly.
            if (p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Pdf &&
                HasJoiningScript(l.text))
                DrawJoinedLine(p, item.font, item.color, at, l.text);
            else
                p.drawText(at, l.text);
        }
        p.restore();
        break;
    case DrawItem::Kind::Image:
        // A missing or null image draws nothing.
        if (item.image && !item.image->isNull())
            p.drawImage(item.rect, *item.image);
        break;
    case DrawItem::Kind::Document: {
        if (!item.document)
            break;
        p.save();
        p.setClipRect(item.rect, Qt::IntersectClip);
        p.translate(item.rect.left(), item.rect.top() - item.docTop);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = QRectF(0, item.docTop, item.rect.width(), item.rect.height());
        ctx.palette.setColor(QPalette::Text, Qt::black);
        item.document->documentLayout()->draw(&p, ctx);
        p.restore();
        break;
    }
    }
}

} // namespace

void PaintPage(QPainter& painter, const RenderedPage& page)
{
    const QPaintDevice* device = painter.device();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Items are laid out in kDotsPerInch units, so a device whose logical DPI is twice that draws
    // every item at twice the size in its own pixels.
    painter.scale(device->logicalDpiX() / kDotsPerInch, device->logicalDpiY() / kDotsPerInch);
    for (const DrawItem& item : page.items)
        PaintItem(painter, item);
    painter.restore();
}

void PreparePaper(QPagedPaintDevice& device, const RenderedReport& report)
{
    device.setPageLayout(QPageLayout(
        report.pageSize, report.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(0, 0, 0, 0)));
}

void WritePdf(const RenderedReport& report, const QString& path)
{
    const QFileInfo info(path);
    // The target folder is created first, so a path into a folder that does not exist yet still
    // works.
    if (!QDir().mkpath(info.absolutePath()))
        throw ReportError(QStringLiteral("Cannot create the folder %1").arg(info.absolutePath()));
    // QSaveFile writes to a temporary file. If any later step throws, the file is never committed
    // and an existing PDF at path stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    {
        // The writer and the painter live in this block so that they are finished with the file
        // before commit.
        QPdfWriter writer(&file);
        // The writer's resolution matches the layout units, so PaintPage scales by 1 for PDF.
        writer.setResolution(static_cast<int>(kDotsPerInch));
        writer.setCreator(QStringLiteral("ZemloPath"));
        writer.setTitle(report.title);
        PreparePaper(writer, report);
        QPainter painter;
        if (!painter.begin(&writer))
            throw ReportError(QStringLiteral("Cannot write %1").arg(path));
        for (int i = 0; i < report.PageCount(); ++i) {
            // The writer starts with one page, so a new page is requested only before the second
            // and later pages.
            if (i > 0 && !writer.newPage())
                throw ReportError(QStringLiteral("Cannot add page %1 to %2").arg(i + 1).arg(path));
            PaintPage(painter, report.pages[static_cast<size_t>(i)]);
        }
        painter.end();
    }
    if (!file.commit())
        throw ReportError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

} // namespace zemlo::report
