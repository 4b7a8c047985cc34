// The desktop prompter's file and colour choices, answered in the real
// dialogs as the operator would answer them.
#include "QtPrompter.h"
#include "ScreenHarness.h"

#include <QColorDialog>
#include <QFile>
#include <QFileDialog>

using namespace zemlo;
using namespace zemlo::test;

// Each WhenModal handler is set up before the call it answers, because the chooser waits inside
// its modal dialog. The handler checks how the dialog was set up and answers it the way the
// operator would.
TEST(QtPrompterChoices, FilesAndColoursComeFromTheDialogsAndCancelGivesNothing)
{
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("wall.png"));
    // Creates the file empty so an open-mode dialog has an existing file to select.
    QFile(picture).open(QIODevice::WriteOnly);
    ui::QtPrompter prompter;
    ScopedPrompter installed(prompter);

    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Select WallPaper");
        // The starting folder is compared as absolute paths, so differing spellings of the same
        // temporary folder still match.
        EXPECT_EQ(dialog->directory().absolutePath(), QDir(folder.path()).absolutePath());
        EXPECT_EQ(dialog->nameFilters(), QStringList{"Pictures (*.png)"});
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        dialog->selectFile(picture);
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(ChooseFileToOpen(QStringLiteral("Select WallPaper"), folder.path(),
                               QStringLiteral("Pictures (*.png)")),
              picture);

    WhenModal<QFileDialog>([](QFileDialog* dialog) {
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        static_cast<QDialog*>(dialog)->reject();
    });
    // Cancelling the save dialog gives an empty path.
    EXPECT_TRUE(ChooseFileToSave(QStringLiteral("Export"), folder.filePath(QStringLiteral("a.pdf")),
                                 QStringLiteral("PDF (*.pdf)"))
                    .isEmpty());

    WhenModal<QColorDialog>([](QColorDialog* dialog) {
        // The colour dialog opens on the colour passed to ChooseColour.
        EXPECT_EQ(dialog->currentColor(), QColor(Qt::blue));
        dialog->setCurrentColor(QColor(200, 10, 10));
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(ChooseColour(QStringLiteral("Colour"), Qt::blue), QColor(200, 10, 10));

    WhenModal<QColorDialog>([](QColorDialog* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    // Cancelling the colour dialog gives an empty optional rather than the starting colour.
    EXPECT_FALSE(ChooseColour(QStringLiteral("Colour"), Qt::blue).has_value());
}
