#pragma once
// The three size-distribution histograms of a blood count, painted in
// memory: each a PNG picture of the analyser model's frame with the curve,
// its fill (when asked), the dotted threshold marks, the axis and the base
// line. The pictures travel with the values they were decoded with (a
// CellReading) and are stored with a visit in GRPHisto.

#include "CellMessage.h"

#include <QImage>

namespace zemlo::results {

enum class HistogramKind { Wbc = 0, Rbc = 1, Plt = 2 };

// The drawing surface of the screen's layout (2565 x 2265 twips, 171 x 151
// pixels) painted twice as fine, so that the printed picture stays sharp.
inline constexpr QSize kHistogramSize{342, 302};

QImage PaintHistogram(const HistogramDef& frame, HistogramKind kind, const Curve& curve, bool fill,
                      QSize size = kHistogramSize);

// The picture as stored: PNG bytes.
QByteArray HistogramPng(const QImage& picture);

// One decoded analyser row: what it said and the pictures drawn from it.
// The screen hands the whole of it to result entry, which stores exactly
// these pictures with the visit it fills: values and pictures never part.
struct CellReading
{
    qint64 rowId = 0; // CELLDATA.ID
    QString sampleNo;
    DecodedMessage message;
    std::array<QByteArray, 3> pictures; // PNG per HistogramKind; empty when none
    // A records layout's codes that the laboratory's code map does not hold:
    // left out of the values, shown so that the map can be completed.
    QStringList unmapped;

    bool HasPictures() const
    {
        return !pictures[0].isEmpty() || !pictures[1].isEmpty() || !pictures[2].isEmpty();
    }
};

// Decodes a message of `model` and paints its curves.
CellReading ReadCellMessage(const CellModel& model, const QString& message, bool fill);

} // namespace zemlo::results
