#include "LabReportQuery.h"

#include <QStringList>

namespace zemlo::reporting {

namespace {

// The columns every laboratory report template may read, in the order of
// the data contract (docs/report-format.md), then the further columns of
// the result line. `r` is a row of rpttestresult, `t` its test.
const QString kColumns = QStringLiteral(
    "r.BookingID, r.GroupSNo, r.GroupName, r.TestID, r.ItemOrder, r.Item, r.Unit, "
    // A sensitive organism's word carries a "*" on the entry screen only.
    "CASE WHEN r.Normal IN ('*Sensitive', '*S', '*SENSITIVE') THEN SUBSTR(r.Normal, 2) "
    "ELSE r.Normal END AS Normal, "
    "r.TestValueDesc, r.RefValue, "
    "r.BookingCode, r.Dated, r.Prefix, r.Patient, r.Sex, r.CareOf, r.AgeDay, r.AgeMonth, "
    "r.AgeYear, r.Doctor, r.Initial, r.Desgn, "
    "r.Sample, r.SampleBy, r.RegNo, r.Diagnose, r.Remark, r.Tests, r.Amount, r.TPaid, "
    "r.Balance, "
    "r.CentreCode, r.CentreName, r.Add1, r.Add2, r.Add3, r.Phone1, r.Phone2, r.Phone3, "
    "r.Signature1, r.Signature1Desc, r.Signature2, r.Signature2Desc, r.Signature3, "
    "r.Signature3Desc, r.Email, r.Timings, r.Fax, "
    // The visit's own choice from the partial print, else the test's.
    "COALESCE(NULLIF(TRIM(r.PrintSeprate), ''), t.PrintSeprate) AS PrintSeprate, "
    "r.TestValue, r.DiagnoseCode, r.DiagnoseName, r.CRNo, r.TestCode, r.TestInitial, "
    "r.TDiscount, r.TestSno, r.PtAdd1, r.PtAdd2, r.PtMob, r.PtEmail, "
    "r.GroupID, r.TestName, "
    "COALESCE(NULLIF(TRIM(r.PrintRefValue), ''), t.PrintRefValue) AS PrintRefValue, "
    "r.ISN, r.formula, r.Result, r.Isfill, r.TestProfileTestID, r.ResultPass, "
    "r.SpecialReport, r.ReportFileName");

// Which rows of the visits, as SQL over rpttestresult `v` with named
// parameters, and the "name=value" pairs that bind them.
struct Filter
{
    QStringList conditions;
    QStringList values;

    void In(const QString& column, const QString& prefix, const QList<qint64>& ids, bool negate)
    {
        QStringList names;
        for (qint64 id : ids) {
            const QString name = prefix + QString::number(names.size() + 1);
            // The renderer binds "<Prm>" values as text: cast, so that they
            // compare as numbers with any expression on both engines.
            names << QStringLiteral("CAST(:%1 AS INTEGER)").arg(name);
            values << name + QLatin1Char('=') + QString::number(id);
        }
        conditions << column + (negate ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) +
                          names.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
};

Filter FilterOf(const LabReportFilter& f)
{
    Filter out;
    out.In(QStringLiteral("v.BookingID"), QStringLiteral("Booking"), f.bookingIds, false);
    if (!f.testIds.isEmpty())
        out.In(QStringLiteral("v.TestID"), QStringLiteral("Test"), f.testIds, false);
    // A test without a group is never one of the groups left out.
    if (!f.excludedGroups.isEmpty())
        out.In(QStringLiteral("COALESCE(v.GroupID, 0)"), QStringLiteral("Group"), f.excludedGroups,
               true);
    return out;
}

// The rows of the filter in the report's total order: visit, group order,
// group, (test order,) the test's first line, test, line. Nulls sort as 0
// so that both engines agree.
QString RowsOf(const Filter& filter, bool testResultSequence, bool designed)
{
    QString sql = QStringLiteral("SELECT ") + kColumns;
    if (designed)
        sql += QStringLiteral(", s.*");
    sql += QStringLiteral(
               " FROM (SELECT v.*, MIN(v.ItemOrder) OVER (PARTITION BY v.BookingID, v.TestID) "
               "AS FirstLine FROM rpttestresult v WHERE ") +
           filter.conditions.join(QStringLiteral(" AND ")) +
           QStringLiteral(") r LEFT JOIN Test t ON t.TestID = r.TestID");
    if (designed)
        sql += QStringLiteral(" LEFT JOIN CrSettings s ON s.CRsettingID = 1");
    sql +=
        QStringLiteral(" ORDER BY r.BookingID, COALESCE(r.GroupSNo, 0), COALESCE(r.GroupID, 0), ");
    if (testResultSequence)
        sql += QStringLiteral("COALESCE(r.TestSno, 0), ");
    sql += QStringLiteral("r.FirstLine, r.TestID, r.ItemOrder<Prm>") +
           filter.values.join(QLatin1Char(','));
    return sql;
}

} // namespace

QString ReportQuery(const LabReportFilter& filter)
{
    if (filter.bookingIds.isEmpty())
        return {};
    return RowsOf(FilterOf(filter), filter.testResultSequence, false);
}

QString GroupReportQuery(qint64 bookingId, qint64 groupId, bool testResultSequence)
{
    Filter f = FilterOf({.bookingIds = {bookingId}});
    f.In(QStringLiteral("v.GroupID"), QStringLiteral("Group"), {groupId}, false);
    return RowsOf(f, testResultSequence, false);
}

QString DesignedReportQuery(qint64 bookingId, qint64 groupId, bool testResultSequence)
{
    Filter f = FilterOf({.bookingIds = {bookingId}});
    if (groupId != 0)
        f.In(QStringLiteral("v.GroupID"), QStringLiteral("Group"), {groupId}, false);
    return RowsOf(f, testResultSequence, true);
}

QString DesignedReportQuery(const LabReportFilter& filter)
{
    if (filter.bookingIds.isEmpty())
        return {};
    return RowsOf(FilterOf(filter), filter.testResultSequence, true);
}

} // namespace zemlo::reporting
