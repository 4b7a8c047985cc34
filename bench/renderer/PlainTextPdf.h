#pragma once
// The floor the renderer is measured against: the strings of laid-out
// pages drawn at their places in their fonts with a bare QPainter on a
// QPdfWriter, without layout, boxes or lines.

#include "ReportPainter.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <vector>

namespace zemlo::report::bench {

struct PlainText
{
    QPointF at;
    QString text;
    QFont font;
};
using PlainPages = std::vector<std::vector<PlainText>>;

inline PlainPages PlainTextOf(const RenderedReport& report)
{
    PlainPages pages;
    for (const RenderedPage& page : report.pages) {
        std::vector<PlainText> texts;
        for (const DrawItem& item : page.items)
            for (const TextLine& l : item.lines)
                texts.push_back({item.rect.topLeft() + l.origin, l.text, item.font});
        pages.push_back(std::move(texts));
    }
    return pages;
}

// Draws the pages on the paper of `report`; `dotsPerInch` 0 keeps the
// writer's own resolution. Answers the size of the PDF.
inline qsizetype DrawPlainPdf(const PlainPages& pages, const RenderedReport& report,
                              int dotsPerInch = 0)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    if (dotsPerInch > 0)
        writer.setResolution(dotsPerInch);
    PreparePaper(writer, report);
    QPainter painter(&writer);
    painter.scale(writer.logicalDpiX() / kDotsPerInch, writer.logicalDpiY() / kDotsPerInch);
    for (size_t p = 0; p < pages.size(); ++p) {
        if (p > 0)
            writer.newPage();
        for (const PlainText& t : pages[p]) {
            painter.setFont(t.font);
            painter.drawText(t.at, t.text);
        }
    }
    painter.end();
    return pdf.size();
}

} // namespace zemlo::report::bench
