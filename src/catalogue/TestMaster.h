#pragma once
// The rules of the test master, without widgets: opening a test by its
// code, choosing its group and category, copying another test's
// parameters, checking an entry, and saving or deleting a test with its
// parameters and centre-rate rows in one transaction.
//
//   TestMaster master(db, session.Settings);
//   master.Open(QStringLiteral("HB"));            // editing mode when found
//   master.record().rate = 150;
//   const SaveResult r = master.Save();           // refreshes when saved
//   if (r.problem) FocusControl(r.problem->field);
//
// Messages go through the current prompter. A save or a delete that
// succeeds ends in Refresh (adding mode, an empty test).

#include "SaveRun.h"
#include "Session.h"
#include "TestRecord.h"

namespace zemlo::catalogue {

enum class TestMode { None, Adding, Editing };

// The special report a chosen template file names: the file's name without
// its folder and without its last four characters ("ResultHB.Rpt" gives
// "ResultHB"); the suggestion "Result*" left as it was names none.
QString SpecialReportOfFile(const QString& path);

class TestMaster final
{
public:
    TestMaster(Database& db, const SettingsValues& settings);
    // The settings are held by reference: a temporary would not outlive
    // the rules.
    TestMaster(Database& db, SettingsValues&& settings) = delete;

    // Clears the entry for a new test: adding mode, DeptID "D001", "No" in
    // the two yes/no choices. Reads nothing.
    void Refresh();

    // The TestID a new test would get, for the screen to show: a proposal
    // only, the save draws its own.
    QString ProposedTestId() const;

    TestMode mode() const { return m_mode; }
    TestRecord& record() { return m_record; }
    const TestRecord& record() const { return m_record; }
    // The TestID the test in editing mode was loaded with; 0 in adding mode.
    qint64 loadedId() const { return m_loadedId; }

    // Whether the compliment category ("Type") is asked: only when
    // "MULTI CUT SYSTEM" and "KORVEL SETTING" are both on.
    bool CategoryShown() const;

    // Opens the test `code` names (compared without case). A test found is
    // announced ("Entry Found !! ") and opened in editing mode; a profile is
    // refused ("This Is Profile") and the entry refreshed; an unknown code
    // stays in adding mode with the code as its initial. Answers whether a
    // test was opened. Throws DbError.
    bool Open(const QString& code);

    // Sets GroupID from a group name (without case; 0 when there is none)
    // and CompID from a compliment category (0 when none or empty).
    void ChooseGroup(const QString& groupName);
    void ChooseCategory(const QString& category);

    // In editing mode, whether another test already has the typed code
    // (without case); when so says "Testcode Exist try another" and clears
    // the code. Throws DbError.
    bool RefuseCodeOfAnother();

    // Copies the parameters of the test `code` names into row `row` (see
    // InsertCopiedParameters) after the question "Add this Test". Answers
    // the row after the last one copied, or nothing when `code` names no
    // test or the operator cancelled (the text is then an ordinary
    // parameter name). Throws DbError.
    std::optional<int> CopyParametersAt(int row, const QString& code);

    // The checks before every save, first failure wins: the group named,
    // then the entry (EntryProblem), then the group known.
    std::optional<FieldProblem> ValidSave() const;
    // The entry's own checks (mode, parameters, department, code, name,
    // type): a screen follows their messages with "Please check your
    // entries ".
    std::optional<FieldProblem> EntryProblem() const;

    // Checks the entry (showing the problem found), settles a new test whose
    // code exists already ("Entry Found !! ": Cancel stops, OK reopens the
    // stored test and saves it unchanged), then writes the test, its
    // parameters and its centre-rate rows in one transaction with the TestID
    // drawn inside it. Refreshes when saved.
    SaveResult Save();
    // Save without ValidSave, for a screen that checked the entry itself.
    SaveResult SaveChecked();

    // Deletes the test loaded in editing mode with its parameters, its
    // centre-rate rows and the help texts no other parameter uses, in one
    // transaction, after the operator confirms. Refused when a profile lists
    // the test. Bookings and results are not touched. Refreshes when
    // deleted.
    SaveResult Delete();

private:
    std::optional<FieldProblem> Write(Transaction& tx);
    std::optional<FieldProblem> Remove(Transaction& tx);
    bool SettleExistingCode();

    Database& m_db;
    const SettingsValues& m_settings;
    TestMode m_mode = TestMode::None;
    qint64 m_loadedId = 0;
    TestRecord m_record;
};

} // namespace zemlo::catalogue
