#include "BarcodeReader.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace zemlo::report {

namespace {

constexpr int kTimeoutMs = 60000;

// Runs `program` and answers its standard output; `error` says why not.
QByteArray Run(const QString& program, const QStringList& args, QString* error,
               bool nothingFoundIsFine = false)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(kTimeoutMs)) {
        *error = QStringLiteral("%1 could not be started (is it installed?)").arg(program);
        return {};
    }
    if (!p.waitForFinished(kTimeoutMs)) {
        p.kill();
        p.waitForFinished();
        *error = QStringLiteral("%1 did not finish").arg(program);
        return {};
    }
    // zbarimg exits 4 when an image holds no code at all: not a failure.
    const bool ok = p.exitStatus() == QProcess::NormalExit &&
                    (p.exitCode() == 0 || (nothingFoundIsFine && p.exitCode() == 4));
    if (!ok) {
        *error = QStringLiteral("%1 failed: %2")
                     .arg(program, QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
        return {};
    }
    return p.readAllStandardOutput();
}

void ParseZbarXml(const QByteArray& xml, int page, std::vector<ScannedCode>* out)
{
    QXmlStreamReader r(xml);
    QString type;
    QString format;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        if (r.name() == QLatin1String("symbol")) {
            type = r.attributes().value(QLatin1String("type")).toString();
        } else if (r.name() == QLatin1String("data")) {
            format = r.attributes().value(QLatin1String("format")).toString();
            QString data = r.readElementText();
            if (format == QLatin1String("base64"))
                data = QString::fromUtf8(QByteArray::fromBase64(data.toLatin1()));
            out->push_back({type, data, page});
        }
    }
}

// zbarimg's XML output mangles every byte above 0x7F of a code's text (an
// accented or Indian name comes back as garbage), while --raw hands over the
// bytes as they are in the symbol. The XML still tells the kind of every
// code, so a page's one QR code takes its text from the raw output; with
// several on a page the raw texts cannot be told apart and the XML stands.
bool ScanImage(const QString& imagePath, int page, ScanResult* result)
{
    const QByteArray xml =
        Run(QStringLiteral("zbarimg"),
            {QStringLiteral("--quiet"), QStringLiteral("--xml"), imagePath}, &result->error, true);
    if (!result->error.isEmpty())
        return false;
    const std::size_t first = result->codes.size();
    ParseZbarXml(xml, page, &result->codes);
    ScannedCode* qr = nullptr;
    int qrCount = 0;
    for (std::size_t i = first; i < result->codes.size(); ++i) {
        if (result->codes[i].type == QLatin1String("QR-Code")) {
            qr = &result->codes[i];
            ++qrCount;
        }
    }
    if (qrCount != 1)
        return true;
    QByteArray raw =
        Run(QStringLiteral("zbarimg"),
            {QStringLiteral("--quiet"), QStringLiteral("--raw"), QStringLiteral("-Sdisable"),
             QStringLiteral("-Sqrcode.enable"), imagePath},
            &result->error, true);
    if (!result->error.isEmpty())
        return false;
    // zbarimg ends each code's text with a newline of its own.
    if (raw.endsWith('\n'))
        raw.chop(1);
    if (!raw.isEmpty())
        qr->data = QString::fromUtf8(raw);
    return true;
}

} // namespace

ScanResult ScanImageBarcodes(const QString& imagePath)
{
    ScanResult result;
    ScanImage(imagePath, 1, &result);
    return result;
}

ScanResult ScanPdfBarcodes(const QString& pdfPath, int dpi)
{
    ScanResult result;
    if (!QFileInfo(pdfPath).isFile()) {
        result.error = QStringLiteral("%1 cannot be read").arg(pdfPath);
        return result;
    }
    QTemporaryDir dir;
    if (!dir.isValid()) {
        result.error = QStringLiteral("no temporary folder for the page images");
        return result;
    }
    Run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
         QStringLiteral("-png"), pdfPath, dir.filePath(QStringLiteral("page"))},
        &result.error);
    if (!result.error.isEmpty())
        return result;
    // pdftoppm names pages page-1.png (or page-01.png for ten and more):
    // in name order with the width of the number fixed, that is page order.
    const QStringList images =
        QDir(dir.path()).entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name);
    for (int i = 0; i < images.size(); ++i) {
        if (!ScanImage(dir.filePath(images[i]), i + 1, &result))
            return result;
    }
    return result;
}

} // namespace zemlo::report
