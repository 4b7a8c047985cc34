#include "ReportPainter.h"

#include "ReportError.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

namespace zemlo::report {

namespace {

void PaintItem(QPainter& p, const DrawItem& item)
{
    switch (item.kind) {
    case DrawItem::Kind::Rect:
        p.setPen(item.pen);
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
        p.save();
        if (item.clip)
            p.setClipRect(item.rect, Qt::IntersectClip);
        p.setFont(item.font);
        p.setPen(item.color);
        for (const TextLine& l : item.lines)
            p.drawText(item.rect.topLeft() + l.origin, l.text);
        p.restore();
        break;
    case DrawItem::Kind::Image:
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
    if (!QDir().mkpath(info.absolutePath()))
        throw ReportError(QStringLiteral("Cannot create the folder %1").arg(info.absolutePath()));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setResolution(static_cast<int>(kDotsPerInch));
        writer.setCreator(QStringLiteral("ZemloPath"));
        writer.setTitle(report.title);
        PreparePaper(writer, report);
        QPainter painter;
        if (!painter.begin(&writer))
            throw ReportError(QStringLiteral("Cannot write %1").arg(path));
        for (int i = 0; i < report.PageCount(); ++i) {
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
