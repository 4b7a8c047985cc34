/*
 * Adds a page layout to an .odt package in memory by reading its zip structure and rebuilding it.
 * ReadEntries finds the end-of-directory record, walks the central directory and copies each
 * entry's stored bytes without inflating them. SetOdtPageLayout drops any old manifest and
 * styles.xml, puts a new uncompressed styles.xml after content.xml, and appends a manifest built
 * from the resulting list. Archive then writes the local headers and data, the central directory,
 * and the end record with the offsets it collected.
 */
#include "OdtPageLayout.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <vector>

namespace zemlo::reporting {

namespace {

// The parts of a zip archive this needs (no zip64, no encryption): each
// entry's header fields and its stored or compressed bytes as they are.
constexpr quint32 LocalHeaderSig = 0x04034b50;
constexpr quint32 CentralHeaderSig = 0x02014b50;
constexpr quint32 EndOfDirectorySig = 0x06054b50;
constexpr qsizetype EndOfDirectorySize = 22;
constexpr qsizetype CentralHeaderSize = 46;
constexpr qsizetype LocalHeaderSize = 30;

// Entry names are compared byte for byte, so each must match exactly as it is stored in the
// archive.
const QByteArray MimetypeName = QByteArrayLiteral("mimetype");
const QByteArray ManifestName = QByteArrayLiteral("META-INF/manifest.xml");
const QByteArray ContentName = QByteArrayLiteral("content.xml");
const QByteArray StylesName = QByteArrayLiteral("styles.xml");

// One archive entry, holding the fields that both header kinds repeat; `data` is never inflated,
// so `crc` and `size` describe the bytes before compression.
struct Entry
{
    QByteArray name;
    quint16 method = 0; // 0 stored, 8 deflated
    quint16 time = 0;
    quint16 date = 0;
    quint32 crc = 0;
    quint32 compressedSize = 0;
    quint32 size = 0;
    QByteArray data; // as stored in the archive
};

quint16 U16(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 U32(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

void Put16(QByteArray& out, quint16 v)
{
    char b[2];
    qToLittleEndian<quint16>(v, b);
    out.append(b, 2);
}

void Put32(QByteArray& out, quint32 v)
{
    char b[4];
    qToLittleEndian<quint32>(v, b);
    out.append(b, 4);
}

// Table-driven CRC-32, the check value that zip headers carry; the table is built on first use and
// reused afterwards.
quint32 Crc32(const QByteArray& bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 crc = 0xffffffffu;
    for (const char ch : bytes)
        crc = table[(crc ^ static_cast<quint8>(ch)) & 0xff] ^ (crc >> 8);
    return crc ^ 0xffffffffu;
}

bool ReadEntries(const QByteArray& zip, std::vector<Entry>* entries, QString* error)
{
    auto fail = [error](const QString& why) {
        *error = QStringLiteral("The document is not a package that can be read: %1").arg(why);
        return false;
    };
    qsizetype end = -1;
    // The end record is 22 bytes plus a comment of at most 0xffff bytes, so the search runs
    // backward only that far; for a 1000-byte package it tries offsets 978 down to 0.
    const qsizetype lowest = std::max<qsizetype>(0, zip.size() - EndOfDirectorySize - 0xffff);
    for (qsizetype at = zip.size() - EndOfDirectorySize; at >= lowest; --at) {
        if (U32(zip, at) == EndOfDirectorySig) {
            end = at;
            break;
        }
    }
    if (end < 0)
        return fail(QStringLiteral("no directory"));
    // The end record holds the total entry count at offset 10 and the directory's start offset at
    // 16.
    const int count = U16(zip, end + 10);
    qsizetype at = U32(zip, end + 16);
    for (int i = 0; i < count; ++i) {
        // Each directory entry must lie wholly before the end record and begin with its signature;
        // the first one that does not ends the read.
        if (at + CentralHeaderSize > end || U32(zip, at) != CentralHeaderSig)
            return fail(QStringLiteral("a broken directory entry"));
        Entry e;
        e.method = U16(zip, at + 10);
        e.time = U16(zip, at + 12);
        e.date = U16(zip, at + 14);
        e.crc = U32(zip, at + 16);
        e.compressedSize = U32(zip, at + 20);
        e.size = U32(zip, at + 24);
        const int nameLength = U16(zip, at + 28);
        const int extraLength = U16(zip, at + 30);
        const int commentLength = U16(zip, at + 32);
        // The local header's offset is stored at byte 42 of the directory entry; the entry's data
        // follows that header.
        const qsizetype local = U32(zip, at + 42);
        e.name = zip.mid(at + CentralHeaderSize, nameLength);
        at += CentralHeaderSize + nameLength + extraLength + commentLength;

        if (local + LocalHeaderSize > zip.size() || U32(zip, local) != LocalHeaderSig)
            return fail(QString::fromUtf8(e.name));
        // The local header has its own name and extra lengths at offsets 26 and 28, and these can
        // differ from the directory's, so the data start is taken from the local header.
        const qsizetype data =
            local + LocalHeaderSize + U16(zip, local + 26) + U16(zip, local + 28);
        if (data + e.compressedSize > zip.size())
            return fail(QString::fromUtf8(e.name));
        e.data = zip.mid(data, e.compressedSize);
        entries->push_back(std::move(e));
    }
    // The package is accepted only if the mimetype entry comes first and is stored uncompressed.
    if (entries->empty() || entries->front().name != MimetypeName || entries->front().method != 0)
        return fail(QStringLiteral("no mimetype first"));
    return true;
}

// Builds an uncompressed entry (method stays 0), so compressed and plain sizes are equal; it takes
// its time and date from `like`.
Entry StoredEntry(const QByteArray& name, const QByteArray& bytes, const Entry& like)
{
    Entry e;
    e.name = name;
    e.time = like.time;
    e.date = like.date;
    e.crc = Crc32(bytes);
    e.compressedSize = e.size = static_cast<quint32>(bytes.size());
    e.data = bytes;
    return e;
}

QByteArray Archive(const std::vector<Entry>& entries)
{
    QByteArray out;
    QByteArray directory;
    for (const Entry& e : entries) {
        // Offsets are quint32 and the header counts are 16-bit, so packages beyond these limits
        // cannot be written.
        const auto offset = static_cast<quint32>(out.size());
        Put32(out, LocalHeaderSig);
        Put16(out, 20); // version needed: deflate
        Put16(out, 0);  // flags: sizes and CRC are in the header
        Put16(out, e.method);
        Put16(out, e.time);
        Put16(out, e.date);
        Put32(out, e.crc);
        Put32(out, e.compressedSize);
        Put32(out, e.size);
        Put16(out, static_cast<quint16>(e.name.size()));
        // There is no extra field in the local header, so the data starts right after the name,
        // where ReadEntries would look for it.
        Put16(out, 0);
        out += e.name;
        out += e.data;

        Put32(directory, CentralHeaderSig);
        Put16(directory, 20); // made by
        Put16(directory, 20);
        Put16(directory, 0);
        Put16(directory, e.method);
        Put16(directory, e.time);
        Put16(directory, e.date);
        Put32(directory, e.crc);
        Put32(directory, e.compressedSize);
        Put32(directory, e.size);
        Put16(directory, static_cast<quint16>(e.name.size()));
        Put16(directory, 0); // extra
        Put16(directory, 0); // comment
        Put16(directory, 0); // disk
        Put16(directory, 0); // internal attributes
        Put32(directory, 0); // external attributes
        Put32(directory, offset);
        directory += e.name;
    }
    // The directory is built alongside the data and appended after the last entry; the end record
    // then gives its size and offset and the entry count twice, as this disk's count and as the
    // total.
    const auto directoryOffset = static_cast<quint32>(out.size());
    out += directory;
    Put32(out, EndOfDirectorySig);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<quint16>(entries.size()));
    Put16(out, static_cast<quint16>(entries.size()));
    Put32(out, static_cast<quint32>(directory.size()));
    Put32(out, directoryOffset);
    Put16(out, 0);
    return out;
}

// The result depends only on the file extension; any other file type gets an empty media type in
// the manifest.
QString MediaType(const QByteArray& name)
{
    const QByteArray lower = name.toLower();
    if (lower.endsWith(".xml"))
        return QStringLiteral("text/xml");
    if (lower.endsWith(".png"))
        return QStringLiteral("image/png");
    if (lower.endsWith(".jpg") || lower.endsWith(".jpeg"))
        return QStringLiteral("image/jpeg");
    return QString();
}

QByteArray Manifest(const std::vector<Entry>& entries)
{
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<manifest:manifest "
        "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
        "manifest:version=\"1.2\">\n"
        " <manifest:file-entry manifest:media-type=\"application/vnd.oasis.opendocument.text\" "
        "manifest:full-path=\"/\"/>\n");
    for (const Entry& e : entries) {
        // The mimetype, the manifest itself and directory entries (names ending in "/") are left
        // out of the listing.
        if (e.name == MimetypeName || e.name == ManifestName || e.name.endsWith('/'))
            continue;
        xml += QStringLiteral(" <manifest:file-entry manifest:media-type=\"%1\" "
                              "manifest:full-path=\"%2\"/>\n")
                   .arg(MediaType(e.name), QString::fromUtf8(e.name).toHtmlEscaped());
    }
    xml += QStringLiteral("</manifest:manifest>\n");
    return xml.toUtf8();
}

QString Length(double value, const char* unit)
{
    // Two decimals and the unit with no space between, e.g. 210.0 and "mm" give "210.00mm".
    return QString::number(value, 'f', 2) + QLatin1String(unit);
}

// Orientation follows the proportions: landscape only when the width exceeds the height, so the
// default 210 by 297 is portrait.
QByteArray Styles(const OdtPageLayout& page)
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<office:document-styles "
               "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
               "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
               "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
               "office:version=\"1.2\">\n"
               " <office:automatic-styles>\n"
               "  <style:page-layout style:name=\"pm1\">\n"
               "   <style:page-layout-properties fo:page-width=\"%1\" fo:page-height=\"%2\" "
               "style:print-orientation=\"%3\" fo:margin-top=\"%4\" fo:margin-bottom=\"%5\" "
               "fo:margin-left=\"%6\" fo:margin-right=\"%7\"/>\n"
               "  </style:page-layout>\n"
               " </office:automatic-styles>\n"
               " <office:master-styles>\n"
               "  <style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"/>\n"
               " </office:master-styles>\n"
               "</office:document-styles>\n")
        .arg(Length(page.WidthMm, "mm"), Length(page.HeightMm, "mm"),
             page.WidthMm > page.HeightMm ? QStringLiteral("landscape")
                                          : QStringLiteral("portrait"),
             Length(page.TopPt, "pt"), Length(page.BottomPt, "pt"), Length(page.LeftPt, "pt"),
             Length(page.RightPt, "pt"))
        .toUtf8();
}

} // namespace

bool SetOdtPageLayout(QByteArray* package, const OdtPageLayout& layout, QString* error)
{
    std::vector<Entry> read;
    if (!ReadEntries(*package, &read, error))
        return false;
    // The mimetype first and stored, as the format asks; the styles beside
    // the content; the manifest made last, listing what the package holds.
    std::vector<Entry> entries;
    for (Entry& e : read) {
        // An old manifest or styles.xml is dropped: the first would list stale entries, and the
        // second is replaced by the one carrying the layout.
        if (e.name == ManifestName || e.name == StylesName)
            continue;
        entries.push_back(std::move(e));
        // styles.xml goes straight after content.xml; entries.front() is the mimetype, since
        // ReadEntries guarantees it comes first, so the new entries get its time and date.
        if (entries.back().name == ContentName)
            entries.push_back(StoredEntry(StylesName, Styles(layout), entries.front()));
    }
    // A package without content.xml still gets its styles.xml, placed at the end.
    if (std::none_of(entries.begin(), entries.end(),
                     [](const Entry& e) { return e.name == StylesName; }))
        entries.push_back(StoredEntry(StylesName, Styles(layout), entries.front()));
    // The manifest is built last, from the finished list, so it names styles.xml together with
    // every other file that was kept.
    entries.push_back(StoredEntry(ManifestName, Manifest(entries), entries.front()));
    *package = Archive(entries);
    return true;
}

} // namespace zemlo::reporting
