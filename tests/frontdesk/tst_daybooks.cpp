// The day register, the day account and the daily vouchers on both engines.
#include "BookingLab.h"
#include "Counters.h"
#include "DayBooks.h"
#include "SaveRace.h"
#include "Vouchers.h"

using namespace zemlo;
using namespace zemlo::frontdesk;
using namespace zemlo::test;

namespace {

// Fixture shared by the day-book tests: a fixed booking day, a helper that bills a visit, and a
// helper that lists a register's patients. ZEMLO_LAB_TEST at the end runs each TEST_P once per
// engine parameter.
class DayBooks : public BookingLab
{
protected:
    // Every booking in these tests falls on this day; the neighbouring days come from addDays(1)
    // and addDays(-1).
    const QDate kDay{2026, 12, 13};

    // Copies the visit's code, patient, doctor and amount from Booking into a Bill row dated `on`
    // under number `no`. The bound values follow the three placeholders in order. Because it is an
    // INSERT … SELECT, an unknown visit id inserts no row.
    void Bill(qint64 visit, const QDate& on, const QString& no)
    {
        db().Execute(QStringLiteral("INSERT INTO Bill (BookingID, BookingCode, Dated, Patient, "
                                    "Doctor, Amount, BillNo) SELECT BookingID, BookingCode, ?, "
                                    "Patient, Doctor, Amount, ? FROM Booking WHERE BookingID = ?"),
                     {db().Bindable(on), no, visit});
    }

    // Keeps the rows' order, so comparing this list also checks the order in which the register
    // lists its patients.
    static QStringList Patients(const DayRegister& r)
    {
        QStringList p;
        for (const DayRegisterRow& row : r.rows)
            p << row.patient;
        return p;
    }
};

// Billed the same day, not billed, billed the next day; and an empty day.
TEST_P(DayBooks, TheDayRegisterListsByBill)
{
    // From the expected totals, CBC costs 100 and CBC+LFT costs 350, so the LFT-only visit is 250.
    // The All total is 100 + 250 + 350 = 700.
    const qint64 same = Book({"CBC"}, kDay, "LAB", "SAME DAY");
    Book({"LFT"}, kDay, "LAB", "NO BILL");
    const qint64 later = Book({"CBC", "LFT"}, kDay, "LAB", "NEXT DAY");
    Bill(same, kDay, "1");
    // This bill is dated the day after the visit. On kDay the visit therefore counts as unbilled:
    // 250 + 350 = 600.
    Bill(later, kDay.addDays(1), "2");
    struct Case
    {
        QDate day;
        BillFilter filter;
        QStringList patients;
        const char* total;
    };
    // Under Billed, the register for the next day finds NEXT DAY through its bill date. All on
    // that day is empty because nothing was booked then, and its total prints as 0.00.
    const Case cases[] = {
        {kDay, BillFilter::All, {"SAME DAY", "NO BILL", "NEXT DAY"}, "Total Amount (Rs.) : 700.00"},
        {kDay, BillFilter::Billed, {"SAME DAY"}, "Total Amount (Rs.) : 100.00"},
        {kDay, BillFilter::Unbilled, {"NO BILL", "NEXT DAY"}, "Total Amount (Rs.) : 600.00"},
        {kDay.addDays(1), BillFilter::Billed, {"NEXT DAY"}, "Total Amount (Rs.) : 350.00"},
        {kDay.addDays(1), BillFilter::All, {}, "Total Amount (Rs.) : 0.00"},
    };
    for (const Case& c : cases) {
        const DayRegister r = LoadDayRegister(db(), c.day, c.filter);
        // The filter is streamed as an int so that a failure names the case that broke.
        EXPECT_EQ(Patients(r), c.patients) << static_cast<int>(c.filter);
        EXPECT_EQ(DayRegisterTotalText(r.total), QLatin1String(c.total))
            << static_cast<int>(c.filter);
    }
}

// Save list with one visit unmarked keeps exactly the other two; a failure
// anywhere keeps the set stored before.
TEST_P(DayBooks, SaveListReplacesTheListedVisits)
{
    const qint64 first = Book({"CBC"}, kDay, "LAB", "ONE");
    const qint64 second = Book({"LFT"}, kDay, "LAB", "TWO");
    const qint64 third = Book({"CBC", "LFT"}, kDay, "LAB", "THREE");
    // The visit booked the day before must stay out of the day account, which is why exactly three
    // rows are expected.
    Book({"CBC"}, kDay.addDays(-1), "LAB", "YESTERDAY");
    // Only the first visit gets a receipt: 40.5 paid and 10 discount. Worked totals: Net 700 - 10
    // = 690, Bal 690 - 40.5 = 649.50.
    db().Execute(QStringLiteral("INSERT INTO Receipt (BookingID, ReceiptCode, Dated, paid, "
                                "DiscountAmount, IsCancel) VALUES (?, 'R1', ?, 40.5, 10, 0)"),
                 {first, db().Bindable(kDay)});

    // With false, the day's visits are loaded for marking. With true (further down), only the set
    // already saved in DayAcReport is returned.
    std::vector<DayAccountRow> rows = LoadDayAccount(db(), kDay, false);
    ASSERT_EQ(rows.size(), 3u);
    // Nothing is stored yet, so every row starts as not stored.
    EXPECT_FALSE(rows[0].stored);
    EXPECT_EQ(DayAccountTotals(rows),
              QStringLiteral("Amount : 700.00      | Net : 690.00      | Paid : 40.50      | Bal : "
                             "649.50      (Rs.) "));
    ASSERT_TRUE(SaveDayAccount(db(), prompter(), rows).saved);
    EXPECT_EQ(prompter().texts().value(0), QStringLiteral("Save Records in Doctor Account "));
    const QString all = QStringLiteral("SELECT BookingID FROM DayAcReport ORDER BY BookingID");
    EXPECT_EQ(
        Rows(all),
        (Table{{QString::number(first)}, {QString::number(second)}, {QString::number(third)}}));

    // Unmarking TWO (the 250 visit) takes it out of the totals: Amount 700 - 250 = 450, Net 440,
    // Bal 440 - 40.5 = 399.50.
    rows = LoadDayAccount(db(), kDay, false);
    rows[1].marked = false;
    EXPECT_EQ(DayAccountTotals(rows),
              QStringLiteral("Amount : 450.00      | Net : 440.00      | Paid : 40.50      | Bal : "
                             "399.50      (Rs.) "));
    const Table before = Rows(all);
    // Each run fails a different statement of the save, and the callback checks that the stored
    // set is still the one saved before. The check after the call shows that the run which finally
    // completes replaces the set.
    FailEachStatementInTurn(
        db(), [&] { return SaveDayAccount(db(), prompter(), rows).saved; },
        [&](int n) { EXPECT_EQ(Rows(all), before) << n; });
    EXPECT_EQ(Rows(all), (Table{{QString::number(first)}, {QString::number(third)}}));

    // The saved set comes back in booking order, so THREE is second once TWO has been left out.
    std::vector<DayAccountRow> saved = LoadDayAccount(db(), kDay, true);
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[1].patient, QStringLiteral("THREE"));
    rows = LoadDayAccount(db(), kDay, false);
    EXPECT_FALSE(rows[1].stored); // painted red
    EXPECT_TRUE(rows[2].stored);
    // A day counts as having an account only when rows for it are stored; the previous day has
    // none.
    EXPECT_TRUE(HasDayAccount(db(), kDay));
    EXPECT_FALSE(HasDayAccount(db(), kDay.addDays(-1)));
    // The schema holds a visit once.
    EXPECT_THROW(
        db().Execute(QStringLiteral("INSERT INTO DayAcReport (BookingID) VALUES (?)"), {first}),
        UniqueViolation);
}

// --- Vouchers ---

VoucherEntry Voucher(const QDate& day, std::vector<std::pair<const char*, const char*>> lines)
{
    // Builds an entry with no voucher number or id set, so a save must draw both. Each amount
    // literal must parse, because the optional is dereferenced without a check.
    VoucherEntry v;
    v.dated = day;
    for (const auto& [particular, amount] : lines)
        v.lines.push_back(
            {QLatin1String(particular), *Money::Parse(QString::fromLatin1(amount)), QString()});
    return v;
}

TEST_P(DayBooks, VoucherNumbersAreDrawnAtTheSaveAndNeverReused)
{
    // On an empty Voucher table the first proposal is "001".
    EXPECT_EQ(ProposedVoucherNo(db()), QStringLiteral("001"));
    QStringList numbers;
    // Ten saves in a row; after each one the number drawn is read back from the entry.
    for (int i = 0; i < 10; ++i) {
        VoucherEntry v = Voucher(kDay, {{"Tea", "10"}});
        ASSERT_TRUE(SaveVoucher(db(), prompter(), v).saved)
            << prompter().texts().join('|').toStdString();
        numbers << v.voucherNo;
    }
    EXPECT_EQ(numbers.first(), QStringLiteral("001"));
    // The expected values show the number written as "00" followed by the counter, so the tenth
    // voucher is "0010" and not "010".
    EXPECT_EQ(numbers.last(), QStringLiteral("0010"));
    // A typed number is kept.
    VoucherEntry typed = Voucher(kDay, {{"Post", "5"}});
    // A number typed into the entry is stored as typed, while the id still comes from the counter:
    // 11 after ten saves.
    typed.voucherNo = QStringLiteral("V-7");
    ASSERT_TRUE(SaveVoucher(db(), prompter(), typed).saved);
    EXPECT_EQ(typed.voucherId, 11);
    EXPECT_EQ(One("SELECT VoucherNo FROM Voucher WHERE VoucherID = 11"), QStringLiteral("V-7"));

    // The last voucher deleted: its id is not handed out again.
    prompter().answerNext(Answer::Yes);
    // The Yes answer is queued before the delete because the delete first asks for confirmation.
    ASSERT_TRUE(DeleteVoucher(db(), prompter(), typed.voucherId).saved);
    EXPECT_TRUE(prompter().texts().contains("Are You sure to Delete"));
    VoucherEntry next = Voucher(kDay, {{"Tea", "10"}});
    ASSERT_TRUE(SaveVoucher(db(), prompter(), next).saved);
    // The deleted voucher held id 11, yet the next save gets 12 ("0012"): freed ids are not drawn
    // again.
    EXPECT_EQ(next.voucherNo, QStringLiteral("0012"));
}

TEST_P(DayBooks, TwoWorkstationsSavingVouchersGetDifferentNumbers)
{
    VoucherEntry first = Voucher(kDay, {{"Tea", "10"}});
    ASSERT_TRUE(SaveVoucher(db(), prompter(), first).saved);
    // The other workstation draws the VoucherID counter itself and inserts THEIRS. The expected
    // table shows it takes id 2 after the first voucher's 1, so mine moves on to 3 and its number
    // "003" follows its id.
    const SaveRace race = RunSaveRace(
        lab(),
        [&](Database& d) {
            const qint64 id = DrawCounterValue(d, QStringLiteral("VoucherID"));
            d.Execute(QStringLiteral("INSERT INTO Voucher (VoucherID, VoucherNo, Dated, Sno, "
                                     "Amount) VALUES (?, 'THEIRS', ?, 1, 1)"),
                      {id, d.Bindable(kDay)});
        },
        [&](Database& d) {
            VoucherEntry mine = Voucher(kDay, {{"Post", "5"}});
            return SaveVoucher(d, prompter(), mine).saved;
        });
    EXPECT_EQ(race.escaped, QString());
    EXPECT_TRUE(race.mineSaved);
    EXPECT_EQ(Rows("SELECT VoucherID, VoucherNo FROM Voucher ORDER BY VoucherID"),
              (Table{{"1", "001"}, {"2", "THEIRS"}, {"3", "003"}}));
}

TEST_P(DayBooks, AVoucherStoresItsLinesAndTheirExactTotal)
{
    // The trailing empty line with amount 0 is not stored. Worked total: 100 + 50.50 + 7 = 157.5,
    // repeated on each stored line.
    VoucherEntry v =
        Voucher(kDay, {{"Tea", "100"}, {"Courier", "50.50"}, {"Pens", "7"}, {"", "0"}});
    ASSERT_TRUE(SaveVoucher(db(), prompter(), v).saved);
    EXPECT_EQ(Rows("SELECT Sno, Particular, Amount, TotalAmount, Dated FROM Voucher ORDER BY Sno"),
              (Table{{"1", "Tea", "100", "157.5", "13/Dec/2026"},
                     {"2", "Courier", "50.5", "157.5", "13/Dec/2026"},
                     {"3", "Pens", "7", "157.5", "13/Dec/2026"}}));

    std::optional<VoucherEntry> loaded = LoadVoucher(db(), v.voucherId);
    ASSERT_TRUE(loaded.has_value());
    // Dropping the last line (Pens, 7) makes the edited total 100 + 50.5 = 150.5.
    loaded->lines.pop_back();
    // The state includes the VoucherID counter, so a failed save must neither leave rows behind
    // nor advance the counter.
    const auto state = [&] {
        Table t = Rows("SELECT * FROM Voucher ORDER BY VoucherID, Sno");
        t.push_back({One("SELECT CounterValue FROM CounterProfile WHERE CounterName = "
                         "'VoucherID'")});
        return t;
    };
    Table before = state();
    FailEachStatementInTurn(
        db(), [&] { return SaveVoucher(db(), prompter(), *loaded).saved; },
        [&](int n) { EXPECT_EQ(state(), before) << n; });
    EXPECT_EQ(Rows("SELECT Particular, TotalAmount FROM Voucher ORDER BY Sno"),
              (Table{{"Tea", "150.5"}, {"Courier", "150.5"}}));

    VoucherEntry fresh = Voucher(kDay, {{"Tea", "1"}});
    before = state();
    FailEachStatementInTurn(
        db(),
        [&] {
            // Zeroed before each run so that every attempt is a new voucher and not an edit of any
            // id an earlier run left in the entry.
            fresh.voucherId = 0;
            return SaveVoucher(db(), prompter(), fresh).saved;
        },
        [&](int n) { EXPECT_EQ(state(), before) << n; });
    // The failed runs drew no number, since the counter is part of the compared state; the voucher
    // that finally saves gets the next number, "002".
    EXPECT_EQ(fresh.voucherNo, QStringLiteral("002"));

    before = state();
    FailEachStatementInTurn(
        db(),
        [&] {
            // Each attempt asks for confirmation again, so a Yes is queued for every run.
            prompter().answerNext(Answer::Yes);
            return DeleteVoucher(db(), prompter(), fresh.voucherId).saved;
        },
        [&](int n) { EXPECT_EQ(state(), before) << n; });
}

TEST_P(DayBooks, AVoucherWithoutSoundLinesOrDateIsRefused)
{
    struct Case
    {
        const char* name;
        VoucherEntry entry;
        const char* message;
    };
    const Case cases[] = {
        {"no date", Voucher(QDate(), {{"Tea", "10"}}), "Please enter a valid date (dd/mm/yyyy)"},
        {"amount without particular", Voucher(kDay, {{"Tea", "10"}, {"", "5"}}),
         "Line 2 has an amount but no particular"},
        {"empty line between", Voucher(kDay, {{"Tea", "10"}, {"", "0"}, {"Post", "5"}}),
         "Line 2 is empty: fill it or delete it"},
        {"total 0", Voucher(kDay, {{"Tea", "0"}}), "Please Fill Correct Figure"},
    };
    for (const Case& c : cases) {
        // Cleared per case, so value(0) is the first prompt of this case alone.
        prompter().clear();
        VoucherEntry e = c.entry;
        EXPECT_FALSE(SaveVoucher(db(), prompter(), e).saved) << c.name;
        EXPECT_EQ(prompter().texts().value(0), QLatin1String(c.message)) << c.name;
    }
    // No refused case may leave a row behind.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Voucher"), (Table{{"0"}}));
}

// Instantiates the DayBooks tests for each engine parameter.
ZEMLO_LAB_TEST(DayBooks);

} // namespace
