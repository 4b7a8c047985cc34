/*
 * Turns text into a barcode drawn as dark rectangles in module units, and fits those rectangles
 * into a box on the page. EncodeBarcode refuses empty data. It then sends Code 128 and Data Matrix
 * to libzint's vector output, and QR to libqrencode, whose module grid is merged here into row
 * runs inside a four-module margin. The symbol's size includes the quiet zone, so PlaceBarcode
 * scales the whole symbol, margin included, into the box. Every failure returns nullopt, with the
 * reason in `why` when the caller passes one.
 */
#include "Barcode.h"

#include <memory>
#include <qrencode.h>
#include <zint.h>

namespace zemlo::report {

namespace {

// Quiet zone around a QR code, in modules, as its readers expect.
constexpr int kQrQuietZone = 4;

std::optional<BarcodeSymbol> EncodeWithZint(int symbology, const QByteArray& data, QString* why)
{
    // The deleter frees the zint symbol on every return path, the error returns included.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> s(ZBarcode_Create(), ZBarcode_Delete);
    if (!s) {
        if (why)
            *why = QStringLiteral("out of memory");
        return std::nullopt;
    }
    s->symbology = symbology;
    s->show_hrt = 0; // the templates print the readable text themselves
    s->output_options |= BARCODE_QUIET_ZONES;
    // DATA_MODE hands the bytes to zint as they are, without any character-set conversion.
    s->input_mode = DATA_MODE;
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        s.get(), reinterpret_cast<const unsigned char*>(data.constData()),
        static_cast<int>(data.size()), 0);
    // Return codes below ZINT_ERROR are only warnings, and the symbol is still encoded.
    if (rc >= ZINT_ERROR || !s->vector) {
        if (why)
            *why = QString::fromUtf8(s->errtxt);
        return std::nullopt;
    }
    BarcodeSymbol out;
    out.size = QSizeF(s->vector->width, s->vector->height);
    // Of the two symbologies sent here, only Code 128 is linear; Data Matrix is flagged as a
    // matrix so that PlaceBarcode keeps its modules square.
    out.matrix = symbology != BARCODE_CODE128;
    for (const zint_vector_rect* r = s->vector->rectangles; r; r = r->next)
        if (r->colour == -1)
            out.dark.emplace_back(r->x, r->y, r->width, r->height);
    return out;
}

std::optional<BarcodeSymbol> EncodeQr(const QByteArray& data, QString* why)
{
    // 8-bit mode takes any bytes, so the text is encoded exactly as given.
    // Text beyond ASCII is marked as UTF-8 (ECI 26): without the mark a
    // reader guesses the character set, and a name in an Indian script
    // comes back garbled.
    std::unique_ptr<QRinput, void (*)(QRinput*)> input(QRinput_new2(0, QR_ECLEVEL_M), QRinput_free);
    // Any byte of 0x80 or more clears the flag and brings in the ECI header.
    bool ascii = true;
    for (const char c : data)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    // Short-circuiting means a null input or a failed append skips encoding, so `code` stays null
    // and the function takes the error branch below.
    const bool ok = input && (ascii || QRinput_appendECIheader(input.get(), 26) == 0) &&
                    QRinput_append(input.get(), QR_MODE_8, static_cast<int>(data.size()),
                                   reinterpret_cast<const unsigned char*>(data.constData())) == 0;
    std::unique_ptr<QRcode, void (*)(QRcode*)> code(ok ? QRcode_encodeInput(input.get()) : nullptr,
                                                    QRcode_free);
    if (!code) {
        if (why)
            *why = QStringLiteral("the text is too long for a QR code");
        return std::nullopt;
    }
    // `data` holds n*n bytes row by row, and bit 0 of each byte marks a dark module.
    const int n = code->width;
    BarcodeSymbol out;
    out.matrix = true;
    // For example, a 21-module code gives a 29 x 29 symbol.
    out.size = QSizeF(n + 2 * kQrQuietZone, n + 2 * kQrQuietZone);
    // One rectangle per run of dark modules in a row: fewer shapes, and no
    // seams between neighbouring modules when a viewer smooths edges.
    for (int y = 0; y < n; ++y) {
        int x = 0;
        while (x < n) {
            // Trace a row of modules 1 1 0 1: this gives rectangles (4, y+4, 2, 1) and (7, y+4, 1,
            // 1).
            if (!(code->data[y * n + x] & 1)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < n && (code->data[y * n + x] & 1))
                ++x;
            out.dark.emplace_back(start + kQrQuietZone, y + kQrQuietZone, x - start, 1);
        }
    }
    return out;
}

} // namespace

std::optional<BarcodeType> BarcodeTypeNamed(const QString& name)
{
    // Trimming and lowercasing let " QR " and "DataMatrix" match.
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("code128"))
        return BarcodeType::Code128;
    if (n == QLatin1String("qr"))
        return BarcodeType::QrCode;
    if (n == QLatin1String("datamatrix"))
        return BarcodeType::DataMatrix;
    return std::nullopt;
}

std::optional<BarcodeSymbol> EncodeBarcode(BarcodeType type, const QByteArray& data, QString* why)
{
    // Empty data is refused before either library is called.
    if (data.isEmpty()) {
        if (why)
            *why = QStringLiteral("nothing to encode");
        return std::nullopt;
    }
    switch (type) {
    case BarcodeType::Code128:
        return EncodeWithZint(BARCODE_CODE128, data, why);
    case BarcodeType::DataMatrix:
        return EncodeWithZint(BARCODE_DATAMATRIX, data, why);
    case BarcodeType::QrCode:
        return EncodeQr(data, why);
    }
    // Reached only for a value outside the enum.
    return std::nullopt;
}

std::vector<QRectF> PlaceBarcode(const BarcodeSymbol& symbol, const QRectF& box)
{
    std::vector<QRectF> out;
    // An empty symbol or box yields no rectangles, and this also keeps the divisions below from
    // dividing by zero.
    if (symbol.size.isEmpty() || box.isEmpty())
        return out;
    double sx = box.width() / symbol.size.width();
    double sy = box.height() / symbol.size.height();
    QPointF origin = box.topLeft();
    // Example: a 29 x 29 symbol in a 100 x 60 box gives a scale of min(3.45, 2.07) = 2.07. The
    // symbol then spans 60 x 60, and its origin moves right by (100 - 60) / 2 = 20.
    if (symbol.matrix) {
        sx = sy = std::min(sx, sy);
        origin += QPointF((box.width() - symbol.size.width() * sx) / 2,
                          (box.height() - symbol.size.height() * sy) / 2);
    }
    out.reserve(symbol.dark.size());
    for (const QRectF& r : symbol.dark)
        out.emplace_back(origin.x() + r.x() * sx, origin.y() + r.y() * sy, r.width() * sx,
                         r.height() * sy);
    return out;
}

} // namespace zemlo::report
