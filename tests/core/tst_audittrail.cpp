// The audit trail of visit changes on a new laboratory's Log table, on
// every engine: what a change or a deletion records in the table and in
// the month file (the stored visit, not the screen's), that it records only
// inside the caller's transaction, and that the keyed hash chain over the
// rows, with its head kept outside the database, shows a row changed,
// removed, emptied or slipped in behind the program's back.
#include "AuditFile.h"
#include "AuditKey.h"
#include "AuditTrail.h"
#include "DataAccess.h"
#include "NewLab.h"
#include "Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::test;

namespace {

// The upgrade steps a database of `version` still needs (step numbers need
// not follow one another).
int StepsAfter(int version)
{
    int n = 0;
    for (const db::UpgradeStep& s : db::UpgradeSteps())
        n += s.toVersion > version ? 1 : 0;
    return n;
}

const QDateTime kNow(QDate(2026, 12, 13), QTime(14, 5, 9));

class AuditTrail : public NewLabTest
{
protected:
    // Visit 7 (registration 31) stored with CBC (printed or not) and ESR.
    void Book(bool printed, const QDate& dated = kNow.date())
    {
        db().Execute(QStringLiteral("DELETE FROM Booking"));
        db().Execute(QStringLiteral("DELETE FROM BookingItem"));
        db().Execute(QStringLiteral("INSERT INTO Booking (BookingID, Dated, RegNo, Patient, Sex, "
                                    "AgeYear, Doctor, CentreCode) VALUES (7, ?, 31, 'Asha Rani', "
                                    "'F', 34, 'Dr. Mehta', 'C01')"),
                     {db().Bindable(dated)});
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
        AuditResult r = Trackrecords(db(), home(), v, kNow);
        tx.Commit();
        return r;
    }
    AuditResult Delete(const AuditVisit& v)
    {
        Transaction tx(db());
        AuditResult r = RecordDeletion(db(), home(), v, kNow);
        tx.Commit();
        return r;
    }
    QString home() const { return m_home.path(); }
    AuditKey Key()
    {
        QString error;
        const std::optional<AuditKey> key = LoadAuditKey(home(), &error);
        EXPECT_TRUE(key) << error.toStdString();
        return key.value_or(AuditKey());
    }
    QTemporaryDir m_home;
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
        Book(c.printed, c.dated);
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
    Book(true, kNow.date().addDays(-3));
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

// The screen may hold changes not yet saved: the original ("O") and the
// deletion ("D") are what the database holds, the change ("M") what is
// being saved.
TEST_P(AuditTrail, TheOriginalAndTheDeletionRecordTheStoredVisitNotTheScreen)
{
    Book(true);
    AuditVisit screen = Visit(kNow.date());
    screen.patient = QStringLiteral("Asha Devi");
    screen.age = QStringLiteral("35");
    screen.doctor = QStringLiteral("Dr. Rao");
    screen.centre = QStringLiteral("C02");
    const AuditResult change = Change(screen);
    ASSERT_EQ(change.lines.size(), 2);
    EXPECT_EQ(change.lines[0],
              "31-13/Dec/2026-02:05:09:PM-Admin-O-Asha Rani-34-F-Dr. Mehta-CBC,ESR-250.00");
    EXPECT_EQ(change.lines[1],
              "31-13/Dec/2026-02:05:09:PM-Admin-M-Asha Devi-35-F-Dr. Rao-CBC,LFT-650.00");

    const AuditResult deletion = Delete(screen);
    EXPECT_EQ(deletion.lines,
              QStringList{"31-13/Dec/2026-02:05:09:PM-Admin-D-Asha Rani-34-F-Dr. Mehta-CBC,ESR-"
                          "250.00"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT Tracking, TestList FROM Log ORDER BY LogID")),
              (Table{{"O:- Asha Rani - F - 34 - Dr. Mehta - C01 - Rs. 250.00", "CBC,ESR"},
                     {"M :- Asha Devi - F - 35 - Dr. Rao - C02 -650.00", "CBC,LFT,"},
                     {"D:-Asha Rani - F - 34 - Dr. Mehta - C01 - Rs. 250.00", "CBC,ESR"}}));

    // A visit no longer stored: a deletion records nothing, a change refuses.
    db().Execute(QStringLiteral("DELETE FROM Booking"));
    EXPECT_EQ(Delete(screen).logRows, 0);
    EXPECT_THROW(Change(screen), DbError);
}

TEST_P(AuditTrail, ADeletionAlwaysWritesItsRowButALineOnlyFromToday)
{
    for (const int daysBack : {1, 0}) {
        Book(false, kNow.date().addDays(-daysBack));
        const AuditResult r = Delete(Visit(kNow.date()));
        EXPECT_EQ(r.logRows, 1);
        EXPECT_EQ(Modes(r.lines), daysBack ? QStringList{} : QStringList{"D"}) << daysBack;
    }
    EXPECT_EQ(
        Rows(QStringLiteral("SELECT Tracking, TestList FROM Log")),
        (Table(2, QStringList{"D:-Asha Rani - F - 34 - Dr. Mehta - C01 - Rs. 250.00", "CBC,ESR"})));
}

TEST_P(AuditTrail, ARolledBackSaveLeavesNoRow)
{
    Book(true);
    {
        Transaction tx(db());
        EXPECT_EQ(Trackrecords(db(), home(), Visit(kNow.date()), kNow).logRows, 2);
        RecordDeletion(db(), home(), Visit(kNow.date()), kNow);
    }
    EXPECT_EQ(LookupText(db(), QStringLiteral("SELECT COUNT(*) FROM Log")), "0");
    // Outside a transaction the recorder refuses rather than write alone.
    EXPECT_THROW(Trackrecords(db(), home(), Visit(kNow.date()), kNow), DbError);
    EXPECT_THROW(RecordDeletion(db(), home(), Visit(kNow.date()), kNow), DbError);
}

// The key: made once in the home, readable by its owner only, and the one
// thing that makes a row verify.
TEST_P(AuditTrail, TheKeyIsTheOwnersAloneAndMadeOnce)
{
    Book(true);
    Change(Visit(kNow.date()));
    const QFileInfo file(AuditKeyPath(home()));
    ASSERT_TRUE(file.exists());
    EXPECT_EQ(file.permissions() & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
    const AuditKey key = Key();
    EXPECT_EQ(key.secret.size(), 32);
    EXPECT_EQ(EnsureAuditKey(db(), home()).secret, key.secret);
    EXPECT_TRUE(VerifyAuditChain(db(), key).whole);

    // A key someone else may read is narrowed to the owner again.
    QFile::setPermissions(file.filePath(), file.permissions() | QFile::ReadOther);
    Key();
    EXPECT_FALSE(QFileInfo(file.filePath()).permissions() & QFile::ReadOther);

    // Under another key (another laboratory's, or one made up) the rows do
    // not verify.
    QTemporaryDir other;
    const AuditKey otherKey = EnsureAuditKey(db(), other.path());
    EXPECT_NE(otherKey.secret, key.secret);
    AuditKey unsealed = otherKey;
    unsealed.sealedThrough = 0;
    EXPECT_FALSE(VerifyAuditChain(db(), unsealed).whole);
}

// The chain: whole after the recorder wrote, and each way of tampering
// found at the row where it shows, the rows cut off its end included.
TEST_P(AuditTrail, TheChainFindsTheFirstRowTamperedWith)
{
    Book(true);
    Change(Visit(kNow.date())); // two rows
    Change(Visit(kNow.date())); // one
    const AuditResult last = Delete(Visit(kNow.date()));
    ASSERT_TRUE(last.head);
    QTemporaryDir root;
    ASSERT_EQ(RecordAuditOutside(root.path(), last, kNow.date()), QString());
    const std::optional<AuditChainHead> head = ReadAuditHead(root.path(), Key().Id());
    ASSERT_EQ(head, last.head);

    const AuditChainCheck whole = VerifyAuditChain(db(), Key(), head);
    ASSERT_TRUE(whole.whole) << whole.message.toStdString();
    EXPECT_EQ(whole.chainedRows, 4);
    EXPECT_EQ(whole.unchainedRows, 0);
    const QStringList ids = [&] {
        QStringList l;
        for (const QStringList& r : Rows(QStringLiteral("SELECT LogID FROM Log ORDER BY LogID")))
            l << r[0];
        return l;
    }();
    ASSERT_EQ(ids.size(), 4);
    EXPECT_EQ(QString::number(head->logId), ids[3]);
    // What anyone who can write the database can compute: the unkeyed hash.
    const QString plain = AuditChainHash(head->hash, 999, kNow.date(), 7, 31, "Admin", "x", "");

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
        {"the last row removed", "DELETE FROM Log WHERE LogID = ?", {ids[3]}, ids[3], "is gone"},
        {"the last rows removed", "DELETE FROM Log WHERE LogID >= ?", {ids[1]}, ids[3], "is gone"},
        {"a row added with an unkeyed hash",
         "INSERT INTO Log (LogID, BookingID, RegNo, LogUser, Tracking, ChainHash) "
         "VALUES (999, 7, 31, 'Admin', 'x', ?)",
         {plain},
         "999",
         "breaks the audit chain"},
        {"a row added without a hash",
         "INSERT INTO Log (LogID, BookingID, RegNo, LogUser, Tracking) VALUES (999, 7, 31, 'A', "
         "'x')",
         {},
         "999",
         "has no chain hash"},
        {"a row put in before the chain",
         "INSERT INTO Log (LogID, BookingID, RegNo, LogUser, Tracking) VALUES (0, 7, 31, 'A', 'x')",
         {},
         "0",
         "has no chain hash"},
        {"the first hash emptied",
         "UPDATE Log SET ChainHash = '' WHERE LogID = ?",
         {ids[0]},
         ids[0],
         "has no chain hash"},
        {"every hash emptied", "UPDATE Log SET ChainHash = NULL", {}, ids[0], "has no chain hash"},
        {"the last hash emptied",
         "UPDATE Log SET ChainHash = '' WHERE LogID = ?",
         {ids[3]},
         ids[3],
         "has no chain hash"},
    };
    for (const auto& c : cases) {
        Transaction tx(db());
        db().Execute(c.sql, c.params);
        const AuditChainCheck check = VerifyAuditChain(db(), Key(), head);
        EXPECT_FALSE(check.whole) << c.name;
        EXPECT_EQ(QString::number(check.brokenLogId), c.brokenAt) << c.name;
        EXPECT_TRUE(check.message.contains(c.says))
            << c.name << ": " << check.message.toStdString();
        EXPECT_TRUE(check.message.contains(c.brokenAt)) << c.name;
        // Not committed: the next case starts from the whole chain.
    }
    EXPECT_TRUE(VerifyAuditChain(db(), Key(), head).whole);

    // The last row cut off, then a change recorded as usual: the new row
    // chains onto the row before the cut, so the workstation's head stays
    // on the row that went and verify still names it.
    db().Execute(QStringLiteral("DELETE FROM Log WHERE LogID = ?"), {ids[3]});
    Book(true);
    const AuditResult after = Change(Visit(kNow.date()));
    ASSERT_TRUE(after.head);
    EXPECT_TRUE(RecordAuditOutside(root.path(), after, kNow.date()).contains(ids[3]));
    EXPECT_EQ(ReadAuditHead(root.path(), Key().Id()), head);
    const AuditChainCheck cut =
        VerifyAuditChain(db(), Key(), ReadAuditHead(root.path(), Key().Id()));
    EXPECT_FALSE(cut.whole);
    EXPECT_TRUE(cut.message.contains(ids[3])) << cut.message.toStdString();
}

// A laboratory of the versions before the keyed chain keeps its rows: those
// without a hash and those of the unkeyed chain are sealed when the key is
// made, still checked as they were, and the keyed chain goes on from them.
TEST_P(AuditTrail, TheRowsBeforeTheKeyAreSealedAndTheChainGoesOn)
{
    db::DropViews(db());
    db().Execute(QStringLiteral("ALTER TABLE Log DROP COLUMN ChainHash"));
    db().Execute(
        QStringLiteral("INSERT INTO Log (BookingID, RegNo, Tracking) VALUES (1, 1, 'old')"));
    db().Execute(QStringLiteral("UPDATE SchemaVersion SET Version = 6"));
    EXPECT_EQ(db::UpgradeSchema(db()), StepsAfter(6)); // the steps after 6
    EXPECT_EQ(Rows(QStringLiteral("SELECT Tracking, ChainHash FROM Log")), (Table{{"old", ""}}));
    // Two rows as the version with the unkeyed chain wrote them.
    QString previous = kAuditGenesis;
    for (const char* tracking : {"M :- one", "M :- two"}) {
        QSqlQuery q = db().Exec(QStringLiteral("INSERT INTO Log (Dated, BookingID, RegNo, "
                                               "LogUser, Tracking, TestList) VALUES (?, 7, 31, "
                                               "'Admin', ?, 'CBC') RETURNING LogID"),
                                {db().Bindable(kNow.date()), QString::fromLatin1(tracking)});
        ASSERT_TRUE(q.next());
        const qint64 id = q.value(0).toLongLong();
        q.finish();
        previous = AuditChainHash(previous, id, kNow.date(), 7, 31, "Admin",
                                  QString::fromLatin1(tracking), "CBC");
        db().Execute(QStringLiteral("UPDATE Log SET ChainHash = ? WHERE LogID = ?"),
                     {previous, id});
    }
    const QStringList ids = [&] {
        QStringList l;
        for (const QStringList& r : Rows(QStringLiteral("SELECT LogID FROM Log ORDER BY LogID")))
            l << r[0];
        return l;
    }();
    Book(true);
    Change(Visit(kNow.date()));
    const AuditKey key = Key();
    EXPECT_EQ(QString::number(key.sealedThrough), ids[2]);
    const AuditChainCheck check = VerifyAuditChain(db(), key);
    EXPECT_TRUE(check.whole) << check.message.toStdString();
    EXPECT_EQ(check.unchainedRows, 1);
    EXPECT_EQ(check.chainedRows, 3); // two unkeyed, one keyed (a later change)

    const struct
    {
        const char* name;
        QString sql;
        QVariantList params;
        QString brokenAt;
        const char* says;
    } cases[] = {
        {"a row of before any chain changed",
         "UPDATE Log SET Tracking = 'new' WHERE LogID = ?",
         {ids[0]},
         ids[2],
         "sealed when the audit key was made"},
        {"a row put in before the chain",
         "INSERT INTO Log (LogID, BookingID, RegNo, Tracking) VALUES (0, 1, 1, 'x')",
         {},
         ids[2],
         "sealed when the audit key was made"},
        {"a row of the unkeyed chain changed",
         "UPDATE Log SET Tracking = 'M :- three' WHERE LogID = ?",
         {ids[1]},
         ids[1],
         "breaks the audit chain"},
        {"the unkeyed chain's last row removed",
         "DELETE FROM Log WHERE LogID = ?",
         {ids[2]},
         ids[2],
         "sealed when the audit key was made"},
        {"an unkeyed hash emptied",
         "UPDATE Log SET ChainHash = NULL WHERE LogID = ?",
         {ids[1]},
         ids[2],
         "breaks the audit chain"},
    };
    for (const auto& c : cases) {
        Transaction tx(db());
        db().Execute(c.sql, c.params);
        const AuditChainCheck broken = VerifyAuditChain(db(), key);
        EXPECT_FALSE(broken.whole) << c.name;
        EXPECT_EQ(QString::number(broken.brokenLogId), c.brokenAt) << c.name;
        EXPECT_TRUE(broken.message.contains(c.says))
            << c.name << ": " << broken.message.toStdString();
    }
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
