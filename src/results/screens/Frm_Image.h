#pragma once
// "Images": the three picture slots of a visit (VisitPictures.h), opened
// modally from result entry's "&Images" with the visit's key; never without
// a visit. A click on a slot chooses a picture file for it (replacing a
// picture asks first); "Clear Photo" under a slot empties it after the
// question of kind "Delete". An empty slot shows a plain frame.

#include "Paths.h"
#include "ScreenBase.h"
#include "Session.h"
#include "VisitPictures.h"

#include <QDialog>
#include <QImage>
#include <array>

namespace zemlo::results {

class PictureSlot;

class Frm_Image final : public ui::ScreenDialog
{
    Q_OBJECT
public:
    Frm_Image(Database& db, const Session& session, const PathValues& paths, qint64 bookingId,
              QWidget* parent = nullptr);

    // A click on slot 1 to 3: the file dialog, then the picture stored.
    void ChooseForSlot(int slot);
    // "Clear Photo" of slot 1 to 3.
    void ClearSlot(int slot);
    // What the slot shows (null when empty).
    QImage shown(int slot) const;

private:
    void showSlot(int slot);

    const Session& m_session;
    PathValues m_paths;
    qint64 m_bookingId = 0;
    VisitPictures m_pictures;
    std::array<PictureSlot*, kPictureSlots> m_slots{};
};

} // namespace zemlo::results
