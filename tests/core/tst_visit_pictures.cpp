// A visit's pictures kept in the database: attached, replaced and cleared
// each in one transaction, read by content (a text file named .jpg is no
// picture), scaled down, seen from another connection, and the files of an
// older installation read until their slot is changed.
#include "NewLab.h"
#include "VisitPictures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

using namespace zemlo;
using namespace zemlo::test;

namespace {

class VisitPicturesTest : public NewLabTest
{
protected:
    static constexpr qint64 kVisit = 41;

    QString PictureFile(const QString& name, QSize size, Qt::GlobalColor colour)
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(colour);
        const QString file = m_files.filePath(name);
        EXPECT_TRUE(picture.save(file));
        return file;
    }
    QColor Colour(const QByteArray& jpeg)
    {
        const QImage image = QImage::fromData(jpeg);
        return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
    }
    Table Stored()
    {
        return Rows(QStringLiteral("SELECT BookingID, Slot, Who FROM VisitImage ORDER BY Slot"));
    }
    static bool Near(const QColor& a, Qt::GlobalColor b)
    {
        const QColor c(b);
        return std::abs(a.red() - c.red()) < 12 && std::abs(a.green() - c.green()) < 12 &&
               std::abs(a.blue() - c.blue()) < 12;
    }

    QTemporaryDir m_files;
};

TEST_P(VisitPicturesTest, AttachReplaceAndClearASlot)
{
    VisitPictures pictures(db(), paths().ImagesFolder);
    EXPECT_FALSE(pictures.Has(kVisit, 2));
    EXPECT_EQ(pictures.Attach(kVisit, 2, PictureFile("red.png", {80, 60}, Qt::red), "Admin"),
              std::nullopt);
    EXPECT_TRUE(Near(Colour(pictures.Load(kVisit, 2)), Qt::red));
    EXPECT_EQ(QImageReader(new QBuffer(new QByteArray(pictures.Load(kVisit, 2)))).format(),
              QByteArray("jpeg"));

    // Replacing keeps one row for the slot; a failure half-way keeps the old one.
    const QString blue = PictureFile("blue.png", {80, 60}, Qt::blue);
    const int statements = FailEachStatementInTurn(
        db(), [&] { return !pictures.Attach(kVisit, 2, blue, "Ravi").has_value(); },
        [&](int n) {
            EXPECT_TRUE(Near(Colour(pictures.Load(kVisit, 2)), Qt::red)) << "statement " << n;
        });
    EXPECT_EQ(statements, 2);
    EXPECT_TRUE(Near(Colour(pictures.Load(kVisit, 2)), Qt::blue));
    EXPECT_EQ(Stored(), (Table{{"41", "2", "Ravi"}}));

    EXPECT_EQ(pictures.Clear(kVisit, 2, "Admin"), std::nullopt);
    EXPECT_FALSE(pictures.Has(kVisit, 2));
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(pictures.Clear(kVisit, 3, "Admin"), std::nullopt) << "an empty slot clears quietly";
}

// Only pictures are taken, by their content; large photographs are scaled
// down to the longest side, smaller ones kept as they are.
TEST_P(VisitPicturesTest, OnlyPicturesAreTakenAndLargeOnesScaledDown)
{
    VisitPictures pictures(db(), paths().ImagesFolder);
    QFile text(m_files.filePath("x.jpg"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture at all\n");
    text.close();
    for (const QString& file : {text.fileName(), m_files.filePath("missing.jpg")})
        EXPECT_EQ(pictures.Attach(kVisit, 1, file, "Admin"), kNotAPictureMessage)
            << file.toStdString();
    EXPECT_TRUE(Stored().empty());

    struct Case
    {
        QSize given;
        QSize stored;
    };
    for (const Case& c : {Case{{4000, 1000}, {1600, 400}}, Case{{900, 2400}, {600, 1600}},
                          Case{{300, 200}, {300, 200}}}) {
        ASSERT_EQ(pictures.Attach(kVisit, 1, PictureFile("big.png", c.given, Qt::green), "Admin"),
                  std::nullopt);
        EXPECT_EQ(pictures.Image(kVisit, 1).size(), c.stored);
    }
    // A camera's photo beyond what the reader would hold at full size.
    ASSERT_EQ(
        pictures.Attach(kVisit, 2, PictureFile("camera.jpg", {10000, 8000}, Qt::blue), "Admin"),
        std::nullopt);
    EXPECT_EQ(pictures.Image(kVisit, 2).size(), QSize(1600, 1280));
}

// Pictures are the database's: what one workstation attaches, another
// sees; a file of an older installation shows until its slot is changed.
TEST_P(VisitPicturesTest, AnotherConnectionSeesThePicturesAndOldFilesShowUntilChanged)
{
    std::unique_ptr<Database> other = lab().testDatabase().openAnother();
    VisitPictures there(*other, QString());
    ASSERT_EQ(there.Attach(kVisit, 3, PictureFile("red.png", {50, 50}, Qt::red), "Ravi"),
              std::nullopt);
    VisitPictures here(db(), paths().ImagesFolder);
    EXPECT_TRUE(Near(Colour(here.Load(kVisit, 3)), Qt::red));

    ASSERT_TRUE(QDir().mkpath(paths().ImagesFolder));
    QImage old(40, 40, QImage::Format_RGB32);
    old.fill(Qt::yellow);
    ASSERT_TRUE(old.save(QDir(paths().ImagesFolder).filePath("41_1.jpg")));
    EXPECT_TRUE(Near(Colour(here.Load(kVisit, 1)), Qt::yellow));
    EXPECT_FALSE(there.Has(kVisit, 1)) << "read only where the old folder is given";
    EXPECT_EQ(here.Clear(kVisit, 1, "Admin"), std::nullopt);
    EXPECT_FALSE(here.Has(kVisit, 1)) << "the old file no longer shows";
    EXPECT_EQ(here.Attach(kVisit, 1, PictureFile("blue.png", {50, 50}, Qt::blue), "Admin"),
              std::nullopt);
    EXPECT_TRUE(Near(Colour(here.Load(kVisit, 1)), Qt::blue));
}

ZEMLO_LAB_TEST(VisitPicturesTest);

} // namespace
