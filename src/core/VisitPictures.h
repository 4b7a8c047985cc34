#pragma once
// The pictures of a visit (microscope photographs and the like): up to
// three, in slots 1 to 3, kept with the visit in the database (VisitImage),
// so every workstation shows and prints the same ones. Result entry's
// "&Images" window attaches, shows and clears them; the picture report
// prints them.
//
// A slot is empty, or holds one JPEG picture. Attaching reads the chosen
// file as a picture (a file that is none is refused, whatever its name),
// scales a large photograph down to kLongestSide pixels on its longer side
// and stores it as JPEG, replacing what the slot held; clearing empties the
// slot. Each is one transaction.
//
// Installations of before kept the pictures as files, ImagesFolder +
// "/<BookingID>_<slot>.jpg". While a slot has no row, such a file is still
// read (and shown and printed); attaching stores the new picture in the
// table, and clearing leaves an empty row behind, so the old file is no
// longer read for that slot.
//
//   VisitPictures pictures(db, paths.ImagesFolder);
//   if (const auto why = pictures.Attach(id, 2, file, session.UserCode)) ShowMessage(*why);
//   const QImage shown = pictures.Image(id, 2);

#include "Database.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <optional>

namespace zemlo {

inline constexpr int kPictureSlots = 3;
inline constexpr int kLongestSide = 1600;
inline const QString kNotAPictureMessage = QStringLiteral("The selected file is not a picture.");

// The stored JPEG of a slot; empty when the slot is empty. Throws DbError.
QByteArray LoadVisitPicture(const Database& db, const QString& oldImagesFolder, qint64 bookingId,
                            int slot);

// The file's picture made ready to store: read as a picture (by its
// content, not its name), scaled down when larger than kLongestSide, as
// JPEG. Empty, with the reason in `error`, when the file is no picture.
QByteArray PictureForStorage(const QString& file, QString* error);

class VisitPictures final
{
public:
    VisitPictures(Database& db, QString oldImagesFolder);

    // Throw DbError.
    QByteArray Load(qint64 bookingId, int slot) const;
    QImage Image(qint64 bookingId, int slot) const;
    bool Has(qint64 bookingId, int slot) const { return !Load(bookingId, slot).isEmpty(); }

    // Stores the file's picture in the slot (one transaction). Answers why
    // not: kNotAPictureMessage, or a database failure's description.
    std::optional<QString> Attach(qint64 bookingId, int slot, const QString& file,
                                  const QString& who,
                                  const QDateTime& now = QDateTime::currentDateTime());
    // Stores JPEG bytes already prepared by PictureForStorage.
    std::optional<QString> Store(qint64 bookingId, int slot, const QByteArray& jpeg,
                                 const QString& who,
                                 const QDateTime& now = QDateTime::currentDateTime());
    // Empties the slot (one transaction). Answers a failure's description.
    std::optional<QString> Clear(qint64 bookingId, int slot, const QString& who,
                                 const QDateTime& now = QDateTime::currentDateTime());

private:
    QString OldFile(qint64 bookingId, int slot) const;

    Database& m_db;
    QString m_oldFolder;
};

} // namespace zemlo
