/*
 * Shows a visit's picture slots as clickable boxes, each with a "Clear Photo" button, and stores
 * or clears pictures through VisitPictures by booking id and 1-based slot number. PictureSlot only
 * paints its image and reports left clicks. Frm_Image reads each slot back from storage through
 * showSlot after every store or clear, so a box shows what storage last returned, and a slot whose
 * read fails shows empty. With a booking id of 0, choosing and clearing do nothing.
 */
#include "Frm_Image.h"

#include "Controls.h"
#include "GuardedSlot.h"
#include "Prompter.h"
#include "Twips.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace zemlo::results {

// One picture box: the picture fitted into it, or a plain frame when the
// slot is empty. A click asks for a picture.
class PictureSlot final : public QWidget
{
    Q_OBJECT
public:
    explicit PictureSlot(QWidget* parent) : QWidget(parent)
    {
        // The box is one and a half times the pixel size that Px gives for these twip measures.
        setFixedSize(ui::Px(1560) * 3 / 2, ui::Px(1995) * 3 / 2);
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("Click to attach a picture"));
    }
    void setImage(const QImage& image)
    {
        m_image = image;
        update();
    }
    const QImage& image() const { return m_image; }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Only the left button asks for a picture; other buttons are ignored.
        if (event->button() == Qt::LeftButton)
            emit clicked();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The frame is one pixel smaller on the right and bottom, so its border lines fall inside
        // the widget.
        const QRect frame = rect().adjusted(0, 0, -1, -1);
        p.fillRect(frame, Qt::white);
        if (m_image.isNull()) {
            p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1, Qt::DashLine));
            p.drawRect(frame.adjusted(3, 3, -3, -3));
            p.setPen(QColor(0x80, 0x80, 0x80));
            p.drawText(frame, Qt::AlignCenter, QStringLiteral("No Picture"));
        } else {
            // The picture keeps its aspect ratio inside the frame less 4 pixels on each side, and
            // is centred. An 800×400 image in a 200×300 frame becomes 192×96.
            const QSize fitted =
                m_image.size().scaled(frame.size() - QSize(8, 8), Qt::KeepAspectRatio);
            QRect target(QPoint(0, 0), fitted);
            target.moveCenter(frame.center());
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(target, m_image);
        }
        p.setPen(QColor(0x40, 0x40, 0x40));
        p.drawRect(frame);
    }

private:
    QImage m_image;
};

Frm_Image::Frm_Image(Database& db, const Session& session, const PathValues& paths,
                     qint64 bookingId, QWidget* parent)
    : ui::ScreenDialog(parent), m_session(session), m_paths(paths), m_bookingId(bookingId),
      m_pictures(db, paths.ImagesFolder)
{
    setObjectName(QStringLiteral("Frm_Image"));
    setWindowTitle(QStringLiteral("Images"));
    auto* grid = new QGridLayout(this);
    // Slots are numbered from 1; array index slot - 1 and object name Img_<slot> follow from it.
    for (int i = 0; i < kPictureSlots; ++i) {
        const int slot = i + 1;
        auto* box = new PictureSlot(this);
        box->setObjectName(QStringLiteral("Img_%1").arg(slot));
        m_slots[static_cast<size_t>(i)] = box;
        grid->addWidget(box, 0, i, Qt::AlignHCenter);
        auto* clear = ui::NamedButton(this, QStringLiteral("Clear Photo"),
                                      QStringLiteral("Lbl_Clear_%1").arg(slot));
        clear->setFlat(true);
        clear->setAutoDefault(false);
        QFont underlined = clear->font();
        underlined.setUnderline(true);
        clear->setFont(underlined);
        clear->setStyleSheet(QStringLiteral("color: #1F3A68;"));
        clear->setCursor(Qt::PointingHandCursor);
        grid->addWidget(clear, 1, i, Qt::AlignHCenter);
        // Each lambda captures its own slot number, so one handler serves every box.
        ConnectGuarded(box, &PictureSlot::clicked, this, [this, slot] { ChooseForSlot(slot); });
        ConnectGuarded(clear, &QPushButton::clicked, this, [this, slot] { ClearSlot(slot); });
    }
    auto* exit = ui::NamedButton(this, QStringLiteral("E&xit"), QStringLiteral("Cmd_Exit"));
    exit->setAutoDefault(false);
    ConnectGuarded(exit, &QPushButton::clicked, this, &QDialog::accept);
    grid->addWidget(exit, 2, kPictureSlots - 1, Qt::AlignRight);
    // All slots are read from storage before the dialog is first shown.
    for (int slot = 1; slot <= kPictureSlots; ++slot)
        showSlot(slot);
}

void Frm_Image::showSlot(int slot)
{
    QImage image;
    try {
        image = m_pictures.Image(m_bookingId, slot);
    } catch (const DbError& e) {
        // A read failure is reported, and the slot then shows the null image, that is, an empty
        // frame.
        ShowError(e.description());
    }
    m_slots[static_cast<size_t>(slot - 1)]->setImage(image);
}

QImage Frm_Image::shown(int slot) const
{
    return m_slots[static_cast<size_t>(slot - 1)]->image();
}

void Frm_Image::ChooseForSlot(int slot)
{
    // Without a visit, a click does nothing and opens no file dialog.
    if (m_bookingId == 0)
        return;
    const QString file = ChooseFileToOpen(
        QStringLiteral("Select Picture"), QString(),
        QStringLiteral("Image Files (*.jpg *.jpeg *.png *.bmp *.tif *.tiff);;All Files (*)"));
    // An empty file name means the dialog was cancelled.
    if (file.isEmpty()) {
        ShowMessage(QStringLiteral("Photo Not Attached."));
        return;
    }
    if (!QFileInfo(file).isFile()) {
        ShowMessage(QStringLiteral("File does not exist."));
        return;
    }
    QString why;
    // PictureForStorage turns the file into the bytes that are stored; empty bytes mean failure,
    // with the reason in why.
    const QByteArray jpeg = PictureForStorage(file, &why);
    if (jpeg.isEmpty()) {
        ShowMessage(why, MessageIcon::Critical);
        return;
    }
    // The question is asked only when the slot already shows a picture; Cancel is the default, and
    // it keeps the old picture.
    if (!shown(slot).isNull() &&
        CurrentPrompter().show({QStringLiteral("Replace the picture shown with the one chosen?"),
                                QStringLiteral("Images"), MessageIcon::Question,
                                MessageButtons::OkCancel, Answer::Cancel}) != Answer::Ok)
        return;
    // Store answers with error text on failure. The slot is re-read either way, so it shows what
    // was really stored.
    if (const std::optional<QString> failed =
            m_pictures.Store(m_bookingId, slot, jpeg, m_session.UserCode))
        ShowError(*failed);
    showSlot(slot);
}

void Frm_Image::ClearSlot(int slot)
{
    // An empty slot has nothing to clear, so no question is asked.
    if (m_bookingId == 0 || shown(slot).isNull())
        return;
    if (!Ask(QString(), QStringLiteral("Delete")))
        return;
    if (const std::optional<QString> failed =
            m_pictures.Clear(m_bookingId, slot, m_session.UserCode))
        ShowError(*failed);
    // Re-reading shows the empty frame after a clear, or the old picture if clearing failed.
    showSlot(slot);
}

} // namespace zemlo::results

#include "Frm_Image.moc"
