#pragma once
// A small price list shared by the front desk tests: three tests, the
// laboratory, a centre on its own list (OWN), a centre switched back to the
// main list that kept its rows (MAIN), and two doctors, one with a rate
// list lacking LFT (7, "D7") and one without (8, "D8").

#include "Database.h"

namespace zemlo::test {

inline void InsertPriceList(Database& db)
{
    db.Execute(QStringLiteral(
        "INSERT INTO Test (TestID, TestCode, TestName, Rate, ReportDays, TestType) VALUES "
        "(1, 'CBC', 'Complete Blood Count', 200, 1, 1), (2, 'ESR', 'ESR', 60, 2, 1), "
        "(3, 'LFT', 'Liver Function Test', 500, 3, 1)"));
    db.Execute(QStringLiteral(
        "INSERT INTO Centre (CentreCode, CentreName, Centretype, CounterType, ReportFileName, "
        "CounterStart) VALUES ('OWN', 'Own List Centre', 1, 'M', 'TestResult', 1), "
        "('MAIN', 'Main List Centre', 0, 'Y', 'TestResult', 5)"));
    db.Execute(QStringLiteral(
        "INSERT INTO CentreRate (CentreCode, TestID, TestCode, TestName, Rate) VALUES "
        "('OWN', 1, 'CBC', 'Complete Blood Count', 150), ('OWN', 2, 'ESR', 'ESR', 50), "
        "('MAIN', 1, 'CBC', 'Complete Blood Count', 170), "
        "('LAB', 1, 'CBC', 'Complete Blood Count', 999)"));
    db.Execute(QStringLiteral("INSERT INTO Doctor (DoctorID, DoctorCode, Doctor, ApplyDrRate) "
                              "VALUES (7, 'D7', 'Rao', 1), (8, 'D8', 'Sen', 0)"));
    db.Execute(QStringLiteral("INSERT INTO DoctorRate (DoctorID, CentreCode, TestID, Rate) VALUES "
                              "(7, 'LAB', 1, 120), (7, 'LAB', 2, 40), (8, 'LAB', 1, 111)"));
}

} // namespace zemlo::test
