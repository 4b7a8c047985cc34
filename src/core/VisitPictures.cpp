/*
 * Loads, converts, stores and clears the pictures of a visit's slots. A slot's VisitImage row
 * always wins. Without a row, the old file named from the booking and slot is read and converted
 * as a new attachment would be. PictureForStorage is the single path from a chosen file to stored
 * JPEG bytes: Attach uses it before Store, and OldPicture uses it for files of before. Store and
 * Clear each delete the slot's row and optionally insert one inside a transaction, returning a
 * DbError's description rather than throwing.
 */
#include "VisitPictures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QSqlQuery>

namespace zemlo {

namespace {

// Booking 42, slot 2 gives "<folder>/42_2.jpg". With no folder there is no file.
QString OldPictureFile(const QString& folder, qint64 bookingId, int slot)
{
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(QStringLiteral("%1_%2.jpg").arg(bookingId).arg(slot));
}

// The file of before, as stored when it is a picture; else nothing.
QByteArray OldPicture(const QString& file)
{
    // The conversion error is dropped, so an old file that is no picture reads as an empty slot.
    if (file.isEmpty() || !QFile::exists(file))
        return {};
    QString error;
    return PictureForStorage(file, &error);
}

} // namespace

QByteArray LoadVisitPicture(const Database& db, const QString& oldImagesFolder, qint64 bookingId,
                            int slot)
{
    QSqlQuery q =
        db.Exec(QStringLiteral("SELECT Picture FROM VisitImage WHERE BookingID = ? AND Slot = ?"),
                {bookingId, slot});
    // A row decides even without a picture: its empty bytes hide any old file for that slot.
    if (q.next())
        return q.value(0).toByteArray(); // an emptied slot: its row without a picture
    return OldPicture(OldPictureFile(oldImagesFolder, bookingId, slot));
}

QByteArray PictureForStorage(const QString& file, QString* error)
{
    QImageReader reader(file);
    // The content decides, not the name: a text file called x.jpg is none.
    reader.setDecideFormatFromContent(true);
    // The picture is turned as its stored orientation says before it is scaled and stored.
    reader.setAutoTransform(true);
    if (!reader.canRead()) {
        if (error)
            *error = kNotAPictureMessage;
        return {};
    }
    // A camera's photo is read straight at the size kept (the JPEG decoder
    // scales as it reads), not at full size first: a 9000 x 7000 photo
    // would not fit the reader's memory limit.
    const QSize full = reader.size();
    // A 9000 x 7000 photo is read at 1600 x 1244: width to the limit, height 1600 * 7000 / 9000
    // truncated.
    if (full.isValid() && (full.width() > kLongestSide || full.height() > kLongestSide))
        reader.setScaledSize(full.scaled(kLongestSide, kLongestSide, Qt::KeepAspectRatio));
    QImage image = reader.read();
    // With a known size, a read that still fails is reported as too large; with no size, the file
    // is reported as not a picture.
    if (image.isNull()) {
        if (error)
            *error = full.isValid()
                         ? QStringLiteral("The picture is too large to be read (%1 x %2 pixels); "
                                          "save it smaller and choose it again.")
                               .arg(full.width())
                               .arg(full.height())
                         : kNotAPictureMessage;
        return {};
    }
    // This catches a decoder that ignored the scaled size, or a picture whose size was unknown
    // before reading.
    if (image.width() > kLongestSide || image.height() > kLongestSide)
        image =
            image.scaled(kLongestSide, kLongestSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // JPEG keeps no transparency, so an alpha picture is converted to opaque RGB32 before writing.
    if (image.hasAlphaChannel())
        image = image.convertToFormat(QImage::Format_RGB32);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(88);
    if (!writer.write(image)) {
        if (error)
            *error = writer.errorString();
        return {};
    }
    return jpeg;
}

VisitPictures::VisitPictures(Database& db, QString oldImagesFolder)
    : m_db(db), m_oldFolder(std::move(oldImagesFolder))
{
}

QString VisitPictures::OldFile(qint64 bookingId, int slot) const
{
    return OldPictureFile(m_oldFolder, bookingId, slot);
}

QByteArray VisitPictures::Load(qint64 bookingId, int slot) const
{
    return LoadVisitPicture(m_db, m_oldFolder, bookingId, slot);
}

QImage VisitPictures::Image(qint64 bookingId, int slot) const
{
    // An empty slot gives a null QImage.
    return QImage::fromData(Load(bookingId, slot));
}

std::optional<QString> VisitPictures::Attach(qint64 bookingId, int slot, const QString& file,
                                             const QString& who, const QDateTime& now)
{
    QString error;
    const QByteArray jpeg = PictureForStorage(file, &error);
    // Empty bytes mean refusal, and `error` then holds the reason returned.
    if (jpeg.isEmpty())
        return error;
    return Store(bookingId, slot, jpeg, who, now);
}

std::optional<QString> VisitPictures::Store(qint64 bookingId, int slot, const QByteArray& jpeg,
                                            const QString& who, const QDateTime& now)
{
    try {
        Transaction tx(m_db);
        // Deleting first, in the same transaction, leaves the slot at most one row after each
        // store.
        m_db.Execute(QStringLiteral("DELETE FROM VisitImage WHERE BookingID = ? AND Slot = ?"),
                     {bookingId, slot});
        m_db.Execute(QStringLiteral("INSERT INTO VisitImage (BookingID, Slot, Picture, Who, "
                                    "WhenSaved) VALUES (?, ?, ?, ?, ?)"),
                     {bookingId, slot, jpeg, who, m_db.Bindable(now)});
        tx.Commit();
    } catch (const DbError& e) {
        return e.description();
    }
    return std::nullopt;
}

std::optional<QString> VisitPictures::Clear(qint64 bookingId, int slot, const QString& who,
                                            const QDateTime& now)
{
    try {
        Transaction tx(m_db);
        m_db.Execute(QStringLiteral("DELETE FROM VisitImage WHERE BookingID = ? AND Slot = ?"),
                     {bookingId, slot});
        // A file of before would show through again: an empty row stands
        // for the emptied slot.
        if (QFile::exists(OldFile(bookingId, slot)))
            m_db.Execute(QStringLiteral("INSERT INTO VisitImage (BookingID, Slot, Who, WhenSaved) "
                                        "VALUES (?, ?, ?, ?)"),
                         {bookingId, slot, who, m_db.Bindable(now)});
        tx.Commit();
    } catch (const DbError& e) {
        return e.description();
    }
    return std::nullopt;
}

} // namespace zemlo
