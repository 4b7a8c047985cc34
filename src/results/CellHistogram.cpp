#include "CellHistogram.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>

namespace zemlo::results {

QImage PaintHistogram(const HistogramDef& frame, HistogramKind kind, const Curve& curve, bool fill,
                      QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (frame.frameWidth <= 0 || frame.frameHeight <= 0)
        return image;
    const CurveDef& def = frame.curves[static_cast<int>(kind)];
    QPainter p(&image);
    // The frame's units fill the picture: x to the right, y downward, the
    // base line at y = 0 and a height h drawn at y = -h.
    p.setWindow(frame.frameX, frame.frameTop, frame.frameWidth, frame.frameHeight);
    p.setViewport(0, 0, size.width(), size.height());
    p.setClipRect(QRect(frame.frameX, frame.frameTop, frame.frameWidth, frame.frameHeight));

    if (fill) {
        // One unit wide: the lines of neighbouring points meet, whatever
        // the picture's size, and fill the area under the curve.
        p.setPen(QPen(def.fill, frame.step, Qt::SolidLine, Qt::FlatCap));
        for (const auto& [x, h] : curve.points)
            p.drawLine(QPoint(x, 0), QPoint(x, -h));
    }
    QPainterPath line(QPointF(0, 0));
    for (const auto& [x, h] : curve.points)
        line.lineTo(x, -h);
    if (frame.close && !curve.points.empty())
        line.lineTo(frame.frameX + frame.frameWidth, 0);
    p.setPen(QPen(Qt::black, 0));
    p.drawPath(line);

    p.setPen(QPen(Qt::black, 0, Qt::DotLine));
    for (int x : curve.marks)
        p.drawLine(QPoint(x, 0), QPoint(x, frame.frameTop + 15));

    p.setPen(QPen(Qt::black, 0));
    p.drawLine(QPoint(0, 0), QPoint(0, frame.frameTop));
    p.drawLine(QPoint(0, 0), QPoint(frame.frameWidth, 0));
    p.end();
    return image;
}

QByteArray HistogramPng(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

CellReading ReadCellMessage(const CellModel& model, const QString& message, bool fill)
{
    CellReading r;
    r.message = DecodeMessage(model, message);
    if (!model.histogram)
        return r;
    for (int k = 0; k < 3; ++k)
        if (r.message.curves[k])
            r.pictures[k] = HistogramPng(PaintHistogram(
                *model.histogram, static_cast<HistogramKind>(k), *r.message.curves[k], fill));
    return r;
}

} // namespace zemlo::results
