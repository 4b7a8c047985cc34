// Deleting visits in bulk: exactly the listed keys, in one transaction, with
// their Log rows and side rows; visits with money on them refused by name;
// nothing deleted when the backup before it fails or a statement fails.
#include "BookingLab.h"
#include "Receipts.h"
#include "SaveRace.h"
#include "TestDatabase.h"
#include "VisitDeletion.h"

using namespace zemlo;
using namespace zemlo::frontdesk;
using namespace zemlo::test;

namespace {

const char* const kSideTables[] = {"BookingItem", "TestResult",    "PatientTest", "PatientDiagnose",
                                   "Outsource",   "OutsourceItem", "SMSReport",   "GRPHisto",
                                   "DayAcReport", "VisitImage"};

class VisitDeletionTest : public BookingLab
{
protected:
    const QDate kFrom{2026, 11, 10};
    const QDate kTo{2026, 11, 12};

    // A visit on `day` with a row in every table that hangs off a visit.
    qint64 VisitWithSideRows(const QDate& day, const QString& patient)
    {
        const qint64 id = Book({QStringLiteral("CBC")}, day, QStringLiteral("C01"), patient);
        db().Execute(QStringLiteral("INSERT INTO TestResult (BookingID, TestID, ItemOrder, "
                                    "TestValue) VALUES (?, ?, 1, '5')"),
                     {id, kCbc});
        db().Execute(QStringLiteral("INSERT INTO PatientDiagnose (BookingID, DiagnoseCode) "
                                    "VALUES (?, 'D1')"),
                     {id});
        db().Execute(QStringLiteral("INSERT INTO Outsource (OutsourceLabID, BookingID, IsBooked) "
                                    "VALUES (2, ?, 1)"),
                     {id});
        for (const char* table :
             {"OutsourceItem", "SMSReport", "GRPHisto", "DayAcReport", "VisitImage"})
            db().Execute(
                QStringLiteral("INSERT INTO %1 (BookingID) VALUES (?)").arg(QLatin1String(table)),
                {id});
        return id;
    }

    int Count(const char* table, qint64 id)
    {
        return One(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BookingID = ?")
                       .arg(QLatin1String(table)),
                   {id})
            .toInt();
    }

    void AddReceipt(qint64 id, bool cancelled)
    {
        db().Execute(QStringLiteral("INSERT INTO Receipt (BookingID, ReceiptNo, paid, IsCancel) "
                                    "VALUES (?, 1, 100, ?)"),
                     {id, cancelled ? 1 : 0});
    }

    VisitDeletion Rule()
    {
        VisitDeletion rule(db(), session());
        rule.SetClock([this] { return Clock(); });
        rule.SetAuditRoot(m_audit.path());
        rule.SetAuditKeyHome(m_audit.path());
        return rule;
    }

    // Visits A and C can go; B has a live receipt. A also has a cancelled
    // receipt, which stays with the money records.
    void ThreeVisits()
    {
        m_a = VisitWithSideRows(kFrom, QStringLiteral("ASHA"));
        m_b = VisitWithSideRows(kFrom.addDays(1), QStringLiteral("BINA"));
        m_c = VisitWithSideRows(kTo, QStringLiteral("CHAND"));
        m_outside = VisitWithSideRows(kTo.addDays(1), QStringLiteral("DEV"));
        AddReceipt(m_a, true);
        AddReceipt(m_b, false);
    }

    Table Everything()
    {
        Table all = VisitState();
        for (const char* table : kSideTables) {
            const Table t = Rows(QStringLiteral("SELECT BookingID FROM %1 ORDER BY BookingID")
                                     .arg(QLatin1String(table)));
            all.insert(all.end(), t.begin(), t.end());
        }
        return all;
    }

    QTemporaryDir m_audit;
    qint64 m_a = 0, m_b = 0, m_c = 0, m_outside = 0;
};

// The question counts the visits that will go; those go whole with their
// Log rows; the refused one is named; a visit booked on another
// workstation after the question (here: while the backup runs) survives.
TEST_P(VisitDeletionTest, APeriodLosesExactlyTheConfirmedVisits)
{
    ThreeVisits();
    prompter().clear();
    prompter().answerNext(Answer::Ok);
    qint64 lateVisit = 0;
    bool backedUp = false;
    const auto backupFirst = [&](QString*) {
        backedUp = true;
        std::unique_ptr<Database> other = lab().testDatabase().openAnother();
        lateVisit = 90001;
        other->Execute(QStringLiteral("INSERT INTO Booking (BookingID, Dated, Patient, "
                                      "CentreCode) VALUES (?, ?, 'LATE', 'LAB')"),
                       {lateVisit, other->Bindable(kFrom)});
        other->Execute(
            QStringLiteral("INSERT INTO PatientTest (BookingID, Tests) VALUES (?, 'CBC')"),
            {lateVisit});
        return true;
    };
    VisitDeletion rule = Rule();
    const VisitDeletionResult r = rule.DeletePeriod(kFrom, kTo, backupFirst);

    ASSERT_TRUE(r.done) << prompter().texts().join('|').toStdString();
    EXPECT_TRUE(backedUp);
    ASSERT_FALSE(prompter().messages().empty());
    EXPECT_EQ(prompter().messages().front().text,
              QStringLiteral("Do you want to delete 2 Bookings "));
    EXPECT_EQ(r.deleted, (std::vector<qint64>{m_c, m_a}));
    ASSERT_EQ(r.refused.size(), 1u);
    EXPECT_EQ(r.refused.front().bookingId, m_b);
    EXPECT_EQ(
        prompter().texts().last(),
        QStringLiteral("These bookings were not deleted:\nBINA (a receipt is not cancelled)"));

    for (qint64 gone : {m_a, m_c}) {
        EXPECT_EQ(Count("Booking", gone), 0);
        for (const char* table : kSideTables)
            EXPECT_EQ(Count(table, gone), 0) << table;
        EXPECT_EQ(
            One(QStringLiteral("SELECT Tracking FROM Log WHERE BookingID = ?"), {gone}).left(3),
            QStringLiteral("D:-"));
    }
    EXPECT_EQ(Count("Receipt", m_a), 1) << "a cancelled receipt stays";
    EXPECT_EQ(Count("Work", m_a), 1);
    for (qint64 kept : {m_b, m_outside}) {
        EXPECT_EQ(Count("Booking", kept), 1);
        for (const char* table : kSideTables)
            EXPECT_EQ(Count(table, kept), 1) << table;
        EXPECT_EQ(Count("Log", kept), 0);
    }
    EXPECT_EQ(Count("Booking", lateVisit), 1);
    EXPECT_EQ(Count("PatientTest", lateVisit), 1);
}

// Nothing is deleted when the operator cancels, when the backup before the
// deletion fails, or when any statement of the deletion fails.
TEST_P(VisitDeletionTest, NothingGoesWithoutTheQuestionTheBackupAndEveryStatement)
{
    ThreeVisits();
    const Table before = Everything();
    VisitDeletion rule = Rule();

    prompter().clear();
    prompter().answerNext(Answer::Cancel);
    bool backupRan = false;
    EXPECT_FALSE(rule.DeletePeriod(kFrom, kTo, [&](QString*) { return backupRan = true; }).done);
    EXPECT_FALSE(backupRan);
    EXPECT_EQ(Everything(), before);

    prompter().clear();
    prompter().answerNext(Answer::Ok);
    const VisitDeletionResult failed = rule.DeletePeriod(kFrom, kTo, [](QString* error) {
        *error = QStringLiteral("No space left on the backup disk.");
        return false;
    });
    EXPECT_FALSE(failed.done);
    EXPECT_TRUE(prompter().texts().last().contains(QStringLiteral("No space left")));
    EXPECT_EQ(Everything(), before);

    const int statements = FailEachStatementInTurn(
        db(),
        [&] {
            prompter().clear();
            prompter().answerNext(Answer::Ok);
            return rule.DeletePeriod(kFrom, kTo, {}).done;
        },
        [&](int n) { EXPECT_EQ(Everything(), before) << "statement " << n; });
    EXPECT_GT(statements, 20);
    EXPECT_EQ(Count("Booking", m_a), 0);
    EXPECT_EQ(Count("Booking", m_b), 1);
}

// What refuses a visit, for whom: money on it for everyone, a printed report
// for anyone but Admin; with USER CONTROLLING only Admin deletes at all.
TEST_P(VisitDeletionTest, MoneyAndPrintedReportsRefuseAVisit)
{
    struct Case
    {
        const char* name;
        const char* setup; // SQL with one "?" for the visit
        const char* user;
        VisitRefusal expected;
    };
    const Case cases[] = {
        {"nothing", "SELECT ?", "Clerk", VisitRefusal::None},
        {"cancelled receipt",
         "INSERT INTO Receipt (BookingID, ReceiptNo, IsCancel) VALUES (?, 1, 1)", "Admin",
         VisitRefusal::None},
        {"bill", "INSERT INTO Bill (BookingID, BillNo) VALUES (?, 'B1')", "Admin",
         VisitRefusal::Bill},
        {"settled doctor row", "INSERT INTO DoctorRecord (DoctorID, BookingID) VALUES (7, ?)",
         "Admin", VisitRefusal::DoctorSettled},
        {"doctor voucher line",
         "INSERT INTO DrBillPayRec (DrBillPayRecID, BookingID) VALUES (1, ?)", "Admin",
         VisitRefusal::DoctorSettled},
        {"printed, Clerk", "UPDATE BookingItem SET IsPrinted = 1 WHERE BookingID = ?", "Clerk",
         VisitRefusal::Printed},
        {"printed, Admin", "UPDATE BookingItem SET IsPrinted = 1 WHERE BookingID = ?", "Admin",
         VisitRefusal::None},
    };
    for (const Case& c : cases) {
        session().UserCode = QStringLiteral("Admin");
        const qint64 id = VisitWithSideRows(kFrom, QString::fromLatin1(c.name));
        db().Execute(QString::fromLatin1(c.setup), {id});
        session().UserCode = QLatin1String(c.user);
        EXPECT_EQ(RefusalOf(db(), session(), id), c.expected) << c.name;
        VisitDeletion rule = Rule();
        const VisitDeletionResult r = rule.Delete({id});
        ASSERT_TRUE(r.done) << c.name;
        EXPECT_EQ(Count("Booking", id), c.expected == VisitRefusal::None ? 0 : 1) << c.name;
    }

    session().Settings.Set(QStringLiteral("USER CONTROLLING"), 1);
    session().UserCode = QStringLiteral("Clerk");
    EXPECT_FALSE(MayDeleteVisits(session()));
    prompter().clear();
    VisitDeletion rule = Rule();
    EXPECT_FALSE(rule.DeletePeriod(kFrom, kTo, {}).done);
    EXPECT_EQ(prompter().texts(), QStringList{kOnlyAdminDeletesMessage});
    const qint64 kept = VisitWithSideRows(kFrom, QStringLiteral("KEPT"));
    EXPECT_FALSE(rule.Delete({kept}).done);
    EXPECT_EQ(Count("Booking", kept), 1);
    session().UserCode = QStringLiteral("Admin");
    EXPECT_TRUE(MayDeleteVisits(session()));
}

// A receipt and a deletion of one visit at two workstations at once: the
// later of the two waits for the earlier and then sees what it did, so a
// visit never goes with a receipt taken meanwhile, nor a receipt stays for
// a visit deleted meanwhile.
TEST_P(VisitDeletionTest, AReceiptAndADeletionOfOneVisitAtOnceNeverBothGoThrough)
{
    const QDate today = kTo.addDays(30);
    session().financialSession = {
        1, QDate(2026, 4, 1), QDate(2027, 3, 31), {}, QStringLiteral("/26")};
    const auto receiptFor = [&](const Database& db, qint64 id) {
        const VisitDues dues = *Receipts::Dues(db, id);
        ReceiptEntry e;
        e.bookingId = id;
        e.regNo = QString::number(dues.regNo);
        e.bookingDate = dues.dated;
        e.dated = kTo;
        e.total = dues.balance;
        e.paid = QStringLiteral("100");
        e.receiptNo = Receipts::ProposedNumber(db, session().financialSession);
        e.receiptCode = ReceiptCodeOf(session().financialSession.Tag, e.receiptNo);
        return e;
    };
    const qint64 control = VisitWithSideRows(kFrom, QStringLiteral("CONTROL"));
    ASSERT_TRUE(
        Receipts::Save(db(), prompter(), session(), receiptFor(db(), control), nullptr, today)
            .saved)
        << prompter().texts().join('|').toStdString();

    // The deletion first: the receipt then finds no visit.
    const qint64 deleted = VisitWithSideRows(kFrom, QStringLiteral("GONE"));
    const ReceiptEntry late = receiptFor(db(), deleted);
    const SaveRace first = RunSaveRace(
        lab(),
        [&](Database& their) {
            AuditResult audit;
            EXPECT_EQ(RemoveVisit(their, session(), m_audit.path(), deleted, Clock(), audit),
                      VisitRefusal::None);
        },
        [&](Database& mine) {
            return Receipts::Save(mine, prompter(), session(), late, nullptr, today).saved;
        });
    EXPECT_FALSE(first.mineSaved) << first.escaped.toStdString();
    EXPECT_EQ(Count("Booking", deleted), 0);
    EXPECT_EQ(Count("Receipt", deleted), 0);

    // The receipt first (as its save holds the visit): the deletion then
    // sees it and keeps the visit.
    const qint64 paid = VisitWithSideRows(kFrom, QStringLiteral("PAID"));
    const SaveRace second = RunSaveRace(
        lab(),
        [&](Database& their) {
            their.LockRow(QStringLiteral("Booking"), QStringLiteral("BookingID"), paid);
            their.Execute(QStringLiteral("INSERT INTO Receipt (BookingID, ReceiptNo, paid, "
                                         "IsCancel) VALUES (?, 7, 100, 0)"),
                          {paid});
        },
        [&](Database& mine) {
            VisitDeletion rule(mine, session());
            rule.SetClock([this] { return Clock(); });
            rule.SetAuditRoot(m_audit.path());
            rule.SetAuditKeyHome(m_audit.path());
            const VisitDeletionResult r = rule.Delete({paid});
            return r.done && r.refused.empty();
        });
    EXPECT_FALSE(second.mineSaved) << second.escaped.toStdString();
    EXPECT_EQ(Count("Booking", paid), 1);
    EXPECT_EQ(Count("Receipt", paid), 1);
    if (GetParam() == Engine::Postgres) {
        EXPECT_TRUE(first.mineWaited);
        EXPECT_TRUE(second.mineWaited);
    }
}

ZEMLO_LAB_TEST(VisitDeletionTest);

} // namespace
