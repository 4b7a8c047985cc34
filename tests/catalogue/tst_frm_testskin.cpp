// The rate and category list through its grid: typed rates and a category
// chosen with F1 reach only the rows changed; a bad row or a failing
// statement writes nothing and says nothing of an update.
#include "EditableGrid.h"
#include "Frm_Browse.h"
#include "NewLab.h"
#include "ScreenHarness.h"
#include "TestSkin.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::catalogue;
using namespace zemlo::test;

namespace {

class SkinScreen : public NewLabTest
{
protected:
    void SetUp() override
    {
        NewLabTest::SetUp();
        for (const char* table : {"TestItem", "TestProfile", "Test", "Compliment"})
            db().Execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        db().Execute(QStringLiteral("INSERT INTO Compliment (CompID, CompCategory, CompValue) "
                                    "VALUES (71, 'SPECIAL', 20), (72, 'URGENT', 35)"));
        // Two tests share a code, as a laboratory's rows from before codes
        // were kept unique by an index may: rows go by TestID.
        db().Execute(QStringLiteral("DROP INDEX ux_Test_TestCode"));
        db().Execute(QStringLiteral("INSERT INTO Test (TestID, TestCode, TestInitial, TestName, "
                                    "Rate, CompID, TestType) VALUES "
                                    "(1, 'HB', 'Hb', 'Haemoglobin', 100, 0, 1), "
                                    "(2, 'HB', 'Hb', 'Haemoglobin old', 90, 0, 1), "
                                    "(3, 'ESR', 'ESR', 'ESR', 60, 71, 1)"));
        prompter().clear();
    }
    Table Stored()
    {
        return Rows(QStringLiteral("SELECT TestID, Rate, CompID FROM Test ORDER BY TestID"));
    }
    // Types `keys` into the cell's editor and presses Enter.
    static void TypeInto(ui::EditableGrid* grid, int row, int col, const QString& keys)
    {
        grid->setGridCell(row, col);
        grid->placeEditor();
        grid->editor()->clear();
        QTest::keyClicks(grid->editor(), keys);
        QTest::keyClick(grid->editor(), Qt::Key_Return);
    }
    bool UpdateSaid() { return prompter().texts().contains(QStringLiteral("Records Updated")); }
};

} // namespace

TEST_P(SkinScreen, TypedRatesAndAChosenCategoryReachOnlyTheRowsChanged)
{
    TestSkin screen(db(), paths());
    Show(&screen);
    EXPECT_EQ(screen.windowTitle(), "Test Skin  ");
    ui::EditableGrid* grid = screen.grid();
    EXPECT_EQ(grid->rowTexts(0), (QStringList{"TestID", "TestCode", "TestInitial", "TestName",
                                              "Rate", "CompCategory", "CompValue", "CompID"}));
    EXPECT_EQ(grid->columnWidth(0), 0);
    EXPECT_EQ(grid->columnWidth(7), 0);
    EXPECT_EQ(grid->rowTexts(3).mid(4), (QStringList{"60", "SPECIAL", "20", "71"}));

    // Digits only in the rate.
    TypeInto(grid, 1, 4, QStringLiteral("1a2.5"));
    EXPECT_EQ(grid->cellText(1, 4), "125");
    // F1 in the category of the second row: URGENT, its value and CompID.
    grid->setGridCell(2, 5);
    grid->placeEditor();
    WhenModal<ui::Frm_Browse>([](ui::Frm_Browse* list) {
        EXPECT_EQ(list->windowTitle(), "Compliment");
        list->choose(1);
    });
    QTest::keyClick(grid->editor(), Qt::Key_F1);
    EXPECT_EQ(grid->rowTexts(2).mid(5), (QStringList{"URGENT", "35", "72"}));
    QTest::keyClick(grid->editor(), Qt::Key_Return); // the chosen category stays

    // Meanwhile another workstation changes the row left alone here.
    auto other = lab().testDatabase().openAnother();
    other->Execute(QStringLiteral("UPDATE Test SET Rate = 70 WHERE TestID = 3"));
    prompter().clear();
    ASSERT_TRUE(screen.Save());
    EXPECT_EQ(Stored(), (Table{{"1", "125", "0"}, {"2", "90", "72"}, {"3", "70", "71"}}));
    EXPECT_EQ(prompter().texts(), (QStringList{"Records Updated"}));
    // Saved rows are no longer changes: a second update writes nothing.
    other->Execute(QStringLiteral("UPDATE Test SET Rate = 80 WHERE TestID = 1"));
    ASSERT_TRUE(screen.Save());
    EXPECT_EQ(Stored(), (Table{{"1", "80", "0"}, {"2", "90", "72"}, {"3", "70", "71"}}));
}

TEST_P(SkinScreen, ABadRowOrAFailingStatementWritesNothing)
{
    const Table before = Stored();
    TestSkin screen(db(), paths());
    Show(&screen);
    ui::EditableGrid* grid = screen.grid();
    TypeInto(grid, 1, 4, QStringLiteral("150"));
    // A typed category is matched to the list without case; one not in it
    // refuses the whole list.
    TypeInto(grid, 2, 5, QStringLiteral(" urgent "));
    EXPECT_EQ(grid->rowTexts(2).mid(5), (QStringList{"URGENT", "35", "72"}));
    TypeInto(grid, 3, 5, QStringLiteral("NOSUCH"));
    EXPECT_FALSE(screen.Save());
    EXPECT_EQ(prompter().texts(), (QStringList{"The category of ESR is not in the list"}));
    EXPECT_EQ(Stored(), before);

    TypeInto(grid, 3, 5, QStringLiteral("special"));
    bool updateSaid = false;
    FailEachStatementInTurn(
        db(),
        [&] {
            prompter().clear();
            const bool saved = screen.Save();
            updateSaid = UpdateSaid();
            return saved;
        },
        [&](int n) {
            EXPECT_EQ(Stored(), before) << n;
            EXPECT_FALSE(updateSaid) << n;
        });
    EXPECT_TRUE(updateSaid);
    EXPECT_EQ(Stored(), (Table{{"1", "150", "0"}, {"2", "90", "72"}, {"3", "60", "71"}}));
}

ZEMLO_LAB_TEST(SkinScreen);
