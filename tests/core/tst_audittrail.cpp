// The audit trail of visit changes on a new laboratory's Log table, on
// every engine: what a change or a deletion records in the table and in
// the month file, that it records only inside the caller's transaction,
// and that the hash chain over the rows shows a row changed, removed or
// slipped in behind the program's back.
#include "AuditFile.h"
#include "AuditTrail.h"
#include "DataAccess.h"
#include "NewLab.h"
#include "Schema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::test;

namespace {

const QDateTime kNow(QDate(2026, 12, 13), QTime(14, 5, 9));

class AuditTrail : public NewLabTest
{
protected:
    // Visit 7 (registration 31) with CBC (printed or not) and ESR.
    void Book(bool printed)
    {
        db().Execute(QStringLiteral("INSERT INTO BookingItem (BookingID, ItemOrder, TestCode, "
                                    "Rate, IsPrinted) VALUES (7, 1, 'CBC', 200, ?), "
                                    "(7, 2, 'ESR', 50, ?)"),
                     {printed ? 1 : 0, printed ? 1 : 0});
    }
    static AuditVisit Visit(const QDate& dated)
    {
        AuditVisit v;
        v.bookingId = 7;
        v.regNo = 31;
        v.visitDate = dated;
        v.patient = QStringLiteral("Asha Rani");
        v.sex = QStringLiteral("F");
        v.age = QStringLiteral("34");
        v.doctor = QStringLiteral("Dr. Mehta");
        v.centre = QStringLiteral("C01");
        v.testCodes = {QStringLiteral("CBC"), QStringLiteral("LFT")};
        v.total = 650;
        v.userCode = QStringLiteral("Admin");
        v.userTracking = true;
        return v;
    }
    AuditResult Change(const AuditVisit& v)
    {
        Transaction tx(db());
        AuditResult r = Trackrecords(db(), v, kNow);
        tx.Commit();
        return r;
    }
    Table LogRows()
    {
        return Rows(QStringLiteral("SELECT Dated, BookingID, RegNo, LogUser, Tracking, TestList "
                                   "FROM Log ORDER BY LogID"));
    }
    static QStringList Modes(const QStringList& lines)
    {
        QStringList modes;
        for (const QString& l : lines)
            modes << l.split(QLatin1Char('-')).value(AuditMode);
        return modes;
    }
};

TEST_P(AuditTrail, AChangeRecordsRowsAndLinesAsTheStoredVisitCalls)
{
    const QDate today = kNow.date();
    const struct
    {
        const char* name;
        bool printed;
        QDate dated;
        const char* earlierTracking; // an earlier Log row of the visit, or none
        bool tracking;
        QStringList trackingTexts;
        QStringList lineModes;
    } cases[] = {
        {"unprinted visit", false, today, nullptr, true, {}, {}},
        {"unprinted visit with an earlier non-original row", false, today, "M :- x", true, {}, {}},
        {"unprinted visit with an original row",
         false,
         today,
         "Ori:- Asha",
         true,
         {"M :- Asha Rani - F - 34 - Dr. Mehta - C01 - Rs. 650.00"},
         {"M"}},
        {"first change of a printed visit of today",
         true,
         today,
         nullptr,
         true,
         {"O:- Asha Rani - F - 34 - Dr. Mehta - C01 - Rs. 250.00",
          "M :- Asha Rani - F - 34 - Dr. Mehta - C01 -650.00"},
         {"O", "M"}},
        {"later change of a printed visit",
         true,
         today,
         "M :- before",
         true,
         {"M :- Asha Rani - F - 34 - Dr. Mehta - C01 - 650.00"},
         {"M"}},
        {"first change of a back-dated printed visit",
         true,
         today.addDays(-3),
         nullptr,
         true,
         {"O:- Asha Rani - F - 34 - Dr. Mehta - C01 - Rs. 250.00",
          "M :- Asha Rani - F - 34 - Dr. Mehta - C01 -650.00"},
         {"M"}},
        {"user tracking off", true, today, nullptr, false, {}, {}},
    };
    for (const auto& c : cases) {
        db().Execute(QStringLiteral("DELETE FROM BookingItem"));
        db().Execute(QStringLiteral("DELETE FROM Log"));
        Book(c.printed);
        if (c.earlierTracking)
            db().Execute(QStringLiteral("INSERT INTO Log (BookingID, RegNo, Tracking) "
                                        "VALUES (7, 31, ?)"),
                         {QString::fromLatin1(c.earlierTracking)});
        AuditVisit v = Visit(c.dated);
        v.userTracking = c.tracking;
        const AuditResult r = Change(v);

        QStringList texts;
        for (const QStringList& row : Rows(QStringLiteral("SELECT Tracking FROM Log WHERE "
                                                          "ChainHash IS NOT NULL ORDER BY LogID")))
            texts << row[0];
        EXPECT_EQ(texts, c.trackingTexts) << c.name;
        EXPECT_EQ(r.logRows, c.trackingTexts.size()) << c.name;
        EXPECT_EQ(Modes(r.lines), c.lineModes) << c.name;
    }
}

TEST_P(AuditTrail, RowsCarryTheDayOfTheChangeTheUserAndTheCodes)
{
    Book(true);
    const AuditResult first = Change(Visit(kNow.date().addDays(-3)));
    EXPECT_EQ(LogRows(),
              (Table{{"13/Dec/2026", "7", "31", "Admin",
                      "O:- Asha Rani - F - 34 - Dr. Mehta - C01 - Rs. 250.00", "CBC,ESR"},
                     {"13/Dec/2026", "7", "31", "Admin",
                      "M :- Asha Rani - F - 34 - Dr. Mehta - C01 -650.00", "CBC,LFT,"}}));
    EXPECT_EQ(
        first.lines,
        QStringList{"31-13/Dec/2026-02:05:09:PM-Admin-M-Asha Rani-34-F-Dr. Mehta-CBC,LFT-650.00"});
}

TEST_P(AuditTrail, ADeletionAlwaysWritesItsRowButALineOnlyFromToday)
{
    for (const int daysBack : {1, 0}) {
        Transaction tx(db());
        const AuditResult r = RecordDeletion(db(), Visit(kNow.date().addDays(-daysBack)), kNow);
        tx.Commit();
        EXPECT_EQ(r.logRows, 1);
        EXPECT_EQ(Modes(r.lines), daysBack ? QStringList{} : QStringList{"D"}) << daysBack;
    }
    EXPECT_EQ(
        Rows(QStringLiteral("SELECT Tracking, TestList FROM Log")),
        (Table(2, QStringList{"D:-Asha Rani - F - 34 - Dr. Mehta - C01 - Rs. 650.00", "CBC,LFT"})));
}

TEST_P(AuditTrail, ARolledBackSaveLeavesNoRow)
{
    Book(true);
    {
        Transaction tx(db());
        EXPECT_EQ(Trackrecords(db(), Visit(kNow.date()), kNow).logRows, 2);
        RecordDeletion(db(), Visit(kNow.date()), kNow);
    }
    EXPECT_EQ(LookupText(db(), QStringLiteral("SELECT COUNT(*) FROM Log")), "0");
    // Outside a transaction the recorder refuses rather than write alone.
    EXPECT_THROW(Trackrecords(db(), Visit(kNow.date()), kNow), DbError);
    EXPECT_THROW(RecordDeletion(db(), Visit(kNow.date()), kNow), DbError);
}

// The chain: whole after the recorder wrote, and each way of tampering
// found at the row where it shows.
TEST_P(AuditTrail, TheChainFindsTheFirstRowTamperedWith)
{
    // Rows from before the chain began are passed over.
    db().Execute(
        QStringLiteral("INSERT INTO Log (BookingID, RegNo, Tracking) VALUES (1, 1, 'old')"));
    Book(true);
    Change(Visit(kNow.date())); // two rows
    Change(Visit(kNow.date())); // one
    {
        Transaction tx(db());
        RecordDeletion(db(), Visit(kNow.date()), kNow);
        tx.Commit();
    }
    const AuditChainCheck whole = VerifyAuditChain(db());
    ASSERT_TRUE(whole.whole) << whole.message.toStdString();
    EXPECT_EQ(whole.chainedRows, 4);
    EXPECT_EQ(whole.unchainedRows, 1);
    const QStringList ids = [&] {
        QStringList l;
        for (const QStringList& r : Rows(QStringLiteral("SELECT LogID FROM Log ORDER BY LogID")))
            l << r[0];
        return l;
    }();
    const QString forged = AuditChainHash(kAuditGenesis, 999, kNow.date(), 7, 31, "Admin", "x", "");

    const struct
    {
        const char* name;
        QString sql;
        QVariantList params;
        QString brokenAt;
        const char* says;
    } cases[] = {
        {"a row changed",
         "UPDATE Log SET Tracking = 'M :- nothing' WHERE LogID = ?",
         {ids[2]},
         ids[2],
         "breaks the audit chain"},
        {"a day changed",
         "UPDATE Log SET Dated = ? WHERE LogID = ?",
         {db().Bindable(kNow.date().addDays(-1)), ids[1]},
         ids[1],
         "breaks the audit chain"},
        {"a row removed",
         "DELETE FROM Log WHERE LogID = ?",
         {ids[2]},
         ids[3],
         "breaks the audit chain"},
        {"a row inserted with a forged hash",
         "INSERT INTO Log (LogID, BookingID, RegNo, LogUser, Tracking, ChainHash) "
         "VALUES (999, 7, 31, 'Admin', 'x', ?)",
         {forged},
         "999",
         "breaks the audit chain"},
        {"a row inserted without a hash",
         "INSERT INTO Log (LogID, BookingID, RegNo, LogUser, Tracking) VALUES (999, 7, 31, 'A', "
         "'x')",
         {},
         "999",
         "has no chain hash"},
        {"a hash emptied",
         "UPDATE Log SET ChainHash = '' WHERE LogID = ?",
         {ids[4]},
         ids[4],
         "has no chain hash"},
    };
    for (const auto& c : cases) {
        Transaction tx(db());
        db().Execute(c.sql, c.params);
        const AuditChainCheck check = VerifyAuditChain(db());
        EXPECT_FALSE(check.whole) << c.name;
        EXPECT_EQ(QString::number(check.brokenLogId), c.brokenAt) << c.name;
        EXPECT_TRUE(check.message.contains(c.says))
            << c.name << ": " << check.message.toStdString();
        EXPECT_TRUE(check.message.contains(c.brokenAt)) << c.name;
        // Not committed: the next case starts from the whole chain.
    }
    EXPECT_TRUE(VerifyAuditChain(db()).whole);
}

// A laboratory of the version before the chain keeps its rows; they become
// the unchained past and the chain starts after them.
TEST_P(AuditTrail, TheUpgradeAddsTheHashColumnKeepingTheRows)
{
    db::DropViews(db());
    db().Execute(QStringLiteral("ALTER TABLE Log DROP COLUMN ChainHash"));
    db().Execute(
        QStringLiteral("INSERT INTO Log (BookingID, RegNo, Tracking) VALUES (1, 1, 'old')"));
    db().Execute(QStringLiteral("UPDATE SchemaVersion SET Version = 6"));
    EXPECT_EQ(db::UpgradeSchema(db()), db::LatestSchemaVersion() - 6); // the steps after 6
    EXPECT_EQ(Rows(QStringLiteral("SELECT Tracking, ChainHash FROM Log")), (Table{{"old", ""}}));
    Book(true);
    Change(Visit(kNow.date()));
    const AuditChainCheck check = VerifyAuditChain(db());
    EXPECT_TRUE(check.whole) << check.message.toStdString();
    EXPECT_EQ(check.unchainedRows, 1);
    EXPECT_EQ(check.chainedRows, 2);
}

ZEMLO_LAB_TEST(AuditTrail);

// The month file: lines appended with CR LF under the month's folder, and
// read back by the viewer as eleven columns each, sorted by registration,
// even when a typed field held a "-".
TEST(AuditFile, LinesGoToTheMonthFileAndSplitIntoElevenColumns)
{
    QTemporaryDir root;
    AuditLine a;
    a.regNo = QStringLiteral("120");
    a.user = QStringLiteral("Admin");
    a.mode = QLatin1Char('M');
    a.patient = QStringLiteral("Ram-Lal\nSingh");
    a.age = QStringLiteral("40");
    a.sex = QStringLiteral("M");
    a.doctor = QStringLiteral("Dr. Kapoor-Rao");
    a.testCodes = {QStringLiteral("CBC"), QStringLiteral("T-3")};
    a.total = QStringLiteral("450.00");
    AuditLine b = a;
    b.regNo = QStringLiteral("9");
    b.mode = QLatin1Char('O');
    b.total = QStringLiteral("450.50");
    const QStringList lines = {ComposeAuditLine(a, kNow), ComposeAuditLine(b, kNow)};
    EXPECT_EQ(AppendAuditLines(root.path(), lines, kNow.date()), QString());
    EXPECT_EQ(AppendAuditLines(root.path(), {}, kNow.date()), QString());

    QFile file(root.filePath(QStringLiteral("Dec-2026/LogSys.dat")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(),
              (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    EXPECT_EQ(AuditMonths(root.path()), QStringList{"Dec-2026"});
    const std::vector<QStringList> rows = ReadAuditMonth(root.path(), QStringLiteral("Dec-2026"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0],
              (QStringList{"9", "13/Dec/2026", "02:05:09:PM", "Admin", "O", "Ram~Lal Singh", "40",
                           "M", "Dr. Kapoor~Rao", "CBC,T~3", "450.50"}));
    EXPECT_EQ(rows[1].size(), kAuditColumns);
    EXPECT_EQ(rows[1][AuditAmount], "450");
    EXPECT_TRUE(ReadAuditMonth(root.path(), QStringLiteral("Nov-2026")).empty());

    // A folder that cannot be made is told, not thrown.
    QFile blocker(root.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    EXPECT_TRUE(AppendAuditLines(blocker.fileName(), lines, kNow.date()).contains("could not"));
}

TEST(AuditFile, FiltersShowRowsOfThePeriodUserAndMode)
{
    auto row = [](const char* date, const char* user, const char* mode) {
        return QStringList{"1", date, "10:00:00:AM", user, mode, "P", "1", "M", "D", "T", "1"};
    };
    const std::vector<QStringList> rows = {row("01/Dec/2026", "Admin", "O"),
                                           row("05/Dec/2026", "Ravi", "M"), row("x", "Admin", "M"),
                                           row("30/Nov/2026", "Ravi", "M")};
    const QDate d1(2026, 12, 1), d4(2026, 12, 4);
    const struct
    {
        const char* name;
        AuditFilter filter;
        std::vector<bool> shown;
    } cases[] = {
        {"nothing chosen", {}, {true, true, true, true}},
        {"user", {{}, {}, "Ravi", {}}, {false, true, false, true}},
        {"mode", {{}, {}, {}, "M"}, {false, true, true, true}},
        {"user and mode", {{}, {}, "Admin", "M"}, {false, false, true, false}},
        // The row without a date ends the filtering: the row after it and
        // the user filter are left alone.
        {"period stops at a row without a date", {d1, d4, "Admin", {}}, {true, false, true, true}},
        {"one date only is no period", {d1, {}, {}, {}}, {true, true, true, true}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AuditRowsShown(rows, c.filter), c.shown) << c.name;
}

} // namespace
