// Codes and numbers unique by the schema: the upgrade that makes the
// indexes first resolves what an older version stored twice (renames,
// renumbers, sets aside; deletes nothing), and is undone whole when any of
// it fails; a save that breaks an index shows its screen's own message and
// leaves nothing written.
#include "DataAccess.h"
#include "NewDatabase.h"
#include "NewLab.h"
#include "SaveRun.h"
#include "Schema.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::test;

namespace {

constexpr int kUniqueStep = 9;

// The database as the version before the step left it: no unique
// index, the plain ones in their place.
void MakeOlder(Database& db)
{
    for (const db::Index& i : db::Indexes())
        if (i.unique)
            db.Execute(QStringLiteral("DROP INDEX IF EXISTS %1").arg(db::IndexName(i)));
    for (const char* plain :
         {"Test_TestID", "DoctorRecord_BookingID", "Receipt_ReceiptCode", "Bill_BillNo"}) {
        const QStringList name = QString::fromLatin1(plain).split(QLatin1Char('_'));
        db.Execute(QStringLiteral("CREATE INDEX ix_%1_%2 ON %1 (%2)").arg(name[0], name[1]));
    }
    db.Execute(QStringLiteral("UPDATE SchemaVersion SET Version = ?"), {kUniqueStep - 1});
}

class UniqueCodes : public NewLabTest
{
protected:
    void MakeItOlder() { MakeOlder(db()); }

    // Every kind of duplicate an older version could store.
    void StoreDuplicates()
    {
        const QStringList rows = {
            // Test code CBC twice (a profile "cbc " made later); test number
            // 20 held by the test LFT and, stored later, the profile LIPID.
            "INSERT INTO Test (TestID, TestCode, TestName, TestType) VALUES "
            "(10, 'CBC', 'Blood count', 1), (11, 'cbc ', 'CBC profile', 0), "
            "(20, 'LFT', 'Liver', 1), (20, 'LIPID', 'Lipids', 0)",
            "INSERT INTO TestItem (TestID, TestCode, ItemOrder, Item) VALUES "
            "(20, 'LFT', 1, 'SGOT'), (20, 'LIPID', 1, 'stray')",
            "INSERT INTO TestProfile (TestID, ItemOrder, TestProfileItemID) VALUES (20, 1, 10)",
            // Visit 1 booked LIPID and visit 2 LFT, both under number 20.
            "INSERT INTO BookingItem (BookingID, ItemOrder, TestID, TestCode) VALUES "
            "(1, 1, 20, 'LIPID'), (2, 1, 20, 'LFT')",
            "INSERT INTO TestResult (BookingID, ItemOrder, TestID, Item, TestValue) VALUES "
            "(1, 1, 20, 'TC', '250'), (2, 1, 20, 'SGOT', '30')",
            "INSERT INTO CentreRate (CentreCode, TestID, TestCode, Rate) VALUES ('C1', 11, "
            "'cbc', 90)",
            "INSERT INTO Centre (CentreCode, CentreName) VALUES ('C1', 'North'), ('c1', 'South')",
            "INSERT INTO Doctor (DoctorID, DoctorCode, Doctor) VALUES (1, 'D1', 'Dr A'), "
            "(2, ' d1', 'Dr B')",
            "INSERT INTO Compliment (CompID, CompCategory, CompValue) VALUES (1, 'GOLD', 10), "
            "(2, 'Gold', 20), (3, ' gold', 30)",
            "INSERT INTO Booking (BookingID, DoctorID, Amount) VALUES (1, 2, 500), (2, 1, 300)",
            "INSERT INTO FinancialYear (SessionID, Tag) VALUES (7, '/13')",
            "INSERT INTO DrBillPayRec (DrBillPayRecID, DrBillPayRecNo, BookingID) VALUES "
            "(5, 1, 1), (5, 2, 2)",
            // Visit 1 settled to doctor 1 first, then to its own doctor 2.
            "INSERT INTO DoctorRecord (DoctorID, BookingID, Amount, DrAmt) VALUES "
            "(1, 1, 500, 50), (2, 1, 500, 70)",
        };
        for (const QString& sql : rows)
            db().Execute(sql);
        db().Execute(QStringLiteral("INSERT INTO Receipt (BookingID, ReceiptCode, ReceiptNo, "
                                    "Dated, paid) VALUES (1, 'R0001', 1, ?, 100), "
                                    "(2, 'R0001', 1, ?, 250)"),
                     {QDate(2013, 5, 1), QDate(2014, 5, 1)});
        db().Execute(QStringLiteral("INSERT INTO Bill (BookingID, BillNo, Dated, Net) VALUES "
                                    "(1, '0001/13', ?, 500), (2, '0001/13', ?, 300)"),
                     {QDate(2013, 5, 1), QDate(2013, 5, 2)});
    }

    static std::vector<db::UpgradeStep> StepsUpToUnique()
    {
        std::vector<db::UpgradeStep> steps;
        for (const db::UpgradeStep& s : db::UpgradeSteps())
            if (s.toVersion <= kUniqueStep)
                steps.push_back(s);
        return steps;
    }

    Table Everything()
    {
        Table all;
        for (const char* sql :
             {"SELECT TestID, TestCode FROM Test ORDER BY TestID, TestCode",
              "SELECT TestID, TestCode, Item FROM TestItem ORDER BY TestCode",
              "SELECT TestID, TestProfileItemID FROM TestProfile",
              "SELECT CentreCode, TestID, TestCode FROM CentreRate",
              "SELECT BookingID, TestID, TestCode FROM BookingItem ORDER BY BookingID",
              "SELECT BookingID, TestID, Item FROM TestResult ORDER BY BookingID",
              "SELECT CentreCode, CentreName FROM Centre ORDER BY CentreName",
              "SELECT DoctorID, DoctorCode FROM Doctor ORDER BY DoctorID",
              "SELECT CompID, CompCategory FROM Compliment ORDER BY CompID",
              "SELECT BookingID, ReceiptCode, paid FROM Receipt ORDER BY BookingID",
              "SELECT BookingID, BillNo, Net FROM Bill ORDER BY BookingID",
              "SELECT DrBillPayRecID, DrBillPayRecNo FROM DrBillPayRec ORDER BY DrBillPayRecNo",
              "SELECT DoctorID, BookingID, DrAmt FROM DoctorRecord ORDER BY DoctorID",
              "SELECT Version FROM SchemaVersion"}) {
            const Table t = Rows(QLatin1String(sql));
            all.push_back({QLatin1String(sql)});
            all.insert(all.end(), t.begin(), t.end());
        }
        return all;
    }
};

} // namespace

TEST_P(UniqueCodes, UpgradeResolvesStoredDuplicatesThenMakesTheIndexes)
{
    MakeItOlder();
    StoreDuplicates();
    QStringList notes;
    ASSERT_EQ(db::UpgradeSchema(db(), StepsUpToUnique(), &notes), 1);

    // Codes: the first made keeps it, a later one gets "-2" (its lines
    // follow it); test 20's later holder is renumbered with its profile
    // members and its own parameter line.
    EXPECT_EQ(Rows("SELECT TestID, TestCode FROM Test ORDER BY TestID"),
              (Table{{"10", "CBC"}, {"11", "cbc-2"}, {"20", "LFT"}, {"21", "LIPID"}}));
    EXPECT_EQ(Rows("SELECT TestID, TestCode FROM TestItem ORDER BY TestCode"),
              (Table{{"20", "LFT"}, {"21", "LIPID"}}));
    EXPECT_EQ(Rows("SELECT TestID, TestProfileItemID FROM TestProfile"), (Table{{"21", "10"}}));
    EXPECT_EQ(Rows("SELECT TestID, TestCode FROM CentreRate"), (Table{{"11", "cbc-2"}}));
    // A visit stays on the test it was booked for, results and all.
    EXPECT_EQ(Rows("SELECT BookingID, TestID, TestCode FROM BookingItem ORDER BY BookingID"),
              (Table{{"1", "21", "LIPID"}, {"2", "20", "LFT"}}));
    EXPECT_EQ(Rows("SELECT BookingID, TestID, Item FROM TestResult ORDER BY BookingID"),
              (Table{{"1", "21", "TC"}, {"2", "20", "SGOT"}}));
    EXPECT_EQ(Rows("SELECT CentreCode FROM Centre WHERE CentreName IN ('North', 'South') "
                   "ORDER BY CentreName"),
              (Table{{"C1"}, {"c1-2"}}));
    EXPECT_EQ(Rows("SELECT DoctorCode FROM Doctor ORDER BY DoctorID"), (Table{{"D1"}, {"d1-2"}}));
    EXPECT_EQ(Rows("SELECT CompCategory FROM Compliment ORDER BY CompID"),
              (Table{{"GOLD"}, {"Gold-2"}, {"gold-3"}}));
    // Money rows keep their amounts; the later number gets the suffix, a
    // bill's before its year's tag.
    EXPECT_EQ(Rows("SELECT ReceiptCode, paid FROM Receipt ORDER BY BookingID"),
              (Table{{"R0001", "100"}, {"R0001-2", "250"}}));
    EXPECT_EQ(Rows("SELECT BillNo, Net FROM Bill ORDER BY BookingID"),
              (Table{{"0001/13", "500"}, {"0001-2/13", "300"}}));
    EXPECT_EQ(Rows("SELECT DrBillPayRecID FROM DrBillPayRec ORDER BY DrBillPayRecNo"),
              (Table{{"5"}, {"6"}}));
    // The visit stays settled to its own doctor; the other settlement is
    // kept aside, unchanged.
    EXPECT_EQ(Rows("SELECT DoctorID, DrAmt FROM DoctorRecord"), (Table{{"2", "70"}}));
    EXPECT_EQ(Rows("SELECT DoctorID, BookingID, Amount, DrAmt FROM DoctorRecordSetAside"),
              (Table{{"1", "1", "500", "50"}}));

    EXPECT_EQ(notes.size(), 10) << notes.join('\n').toStdString();
    EXPECT_TRUE(notes.contains("Test code CBC was held twice: test 10 Blood count keeps it, "
                               "test 11 CBC profile is now cbc-2"))
        << notes.join('\n').toStdString();
    EXPECT_TRUE(notes.contains("Commission category GOLD was held 3 times: category 1 keeps it, "
                               "category 3 is now gold-3"))
        << notes.join('\n').toStdString();
    EXPECT_TRUE(notes.contains("Visit 1 was settled more than once: the settlement to doctor 2 "
                               "stays, the one to doctor 1 is kept in DoctorRecordSetAside"));

    // The indexes stand now, under the names the saves know them by.
    struct Again
    {
        const char* index;
        const char* sql;
    };
    for (const Again& a : {
             Again{db::UniqueIndex::TestCode,
                   "INSERT INTO Test (TestID, TestCode) VALUES (30, ' Lft')"},
             Again{db::UniqueIndex::TestId,
                   "INSERT INTO Test (TestID, TestCode) VALUES (10, 'NEW')"},
             Again{db::UniqueIndex::CentreCode, "INSERT INTO Centre (CentreCode) VALUES ('c1 ')"},
             Again{db::UniqueIndex::DoctorCode, "INSERT INTO Doctor (DoctorCode) VALUES ('D1-2')"},
             Again{db::UniqueIndex::ComplimentCategory,
                   "INSERT INTO Compliment (CompCategory) VALUES ('gold')"},
             Again{db::UniqueIndex::SettledVisit,
                   "INSERT INTO DoctorRecord (BookingID) VALUES (1)"},
             Again{db::UniqueIndex::VoucherLine,
                   "INSERT INTO DrBillPayRec (DrBillPayRecID) VALUES (6)"},
             Again{db::UniqueIndex::ReceiptCode,
                   "INSERT INTO Receipt (ReceiptCode) VALUES ('R0001-2')"},
             Again{db::UniqueIndex::BillNo, "INSERT INTO Bill (BillNo) VALUES ('0001/13')"},
         }) {
        try {
            db().Execute(QLatin1String(a.sql));
            ADD_FAILURE() << a.sql << ": stored";
        } catch (const UniqueViolation& e) {
            EXPECT_TRUE(e.Is(QLatin1String(a.index))) << a.sql << ": " << e.index().toStdString();
        }
    }
    // Nothing left to do the second time.
    EXPECT_EQ(db::UpgradeSchema(db(), StepsUpToUnique(), &notes), 0);
}

// The step is one unit of work: wherever it fails, the rows and the version
// stay as they were, and a later run resolves everything.
TEST_P(UniqueCodes, AFailingUpgradeChangesNothing)
{
    MakeItOlder();
    StoreDuplicates();
    const Table before = Everything();
    const std::vector<db::UpgradeStep> steps = StepsUpToUnique();
    FailEachStatementInTurn(
        db(), [&] { return db::UpgradeSchema(db(), steps) == 1; },
        [&](int n) { EXPECT_EQ(Everything(), before) << "statement " << n; });
    EXPECT_EQ(db::SchemaVersion(db()), kUniqueStep);
}

// A save whose insert breaks an index (another workstation saved the code
// after the save looked) shows the screen's message for that index, undoes
// what it wrote before and runs no follow-up; an index the save does not
// name gets the plain message.
TEST_P(UniqueCodes, ASaveThatBreaksAnIndexShowsItsOwnMessageAndWritesNothing)
{
    db().Execute(QStringLiteral("INSERT INTO Test (TestID, TestCode) VALUES (10, 'CBC')"));
    const FieldProblem taken{QStringLiteral("TestCode"),
                             QStringLiteral("Testcode Exist try another"), MessageIcon::None};
    struct Case
    {
        UniqueMessages messages;
        QString shown;
        MessageIcon icon;
    };
    const UniqueViolation plain{QString(), QString()};
    const Case cases[] = {{{{QLatin1String(db::UniqueIndex::CentreCode), {}},
                            {QLatin1String(db::UniqueIndex::TestCode), taken}},
                           taken.message,
                           MessageIcon::None},
                          {{}, plain.description(), MessageIcon::Critical}};
    for (const Case& c : cases) {
        prompter().clear();
        bool followed = false;
        const SaveResult r = RunSave(
            db(), prompter(),
            [&](Transaction&) -> std::optional<FieldProblem> {
                db().Execute(QStringLiteral("INSERT INTO Doctor (DoctorID, DoctorCode) VALUES "
                                            "(9, 'D9')"));
                db().Execute(QStringLiteral("INSERT INTO Test (TestID, TestCode) VALUES (?, ?)"),
                             {11, QStringLiteral(" cbc")});
                return std::nullopt;
            },
            {[&] { followed = true; }}, c.messages);
        EXPECT_FALSE(r.saved);
        EXPECT_FALSE(followed);
        ASSERT_EQ(prompter().messages().size(), 1u);
        EXPECT_EQ(prompter().messages()[0].text, c.shown);
        EXPECT_EQ(prompter().messages()[0].icon, c.icon);
        EXPECT_EQ(r.problem.has_value(), !c.messages.empty());
        if (r.problem) {
            EXPECT_EQ(r.problem->field, QStringLiteral("TestCode"));
        }
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM Doctor WHERE DoctorID = 9"), (Table{{"0"}}));
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM Test"), (Table{{"1"}}));
    }
}

ZEMLO_LAB_TEST(UniqueCodes);

// `zemlo upgrade` says what it resolved, one line per change.
TEST(UniqueCodesCommand, UpgradeListsWhatItResolved)
{
    QTemporaryDir home;
    db::NewDatabaseOptions o;
    o.adminPassword = QStringLiteral("pw");
    QString error;
    ASSERT_TRUE(db::InitInstallation(home.path(), QString(), o, &error)) << error.toStdString();
    {
        DatabaseConfig config;
        config.sqlitePath = home.filePath(QStringLiteral("Data.db"));
        auto db = Database::Open(config, &error);
        ASSERT_TRUE(db) << error.toStdString();
        MakeOlder(*db);
        db->Execute(QStringLiteral("INSERT INTO Doctor (DoctorID, DoctorCode, Doctor) VALUES "
                                   "(1, 'D1', 'Dr A'), (2, 'd1', 'Dr B')"));
    }
    QProcess p;
    p.start(QStringLiteral(ZEMLO_CLI),
            {QStringLiteral("upgrade"), QStringLiteral("--home"), home.path()});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(p.readAllStandardOutput().contains(
        "Resolved: Doctor code D1 was held twice: doctor 1 Dr A keeps it, doctor 2 Dr B is now "
        "d1-2\n"));
}
