// The SQL window and the editable lists of "Change Data List", on every
// engine: only one query ever runs and nothing it does can change data,
// typed literals keep their case, the text is saved as typed; the lists
// write only their own columns by key, in one transaction, refusing blank
// and duplicate codes with nothing written.
#include "AccessWords.h"
#include "AppCommands.h"
#include "DataAccess.h"
#include "DataList.h"
#include "EditableGrid.h"
#include "Frm_SQL.h"
#include "Frm_SqlResult.h"
#include "LabFixture.h"
#include "Rights.h"
#include "ScreenHarness.h"
#include "SqlTool.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace zemlo;

namespace {

// Seeds doctors and bookings, and snapshots everything a refused statement or a list save could
// touch.
class DataTools : public test::LabTest
{
protected:
    // Add1 and PatientType get fixed values so the Doctors() snapshot shows that a list save
    // leaves columns outside the list alone.
    void AddDoctor(int id, const QString& code, const QString& name)
    {
        db().Execute(QStringLiteral("INSERT INTO Doctor (DoctorID, DoctorCode, Doctor, Add1, "
                                    "PatientType) VALUES (?, ?, ?, 'Civil Lines', 'Referred')"),
                     {id, code, name});
    }
    void AddBooking(int id)
    {
        // BookingCode takes the same value as BookingID, on a fixed date bound for the engine.
        db().Execute(QStringLiteral("INSERT INTO Booking (BookingID, BookingCode, Patient, Dated) "
                                    "VALUES (?, ?, 'GUPTA', ?)"),
                     {id, id, db().Bindable(QDate(2026, 12, 13))});
    }
    // Everything a refused statement could have touched.
    test::Table Everything()
    {
        // Bookings, doctors, the Sqldump row count and the list of tables go into one Table, so
        // one comparison catches a delete, an update, an insert into Sqldump or a dropped table.
        test::Table all = m_lab.Rows(QStringLiteral("SELECT BookingID, Patient FROM Booking "
                                                    "ORDER BY BookingID"));
        for (const QString& sql :
             {QStringLiteral("SELECT DoctorID, DoctorCode, Doctor FROM Doctor ORDER BY DoctorID"),
              QStringLiteral("SELECT COUNT(*) FROM Sqldump")})
            for (const QStringList& row : m_lab.Rows(sql))
                all.push_back(row);
        // The table list catches DROP or CREATE, which the row queries alone would miss.
        all.push_back(db().Tables());
        return all;
    }
    test::Table Doctors()
    {
        return m_lab.Rows(QStringLiteral("SELECT DoctorID, DoctorCode, Doctor, Phone1, Add1, "
                                         "PatientType FROM Doctor ORDER BY DoctorID"));
    }
    // The list's row of a doctor.
    static int RowOf(const std::vector<DataListRow>& rows, int doctorId)
    {
        // The list's key holds the DoctorID first; rows come in name order, so an index must be
        // looked up rather than assumed.
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
            if (rows[r].key.value(0).toInt() == doctorId)
                return r;
        // After recording the failure, 0 is returned so the caller still gets an index to use.
        ADD_FAILURE() << "no row for doctor " << doctorId;
        return 0;
    }
};

struct StatementCase
{
    // Shown by SCOPED_TRACE, so a failure names its case.
    const char* name;
    const char* text;
    bool runs;         // answers rows (else refused)
    // Compared as text with the first value of the first row returned.
    const char* first; // the first row's first value, when it runs
    // Not even read by one engine (a syntax error there) rather than refused.
    bool mayBeUnreadable = false;
};

// A literal keeps its case: upper-cased, 'Ravi' would find nobody.
const StatementCase kStatements[] = {
    {"SelectKeepsLiteralCase", "select doctor from doctor where doctor='Ravi'", true, "Ravi"},
    {"WithQuery",
     "WITH d AS (SELECT DoctorCode FROM Doctor WHERE Doctor = 'Ravi') "
     "SELECT DoctorCode FROM d",
     true, "R1"},
    {"SemicolonInsideALiteral", "SELECT 'a;b' AS t FROM Doctor WHERE DoctorID = 1;  -- done", true,
     "a;b"},
    {"Delete", "DELETE FROM Booking", false, ""},
    {"Update", "UPDATE Doctor SET Doctor = 'X'", false, ""},
    {"Insert", "INSERT INTO Sqldump (SqlStr) VALUES ('x')", false, ""},
    {"Drop", "DROP TABLE Booking", false, ""},
    {"PragmaWrite", "PRAGMA user_version = 7", false, ""},
    {"PragmaQueryOnlyOff", "pragma query_only = off", false, ""},
    {"Attach", "ATTACH DATABASE 'other.db' AS other", false, ""},
    {"TwoStatements", "SELECT 1 FROM Doctor; DELETE FROM Booking", false, ""},
    {"WriteBehindAComment", "/* report */ delete from Booking", false, ""},
    // Quoting our first look does not know hides a "; COMMIT; ..." from it:
    // the engine takes one statement only.
    {"WriteHiddenInDollarQuotes",
     "select $q$ ' $q$; commit; set session characteristics as transaction read write; "
     "commit; delete from Booking; select $q$ ' $q$",
     false, "", true},
    // Passes the first look; the engine refuses it.
    {"WithDelete",
     "WITH b AS (SELECT BookingID FROM Booking) DELETE FROM Booking WHERE "
     "BookingID IN (SELECT BookingID FROM b)",
     false, ""},
};

TEST_P(DataTools, SqlWindowRunsOneQueryAndChangesNothing)
{
    // One doctor and one booking let the SELECTs find a row and give a DELETE something to remove.
    AddDoctor(1, QStringLiteral("R1"), QStringLiteral("Ravi"));
    AddBooking(1);
    const test::Table before = Everything();
    // A case that runs must be marked to run and return the expected first value; a refusal must
    // come as QueryRefused with a description; any other DbError is allowed only for
    // mayBeUnreadable cases.
    for (const StatementCase& c : kStatements) {
        SCOPED_TRACE(c.name);
        try {
            const QueryRows rows = RunReadOnlyQuery(db(), QString::fromUtf8(c.text));
            EXPECT_TRUE(c.runs);
            ASSERT_FALSE(rows.rows.empty());
            EXPECT_EQ(rows.rows.front().value(0).toString(), QString::fromUtf8(c.first));
        } catch (const QueryRefused& e) {
            EXPECT_FALSE(c.runs) << e.description().toStdString();
            EXPECT_FALSE(e.description().isEmpty());
        } catch (const DbError& e) {
            if (!c.mayBeUnreadable)
                ADD_FAILURE() << "not refused plainly: " << e.description().toStdString();
        }
        // Checked after every case, refused or not, so no statement may leave a change behind.
        EXPECT_EQ(Everything(), before);
    }
}

TEST_P(DataTools, SqlWindowCutsRowsAtTheLimitAndSaysSo)
{
    // Four doctors, ids 1 to 4.
    for (int id = 1; id <= 4; ++id)
        AddDoctor(id, QStringLiteral("D%1").arg(id), QStringLiteral("Doctor %1").arg(id));
    const QString sql = QStringLiteral("SELECT DoctorID FROM Doctor WHERE DoctorID <= 4 "
                                       "ORDER BY DoctorID");
    // With a limit of 3 the four rows come back as 3, flagged as cut, ending at id 3; a limit of 4
    // with exactly 4 rows is not cut, so `cut` means rows were left over.
    const QueryRows cut = RunReadOnlyQuery(db(), sql, 3);
    EXPECT_TRUE(cut.cut);
    ASSERT_EQ(cut.rows.size(), 3u);
    EXPECT_EQ(cut.rows.back().value(0).toInt(), 3);
    EXPECT_FALSE(RunReadOnlyQuery(db(), sql, 4).cut);

    // A query without end is stopped at its time, with a message.
    try {
        // The recursive query never ends; with the last argument limiting its time, it must fail
        // with a DbError instead of returning.
        RunReadOnlyQuery(db(),
                         QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                                        "FROM c) SELECT COUNT(*) FROM c"),
                         3, 1);
        ADD_FAILURE() << "an endless query came back";
    } catch (const DbError& e) {
        EXPECT_FALSE(e.description().isEmpty());
    }

    // The result window built from the cut rows says only the first 3 rows are shown and offers no
    // editable column.
    app::Frm_SqlResult shown(cut, QString());
    EXPECT_EQ(shown.windowTitle(), QStringLiteral("Change Data List"));
    EXPECT_TRUE(shown.note()->text().contains(QStringLiteral("Only the first 3 rows")));
    EXPECT_TRUE(shown.grid()->editableColumns().isEmpty());
}

TEST_P(DataTools, SqlWindowRefusesAWriteAndSavesTheTextAsTyped)
{
    AddBooking(1);
    app::Frm_SQL screen(db());
    test::Show(&screen);
    auto* text = static_cast<QPlainTextEdit*>(test::Control(&screen, QStringLiteral("Txt_Sql")));
    // Typed lower-case text stays as typed in the box.
    QTest::keyClicks(text, QStringLiteral("delete from Booking"));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("delete from Booking")); // not put in capitals
    // Execute on a delete shows a critical message, and the single booking is still there.
    QTest::mouseClick(static_cast<QPushButton*>(test::Control(&screen, "Cmd_Execute")),
                      Qt::LeftButton);
    ASSERT_FALSE(m_prompter.messages().empty());
    EXPECT_EQ(m_prompter.messages().back().icon, MessageIcon::Critical);
    EXPECT_EQ(m_lab.Rows(QStringLiteral("SELECT COUNT(*) FROM Booking")), (test::Table{{"1"}}));

    const QString typed = QStringLiteral("select * from doctor where doctor='Ravi'");
    // Save stores the text exactly as typed in Sqldump and then empties the box.
    text->setPlainText(typed);
    QTest::mouseClick(static_cast<QPushButton*>(test::Control(&screen, "Cmd_Save")),
                      Qt::LeftButton);
    EXPECT_EQ(m_lab.Rows(QStringLiteral("SELECT SqlStr FROM Sqldump")), (test::Table{{typed}}));
    EXPECT_TRUE(text->toPlainText().isEmpty());
}

TEST_P(DataTools, SqlWindowIsAdminsWithAWordOfItsOwn)
{
    // No built-in word: closed until the laboratory sets one.
    EXPECT_FALSE(AccessWordSet(db(), kSqlToolAccessWord));
    // With no word stored, even an empty word does not match, so the tool stays shut.
    EXPECT_FALSE(AccessWordMatches(db(), kSqlToolAccessWord, QString()));
    // Refused for the fixture's session while no word is set.
    EXPECT_FALSE(app::MaySqlTool(db(), m_session, nullptr));
    SetAccessWord(db(), kSqlToolAccessWord, QStringLiteral("Look-Only-7"));
    EXPECT_TRUE(AccessWordMatches(db(), kSqlToolAccessWord, QStringLiteral("Look-Only-7")));
    // The word matches only in its exact case.
    EXPECT_FALSE(AccessWordMatches(db(), kSqlToolAccessWord, QStringLiteral("look-only-7")));

    Session clerk = m_session;
    clerk.UserCode = QStringLiteral("Clerk");
    // The clerk holds only an Owner Profile right; the prompter is cleared so its texts hold just
    // the refusal.
    AddRights(clerk.UserCode, {QStringLiteral("Owner Profile")});
    m_prompter.clear();
    EXPECT_FALSE(app::MaySqlTool(db(), clerk, nullptr));
    ASSERT_EQ(m_prompter.texts(),
              QStringList{QStringLiteral("Only Admin can open the SQL window.")});
}

TEST_P(DataTools, MaintenanceWindowsNeedTheirRightAndAdminUnderUserControlling)
{
    Session clerk = m_session;
    clerk.UserCode = QStringLiteral("Clerk");
    // The clerk's right is for Revise Doctor only, so Revise Test is refused.
    AddRights(clerk.UserCode, {QStringLiteral("Revise Doctor")});
    const QString module = QStringLiteral("Revise Doctor");
    EXPECT_TRUE(MayOpenMaintenanceTool(db(), clerk, module));
    EXPECT_FALSE(MayOpenMaintenanceTool(db(), clerk, QStringLiteral("Revise Test")));
    // With USER CONTROLLING on, the clerk's right alone no longer opens the tool, while the
    // fixture's session, with the same setting, still does.
    clerk.Settings.Set(QStringLiteral("USER CONTROLLING"), 1);
    EXPECT_FALSE(MayOpenMaintenanceTool(db(), clerk, module));
    m_session.Settings.Set(QStringLiteral("USER CONTROLLING"), 1);
    EXPECT_TRUE(MayOpenMaintenanceTool(db(), m_session, module));
}

TEST_P(DataTools, ListSavesTheChangedRowsByKeyAndKeepsOtherColumns)
{
    // Three doctors; edits go to Ravi's name and phone, Sunil's code and Tarun's code.
    AddDoctor(1, QStringLiteral("R1"), QStringLiteral("Ravi"));
    AddDoctor(2, QStringLiteral("S1"), QStringLiteral("Sunil"));
    AddDoctor(3, QStringLiteral("T1"), QStringLiteral("Tarun"));
    std::vector<DataListRow> rows = LoadDataList(db(), ReviseDoctorList());
    rows[RowOf(rows, 1)].values[1] = QStringLiteral("Ravi Kumar");
    // values[5] is the phone column, as the saved Phone1 shows.
    rows[RowOf(rows, 1)].values[5] = QStringLiteral("98140");
    // " s2 " is stored as "S2": the code is trimmed and upper-cased.
    rows[RowOf(rows, 2)].values[0] = QStringLiteral(" s2 ");
    // "t1 " trims and upper-cases to the stored "T1", so this row counts as unchanged.
    rows[RowOf(rows, 3)].values[0] = QStringLiteral("t1 "); // the code as stored: no change
    // Another workstation moves Ravi meanwhile; this list did not touch it.
    db().Execute(QStringLiteral("UPDATE Doctor SET Location = 'Amritsar' WHERE DoctorID = 1"));
    // The list writes only its own columns by key, so the Location set meanwhile survives the
    // save.
    ASSERT_TRUE(SaveDataList(db(), m_prompter, ReviseDoctorList(), rows).saved);
    EXPECT_EQ(m_lab.Rows(QStringLiteral("SELECT Location FROM Doctor WHERE DoctorID = 1")),
              (test::Table{{"Amritsar"}}));
    EXPECT_EQ(Doctors(), (test::Table{{"1", "R1", "Ravi Kumar", "98140", "Civil Lines", "Referred"},
                                      {"2", "S2", "Sunil", "", "Civil Lines", "Referred"},
                                      {"3", "T1", "Tarun", "", "Civil Lines", "Referred"}}));
    // Saved rows take their new values as the baseline, so they no longer count as changed.
    EXPECT_FALSE(rows[RowOf(rows, 2)].Changed());
}

TEST_P(DataTools, ListRefusesABlankOrDuplicateCodeWithNothingWritten)
{
    AddDoctor(1, QStringLiteral("R1"), QStringLiteral("Ravi"));
    AddDoctor(2, QStringLiteral("S1"), QStringLiteral("Sunil"));
    const test::Table before = Doctors();
    const DataListView& view = ReviseDoctorList();
    const std::vector<DataListRow> loaded = LoadDataList(db(), view);

    // Ravi's valid edit sits next to Sunil's blank code; the refusal must stop both.
    std::vector<DataListRow> blank = loaded;
    blank[RowOf(blank, 1)].values[1] = QStringLiteral("Ravi Kumar");
    blank[RowOf(blank, 2)].values[0] = QStringLiteral("  ");
    m_prompter.clear();
    const DataListSave refused = SaveDataList(db(), m_prompter, view, blank);
    // One message with its title, `problem` pointing at the blank row, and the stored doctors
    // untouched.
    EXPECT_FALSE(refused.saved);
    ASSERT_EQ(m_prompter.messages().size(), 1u);
    EXPECT_EQ(m_prompter.messages()[0].text,
              QStringLiteral("Code Can't be left as Blank \n Please Give any code"));
    EXPECT_EQ(m_prompter.messages()[0].title, QStringLiteral("Blank Test Code"));
    EXPECT_EQ(refused.problem->row, RowOf(blank, 2));
    EXPECT_EQ(Doctors(), before);

    // The unique index answers; the other edited row is not written either.
    std::vector<DataListRow> duplicate = loaded;
    // "r1" upper-cases to R1, which Ravi already holds; the unique index refuses it inside the
    // save's transaction, so Ravi's edited name is rolled back too.
    duplicate[RowOf(duplicate, 1)].values[1] = QStringLiteral("Ravi Kumar");
    duplicate[RowOf(duplicate, 2)].values[0] = QStringLiteral("r1");
    m_prompter.clear();
    const DataListSave clash = SaveDataList(db(), m_prompter, view, duplicate);
    EXPECT_FALSE(clash.saved);
    ASSERT_TRUE(clash.problem);
    EXPECT_EQ(clash.problem->row, RowOf(duplicate, 2));
    ASSERT_EQ(m_prompter.messages().size(), 1u);
    EXPECT_TRUE(m_prompter.messages()[0].text.contains(QStringLiteral("already held")));
    EXPECT_EQ(Doctors(), before);
}

TEST_P(DataTools, ListScreenFailingHalfWayKeepsStoredRowsAndEdits)
{
    AddDoctor(1, QStringLiteral("R1"), QStringLiteral("Ravi"));
    AddDoctor(2, QStringLiteral("S1"), QStringLiteral("Sunil"));
    const test::Table before = Doctors();
    // The list screen over the same doctor view as the save tests.
    app::Frm_SqlResult list(db(), ReviseDoctorList());
    test::Show(&list);
    ui::EditableGrid* grid = list.grid();
    // Rows are in name order: Ravi, Sunil. Number-only columns drop letters.
    grid->setGridCell(1, 5);
    // A letter typed on the grid opens no editor; a digit opens it, and "a8.b1" adds only "8.1",
    // giving "98.1".
    test::Type(grid, QStringLiteral("a"));
    EXPECT_FALSE(grid->editorVisible());
    test::Type(grid, QStringLiteral("9"));
    test::Type(grid->editor(), QStringLiteral("a8.b1"));
    test::Key(grid->editor(), Qt::Key_Return);
    EXPECT_EQ(grid->cellText(1, 5), QStringLiteral("98.1"));
    // Return on the name cell opens the editor; the edit is left open so Save must take it.
    grid->setGridCell(2, 1);
    test::Key(grid, Qt::Key_Return);
    ASSERT_TRUE(grid->editorVisible());
    grid->editor()->selectAll();
    test::Type(grid->editor(), QStringLiteral("Sunil Dutt")); // left open: Save takes it

    // Save runs with each of its statements failing in turn; after every failure the stored rows,
    // the grid's edits and the unsaved flag must all be as before.
    test::FailEachStatementInTurn(
        db(), [&] { return list.Save(); },
        [&](int n) {
            EXPECT_EQ(Doctors(), before) << n;
            EXPECT_EQ(grid->cellText(1, 5), QStringLiteral("98.1")) << n;
            EXPECT_EQ(grid->cellText(2, 1), QStringLiteral("Sunil Dutt")) << n;
            EXPECT_TRUE(list.HasUnsavedEdits()) << n;
        });
    // The checks after the loop show that the last run saved both edits and cleared the unsaved
    // flag.
    EXPECT_EQ(Doctors(), (test::Table{{"1", "R1", "Ravi", "98.1", "Civil Lines", "Referred"},
                                      {"2", "S1", "Sunil Dutt", "", "Civil Lines", "Referred"}}));
    EXPECT_FALSE(list.HasUnsavedEdits());
}

TEST_P(DataTools, ListAsksBeforeEscLeavesUnsavedEdits)
{
    AddDoctor(1, QStringLiteral("R1"), QStringLiteral("Ravi"));
    const test::Table before = Doctors();
    app::Frm_SqlResult list(db(), ReviseDoctorList());
    test::Show(&list);
    // A committed edit to Ravi's name leaves the list with unsaved changes.
    list.grid()->setGridCell(1, 1);
    test::Key(list.grid(), Qt::Key_Return);
    list.grid()->editor()->selectAll();
    test::Type(list.grid()->editor(), QStringLiteral("Ravi Kumar"));
    test::Key(list.grid()->editor(), Qt::Key_Return);

    // Cancel on the question keeps the list open; No closes it without saving; both questions are
    // recorded.
    m_prompter.answerNext(Answer::Cancel);
    test::Key(list.grid(), Qt::Key_Escape);
    EXPECT_TRUE(list.isVisible());
    m_prompter.answerNext(Answer::No);
    test::Key(list.grid(), Qt::Key_Escape);
    EXPECT_FALSE(list.isVisible());
    EXPECT_EQ(Doctors(), before);
    EXPECT_EQ(m_prompter.messages().size(), 2u);
}

TEST_P(DataTools, TabOrderListWritesByScreenAndControlAndTakesWholeNumbers)
{
    // Two rows share a control name on different forms, so the key must hold both form and
    // control.
    for (const char* form : {"Frm_Booking", "Frm_Receipt"})
        db().Execute(QStringLiteral("INSERT INTO Tabsetting (FrmName, ControlCaption, TabOrder) "
                                    "VALUES (?, 'Txt_Name', 1)"),
                     {QLatin1String(form)});
    const DataListView& view = TabOrderList();
    std::vector<DataListRow> rows = LoadDataList(db(), view);
    ASSERT_EQ(rows.size(), 2u);
    // "1.5" is refused as not whole; "4" is then saved to Frm_Receipt's row only.
    rows[1].values[2] = QStringLiteral("1.5");
    EXPECT_FALSE(SaveDataList(db(), m_prompter, view, rows).saved);
    rows[1].values[2] = QStringLiteral("4");
    ASSERT_TRUE(SaveDataList(db(), m_prompter, view, rows).saved);
    EXPECT_EQ(m_lab.Rows(QStringLiteral("SELECT FrmName, TabOrder FROM Tabsetting ORDER BY "
                                        "FrmName")),
              (test::Table{{"Frm_Booking", "1"}, {"Frm_Receipt", "4"}}));
}

TEST_P(DataTools, TestListCarriesARevisedCodeToTheTestsParameters)
{
    // Test 901 has code HB and one parameter row carrying HB too.
    db().Execute(QStringLiteral("INSERT INTO Test (TestID, TestCode, TestName, Rate, TestType) "
                                "VALUES (901, 'HB', 'Haemoglobin', 120, 1)"));
    db().Execute(QStringLiteral("INSERT INTO TestItem (TestID, TestCode, ItemOrder, Item) "
                                "VALUES (901, 'HB', 1, 'Haemoglobin')"));
    const DataListView& view = ReviseTestList();
    std::vector<DataListRow> rows = LoadDataList(db(), view);
    // The row is found by its key, since the list may hold other tests.
    int row = -1;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        if (rows[r].key.value(0).toInt() == 901)
            row = r;
    ASSERT_GE(row, 0);
    // "hgb" is stored as "HGB" and "150.50" reads back as 150.5; the follow-up carries the new
    // code into TestItem.
    rows[row].values[0] = QStringLiteral("hgb");
    rows[row].values[2] = QStringLiteral("150.50");
    ASSERT_TRUE(
        SaveDataList(db(), m_prompter, view, rows, app::ReviseTestFollowUp(m_session)).saved);
    EXPECT_EQ(m_lab.Rows(QStringLiteral("SELECT TestCode, Rate FROM Test WHERE TestID = 901")),
              (test::Table{{"HGB", "150.5"}}));
    EXPECT_EQ(m_lab.Rows(QStringLiteral("SELECT TestCode FROM TestItem WHERE TestID = 901")),
              (test::Table{{"HGB"}}));
}

} // namespace

ZEMLO_LAB_TEST(DataTools);
