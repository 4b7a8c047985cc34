// The outsourcing screen over the booking screen, on every engine: F6 picks
// a laboratory's tests at its rates and hands them to the booking, whose
// save stores them; "Do you want to Modify" opens the row's laboratory.
#include "BookingLab.h"
#include "EditableGrid.h"
#include "Frm_Booking.h"
#include "Frm_OutSource.h"
#include "OutLabs.h"
#include "ScreenHarness.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace zemlo;
using namespace zemlo::frontdesk;
using namespace zemlo::test;

namespace {

// Fixture over the booking lab. It adds outside laboratories with rates and drives grid code cells
// by keyboard.
class OutSourceScreen : public BookingLab
{
protected:
    // Each test is copied from the catalogue at the given rupee rate with three report days. The
    // saved laboratory's id is returned for the combo's data and the LabID columns.
    qint64 Lab(const char* code, const char* name, std::vector<std::pair<const char*, int>> rates)
    {
        OutLabEntry lab;
        lab.code = QLatin1String(code);
        lab.name = QLatin1String(name);
        for (const auto& [test, rate] : rates) {
            // The catalogue code must exist, since the result is dereferenced unchecked.
            OutLabRate r = *CatalogueTest(db(), QLatin1String(test));
            r.rate = Money::FromRupees(rate);
            r.reportDays = 3;
            lab.rates.push_back(r);
        }
        // EXPECT_TRUE because this helper returns a value, where gtest's ASSERT macros cannot be
        // used.
        EXPECT_TRUE(SaveOutLab(db(), prompter(), lab).saved);
        return lab.id;
    }

    // Column 2 is the code column. The cell is cleared, the code typed, and Return triggers the
    // lookup. The widget argument is unused.
    static void EnterCode(QWidget& s, ui::EditableGrid* grid, int row, const QString& code)
    {
        grid->setGridCell(row, 2);
        grid->placeEditor();
        grid->editor()->clear();
        Type(grid->editor(), code);
        Key(grid->editor(), Qt::Key_Return);
        (void)s;
    }

    static QStringList Column(ui::EditableGrid* grid, int col)
    {
        QStringList cells;
        for (int r = 1; r < grid->rows(); ++r)
            cells << grid->cellText(r, col);
        return cells;
    }
};

TEST_P(OutSourceScreen, F6SendsTestsThatTheBookingsSaveStores)
{
    const qint64 lab = Lab("A", "Alpha", {{"CBC", 150}, {"LFT", 200}, {"GLU", 20}, {"URI", 9}});
    Frm_Booking booking(db(), session(), paths());
    // A fixed clock keeps the dates the screens derive the same on every run.
    booking.SetClock([this] { return Clock(); });
    booking.Refresh();
    Show(&booking);
    Type(qobject_cast<QLineEdit*>(Control(&booking, "Patient")), QStringLiteral("ravi kumar"));
    // GLU is booked first, so outsourcing GLU is refused later as already on the booking.
    EnterCode(booking, booking.grid(), 1, QStringLiteral("GLU"));

    std::vector<QString> seen;
    // The hook runs the outsourcing screen in place. The choice it returns is what the booking
    // takes into its grid.
    booking.hooks().Outsource = [&](const OutsourceVisit& v) {
        Frm_OutSource out(db(), v);
        Show(&out);
        auto* labs = qobject_cast<QComboBox*>(Control(&out, "OutLabName"));
        // A code typed before any laboratory is chosen is refused with "Please Select Lab Name".
        EnterCode(out, out.grid(), 1, QStringLiteral("CBC"));
        seen.push_back(prompter().texts().value(0)); // no laboratory yet
        labs->setCurrentIndex(labs->findData(lab));
        prompter().clear();
        // Lower-case "cbc" is accepted once Alpha is chosen.
        EnterCode(out, out.grid(), 1, QStringLiteral("cbc"));
        // GLU is refused as already on the booking, so row 2 is filled with URI next.
        EnterCode(out, out.grid(), 2, QStringLiteral("GLU"));
        seen.push_back(prompter().texts().value(0)); // on the booking already
        EnterCode(out, out.grid(), 2, QStringLiteral("URI"));
        EnterCode(out, out.grid(), 3, QStringLiteral("LFT"));
        out.grid()->setGridCell(2, 2); // URI taken back
        out.DeleteRow();
        EXPECT_EQ(Column(out.grid(), 2), (QStringList{"CBC", "LFT", ""}));
        EXPECT_EQ(Column(out.grid(), 4), (QStringList{"16/12/2026", "16/12/2026", ""}));
        // The entry row's amount is the total of the rows above: 150 + 200 = 350.
        EXPECT_EQ(Column(out.grid(), 5), (QStringList{"150.00", "200.00", "350.00"}));
        EXPECT_TRUE(out.Save());
        return out.choice();
    };
    // F6 in the booking grid's editor is what calls the Outsource hook.
    Key(booking.grid()->editor(), Qt::Key_F6);
    EXPECT_EQ(seen,
              (std::vector<QString>{"Please Select Lab Name", "Test all ready in Booking List"}));
    EXPECT_EQ(Column(booking.grid(), 2), (QStringList{"GLU", "CBC", "LFT", ""}));
    // Column 6 holds the laboratory id. GLU is booked in house and has none.
    EXPECT_EQ(Column(booking.grid(), 6).mid(0, 3),
              (QStringList{"", QString::number(lab), QString::number(lab)}));
    // Nothing reaches Outsource until the booking itself is saved.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Outsource"), (Table{{"0"}}));

    ASSERT_TRUE(booking.Save()) << prompter().texts().join('|').toStdString();
    // One Outsource row per laboratory, its codes joined by commas and its amounts summed.
    EXPECT_EQ(Rows("SELECT TCode, Amount FROM Outsource"), (Table{{"CBC,LFT", "350"}}));
}

TEST_P(OutSourceScreen, ModifyOpensTheRowsLaboratory)
{
    const qint64 a = Lab("A", "Alpha", {{"CBC", 150}});
    const qint64 b = Lab("B", "Beta", {{"LFT", 200}});
    // The booking is made through the rules object: CBC goes to Alpha and LFT to Beta, then it is
    // saved.
    auto rules = NewBooking();
    rules->entry().patient = QStringLiteral("TWO LABS");
    rules->ApplyOutsourcing(a, {*OutLabTest(db(), a, QStringLiteral("CBC"))});
    rules->ApplyOutsourcing(b, {*OutLabTest(db(), b, QStringLiteral("LFT"))});
    ASSERT_TRUE(rules->Save().saved);

    Frm_Booking booking(db(), session(), paths());
    booking.SetClock([this] { return Clock(); });
    booking.Refresh();
    Show(&booking);
    prompter().answerNext(Answer::Ok);
    booking.GetBooking(rules->lastSaved().bookingId);
    std::optional<OutsourceVisit> opened;
    booking.hooks().Outsource = [&](const OutsourceVisit& v) {
        opened = v;
        Frm_OutSource out(db(), v);
        EXPECT_EQ(qobject_cast<QComboBox*>(Control(&out, "OutLabName"))->currentText(),
                  QStringLiteral("Beta"));
        EXPECT_EQ(Column(out.grid(), 2), (QStringList{"LFT", ""}));
        EXPECT_TRUE(out.Save());
        return out.choice();
    };
    // Yes to "Do you want to Modify", queued before the code that asks it.
    prompter().answerNext(Answer::Yes);
    // Typing LFT again on its own row asks the question and opens that row's laboratory, Beta.
    EnterCode(booking, booking.grid(), 2, QStringLiteral("LFT"));
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->labId, b);
    EXPECT_TRUE(opened->bookedCodes.isEmpty()); // CBC is Alpha's, offered as such
    // Both outsourced tests are handed to the screen, from either laboratory.
    EXPECT_EQ(opened->sent.size(), 2u);
    ASSERT_TRUE(booking.Save()) << prompter().texts().join('|').toStdString();
    // Saving after the unchanged Beta list keeps one row for each laboratory.
    EXPECT_EQ(Rows("SELECT OutsourceLabID, TCode FROM Outsource ORDER BY OutsourceLabID"),
              (Table{{QString::number(a), "CBC"}, {QString::number(b), "LFT"}}));
}

// Choosing a laboratory (F6, or another one after "Do you want to Modify")
// opens that laboratory's own list: saving it unchanged loses no test,
// and no other laboratory's tests leave.
TEST_P(OutSourceScreen, ChoosingALaboratoryOpensItsOwnTestsAndKeepsTheOthers)
{
    const qint64 a = Lab("A", "Alpha", {{"CBC", 150}, {"LFT", 200}});
    const qint64 b = Lab("B", "Beta", {{"URI", 100}});
    Frm_Booking booking(db(), session(), paths());
    booking.SetClock([this] { return Clock(); });
    booking.Refresh();
    Show(&booking);
    Type(qobject_cast<QLineEdit*>(Control(&booking, "Patient")), QStringLiteral("ravi kumar"));
    EnterCode(booking, booking.grid(), 1, QStringLiteral("GLU"));

    // Each F6 / Modify: choose `lab` on the combo as the operator does, type
    // `codes`, note the list shown after the choice, save.
    QStringList shown;
    // lab and codes are captured by copy because the hook runs after send has returned, when its
    // parameters are gone. shown and the screens are taken by reference.
    auto send = [&](qint64 lab, QStringList codes) {
        booking.hooks().Outsource = [&, lab, codes](const OutsourceVisit& v) {
            Frm_OutSource out(db(), v);
            Show(&out);
            auto* labs = qobject_cast<QComboBox*>(Control(&out, "OutLabName"));
            const int at = labs->findData(lab);
            labs->setCurrentIndex(at);
            // setCurrentIndex alone does not emit activated, which Qt emits only for user choices.
            // It is emitted here as the operator's pick would.
            emit labs->activated(at);
            shown = Column(out.grid(), 2);
            for (const QString& c : codes)
                EnterCode(out, out.grid(), out.grid()->rows() - 1, c);
            EXPECT_TRUE(out.Save());
            return out.choice();
        };
    };
    // Alpha gets CBC and LFT, then Beta gets URI. A third F6 on Alpha with nothing typed shows
    // Alpha's own two tests, and saving it unchanged loses neither.
    send(a, {"CBC", "LFT"});
    Key(booking.grid()->editor(), Qt::Key_F6);
    send(b, {"URI"});
    Key(booking.grid()->editor(), Qt::Key_F6);
    send(a, {});
    Key(booking.grid()->editor(), Qt::Key_F6);
    EXPECT_EQ(shown, (QStringList{"CBC", "LFT", ""}));
    EXPECT_EQ(Column(booking.grid(), 2), (QStringList{"GLU", "CBC", "LFT", "URI", ""}));

    // Modify on the Beta row, the combo switched to Alpha: Beta's row stays.
    send(a, {});
    prompter().answerNext(Answer::Yes);
    EnterCode(booking, booking.grid(), 4, QStringLiteral("URI"));
    EXPECT_EQ(shown, (QStringList{"CBC", "LFT", ""}));
    EXPECT_EQ(Column(booking.grid(), 2), (QStringList{"GLU", "CBC", "LFT", "URI", ""}));
    ASSERT_TRUE(booking.Save()) << prompter().texts().join('|').toStdString();
    // Alpha keeps CBC and LFT at 150 + 200 = 350, and Beta keeps URI at 100.
    EXPECT_EQ(Rows("SELECT OutsourceLabID, TCode, Amount FROM Outsource ORDER BY OutsourceLabID"),
              (Table{{QString::number(a), "CBC,LFT", "350"}, {QString::number(b), "URI", "100"}}));
}

ZEMLO_LAB_TEST(OutSourceScreen);

} // namespace
