/*
 * Drives the test entry screen. A TestMaster holds the TestRecord being edited in m_record, the
 * stored TestID in m_loadedId, and m_mode, which Open, SettleExistingCode and Refresh move between
 * Adding and Editing. The screen fills the record through Open, ChooseGroup, ChooseCategory and
 * CopyParametersAt; Save checks it with ValidSave, lets SettleExistingCode turn an add of a stored
 * code into an edit, then runs Write in one transaction: the Test row inserted or updated, every
 * TestItem row replaced, and rate rows added or renamed. Delete runs Remove the same way, and both
 * reset the screen through Refresh after they succeed.
 */
#include "TestMaster.h"

#include "Counters.h"
#include "RecordWriter.h"
#include "SchemaDef.h"
#include "TestParameters.h"

#include <QSqlQuery>

namespace zemlo::catalogue {

namespace {

const QString kTestIdCounter = QStringLiteral("TestID");

QString Column(const char* name)
{
    return QString::fromLatin1(name);
}

// A number as the column stores it: Null when not given.
QVariant Number(const QVariant& value, QMetaType::Type type)
{
    // A blank or whitespace-only value is stored as a typed Null, e.g. Rate left as "  " writes
    // Null, not 0.
    if (value.isNull() || value.toString().trimmed().isEmpty())
        return QVariant(QMetaType(type));
    return value;
}

// Another test (or profile) than `ownId` whose code is `code` without case.
bool CodeTaken(const Database& db, const QString& code, qint64 ownId)
{
    // Codes are trimmed and compared in capitals, so " cbc" collides with a stored "CBC"; the
    // caller's own id is left out so an edit may keep its code.
    QSqlQuery q = db.Exec(QStringLiteral("SELECT 1 FROM Test WHERE UPPER(TestCode) = ? AND "
                                         "TestID <> ?"),
                          {code.trimmed().toUpper(), ownId});
    return q.next();
}

ColumnValues ParameterRow(const TestRecord& t, int order, const TestParameter& p)
{
    // order is the row's position from 1, passed in by Write, not a value held by the parameter.
    return {{Column("TestCode"), t.testCode},
            {Column("ItemOrder"), order},
            {Column("ISN"), p.isn},
            {Column("Item"), p.item},
            {Column("TestValue"), p.testValue},
            {Column("Unit"), p.unit},
            {Column("NormalDefault"), p.normalDefault},
            {Column("NormalQuater"), p.normalQuater},
            {Column("Normal1"), p.normal1},
            {Column("Normal6"), p.normal6},
            {Column("Normal12"), p.normal12},
            {Column("NormalMale"), p.normalMale},
            {Column("NormalFemale"), p.normalFemale},
            {Column("Formula"), p.formula},
            {Column("Comment"), p.comment},
            {Column("HelpCode"), p.helpCode},
            // Kept across the screen's save, which rewrites the rows.
            {Column("DeltaLimit"), p.deltaLimit.trimmed().isEmpty()
                                       ? QVariant(QMetaType(QMetaType::Double))
                                       : QVariant(p.deltaLimit.trimmed().toDouble())}};
}

// The `Test` columns this screen owns, without the key.
ColumnValues OwnedColumns(const TestRecord& t)
{
    // TestType is written as 1 on every save from this screen; numeric fields pass through Number
    // so blanks become Null.
    return {{Column("DeptID"), t.deptId},
            {Column("TestCode"), t.testCode},
            {Column("TestName"), t.testName},
            {Column("TestInitial"), t.testInitial},
            {Column("TestSno"), Number(t.testSno, QMetaType::Int)},
            {Column("CompID"), t.compId},
            {Column("Rate"), Number(t.rate, QMetaType::Double)},
            {Column("ResultPass"), t.resultPass},
            {Column("ResultFail"), t.resultFail},
            {Column("ReportDays"), Number(t.reportDays, QMetaType::Int)},
            {Column("TestType"), 1},
            {Column("GroupID"), t.groupId},
            {Column("PrintRefValue"), t.printRefValue},
            {Column("PrintSeprate"), t.printSeprate},
            {Column("SpecialReport"), t.specialReport},
            {Column("PCode"), t.pCode}};
}

} // namespace

QString SpecialReportOfFile(const QString& path)
{
    // The file name after the last slash or backslash, less its last four characters:
    // "C:\rep\Sugar.rpt" gives "Sugar", a path with no slash is taken whole, and "Result*.rpt"
    // gives an empty string.
    QString name = path;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    name.chop(4);
    return name == QLatin1String("Result*") ? QString() : name;
}

TestMaster::TestMaster(Database& db, const SettingsValues& settings)
    : m_db(db), m_settings(settings)
{
}

void TestMaster::Refresh()
{
    // Mode becomes Adding, not None, so after a refresh the screen is ready for a new test.
    m_record = TestRecord();
    m_loadedId = 0;
    m_mode = TestMode::Adding;
}

QString TestMaster::ProposedTestId() const
{
    // Reads the counter without drawing it, so the id shown is only a proposal; Write draws the id
    // itself at the save.
    return GetCounter(m_db, kTestIdCounter);
}

bool TestMaster::CategoryShown() const
{
    // The category field is shown, and required, only when both settings are on.
    return m_settings.On(QStringLiteral("MULTI CUT SYSTEM")) &&
           m_settings.On(QStringLiteral("KORVEL SETTING"));
}

bool TestMaster::Open(const QString& code)
{
    const QString typed = code.trimmed().toUpper();
    const std::optional<qint64> id = TestIdOfCode(m_db, typed);
    // An unknown code keeps the current mode and prefills code and initial with the capitalised
    // typed code.
    if (!id) {
        m_record.testCode = typed;
        m_record.testInitial = typed;
        return false;
    }
    CurrentPrompter().show({QStringLiteral("Entry Found !! \r\nChange/Modify Entry"),
                            QStringLiteral("Modify Entry"), MessageIcon::Question,
                            MessageButtons::OkCancel});
    // A profile, found either by IsProfile or by a loaded test with GroupID 0, resets the screen
    // rather than opening it.
    if (IsProfile(m_db, *id)) {
        ShowMessage(QStringLiteral("This Is Profile"));
        Refresh();
        return false;
    }
    std::optional<TestRecord> loaded = LoadTest(m_db, *id);
    // When LoadTest gives nothing, the record and mode stay as they were.
    if (!loaded)
        return false;
    if (loaded->groupId == 0) {
        ShowMessage(QStringLiteral("This is a Profile"));
        Refresh();
        return false;
    }
    // A test stored without an initial shows its code as the initial.
    if (loaded->testInitial.isEmpty())
        loaded->testInitial = loaded->testCode;
    m_record = std::move(*loaded);
    m_loadedId = *id;
    m_mode = TestMode::Editing;
    return true;
}

void TestMaster::ChooseGroup(const QString& groupName)
{
    m_record.groupName = groupName;
    // Names match without case and surrounding blanks; among duplicates the lowest GroupID wins.
    // No match sets groupId 0, which ValidSave reports as "Please select Test Group".
    QSqlQuery q = m_db.Exec(QStringLiteral("SELECT GroupID FROM TestGroup WHERE "
                                           "UPPER(GroupName) = ? ORDER BY GroupID"),
                            {groupName.trimmed().toUpper()});
    m_record.groupId = q.next() ? q.value(0).toInt() : 0;
}

void TestMaster::ChooseCategory(const QString& category)
{
    m_record.compCategory = category;
    m_record.compId = 0;
    if (category.isEmpty())
        return;
    // Unlike group names, the category must match exactly as stored; an empty or unknown category
    // leaves compId 0.
    QSqlQuery q = m_db.Exec(
        QStringLiteral("SELECT CompID FROM Compliment WHERE CompCategory = ? ORDER BY CompID"),
        {category});
    if (q.next())
        m_record.compId = q.value(0).toInt();
}

bool TestMaster::RefuseCodeOfAnother()
{
    // Only an edit is checked here, an add being checked in Write. On a clash the typed code is
    // cleared, so the field must be typed again.
    if (m_mode != TestMode::Editing || m_record.testCode.trimmed().isEmpty() ||
        !CodeTaken(m_db, m_record.testCode, m_loadedId))
        return false;
    ShowMessage(QStringLiteral("Testcode Exist try another"));
    m_record.testCode.clear();
    return true;
}

std::optional<int> TestMaster::CopyParametersAt(int row, const QString& code)
{
    // Nothing is inserted when the code has no parameters to copy or the answer is not Ok;
    // otherwise the answer is what InsertCopiedParameters returns for the rows at row.
    const std::vector<TestParameter> copied = ParametersToCopy(m_db, code);
    if (copied.empty())
        return std::nullopt;
    if (CurrentPrompter().show({QStringLiteral("Add this Test"), QString(), MessageIcon::Question,
                                MessageButtons::OkCancel}) != Answer::Ok)
        return std::nullopt;
    return InsertCopiedParameters(m_record.parameters, row, copied);
}

std::optional<FieldProblem> TestMaster::EntryProblem() const
{
    const TestRecord& t = m_record;
    return FirstProblem({
        {"ModeChosen",
         [&]() -> std::optional<FieldProblem> {
             if (m_mode != TestMode::None)
                 return std::nullopt;
             return FieldProblem{QString(),
                                 QStringLiteral("Please select entry option new/modify/delete "),
                                 MessageIcon::None};
         }},
        {"FirstRowFilled",
         [&]() -> std::optional<FieldProblem> {
             // The first row counts as filled when any of ISN, Item or TestValue has text.
             if (!t.parameters.empty() &&
                 !(t.parameters[0].isn.isEmpty() && t.parameters[0].item.isEmpty() &&
                   t.parameters[0].testValue.isEmpty()))
                 return std::nullopt;
             return FieldProblem{QStringLiteral("ReportDays"),
                                 QStringLiteral("Please Fill At least one row on the test"),
                                 MessageIcon::None};
         }},
        {"RowsEnough",
         [&]() -> std::optional<FieldProblem> {
             if (!t.parameters.empty())
                 return std::nullopt;
             return FieldProblem{QStringLiteral("Grd_Test"),
                                 QStringLiteral("Number of rows must be more then two rows "),
                                 MessageIcon::Information};
         }},
        {"DeptFilled",
         [&]() -> std::optional<FieldProblem> {
             if (!t.deptId.trimmed().isEmpty())
                 return std::nullopt;
             return FieldProblem{QStringLiteral("DeptID"), QStringLiteral("Please fill DeptID "),
                                 MessageIcon::None};
         }},
        {"CodeFilled",
         [&]() -> std::optional<FieldProblem> {
             if (!t.testCode.trimmed().isEmpty())
                 return std::nullopt;
             return FieldProblem{QStringLiteral("TestCode"),
                                 QStringLiteral("Please fill Test Code "), MessageIcon::None};
         }},
        {"NameFilled",
         [&]() -> std::optional<FieldProblem> {
             if (!t.testName.trimmed().isEmpty())
                 return std::nullopt;
             return FieldProblem{QStringLiteral("TestName"),
                                 QStringLiteral("Please fill Test Name "), MessageIcon::None};
         }},
        {"TypeFilled",
         [&]() -> std::optional<FieldProblem> {
             // Test Type is asked for only when CategoryShown, i.e. both settings are on.
             if (!CategoryShown() || !t.compCategory.trimmed().isEmpty())
                 return std::nullopt;
             return FieldProblem{QStringLiteral("CompCategory"),
                                 QStringLiteral("Please Fill Test Type"), MessageIcon::None};
         }},
    });
}

std::optional<FieldProblem> TestMaster::ValidSave() const
{
    return FirstProblem({
        {"GroupNamed",
         [&]() -> std::optional<FieldProblem> {
             // The name is checked first and the chosen GroupID last, so a typed name no group has
             // passes here and is reported as "Please select Test Group".
             if (!m_record.groupName.trimmed().isEmpty())
                 return std::nullopt;
             return FieldProblem{QStringLiteral("GroupName"),
                                 QStringLiteral("Please fill Group Name "), MessageIcon::None};
         }},
        {"EntryComplete", [&] { return EntryProblem(); }},
        {"GroupChosen",
         [&]() -> std::optional<FieldProblem> {
             if (m_record.groupId != 0)
                 return std::nullopt;
             return FieldProblem{QStringLiteral("GroupName"),
                                 QStringLiteral("Please select Test Group "), MessageIcon::None};
         }},
    });
}

bool TestMaster::SettleExistingCode()
{
    // Only an add can land on a stored code here; an edit keeps its loaded id.
    if (m_mode != TestMode::Adding)
        return true;
    const std::optional<qint64> id = TestIdOfCode(m_db, m_record.testCode);
    if (!id)
        return true;
    // On Ok the add turns into an edit: the stored test replaces the typed record, so typing CBC
    // for a new test when CBC is stored as id 12 saves id 12 with its stored values and drops what
    // was typed.
    if (CurrentPrompter().show({QStringLiteral("Entry Found !! \r\nChange/Modify Entry"),
                                QStringLiteral("Modify Entry"), MessageIcon::Question,
                                MessageButtons::OkCancel}) != Answer::Ok)
        return false;
    std::optional<TestRecord> stored = LoadTest(m_db, *id);
    if (!stored)
        return false;
    m_record = std::move(*stored);
    m_loadedId = *id;
    m_mode = TestMode::Editing;
    return true;
}

SaveResult TestMaster::Save()
{
    Prompter& prompter = CurrentPrompter();
    if (std::optional<FieldProblem> problem = ValidSave()) {
        ShowProblem(prompter, *problem);
        // With a group named, an incomplete entry also gets a general "Please check your entries"
        // after the specific message.
        if (!m_record.groupName.trimmed().isEmpty() && EntryProblem())
            ShowMessage(QStringLiteral("Please check your entries "));
        return {false, problem};
    }
    return SaveChecked();
}

SaveResult TestMaster::SaveChecked()
{
    Prompter& prompter = CurrentPrompter();
    try {
        // SettleExistingCode queries outside any transaction, so its DbError is caught and shown
        // here; Cancel answers a problem on TestCode with no text.
        if (!SettleExistingCode())
            return {false, FieldProblem{QStringLiteral("TestCode"), QString(), MessageIcon::None}};
    } catch (const DbError& e) {
        ShowError(e.description());
        return {};
    }
    // Another workstation may save the same code between the check in
    // Write and the insert: the index refuses it with the same message.
    return RunSave(m_db, prompter, [&](Transaction& tx) { return Write(tx); }, {[&] { Refresh(); }},
                   {{QLatin1String(db::UniqueIndex::TestCode),
                     {QStringLiteral("TestCode"), QStringLiteral("Testcode Exist try another"),
                      MessageIcon::None}}});
}

std::optional<FieldProblem> TestMaster::Write(Transaction& tx)
{
    TestRecord& t = m_record;
    // The record itself takes the capitalised code, so the screen keeps that form even when the
    // save fails.
    t.testCode = t.testCode.trimmed().toUpper();
    const bool adding = m_mode == TestMode::Adding;
    // An edit passes its own id so the code it already has is no clash; an add passes 0.
    if (CodeTaken(m_db, t.testCode, adding ? 0 : m_loadedId))
        return FieldProblem{QStringLiteral("TestCode"),
                            QStringLiteral("Testcode Exist try another"), MessageIcon::None};

    qint64 id = m_loadedId;
    const QString table = QStringLiteral("Test");
    if (adding) {
        // A number a test was stored under outside the counter is skipped.
        do
            id = DrawCounterValue(m_db, kTestIdCounter);
        while (m_db.Exec(QStringLiteral("SELECT 1 FROM Test WHERE TestID = ?"), {id}).next());
        ColumnValues values = OwnedColumns(t);
        values.push_back({QStringLiteral("TestID"), id});
        RecordWriter::Insert(tx, table, values);
    } else {
        // The update keys on the loaded id; TestID is not among the owned columns, so an edit
        // never changes it.
        RecordWriter::UpdateByKey(tx, table, {{QStringLiteral("TestID"), id}}, OwnedColumns(t));
    }

    std::vector<ColumnValues> rows;
    // Parameters are numbered 1..n by vector position, so a row moved in the grid gets a new
    // ItemOrder and every row of the test is written again.
    for (size_t i = 0; i < t.parameters.size(); ++i)
        rows.push_back(ParameterRow(t, static_cast<int>(i) + 1, t.parameters[i]));
    RecordWriter::ReplaceChildren(tx, QStringLiteral("TestItem"), {{QStringLiteral("TestID"), id}},
                                  rows);

    // Every centre with a rate list of its own lists every test.
    if (adding) {
        // Rate rows are added only for a new test, at rate 0 under the name RateListName gives; an
        // edit renames the rows it already has.
        const QString name = RateListName(t.testName);
        // The centre codes are read to the end into a list before the first insert starts.
        QSqlQuery centres = m_db.Exec(QStringLiteral("SELECT DISTINCT CentreCode FROM Centre "
                                                     "WHERE Centretype <> 0 ORDER BY CentreCode"));
        QStringList codes;
        while (centres.next())
            codes << centres.value(0).toString();
        for (const QString& centre : codes)
            RecordWriter::Insert(tx, QStringLiteral("CentreRate"),
                                 {{QStringLiteral("CentreCode"), centre},
                                  {QStringLiteral("TestID"), id},
                                  {QStringLiteral("TestCode"), t.testCode},
                                  {QStringLiteral("TestName"), name},
                                  {QStringLiteral("Rate"), 0}});
    } else {
        RenameInCentreRates(m_db, id, t.testCode, t.testName);
    }
    return std::nullopt;
}

SaveResult TestMaster::Delete()
{
    // Only a test opened for editing can be deleted; otherwise nothing happens and an empty result
    // comes back.
    if (m_mode != TestMode::Editing || m_loadedId == 0)
        return {};
    if (!Ask(QString(), QStringLiteral("Delete")))
        return {};
    return RunSave(m_db, CurrentPrompter(), [&](Transaction& tx) { return Remove(tx); },
                   {[&] { Refresh(); }});
}

std::optional<FieldProblem> TestMaster::Remove(Transaction& tx)
{
    const qint64 id = m_loadedId;
    // TestProfileItemID holds the member test; any profile listing it blocks the delete, and the
    // lowest profile code is named.
    QSqlQuery profiles = m_db.Exec(
        QStringLiteral("SELECT Test.TestCode, Test.TestName FROM TestProfile INNER JOIN Test ON "
                       "TestProfile.TestID = Test.TestID WHERE TestProfile.TestProfileItemID = ? "
                       "ORDER BY Test.TestCode"),
        {id});
    if (profiles.next())
        return FieldProblem{QStringLiteral("TestCode"),
                            QStringLiteral("The profile %1 (%2) lists this test: remove it from "
                                           "the profile before deleting the test.")
                                .arg(profiles.value(0).toString(), profiles.value(1).toString()),
                            MessageIcon::Information};

    QStringList helpCodes;
    // Help codes are gathered before the parameters go, since afterwards nothing links this test
    // to them.
    QSqlQuery codes = m_db.Exec(QStringLiteral("SELECT DISTINCT HelpCode FROM TestItem WHERE "
                                               "TestID = ? AND HelpCode <> ''"),
                                {id});
    while (codes.next())
        helpCodes << codes.value(0).toString();

    const ColumnValues key{{QStringLiteral("TestID"), id}};
    RecordWriter::DeleteByKey(tx, QStringLiteral("Test"), key);
    // An empty row list clears the test's parameters and its rate rows.
    RecordWriter::ReplaceChildren(tx, QStringLiteral("TestItem"), key, {});
    RecordWriter::ReplaceChildren(tx, QStringLiteral("CentreRate"), key, {});
    // Help texts are shared by code: they go with the last parameter using it.
    for (const QString& code : helpCodes) {
        // The check runs after this test's parameters are gone, so only other tests' parameters
        // keep a code's texts; e.g. a code used only here loses its texts.
        if (m_db.Exec(QStringLiteral("SELECT 1 FROM TestItem WHERE HelpCode = ?"), {code}).next())
            continue;
        m_db.Execute(QStringLiteral("DELETE FROM TestHelp WHERE HelpCode = ?"), {code});
    }
    return std::nullopt;
}

} // namespace zemlo::catalogue
