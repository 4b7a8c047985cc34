// Fuzz target: the cell counters' messages, decoded by every analyser
// model's layout and their histograms painted.
//
// Input: a first byte choosing the model (its value modulo the number of
// models whose layout places values, in the order of CellLayouts::Codes()) and whether the curves
// are filled (bit 7); the rest is the message, as Latin-1 text the way the interfacing program
// stores the analyser's bytes.
#include "CellHistogram.h"
#include "CellMessage.h"
#include "FuzzInput.h"

#include <QGuiApplication>

using namespace zemlo::results;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The models whose layout places the values (a records model has the
    // code map for that, fuzzed with the analyser link).
    static const QStringList codes = [] {
        QStringList placed;
        for (const QString& code : CellLayouts::Shipped().Codes())
            if (CellLayouts::Shipped().Model(code)->layout != CellLayoutKind::Records)
                placed << code;
        return placed;
    }();
    if (codes.size() != 6)
        zemlo::fuzz::Finding("the shipped layouts are not all there");
    const CellModel& model = *CellLayouts::Shipped().Model(codes.at(data[0] % codes.size()));
    const bool fill = data[0] & 0x80;
    const QString message = QString::fromLatin1(zemlo::fuzz::Bytes(data + 1, size - 1));

    const DecodedMessage m = DecodeMessage(model, message);
    if (m.values.size() != model.values.size())
        zemlo::fuzz::Finding("a value definition went missing");
    for (const CellValue& v : m.values)
        if (!v.value.isEmpty() && !m.decoded && v.listed)
            zemlo::fuzz::Finding("a listed value of a message that did not decode");
    if (!model.histogram)
        return 0;
    // Small pictures: the painter's arithmetic, not the pixels, is under test.
    for (int k = 0; k < 3; ++k)
        if (m.curves[k])
            (void)PaintHistogram(*model.histogram, static_cast<HistogramKind>(k), *m.curves[k],
                                 fill, QSize(86, 76));
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // QImage and QPainter want a GUI application (offscreen is enough).
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}
