// "Delete Bookings " offscreen: the period's visits listed by key, the
// "DELETE" marks by click, Space and "Select &All", and "&Delete" removing
// exactly the marked visits after the question and the backup, naming the
// refused ones.
#include "DateBox.h"
#include "EditableGrid.h"
#include "Frm_DelBooking.h"
#include "ScreenHarness.h"
#include "ScreenRoutines.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::frontdesk;
using namespace zemlo::test;

namespace {

// Seeds two centres and four visits, each with a CBC test. LATER, 5 days on, falls outside the
// kDay to kDay+1 range used below. BINA's receipt with IsCancel 0 is what makes her deletion
// refused.
class DelBookingScreen : public ScreenTest
{
protected:
    const QDate kDay{2026, 11, 10};

    void SetUp() override
    {
        ScreenTest::SetUp();
        session().UserCode = QStringLiteral("Admin");
        db().Execute(QStringLiteral("INSERT INTO Centre (CentreCode, CentreName) VALUES "
                                    "('C01', 'North'), ('C02', 'South')"));
        struct V
        {
            qint64 id;
            int dayOffset;
            const char* centre;
            qint64 code;
            const char* patient;
        };
        for (const V& v : {V{11, 0, "C01", 1, "ASHA"}, V{12, 0, "C01", 2, "BINA"},
                           V{13, 1, "C02", 1, "CHAND"}, V{14, 5, "C01", 3, "LATER"}}) {
            // Bindable converts the date into the form the current engine binds.
            db().Execute(QStringLiteral("INSERT INTO Booking (BookingID, Dated, CentreCode, "
                                        "BookingCode, Patient, Doctor) VALUES (?, ?, ?, ?, ?, "
                                        "'DR. SEN')"),
                         {v.id, db().Bindable(kDay.addDays(v.dayOffset)), QLatin1String(v.centre),
                          v.code, QLatin1String(v.patient)});
            db().Execute(QStringLiteral("INSERT INTO PatientTest (BookingID, Tests) VALUES (?, "
                                        "'CBC')"),
                         {v.id});
        }
        // BINA has a live receipt.
        db().Execute(QStringLiteral("INSERT INTO Receipt (BookingID, ReceiptNo, IsCancel) VALUES "
                                    "(12, 1, 0)"));
    }

    static QStringList Column(ui::EditableGrid* grid, int col)
    {
        QStringList out;
        for (int r = 1; r < grid->rows(); ++r)
            out << grid->cellText(r, col);
        return out;
    }
};

TEST_P(DelBookingScreen, MarkedVisitsGoAfterTheQuestionAndTheBackup)
{
    Frm_DelBooking screen(db(), session(), paths());
    int backups = 0;
    bool backupWorks = false;
    // Stands in for the backup step. It counts calls and fails with a message until backupWorks is
    // set.
    screen.backupFirst = [&](QString* error) {
        ++backups;
        if (!backupWorks)
            *error = QStringLiteral("Backup folder missing.");
        return backupWorks;
    };
    Show(&screen);
    EXPECT_EQ(screen.windowTitle(), "Delete Bookings ");
    QStringList order;
    // The first six controls in tab order are pinned: the date range, the centre, and then the
    // buttons.
    for (QWidget* w : ui::TabControls(&screen))
        order << w->objectName();
    EXPECT_EQ(order.mid(0, 6),
              (QStringList{"FDate", "ToDate", "CentreCode", "Cmd_Cancel", "Cmd_Exit", "Cmd_All"}));

    auto* from = static_cast<ui::DateBox*>(Control(&screen, "FDate"));
    auto* to = static_cast<ui::DateBox*>(Control(&screen, "ToDate"));
    from->setDate(kDay);
    to->setDate(kDay.addDays(1));
    // Return on ToDate loads the list. Visit 13 comes first even though it is on the later day, so
    // this pins the screen's own ordering.
    QTest::keyClick(to, Qt::Key_Return);
    auto* grid = static_cast<ui::EditableGrid*>(Control(&screen, "Grd_Booking"));
    EXPECT_EQ(grid->rowTexts(0), (QStringList{"BOOKINGID", "CENTRE", "DATED", "REG NO", "PATIENT",
                                              "DOCTOR", "TESTS", "DELETE"}));
    EXPECT_EQ(Column(grid, 0), (QStringList{"13", "11", "12"}));
    EXPECT_EQ(Column(grid, 4), (QStringList{"CHAND", "ASHA", "BINA"}));

    // One centre only, then all again.
    auto* centre = static_cast<QComboBox*>(Control(&screen, "CentreCode"));
    centre->setCurrentText(QStringLiteral("C02"));
    // LoadList is called directly once the combo shows C02. Cmd_AllCentre lists every centre
    // again.
    screen.LoadList();
    EXPECT_EQ(Column(grid, 0), (QStringList{"13"}));
    static_cast<QPushButton*>(Control(&screen, "Cmd_AllCentre"))->click();
    EXPECT_EQ(Column(grid, 0), (QStringList{"13", "11", "12"}));

    // A click on the DELETE cell and Space toggle; Select All marks all.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(0, 7)).center());
    EXPECT_EQ(Column(grid, 7), (QStringList{"YES", "", ""}));
    // Space on grid row 1, column 7 toggles that mark off again.
    grid->setGridCell(1, 7);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(Column(grid, 7), (QStringList{"", "", ""}));
    static_cast<QPushButton*>(Control(&screen, "Cmd_All"))->click();
    EXPECT_EQ(Column(grid, 7), (QStringList{"YES", "YES", "YES"}));

    // Cancelled, then a failing backup: nothing goes.
    const Table before = Rows(QStringLiteral("SELECT BookingID FROM Booking ORDER BY BookingID"));
    prompter().clear();
    // Cancel stops the deletion before the backup is even tried. Ok with a failing backup returns
    // false, shows the backup's error and deletes nothing.
    prompter().answerNext(Answer::Cancel);
    EXPECT_FALSE(screen.Delete());
    EXPECT_EQ(prompter().texts(), QStringList{"Delete/Remove This Entry"});
    EXPECT_EQ(backups, 0);
    prompter().answerNext(Answer::Ok);
    EXPECT_FALSE(screen.Delete());
    EXPECT_EQ(backups, 1);
    EXPECT_TRUE(prompter().texts().last().contains(QStringLiteral("Backup folder missing.")));
    EXPECT_EQ(Rows(QStringLiteral("SELECT BookingID FROM Booking ORDER BY BookingID")), before);

    // With the backup: the marked ones go but BINA, which is named.
    backupWorks = true;
    prompter().clear();
    prompter().answerNext(Answer::Ok);
    EXPECT_TRUE(screen.Delete());
    EXPECT_EQ(
        prompter().texts().last(),
        QStringLiteral("These bookings were not deleted:\nBINA (a receipt is not cancelled)"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT BookingID FROM Booking ORDER BY BookingID")),
              (Table{{"12"}, {"14"}}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Log WHERE BookingID IN (11, 13)")),
              (Table{{"2"}}));
    EXPECT_EQ(Column(grid, 0), (QStringList{"12"})) << "listed again";
}

// Instantiates the fixture's parameterised tests.
ZEMLO_SCREEN_TEST(DelBookingScreen);

} // namespace
