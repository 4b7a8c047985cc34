// The "Test Help" editor over the stored help texts, on every engine: texts
// typed and brought from the rich-text editor are saved under a new code
// linked to the parameter; an opened help is rewritten or deleted; an empty
// grid saves nothing.
#include "EditableGrid.h"
#include "Frm_TestHelp.h"
#include "GridRoutines.h"
#include "HaemogramHelpFixture.h"
#include "ScreenHarness.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::catalogue;
using namespace zemlo::test;

namespace {

const QString kBold = QStringLiteral("{\\rtf1\\ansi \\b Very\\b0  high}");

class HelpScreen : public test::HaemogramHelpTest
{
protected:
    // Types `text` into the current text cell and presses Enter.
    static void TypeRow(Frm_TestHelp& screen, const QString& text)
    {
        ui::EditableGrid* grid = screen.grid();
        grid->placeEditor();
        grid->editor()->setText(text);
        QTest::keyClick(grid->editor(), Qt::Key_Return);
    }
};

} // namespace

TEST_P(HelpScreen, NewTextsAreSavedUnderANewCodeAndOpenedAgain)
{
    {
        Frm_TestHelp screen(db(), 5, 2, QString(), QStringLiteral("HAEMOGRAM"));
        Show(&screen);
        // An empty grid saves nothing and says nothing.
        EXPECT_FALSE(screen.Save());
        EXPECT_TRUE(prompter().messages().empty());

        TypeRow(screen, QStringLiteral("Normal"));
        screen.setTextEditor([](const QString&) {
            return QStringList{kBold, QStringLiteral("Very high")};
        });
        QTest::keyClick(screen.grid()->editor(), Qt::Key_Insert);
        EXPECT_EQ(screen.grid()->cellText(2, 0), QStringLiteral("2"));
        ASSERT_TRUE(screen.Save()) << prompter().texts().join('|').toStdString();
        EXPECT_EQ(screen.helpCode(), QStringLiteral("HAE17"));
        EXPECT_FALSE(screen.isVisible());
    }
    EXPECT_EQ(Helps(),
              (Table{{"5", "HAE17", "1", "Normal", ""}, {"5", "HAE17", "2", "Very high", kBold}}));
    EXPECT_EQ(Links(), (Table{{"1", ""}, {"2", "HAE17"}}));

    // Opened again: the rows as stored; a row removed, the rest rewritten.
    Frm_TestHelp screen(db(), 5, 2, QStringLiteral("HAE17"), QStringLiteral("HAEMOGRAM"));
    Show(&screen);
    ASSERT_EQ(screen.Mode(), ui::ScreenMode::Edit);
    EXPECT_EQ(screen.grid()->rows(), 4);
    EXPECT_EQ(screen.grid()->cellText(2, 2), kBold);
    ui::GridRowKeys(Qt::Key_Delete, screen.grid(), 1);
    ASSERT_TRUE(screen.Save());
    EXPECT_EQ(Helps(), (Table{{"5", "HAE17", "1", "Very high", kBold}}));
    EXPECT_EQ(screen.helpCode(), QStringLiteral("HAE17"));
}

// "&Delete Help" asks first; confirmed, the texts go and the parameter
// loses its code.
TEST_P(HelpScreen, DeleteHelpAsksAndUnlinks)
{
    HelpEntry h{5, 1, {}, {{QStringLiteral("Low"), QString()}}};
    ASSERT_TRUE(HelpTexts::Save(db(), prompter(), h, QStringLiteral("HAEMOGRAM")).saved);
    Frm_TestHelp screen(db(), 5, 1, h.helpCode, QStringLiteral("HAEMOGRAM"));
    Show(&screen);
    prompter().answerNext(Answer::Cancel);
    EXPECT_FALSE(screen.Delete());
    EXPECT_EQ(Helps().size(), 1u);
    prompter().answerNext(Answer::Ok);
    EXPECT_TRUE(screen.Delete());
    EXPECT_TRUE(Helps().empty());
    EXPECT_EQ(Links(), (Table{{"1", ""}, {"2", ""}}));
    EXPECT_TRUE(screen.helpCode().isEmpty());
}

ZEMLO_LAB_TEST(HelpScreen);
