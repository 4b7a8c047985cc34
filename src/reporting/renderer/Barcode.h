#pragma once
// Barcodes for the renderer's <barcode> element: the symbol as dark
// rectangles in module units, so that it is drawn as vectors (sharp in a
// PDF at any zoom, and laid down by the printer at its own resolution).
// Code 128 and Data Matrix come from libzint, QR codes from libqrencode;
// both add the quiet zone their readers need around the symbol.
//
//   QString why;
//   if (auto s = EncodeBarcode(BarcodeType::Code128, "241214-0017-1", &why))
//       for (const QRectF& bar : s->dark) ...   // within s->size

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>
#include <vector>

namespace zemlo::report {

enum class BarcodeType { Code128, QrCode, DataMatrix };

// "code128", "qr", "datamatrix" (any case); nullopt for anything else.
std::optional<BarcodeType> BarcodeTypeNamed(const QString& name);

struct BarcodeSymbol
{
    QSizeF size;              // the whole symbol with its quiet zone, in modules
    std::vector<QRectF> dark; // the dark parts, in modules from the top left
    bool matrix = false;      // a square grid: scaled alike both ways
};

// The symbol for `data` (UTF-8 text or bytes). nullopt with the encoder's
// reason in `why` when the data cannot be encoded (too long, a character
// the symbology has not got, empty).
std::optional<BarcodeSymbol> EncodeBarcode(BarcodeType type, const QByteArray& data,
                                           QString* why = nullptr);

// `symbol` fitted into `box`: a linear code fills the box, a matrix code
// keeps square modules and is centred.
std::vector<QRectF> PlaceBarcode(const BarcodeSymbol& symbol, const QRectF& box);

} // namespace zemlo::report
