#pragma once
// The laboratory report's rows: one row per filled result line of the
// chosen visits (TestResult rows with a value and IsFill = 1), with the
// visit, doctor, centre, diagnosis and payment columns every laboratory
// report template reads (the data contract, docs/report-format.md).
//
// Three forms, from which lists are given:
//   - bookings only: every result of those visits;
//   - one booking and tests: only those tests' lines;
//   - one booking and excluded groups (with or without tests): the visit
//     without those groups (and, when tests are given too, only those tests
//     of the rest).
// PrintSeprate is the visit's own choice when the partial-print screen set
// one (TestResult.PrintSeprate), else the test's (Test.PrintSeprate).
//
// The order is total: visit, group order, group, the test's first line,
// test, line. Under "TEST RESULT SEQUENCE" the test order (TestSno) comes
// before the test's first line instead.
//
// The answer is renderer query text: the SELECT with named parameters,
// then "<Prm>" and their values, so every id is bound. No visit gives an
// empty text.

#include <QList>
#include <QString>

namespace zemlo::reporting {

struct LabReportFilter
{
    QList<qint64> bookingIds{};      // at least one
    QList<qint64> testIds{};         // only these tests (one booking)
    QList<qint64> excludedGroups{};  // leave these groups out (one booking)
    bool testResultSequence = false; // "TEST RESULT SEQUENCE"
};

QString ReportQuery(const LabReportFilter& filter);

// One visit's lines of one test group (special templates, group print).
QString GroupReportQuery(qint64 bookingId, qint64 groupId, bool testResultSequence);

// The designed report's rows for one visit (of one group when `groupId` is
// not 0): the rows of ReportQuery with the laboratory's layout (CrSettings
// row 1) beside each, as RptTestResultWithCrDesign gives them.
QString DesignedReportQuery(qint64 bookingId, qint64 groupId = 0, bool testResultSequence = false);
// The same for the visits and tests of a filter (batch printing).
QString DesignedReportQuery(const LabReportFilter& filter);

} // namespace zemlo::reporting
