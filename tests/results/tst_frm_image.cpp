// "Images" offscreen: a picture attached by a click on its slot, a
// replacement only when confirmed, a file that is no picture refused,
// clearing only after the Delete question.
#include "Frm_Image.h"
#include "ScreenHarness.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::results;
using namespace zemlo::test;

namespace {

class ImageScreen : public ScreenTest
{
protected:
    static constexpr qint64 kVisit = 7;

    QString PictureFile(const QString& name, Qt::GlobalColor colour)
    {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(colour);
        const QString file = m_files.filePath(name);
        EXPECT_TRUE(picture.save(file));
        return file;
    }
    static QColor Centre(const QImage& image)
    {
        return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
    }
    static bool IsColour(const QImage& image, Qt::GlobalColor colour)
    {
        const QColor a = Centre(image), b(colour);
        return a.isValid() && std::abs(a.red() - b.red()) < 12 &&
               std::abs(a.green() - b.green()) < 12 && std::abs(a.blue() - b.blue()) < 12;
    }
    Table Stored()
    {
        return Rows(QStringLiteral("SELECT BookingID, Slot, Who FROM VisitImage ORDER BY Slot"));
    }

    QTemporaryDir m_files;
};

TEST_P(ImageScreen, AttachReplaceAndClearAskWhereTheyShould)
{
    session().UserCode = QStringLiteral("Admin");
    Frm_Image screen(db(), session(), paths(), kVisit);
    Show(&screen);
    EXPECT_EQ(screen.windowTitle(), "Images");
    EXPECT_TRUE(screen.shown(2).isNull());

    // Nothing chosen, then a text file named like a picture.
    prompter().clear();
    QTest::mouseClick(Control(&screen, "Img_2"), Qt::LeftButton);
    QFile text(m_files.filePath("x.jpg"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is text\n");
    text.close();
    prompter().chooseFileNext(text.fileName());
    screen.ChooseForSlot(2);
    EXPECT_EQ(prompter().texts(),
              (QStringList{"Photo Not Attached.", "The selected file is not a picture."}));
    EXPECT_TRUE(Stored().empty());

    // A picture: stored and shown, no question for an empty slot.
    prompter().clear();
    prompter().chooseFileNext(PictureFile("red.png", Qt::red));
    screen.ChooseForSlot(2);
    EXPECT_TRUE(prompter().texts().isEmpty());
    EXPECT_TRUE(IsColour(screen.shown(2), Qt::red));
    EXPECT_EQ(Stored(), (Table{{"7", "2", "Admin"}}));

    // Replacing asks; Cancel keeps the picture, OK replaces it.
    for (Answer answer : {Answer::Cancel, Answer::Ok}) {
        prompter().clear();
        prompter().chooseFileNext(PictureFile("blue.png", Qt::blue));
        prompter().answerNext(answer);
        screen.ChooseForSlot(2);
        ASSERT_EQ(prompter().messages().size(), 1u);
        EXPECT_EQ(prompter().messages()[0].buttons, MessageButtons::OkCancel);
        EXPECT_TRUE(IsColour(screen.shown(2), answer == Answer::Ok ? Qt::blue : Qt::red));
        EXPECT_TRUE(IsColour(QImage::fromData(LoadVisitPicture(db(), QString(), kVisit, 2)),
                             answer == Answer::Ok ? Qt::blue : Qt::red));
    }

    // Clearing asks with the Delete kind; Cancel keeps it, OK clears it.
    for (Answer answer : {Answer::Cancel, Answer::Ok}) {
        prompter().clear();
        prompter().answerNext(answer);
        static_cast<QPushButton*>(Control(&screen, "Lbl_Clear_2"))->click();
        EXPECT_EQ(prompter().texts(), QStringList{"Delete/Remove This Entry"});
        EXPECT_EQ(screen.shown(2).isNull(), answer == Answer::Ok);
        EXPECT_EQ(Stored().size(), answer == Answer::Ok ? 0u : 1u);
    }
    prompter().clear();
    static_cast<QPushButton*>(Control(&screen, "Lbl_Clear_2"))->click();
    EXPECT_TRUE(prompter().texts().isEmpty()) << "an empty slot has nothing to clear";
}

ZEMLO_SCREEN_TEST(ImageScreen);

} // namespace
