/*
 * Reads a test's Test row and its ordered TestItem parameters into a TestRecord, finds a TestID by
 * code, and tells whether a test is a profile. It also carries a revised code and name into the
 * TestItem, Kit and CentreRate rows that copy them. All reads and updates go through Database Exec
 * or Execute with bound values, keyed by TestID.
 */
#include "TestRecord.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace zemlo::catalogue {

namespace {

QString Text(const QSqlQuery& q, const char* column)
{
    // A null column becomes an empty string, so the record does not tell a missing value from an
    // empty one.
    const QVariant v = q.value(QLatin1String(column));
    return v.isNull() ? QString() : v.toString();
}

} // namespace

std::optional<qint64> TestIdOfCode(const Database& db, const QString& code)
{
    // Both sides are upper-cased and the typed code is trimmed, but the stored code is not
    // trimmed, so a stored " LFT" does not match "LFT"; ORDER BY TestID makes the lowest id win
    // among duplicates.
    QSqlQuery q = db.Exec(QStringLiteral("SELECT TestID FROM Test WHERE UPPER(TestCode) = ? "
                                         "ORDER BY TestID"),
                          {code.trimmed().toUpper()});
    // A row whose TestID is null counts as no match.
    if (!q.next() || q.value(0).isNull())
        return std::nullopt;
    return q.value(0).toLongLong();
}

QString RateListName(const QString& name)
{
    // An empty name is stored as one blank rather than as an empty string.
    if (name.isEmpty())
        return QStringLiteral(" ");
    QString text = name;
    // "Widal's" becomes "Widal`s".
    return text.replace(QLatin1Char('\''), QLatin1Char('`'));
}

void RenameInCentreRates(Database& db, qint64 testId, const QString& code, const QString& name)
{
    db.Execute(QStringLiteral("UPDATE CentreRate SET TestCode = ?, TestName = ? WHERE TestID = ?"),
               {code, RateListName(name), testId});
}

void CarryRevisedTest(Database& db, qint64 testId, const QString& code, const QString& name)
{
    // Parameters, kits and rate lines are matched by TestID, not by the old code, so each follows
    // the rename whatever code it held before.
    db.Execute(QStringLiteral("UPDATE TestItem SET TestCode = ? WHERE TestID = ?"), {code, testId});
    db.Execute(QStringLiteral("UPDATE Kit SET TestCode = ? WHERE TestID = ?"), {code, testId});
    RenameInCentreRates(db, testId, code, name);
}

bool IsProfile(const Database& db, qint64 testId)
{
    // A test counts as a profile when any TestProfile row carries its TestID; its TestType is not
    // read.
    QSqlQuery q = db.Exec(QStringLiteral("SELECT 1 FROM TestProfile WHERE TestID = ?"), {testId});
    return q.next();
}

std::vector<TestParameter> LoadParameters(const Database& db, qint64 testId)
{
    // Columns are read by name from SELECT *, so their order in TestItem does not matter;
    // ItemOrder alone fixes the vector's order.
    QSqlQuery q = db.Exec(QStringLiteral("SELECT * FROM TestItem WHERE TestID = ? "
                                         "ORDER BY ItemOrder"),
                          {testId});
    std::vector<TestParameter> parameters;
    while (q.next()) {
        TestParameter p;
        p.isn = Text(q, "ISN");
        p.item = Text(q, "Item");
        p.testValue = Text(q, "TestValue");
        p.unit = Text(q, "Unit");
        p.normalDefault = Text(q, "NormalDefault");
        p.normalQuater = Text(q, "NormalQuater");
        p.normal1 = Text(q, "Normal1");
        p.normal6 = Text(q, "Normal6");
        p.normal12 = Text(q, "Normal12");
        p.normalMale = Text(q, "NormalMale");
        p.normalFemale = Text(q, "NormalFemale");
        p.formula = Text(q, "Formula");
        p.comment = Text(q, "Comment");
        p.helpCode = Text(q, "HelpCode");
        p.deltaLimit = Text(q, "DeltaLimit");
        parameters.push_back(p);
    }
    return parameters;
}

std::optional<TestRecord> LoadTest(const Database& db, qint64 testId)
{
    QSqlQuery q = db.Exec(QStringLiteral("SELECT * FROM Test WHERE TestID = ?"), {testId});
    if (!q.next())
        return std::nullopt;
    TestRecord t;
    t.testId = testId;
    t.deptId = Text(q, "DeptID");
    t.testCode = Text(q, "TestCode");
    t.testName = Text(q, "TestName");
    t.testInitial = Text(q, "TestInitial");
    // TestSno, Rate and ReportDays stay QVariant so that a null survives; CompID and GroupID turn
    // a null into 0.
    t.testSno = q.value(QStringLiteral("TestSno"));
    t.compId = q.value(QStringLiteral("CompID")).toInt();
    t.rate = q.value(QStringLiteral("Rate"));
    t.resultPass = Text(q, "ResultPass");
    t.resultFail = Text(q, "ResultFail");
    t.reportDays = q.value(QStringLiteral("ReportDays"));
    t.groupId = q.value(QStringLiteral("GroupID")).toInt();
    t.printRefValue = Text(q, "PrintRefValue");
    t.printSeprate = Text(q, "PrintSeprate");
    t.specialReport = Text(q, "SpecialReport");
    t.pCode = Text(q, "PCode");

    // Group 0 means none and is not looked up; an id with no TestGroup row leaves groupName empty.
    if (t.groupId != 0) {
        QSqlQuery g = db.Exec(QStringLiteral("SELECT GroupName FROM TestGroup WHERE GroupID = ?"),
                              {t.groupId});
        if (g.next())
            t.groupName = g.value(0).toString();
    }
    // No category (an empty CompID counts as 0) shows none: naming one here
    // would give the test that category's cut on its next save.
    if (t.compId != 0) {
        QSqlQuery c = db.Exec(
            QStringLiteral("SELECT CompCategory FROM Compliment WHERE CompID = ?"), {t.compId});
        if (c.next())
            t.compCategory = c.value(0).toString();
    }
    t.parameters = LoadParameters(db, testId);
    return t;
}

} // namespace zemlo::catalogue
