/*
 * Copies chosen tests from a source Database into the lab's. ImportTests reads each test with
 * ReadSourceTest, outside any transaction, as row maps keyed by lower-case column names, then
 * hands it to WriteTest inside a RunSave of its own, stopping at the first read error or failed
 * save. WriteTest refuses a code the lab has, finds the group and compliment category by name,
 * draws an unused TestID and remaps each help code once through one map so the help rows and the
 * parameters that name them stay linked. Only the columns listed in the Copied calls travel.
 */
#include "TestImport.h"

#include "Counters.h"
#include "Prompter.h"
#include "RecordWriter.h"
#include "SaveRun.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <map>

namespace zemlo::catalogue {

namespace {

// Every row of a query as column values, by the names the query gives.
std::vector<QVariantMap> ReadRows(const Database& db, const QString& sql,
                                  const QVariantList& params)
{
    // Column names are lower-cased so Field finds a column whatever case the source engine reports
    // it in.
    QSqlQuery q = db.Exec(sql, params);
    std::vector<QVariantMap> rows;
    while (q.next()) {
        const QSqlRecord record = q.record();
        QVariantMap row;
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i).toLower(), q.value(i));
        rows.push_back(row);
    }
    return rows;
}

QVariant Field(const QVariantMap& row, const char* name)
{
    // A column absent from the row gives a default QVariant.
    return row.value(QString::fromLatin1(name).toLower());
}

// The first column of the first row, or Null.
QVariant FirstValue(const Database& db, const QString& sql, const QVariantList& params)
{
    QSqlQuery q = db.Exec(sql, params);
    // No row gives a default QVariant, which callers test with isValid or isNull to mean "not
    // found".
    return q.next() ? q.value(0) : QVariant();
}

ColumnValues Copied(const QVariantMap& row, const std::vector<const char*>& columns)
{
    // Each column keeps the spelling given in the list; one missing from the row goes in as a
    // default QVariant.
    ColumnValues values;
    for (const char* column : columns)
        values.push_back({QString::fromLatin1(column), Field(row, column)});
    return values;
}

// One source test with its group name and category text, by which WriteTest matches them in the
// lab, and its parameter and help rows as read.
struct SourceTest
{
    QVariantMap test;
    QString groupName;
    QString category;
    std::vector<QVariantMap> items;
    std::vector<QVariantMap> helps;
};

SourceTest ReadSourceTest(const Database& source, qint64 id)
{
    SourceTest t;
    const std::vector<QVariantMap> tests =
        ReadRows(source, QStringLiteral("SELECT * FROM Test WHERE TestID = ?"), {id});
    // An id the source lacks becomes a DbError, which ImportTests catches and shows.
    if (tests.empty())
        throw DbError(QStringLiteral("Test %1 is not in the other database").arg(id));
    t.test = tests.front();
    t.groupName = FirstValue(source,
                             QStringLiteral("SELECT GroupName FROM TestGroup WHERE "
                                            "GroupID = ?"),
                             {Field(t.test, "GroupID")})
                      .toString();
    const QVariant compId = Field(t.test, "CompID");
    // CompID Null or 0 means no category; category stays empty and the copy gets CompID 0.
    if (!compId.isNull() && compId.toInt() != 0)
        t.category = FirstValue(source,
                                QStringLiteral("SELECT CompCategory FROM Compliment WHERE "
                                               "CompID = ?"),
                                {compId})
                         .toString();
    t.items = ReadRows(
        source, QStringLiteral("SELECT * FROM TestItem WHERE TestID = ? ORDER BY ItemOrder"), {id});
    t.helps = ReadRows(
        source, QStringLiteral("SELECT * FROM TestHelp WHERE TestID = ? ORDER BY HelpCode, SNo"),
        {id});
    return t;
}

std::optional<FieldProblem> WriteTest(Transaction& tx, const SourceTest& t)
{
    Database& lab = tx.database();
    const QString code = Field(t.test, "TestCode").toString().trimmed();
    // Codes are compared trimmed and in capitals; the Test row copied below still takes TestCode
    // as the source stores it.
    if (FirstValue(lab, QStringLiteral("SELECT 1 FROM Test WHERE UPPER(TestCode) = ?"),
                   {code.toUpper()})
            .isValid())
        return FieldProblem{QString(), QStringLiteral("Test Code All Ready Exist"),
                            MessageIcon::Information};
    const QVariant groupId =
        FirstValue(lab,
                   QStringLiteral("SELECT GroupID FROM TestGroup WHERE UPPER(GroupName) = ? "
                                  "ORDER BY GroupID"),
                   {t.groupName.trimmed().toUpper()});
    // An empty group name is refused even if the lab holds a group with an empty name.
    if (t.groupName.trimmed().isEmpty() || groupId.isNull())
        return FieldProblem{QString(),
                            QStringLiteral("The test group \"%1\" of the test %2 is not in this "
                                           "laboratory: add the group first.")
                                .arg(t.groupName, code),
                            MessageIcon::Information};
    int compId = 0;
    // A category the lab lacks leaves CompID 0, since the default QVariant from FirstValue
    // converts to 0.
    if (!t.category.isEmpty())
        compId = FirstValue(lab,
                            QStringLiteral("SELECT CompID FROM Compliment WHERE "
                                           "UPPER(CompCategory) = ? ORDER BY CompID"),
                            {t.category.toUpper()})
                     .toInt();

    // The counter may give an id a test already holds; drawing repeats until no Test row has it.
    qint64 id = 0;
    do
        id = DrawCounterValue(lab, QStringLiteral("TestID"));
    while (FirstValue(lab, QStringLiteral("SELECT 1 FROM Test WHERE TestID = ?"), {id}).isValid());

    // Help codes this laboratory uses already get new ones.
    std::map<QString, QString> helpCodes;
    // Empty codes pass through; a code seen before returns the same replacement. A code the lab
    // has no help text for keeps its spelling, otherwise DrawCounter is drawn until the result is
    // unused.
    auto mapHelpCode = [&](const QString& old) -> QString {
        if (old.isEmpty())
            return old;
        auto found = helpCodes.find(old);
        if (found != helpCodes.end())
            return found->second;
        QString fresh = old;
        while (FirstValue(lab, QStringLiteral("SELECT 1 FROM TestHelp WHERE HelpCode = ?"), {fresh})
                   .isValid())
            fresh = DrawCounter(lab, QStringLiteral("HelpCode"));
        helpCodes.emplace(old, fresh);
        return fresh;
    };
    // Every code is settled before the first insert, so each is judged against the lab's help rows
    // alone; the calls made while writing only read the map.
    for (const QVariantMap& help : t.helps)
        mapHelpCode(Field(help, "HelpCode").toString());
    for (const QVariantMap& item : t.items)
        mapHelpCode(Field(item, "HelpCode").toString());

    ColumnValues test =
        Copied(t.test, {"TestCode", "TestInitial", "TestName", "TestSno", "Rate", "ResultPass",
                        "ResultFail", "ReportDays", "TestType", "GroupName", "PrintRefValue",
                        "PrintSeprate", "PrintProfileName", "SpecialReport", "PCode"});
    // Every copied test goes under department D001; TestID, GroupID and CompID take the lab's
    // values found above.
    test.push_back({QStringLiteral("DeptID"), QStringLiteral("D001")});
    test.push_back({QStringLiteral("TestID"), id});
    test.push_back({QStringLiteral("GroupID"), groupId});
    test.push_back({QStringLiteral("CompID"), compId});
    RecordWriter::Insert(tx, QStringLiteral("Test"), test);

    for (const QVariantMap& help : t.helps) {
        // Help lines keep their SNo, so their order under each code is as in the source.
        ColumnValues row = Copied(help, {"SNo", "HelpDesc", "HelpDescRtf"});
        row.push_back({QStringLiteral("TestID"), id});
        row.push_back(
            {QStringLiteral("HelpCode"), mapHelpCode(Field(help, "HelpCode").toString())});
        RecordWriter::Insert(tx, QStringLiteral("TestHelp"), row);
    }
    for (const QVariantMap& item : t.items) {
        // The parameter's TestCode is copied from the source row, not the trimmed code above.
        ColumnValues row =
            Copied(item, {"TestCode", "ItemOrder", "Item", "TestValue", "Unit", "NormalDefault",
                          "NormalQuater", "Normal1", "Normal6", "Normal12", "NormalMale",
                          "NormalFemale", "Formula", "Comment", "ISN"});
        row.push_back({QStringLiteral("TestID"), id});
        row.push_back(
            {QStringLiteral("HelpCode"), mapHelpCode(Field(item, "HelpCode").toString())});
        RecordWriter::Insert(tx, QStringLiteral("TestItem"), row);
    }
    return std::nullopt;
}

} // namespace

std::vector<ImportableTest> ImportableTests(const Database& source)
{
    QSqlQuery q = source.Exec(
        QStringLiteral("SELECT TestID, TestCode, TestName FROM Test ORDER BY TestCode"));
    std::vector<ImportableTest> tests;
    while (q.next())
        tests.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
    return tests;
}

int ImportTests(Database& lab, const Database& source, const std::vector<qint64>& ids)
{
    Prompter& prompter = CurrentPrompter();
    int copied = 0;
    // Ids are handled in the given order; an id given twice is read again and refused by the code
    // check, ending the run.
    for (const qint64 id : ids) {
        SourceTest test;
        try {
            // The read happens before RunSave, so a source error ends the run before any
            // transaction opens for this test.
            test = ReadSourceTest(source, id);
        } catch (const DbError& e) {
            ShowError(e.description());
            return copied;
        }
        const SaveResult r =
            RunSave(lab, prompter, [&](Transaction& tx) { return WriteTest(tx, test); });
        // A failed save stops the run; tests copied earlier stay, each saved on its own.
        if (!r.saved)
            return copied;
        ++copied;
    }
    // Only a run that reaches the end of ids shows "Tests Updated"; an empty list does too,
    // answering 0.
    ShowMessage(QStringLiteral("Tests Updated"), MessageIcon::Information);
    return copied;
}

} // namespace zemlo::catalogue
