// Doctor payment vouchers on the laboratory of DoctorLab.h, on every
// engine: one line per visit, a visit paid once, numbers drawn at the save.
#include "DoctorLab.h"
#include "DoctorVouchers.h"

#include <gtest/gtest.h>
#include <thread>

using namespace zemlo;
using namespace zemlo::doctoraccounts;
using namespace zemlo::test;

namespace {

// Builds voucher entries the way the voucher screen lists them, and reads back the DrBillPayRec
// rows a save wrote.
class DoctorVoucherSave : public DoctorLab
{
protected:
    VoucherEntry Entry(qint64 doctorId, const QString& doctor, const QString& type)
    {
        VoucherEntry e;
        e.vouType = QStringLiteral("Payment");
        e.doctorId = doctorId;
        e.doctor = doctor;
        e.patientType = type;
        e.from = Day(1, 1);
        e.to = Day(2, 28);
        // Lines come from Unsaved for the doctor and patient type over Day(1, 1) to Day(2, 28),
        // none ticked; tests tick or edit them before Save.
        e.lines = DoctorVouchers::Unsaved(db(), doctorId, type, e.from, e.to);
        return e;
    }
    static void TickAll(VoucherEntry& e)
    {
        for (VoucherLine& l : e.lines)
            l.ticked = true;
    }
    Table Lines()
    {
        // Rows come in DrBillPayRecID order, so the table compares in the order the save wrote
        // them; an empty table means nothing was written.
        return Rows(QStringLiteral("SELECT DrBillPayRecNo, BookingID, Amt, DisAmt, DisBy, BalAmt, "
                                   "DrAmt, LabAmt, IsChk FROM DrBillPayRec ORDER BY "
                                   "DrBillPayRecID"));
    }
};

} // namespace

// A visit paid by two receipts is one line, with all its discount: the
// doctor's share 20, not 20 and 40 on two lines.
TEST_P(DoctorVoucherSave, OneLinePerVisitAndPaidOnce)
{
    VoucherEntry e = Entry(3, QStringLiteral("Dr B Rao"), QStringLiteral("Referred"));
    ASSERT_EQ(e.lines.size(), 1u);
    // Visit 5 alone: 400 billed, 20 of discount the doctor bore, 380 balance; the laboratory gets
    // 400 - 20 - 20 = 360.
    EXPECT_EQ(e.lines[0].dis, Money::FromRupees(20));
    EXPECT_EQ(e.lines[0].bal, Money::FromRupees(380));
    EXPECT_EQ(e.lines[0].drAmt, Money::FromRupees(20));
    EXPECT_EQ(e.lines[0].labAmt, Money::FromRupees(360));
    TickAll(e);
    int written = 0;
    // Save returns the voucher number drawn, here 1, and sets written to the number of rows it
    // wrote.
    EXPECT_EQ(DoctorVouchers::Save(db(), prompter(), e, &written), 1);
    EXPECT_EQ(written, 1);
    EXPECT_EQ(prompter().texts().last(), QStringLiteral("Save Records in Doctor Account "));
    // Columns follow Lines(): voucher 1, visit 5, the amounts as stored, and IsChk YES for the
    // ticked line.
    const Table saved{{"1", "5", "400", "20", "Doctor", "380", "20", "360", "YES"}};
    EXPECT_EQ(Lines(), saved);
    // Once saved, the visit leaves the unsaved list even for patient type All.
    EXPECT_TRUE(DoctorVouchers::Unsaved(db(), 3, QStringLiteral("All"), e.from, e.to).empty());

    // Saving again, or saving the saved list, adds nothing, and says so.
    EXPECT_EQ(DoctorVouchers::Save(db(), prompter(), e, &written), 0);
    // written is reset to 0 on a refused save, not left at the earlier 1.
    EXPECT_EQ(written, 0);
    EXPECT_EQ(prompter().texts().last(),
              QStringLiteral("Nothing was saved: already in a voucher, or not this doctor's "
                             "visit: Patient 5 (visit 5)"));
    VoucherEntry again = e;
    // Saved lines come back ticked with their stored shares, so saving them again is refused the
    // same way and the table is unchanged.
    again.lines = DoctorVouchers::Saved(db(), 3, QStringLiteral("All"), e.from, e.to);
    ASSERT_EQ(again.lines.size(), 1u);
    EXPECT_TRUE(again.lines[0].ticked);
    EXPECT_EQ(again.lines[0].labAmt, Money::FromRupees(360));
    EXPECT_EQ(DoctorVouchers::Save(db(), prompter(), again, &written), 0);
    EXPECT_EQ(Lines(), saved);
    // The refused saves drew no number: the next proposed one is still 2.
    EXPECT_EQ(DoctorVouchers::ProposedNumber(db()), 2);
}

// Receipts go with "Bill" patients and payments with "Referred" ones; the
// lists follow the patient type, and doctors of one name stay apart.
TEST_P(DoctorVoucherSave, TypesAndNamesakes)
{
    EXPECT_EQ(PatientTypeOfVoucher(QStringLiteral("Payment")), QStringLiteral("Referred"));
    EXPECT_EQ(PatientTypeOfVoucher(QStringLiteral("Receipt")), QStringLiteral("Bill"));
    const auto bill =
        DoctorVouchers::Unsaved(db(), 1, QStringLiteral("Bill"), Day(1, 1), Day(2, 28));
    ASSERT_EQ(bill.size(), 1u);
    EXPECT_EQ(bill[0].bookingId, 2);
    EXPECT_EQ(bill[0].labAmt, Money::FromRupees(350));
    const auto all = DoctorVouchers::Unsaved(db(), 1, QStringLiteral("All"), Day(1, 1), Day(2, 28));
    ASSERT_EQ(all.size(), 2u); // visit 4 has DrAccView 0
    EXPECT_EQ(all[0].bookingId, 1);
    // Doctor 2's list holds visit 3 only; doctor 1's visits never appear under doctor 2.
    const auto namesake =
        DoctorVouchers::Unsaved(db(), 2, QStringLiteral("All"), Day(1, 1), Day(2, 28));
    ASSERT_EQ(namesake.size(), 1u);
    EXPECT_EQ(namesake[0].bookingId, 3);

    // Ticking doctor 2's visit on doctor 1's voucher pays nobody.
    VoucherEntry e = Entry(1, QStringLiteral("Dr A Sharma"), QStringLiteral("All"));
    // The other doctor's line is appended and ticked; Save still writes voucher 1 with only doctor
    // 1's two visits, leaving visit 3 out.
    e.lines.push_back(namesake[0]);
    TickAll(e);
    int written = 0;
    EXPECT_EQ(DoctorVouchers::Save(db(), prompter(), e, &written), 1);
    EXPECT_EQ(written, 2);
    EXPECT_EQ(Rows(QStringLiteral("SELECT BookingID, DoctorID FROM DrBillPayRec ORDER BY "
                                  "BookingID")),
              (Table{{"1", "1"}, {"2", "1"}}));
}

// A voucher keeps its figures exactly as the lines hold them: shares of a
// cut rounded to the paisa add up to 760.00 (not 759.99), an edited
// laboratory share is kept, and what was left out is named.
TEST_P(DoctorVoucherSave, ExactSharesAndEditedLinesAreKept)
{
    // Visit 1 becomes 1000 with a 126.67 cut and 113.33 of discount borne by the laboratory: 1000
    // - 126.67 - 113.33 = 760.00 exactly.
    db().Execute(QStringLiteral("UPDATE Booking SET Amount = 1000, DrCut = 126.67 WHERE "
                                "BookingID = 1"));
    db().Execute(QStringLiteral("UPDATE Receipt SET DiscountAmount = 113.33, DiscountBy = 'Lab' "
                                "WHERE BookingID = 1"));
    VoucherEntry e = Entry(1, QStringLiteral("Dr A Sharma"), QStringLiteral("All"));
    ASSERT_EQ(e.lines.size(), 2u);
    EXPECT_EQ(e.lines[0].labAmt.ToString(), QStringLiteral("760.00"));
    EXPECT_EQ(e.lines[0].drAmt.ToString(), QStringLiteral("126.67"));
    e.lines[0].ticked = true;
    // The edited share is stored as typed; the row reads back as 300.5 and Saved gives it as
    // 300.50.
    e.lines[1].labAmt = *Money::Parse(u"300.50"); // typed over the grid
    e.lines[1].ticked = true;
    e.lines.push_back(e.lines[0]); // listed twice: written once
    ASSERT_EQ(DoctorVouchers::Save(db(), prompter(), e), 1);
    // The duplicate line is refused with a Not saved message naming the visit, while the rest of
    // the voucher still saves.
    EXPECT_EQ(prompter().texts(),
              (QStringList{QStringLiteral("Save Records in Doctor Account "),
                           QStringLiteral("Not saved: already in a voucher, or not this "
                                          "doctor's visit: Patient 1 (visit 1)")}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT BookingID, Amt, DisAmt, BalAmt, DrAmt, LabAmt FROM "
                                  "DrBillPayRec ORDER BY BookingID")),
              (Table{{"1", "1000", "113.33", "886.67", "126.67", "760"},
                     {"2", "500", "50", "450", "100", "300.5"}}));
    const auto saved = DoctorVouchers::Saved(db(), 1, QStringLiteral("All"), e.from, e.to);
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[1].labAmt.ToString(), QStringLiteral("300.50"));
    EXPECT_EQ(saved[0].voucherNo, 1);
}

TEST_P(DoctorVoucherSave, ChecksInOrderAndNothingTicked)
{
    struct Case
    {
        const char* name;
        std::function<void(VoucherEntry&)> change;
        QString field, message;
    };
    // Each case breaks one field of an entry that would otherwise save; ValidSave must name that
    // field and message, and Save must refuse with the same text.
    const Case cases[] = {
        {"PatientTypeNotListed", [](VoucherEntry& e) { e.patientType = "Walk-in"; }, "PatientType",
         "Patient Type Not In The List."},
        {"TypeNotListed", [](VoucherEntry& e) { e.vouType = "Refund"; }, "VouType",
         "Type Not In The List."},
        {"NoFrom", [](VoucherEntry& e) { e.from = QDate(); }, "FDate",
         "From Date Cannot be Blank."},
        {"NoTo", [](VoucherEntry& e) { e.to = QDate(); }, "TDate", "To Date Cannot be Blank."},
        {"Backwards", [](VoucherEntry& e) { std::swap(e.from, e.to); }, "FDate",
         "Enter Valid From Date, To Date."},
        {"NameOfAnotherDoctor", [](VoucherEntry& e) { e.doctor = "Dr B Rao"; }, "Doctor",
         "Enter Valid Doctor."},
        {"NoPatientType", [](VoucherEntry& e) { e.patientType.clear(); }, "PatientType",
         "Patient Type Cannot be Blank."},
        {"NoDoctor",
         [](VoucherEntry& e) {
             // Clearing the id and the name together gives the does-not-exist message, where a
             // wrong name alone gives Enter Valid Doctor.
             e.doctorId = 0;
             e.doctor.clear();
         },
         "Doctor", " This Doctor Not Exist\nSelect valid Doctor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoucherEntry e = Entry(1, QStringLiteral("Dr A Sharma"), QStringLiteral("All"));
        TickAll(e);
        c.change(e);
        const auto p = DoctorVouchers::ValidSave(db(), e);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->field, c.field);
        EXPECT_EQ(p->message, c.message);
        EXPECT_EQ(DoctorVouchers::Save(db(), prompter(), e), 0);
        EXPECT_EQ(prompter().texts().last(), c.message);
    }
    VoucherEntry none = Entry(1, QStringLiteral("Dr A Sharma"), QStringLiteral("All"));
    // With valid fields but no ticked line, Save still returns 0, and no case above wrote a row.
    EXPECT_EQ(DoctorVouchers::Save(db(), prompter(), none), 0);
    EXPECT_EQ(prompter().texts().last(), QStringLiteral("Nothing was saved: no line is ticked."));
    EXPECT_TRUE(Lines().empty());
}

TEST_P(DoctorVoucherSave, AFailureHalfWayLeavesNoRow)
{
    VoucherEntry e = Entry(1, QStringLiteral("Dr A Sharma"), QStringLiteral("All"));
    TickAll(e);
    // The first callback saves and reports success; the second, given n, requires DrBillPayRec to
    // be empty, so a save that stops part way must leave no rows.
    FailEachStatementInTurn(
        db(), [&] { return DoctorVouchers::Save(db(), prompter(), e) != 0; },
        [&](int n) { EXPECT_TRUE(Lines().empty()) << n; });
    // The two ticked lines of doctor 1 are in the table after the helper returns.
    EXPECT_EQ(Lines().size(), 2u);
}

// Two workstations that were both proposed number 1 save at once: the
// numbers and row ids drawn at the save differ.
TEST_P(DoctorVoucherSave, ConcurrentSavesNeverShareANumber)
{
    VoucherEntry first = Entry(1, QStringLiteral("Dr A Sharma"), QStringLiteral("All"));
    VoucherEntry second = Entry(3, QStringLiteral("Dr B Rao"), QStringLiteral("All"));
    TickAll(first);
    TickAll(second);
    // Each thread opens its own connection from the test database's config and uses its own silent
    // prompter, so nothing of the fixture is shared across threads.
    const DatabaseConfig config = lab().testDatabase().config();
    auto run = [&](const VoucherEntry& e, qint64* number) {
        QString error;
        auto own = Database::Open(config, &error);
        ASSERT_TRUE(own) << error.toStdString();
        ScriptedPrompter quiet;
        *number = DoctorVouchers::Save(*own, quiet, e);
    };
    qint64 a = 0, b = 0;
    // std::cref hands each entry over by reference; the numbers are written through the pointers
    // and read only after both joins.
    std::thread one(run, std::cref(first), &a);
    std::thread two(run, std::cref(second), &b);
    one.join();
    two.join();
    EXPECT_NE(a, 0);
    EXPECT_NE(b, 0);
    EXPECT_NE(a, b);
    // Three rows, two for doctor 1 and one for doctor 3, and as many distinct ids as rows, so no
    // id was drawn twice.
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(DISTINCT DrBillPayRecID), COUNT(*) FROM "
                                  "DrBillPayRec")),
              (Table{{"3", "3"}}));
}

ZEMLO_LAB_TEST(DoctorVoucherSave);
