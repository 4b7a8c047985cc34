// The test picker through its keys: ticks kept across groups and handed
// back in the order ticked by Enter; Esc hands back nothing.
#include "Frm_TestList.h"
#include "PickerFixture.h"
#include "ScreenHarness.h"

#include <QListWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::catalogue;
using namespace zemlo::test;

namespace {

class PickerScreen : public NewLabTest
{
protected:
    void SetUp() override
    {
        NewLabTest::SetUp();
        AddPickerCatalogue(db());
    }
    // Each shown test as "[x] CODE rate".
    static QStringList Shown(const Frm_TestList* picker)
    {
        QStringList out;
        const QTreeWidget* list = picker->testList();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list->topLevelItem(i);
            out << QStringLiteral("[%1] %2 %3")
                       .arg(item->checkState(0) == Qt::Checked ? QStringLiteral("x")
                                                               : QStringLiteral(" "),
                            item->text(0), item->text(2));
        }
        return out;
    }
};

} // namespace

TEST_P(PickerScreen, TicksAcrossGroupsComeBackInTheOrderTicked)
{
    PickedTests picked;
    WhenModal<Frm_TestList>([](Frm_TestList* picker) {
        EXPECT_EQ(picker->windowTitle(), " Test List");
        QListWidget* groups = picker->groupList();
        QTreeWidget* tests = picker->testList();
        ASSERT_EQ(groups->count(), 2);
        EXPECT_EQ(groups->item(0)->text(), "Haematology");
        EXPECT_EQ(Shown(picker), (QStringList{"[ ] ESR 60.00", "[ ] HB 100.00"}));
        // HB, then UREA in the next group, then back for ESR.
        Key(groups, Qt::Key_Right);
        Key(tests, Qt::Key_Down);
        Key(tests, Qt::Key_Space);
        Key(tests, Qt::Key_Left);
        Key(groups, Qt::Key_Down);
        EXPECT_EQ(Shown(picker), (QStringList{"[ ] UREA 120.00", "[ ] SUGAR 80.00"}));
        Key(groups, Qt::Key_Right);
        Key(tests, Qt::Key_Space);
        Key(tests, Qt::Key_Down);
        Key(tests, Qt::Key_Space);
        Key(tests, Qt::Key_Space); // SUGAR ticked and unticked again
        Key(tests, Qt::Key_Left);
        Key(groups, Qt::Key_Up);
        // Ticks outlive leaving a group: coming back, HB is still shown checked while ESR is not.
        EXPECT_EQ(Shown(picker), (QStringList{"[ ] ESR 60.00", "[x] HB 100.00"}));
        Key(groups, Qt::Key_Right);
        Key(tests, Qt::Key_Space);
        Key(tests, Qt::Key_Return);
    });
    picked = Frm_TestList::PickTests(db(), QStringLiteral("lab"));
    // The expected order is the order of ticking, not the order of the lists: HB, then UREA, then
    // ESR. SUGAR is absent because its second Space took the tick away.
    EXPECT_EQ(picked.Items(), (std::vector<PickedTest>{{1, "HB"}, {4, "UREA"}, {2, "ESR"}}));
}

TEST_P(PickerScreen, ACentreOnItsOwnListSeesItsRatesAndEscHandsBackNothing)
{
    PickedTests picked;
    // `picked` holds OLD beforehand, so the empty result below shows that PickTests replaces the
    // whole value instead of adding to it.
    picked.Add(9, QStringLiteral("OLD"));
    WhenModal<Frm_TestList>([](Frm_TestList* picker) {
        ASSERT_EQ(picker->groupList()->count(), 1);
        EXPECT_EQ(Shown(picker), (QStringList{"[ ] ESR 45.00", "[ ] HB 90.00"}));
        // A tick made through ToggleTest is counted in Picked, yet Esc still hands back nothing.
        picker->ToggleTest(1);
        ASSERT_EQ(picker->Picked().Count(), 1);
        Key(picker->testList(), Qt::Key_Escape);
    });
    // The code is given with a leading space and in mixed case. The picker still shows the
    // centre's single group at 45 and 90 rather than the list prices of 60 and 100.
    picked = Frm_TestList::PickTests(db(), QStringLiteral(" Own"));
    EXPECT_TRUE(picked.IsEmpty());
}

// A centre on the main list is offered what the laboratory is offered, at
// the list prices, though its rate list holds nothing.
TEST_P(PickerScreen, ACentreOnTheMainListSeesEveryGroupAtListPrices)
{
    // The new centre gets no rate rows of its own, so the prices seen below must be the
    // laboratory's list prices: 60, 100, 120 and 80.
    db().Execute(QStringLiteral("INSERT INTO Centre (CentreCode, CentreName, Centretype) VALUES "
                                "('NEW', 'New Centre', 0)"));
    WhenModal<Frm_TestList>([](Frm_TestList* picker) {
        ASSERT_EQ(picker->groupList()->count(), 2);
        EXPECT_EQ(Shown(picker), (QStringList{"[ ] ESR 60.00", "[ ] HB 100.00"}));
        Key(picker->groupList(), Qt::Key_Down);
        EXPECT_EQ(Shown(picker), (QStringList{"[ ] UREA 120.00", "[ ] SUGAR 80.00"}));
        Key(picker->testList(), Qt::Key_Escape);
    });
    // The lowercase "new" still reaches the centre stored as NEW; Esc makes the result empty.
    EXPECT_TRUE(Frm_TestList::PickTests(db(), QStringLiteral("new")).IsEmpty());
}

ZEMLO_LAB_TEST(PickerScreen);
