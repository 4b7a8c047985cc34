#pragma once
// A test as the test master edits it: the header fields its screen owns
// and the ordered result parameters. `Test` columns the screen does not
// own (KitID, GroupName, PrintProfileName) are not held here: an Edit save
// leaves them as stored.

#include "Database.h"

#include <optional>
#include <vector>

namespace zemlo::catalogue {

// One result parameter (a `TestItem` row); its position in the list is
// its `ItemOrder`.
struct TestParameter
{
    QString isn;
    QString item;
    QString testValue;
    QString unit;
    QString normalDefault;
    QString normalQuater;
    QString normal1;
    QString normal6;
    QString normal12;
    QString normalMale;
    QString normalFemale;
    QString formula;
    QString comment;
    QString helpCode;
    QString deltaLimit; // result entry's delta check; empty for none

    bool operator==(const TestParameter&) const = default;
};

struct TestRecord
{
    qint64 testId = 0;
    QString deptId = QStringLiteral("D001");
    QString testCode;
    QString testName;
    QString testInitial;
    QVariant testSno; // Null while unset
    int compId = 0;
    QString compCategory; // shown for CompID
    QVariant rate;
    QString resultPass; // foot note, rich text
    QString resultFail;
    QVariant reportDays;
    int groupId = 0;
    QString groupName; // shown for GroupID
    QString printRefValue = QStringLiteral("No");
    QString printSeprate = QStringLiteral("No");
    QString specialReport;
    QString pCode; // work sheet, plain text
    std::vector<TestParameter> parameters;
};

// The `TestID` of the test (TestType 1 or a profile) whose code is `code`,
// compared without case; nothing when there is none. Throws DbError.
std::optional<qint64> TestIdOfCode(const Database& db, const QString& code);

// Whether the `Test` row `testId` is a profile (it lists member tests).
// Throws DbError.
bool IsProfile(const Database& db, qint64 testId);

// The test `testId` with its parameters in order, its group's name and
// its compliment category (none when CompID is empty or 0); nothing when
// there is no such test. Throws DbError.
std::optional<TestRecord> LoadTest(const Database& db, qint64 testId);

// The name as the centres' rate lists carry it: an apostrophe as "`", an
// empty name as one blank.
QString RateListName(const QString& name);

// The centres' rate-list rows of `testId` (a test or a profile) take its
// code and name, so that a renamed code is still found when it is booked at
// the centre's rate. Throws DbError.
void RenameInCentreRates(Database& db, qint64 testId, const QString& code, const QString& name);

// A test whose code or name was revised in the test list: its parameters,
// kits and centre rate-list lines carry the new code (the rate lines the
// name too). Throws DbError.
void CarryRevisedTest(Database& db, qint64 testId, const QString& code, const QString& name);

// The parameters of `testId` in their order. Throws DbError.
std::vector<TestParameter> LoadParameters(const Database& db, qint64 testId);

} // namespace zemlo::catalogue
