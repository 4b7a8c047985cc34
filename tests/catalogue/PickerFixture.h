#pragma once
// A small catalogue for the test picker: two groups with tests and one
// without, the laboratory's own centre, a centre on its own rate list
// ("OWN": Haematology only, at its own rates) and a centre on the main list
// ("MAIN": one Biochemistry test in its rate list).
//
//   Haematology (GroupSNo 1): ESR 60, HB 100      OWN:  ESR 45, HB 90
//   Biochemistry (GroupSNo 2): UREA 120, SUGAR 80  MAIN: SUGAR 75
//   Serology (GroupSNo 3): no tests

#include "NewLab.h"

namespace zemlo::test {

inline qint64 PickerGroupId(Database& db, const QString& name)
{
    QSqlQuery q =
        db.Exec(QStringLiteral("SELECT GroupID FROM TestGroup WHERE GroupName = ?"), {name});
    return q.next() ? q.value(0).toLongLong() : 0;
}

inline void AddPickerCatalogue(Database& db)
{
    for (const char* table : {"TestItem", "TestProfile", "Test", "TestGroup", "CentreRate"})
        db.Execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    db.Execute(QStringLiteral("INSERT INTO TestGroup (GroupSNo, GroupName) VALUES "
                              "(2, 'Biochemistry'), (1, 'Haematology'), (3, 'Serology')"));
    const qint64 haem = PickerGroupId(db, QStringLiteral("Haematology"));
    const qint64 bio = PickerGroupId(db, QStringLiteral("Biochemistry"));
    db.Execute(
        QStringLiteral("INSERT INTO Test (TestID, TestCode, TestName, Rate, GroupID, TestType) "
                       "VALUES (1, 'HB', 'Haemoglobin', 100, ?, 1), "
                       "(2, 'ESR', 'ESR', 60, ?, 1), "
                       "(3, 'SUGAR', 'Sugar', 80, ?, 1), "
                       "(4, 'UREA', 'Blood Urea', 120, ?, 1)"),
        {haem, haem, bio, bio});
    db.Execute(QStringLiteral("INSERT INTO Centre (CentreCode, CentreName, Centretype) VALUES "
                              "('OWN', 'Own Rates Centre', 1), ('MAIN', 'Main List Centre', 0)"));
    db.Execute(
        QStringLiteral("INSERT INTO CentreRate (CentreCode, TestID, TestCode, TestName, Rate) "
                       "VALUES ('OWN', 1, 'HB', 'Haemoglobin', 90), "
                       "('OWN', 2, 'ESR', 'ESR', 45), "
                       "('MAIN', 3, 'SUGAR', 'Sugar', 75)"));
}

} // namespace zemlo::test
