/*
 * Finds past visits with one bound SQL query built from whichever filter fields are filled, keeps
 * the rows found beside a vector of marks, and passes the marked booking ids to the booking slip,
 * the laboratory report and the per-test history. Search replaces the rows and clears every mark.
 * Mark, MarkAll, IsMarked and MarkedVisits all index the marks by row, so m_marked is kept the
 * same length as m_rows. The free helpers serve the screen: the stored date pattern, conversion
 * between test code and id, and the doctor and diagnosis browse lists. The query strings built for
 * the renderer carry their values after "<Prm>" as comma-separated name=value pairs.
 */
#include "PatientHistory.h"

#include "BookingDesk.h"
#include "LabReportChecks.h"
#include "LabReportPrinting.h"
#include "LabReportQuery.h"
#include "ProgramSettings.h"
#include "Prompter.h"
#include "ReportFailures.h"
#include "ReportRenderer.h"
#include "Session.h"
#include "SqlText.h"
#include "WholeNumbers.h"

#include <QSqlQuery>

namespace zemlo::frontdesk {

namespace {

const QString kReportTemplate = QStringLiteral("TestResult");
const QString kTestHistoryTemplate = QStringLiteral("PatientTestHistory");

// A prefix for LIKE ... ESCAPE '!': the typed text matched as written,
// its own "%" and "_" included.
QString LikePrefix(const QString& typed)
{
    // Escapes before upper-casing, so "o_n" becomes "O!_N%", and "!" itself is doubled so it
    // cannot start an escape of its own.
    QString out;
    for (const QChar c : typed) {
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('!');
        out += c;
    }
    return out.toUpper() + QLatin1Char('%');
}

// The CR number typed ("12", "12.0"); nothing when it is not a whole number.
std::optional<qint64> CrNumber(const QString& typed)
{
    bool ok = false;
    const double value = typed.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return ExactWhole(value, 0);
}

// Writes one named placeholder per id and appends matching name=value pairs to *params. For ids
// {12, 15} and prefix "b" it returns ":b0, :b1" and adds "b0=12,b1=15", with a comma first only
// when *params already holds text.
QString IdList(const QList<qint64>& ids, QString* params, const QString& prefix)
{
    QStringList names;
    for (int i = 0; i < ids.size(); ++i) {
        const QString name = prefix + QString::number(i);
        names << QLatin1Char(':') + name;
        if (!params->isEmpty())
            *params += QLatin1Char(',');
        *params += name + QLatin1Char('=') + QString::number(ids[i]);
    }
    return names.join(QStringLiteral(", "));
}

} // namespace

QString HistoryPatientName(const QString& typed)
{
    QString name = typed;
    // replace changes only the local copy, so the caller's text stays as typed.
    return name.replace(QLatin1Char('\''), QLatin1Char('`'));
}

std::vector<HistoryRow> SearchHistory(const Database& db, const HistoryFilter& filter)
{
    // One row per visit: tests and diagnoses only decide whether a visit
    // is found, they never repeat it.
    QString sql = QStringLiteral(
        "SELECT b.BookingID, b.Dated, b.CentreCode, b.RegNo, b.Patient, "
        "(SELECT MAX(p.Tests) FROM PatientTest p WHERE p.BookingID = b.BookingID) AS Tests, "
        "b.Doctor FROM Booking b "
        "WHERE EXISTS (SELECT 1 FROM BookingItem i WHERE i.BookingID = b.BookingID)");
    // The '?' markers are positional, so each value must be appended in the same order as its
    // clause.
    QVariantList params;
    if (filter.from.isValid()) {
        sql += QStringLiteral(" AND b.Dated >= ?");
        params << db.Bindable(filter.from);
    }
    if (filter.to.isValid()) {
        sql += QStringLiteral(" AND b.Dated < ?");
        // The upper bound is the day after `to`, used exclusively. With `to` of 5 March the clause
        // is b.Dated < 6 March, so any time on the 5th still matches.
        params << db.Bindable(filter.to.addDays(1));
    }
    const QString patient = HistoryPatientName(filter.patient.trimmed());
    if (!patient.isEmpty()) {
        // Both sides are upper-cased, the pattern by toUpper inside LikePrefix and the column
        // through db.UpperCase, so the prefix match ignores case.
        sql += QStringLiteral(" AND %1 LIKE ? ESCAPE '!'")
                   .arg(db.UpperCase(QStringLiteral("b.Patient")));
        params << LikePrefix(patient);
    }
    const QString doctor = filter.doctor.trimmed();
    if (!doctor.isEmpty()) {
        sql += QStringLiteral(" AND %1 LIKE ? ESCAPE '!'")
                   .arg(db.UpperCase(QStringLiteral("b.Doctor")));
        params << LikePrefix(doctor);
    }
    // The CR clause is added only when something was typed. An entry that does not parse as a
    // whole number ends the search with no rows and runs no query.
    if (!filter.crNo.trimmed().isEmpty()) {
        const std::optional<qint64> cr = CrNumber(filter.crNo);
        if (!cr)
            return {}; // no visit carries a CR number that is not a whole number
        sql += QStringLiteral(" AND b.CRNo = ?");
        params << *cr;
    }
    // The code is upper-cased here and the column by UPPER in SQL, so "cbc" finds "CBC".
    const QString test = filter.testCode.trimmed().toUpper();
    if (!test.isEmpty()) {
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM BookingItem t WHERE t.BookingID = "
                              "b.BookingID AND UPPER(t.TestCode) = ?)");
        params << test;
    }
    const QString diagnose = filter.diagnoseCode.trimmed().toUpper();
    if (!diagnose.isEmpty()) {
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM PatientDiagnose d WHERE d.BookingID = "
                              "b.BookingID AND UPPER(d.DiagnoseCode) = ?)");
        params << diagnose;
    }
    // BookingID breaks ties between visits with the same date and registration number, so the
    // order is the same on every run.
    sql += QStringLiteral(" ORDER BY b.Dated, b.RegNo, b.BookingID");

    std::vector<HistoryRow> rows;
    QSqlQuery q = db.Exec(sql, params);
    while (q.next()) {
        HistoryRow row;
        row.bookingId = q.value(0).toLongLong();
        row.dated = AsDate(q.value(1));
        row.centreCode = NullToText(q.value(2));
        // A null RegNo reads as 0.
        row.regNo = q.value(3).toLongLong();
        row.patient = NullToText(q.value(4));
        row.tests = NullToText(q.value(5));
        row.doctor = NullToText(q.value(6));
        rows.push_back(row);
    }
    return rows;
}

QString HistoryDateFormat(const Database& db)
{
    // These defaults stand when MasterSetting has no row or holds values that are not accepted
    // below.
    QString format = QStringLiteral("dd/MMM/yyyy");
    QString separator = QStringLiteral("/");
    QSqlQuery q = db.Exec(QStringLiteral("SELECT DateFormat, Seperator FROM MasterSetting"));
    if (q.next()) {
        const QString stored = NullToText(q.value(0)).trimmed();
        // Only a pattern listed in DateFormatChoices is taken, so free text stored in the table
        // cannot reach the date formatter.
        if (DateFormatChoices().contains(stored))
            format = stored;
        const QString sep = NullToText(q.value(1)).trimmed();
        // The separator must be one character that is neither a letter nor a digit. A "-" turns
        // the default into "dd-MMM-yyyy".
        if (sep.size() == 1 && !sep.at(0).isLetterOrNumber())
            separator = sep;
    }
    return format.replace(QLatin1Char('/'), separator);
}

qint64 TestIdOfCode(const Database& db, const QString& code)
{
    const QString c = code.trimmed().toUpper();
    // An empty code answers 0 without querying.
    if (c.isEmpty())
        return 0;
    QSqlQuery q = db.Exec(
        QStringLiteral("SELECT TestID FROM Test WHERE UPPER(TestCode) = ? ORDER BY TestID"), {c});
    return q.next() ? q.value(0).toLongLong() : 0;
}

QString TestCodeOfId(const Database& db, qint64 testId)
{
    // Id 0 means no test and answers an empty code without querying.
    if (testId == 0)
        return QString();
    QSqlQuery q = db.Exec(QStringLiteral("SELECT TestCode FROM Test WHERE TestID = ?"), {testId});
    return q.next() ? NullToText(q.value(0)) : QString();
}

BrowseQuery HistoryDoctorList()
{
    // Two doctors may share a name: the code beside it tells them apart.
    return {QStringLiteral("SELECT Doctor, DoctorCode FROM Doctor ORDER BY Doctor, DoctorCode"),
            {},
            QString()};
}

BrowseQuery HistoryDiagnoseList()
{
    return {QStringLiteral("SELECT DiagnoseName, DiagnoseCode FROM Diagnose ORDER BY DiagnoseName"),
            {},
            QStringLiteral("Select Diagnose")};
}

QString TestHistoryQuery(const QList<qint64>& bookingIds, qint64 testId)
{
    QString params;
    const QString ids = IdList(bookingIds, &params, QStringLiteral("b"));
    // The test's value follows the booking pairs, so ids {12} and test 7 give params "b0=12,t=7".
    params += QStringLiteral(",t=") + QString::number(testId);
    return QStringLiteral("SELECT * FROM rpttestresult WHERE BookingID IN (") + ids +
           QStringLiteral(") AND TestID = :t ORDER BY Dated, RegNo, BookingID, ItemOrder<Prm>") +
           params;
}

PatientHistory::PatientHistory(Database& db, const Session& session, const PathValues& paths)
    : m_db(db), m_session(session), m_paths(paths)
{
}

bool PatientHistory::Search(const HistoryFilter& filter)
{
    // Clearing before the query means a failed search leaves no rows and no marks.
    Clear();
    try {
        m_rows = SearchHistory(m_db, filter);
    } catch (const DbError& e) {
        ShowError(e.description());
        return false;
    }
    // A new vector of marks the length of the rows, all false, keeps the marks aligned with the
    // rows.
    m_marked.assign(m_rows.size(), false);
    return true;
}

void PatientHistory::Clear()
{
    m_rows.clear();
    m_marked.clear();
}

void PatientHistory::Mark(int row)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    // Every earlier mark is reset, so exactly one row is marked after a valid call.
    m_marked.assign(m_rows.size(), false);
    m_marked[static_cast<size_t>(row)] = true;
}

void PatientHistory::MarkAll()
{
    m_marked.assign(m_rows.size(), true);
}

bool PatientHistory::IsMarked(int row) const
{
    return row >= 0 && row < static_cast<int>(m_marked.size()) &&
           m_marked[static_cast<size_t>(row)];
}

QList<qint64> PatientHistory::MarkedVisits() const
{
    QList<qint64> ids;
    // Indexes m_marked with the rows' positions and relies on the two vectors being the same
    // length. Booking id 0 and repeated ids are skipped, so each visit appears once, in row order.
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_marked[i] && m_rows[i].bookingId != 0 && !ids.contains(m_rows[i].bookingId))
            ids << m_rows[i].bookingId;
    return ids;
}

qint64 PatientHistory::MarkedVisit() const
{
    const QList<qint64> ids = MarkedVisits();
    return ids.isEmpty() ? 0 : ids.first();
}

bool PatientHistory::BookingSlip()
{
    if (m_rows.empty()) {
        ShowMessage(QStringLiteral("Please Search Any Case"));
        return false;
    }
    const qint64 id = MarkedVisit();
    // No marked visit answers false without a message.
    if (id == 0)
        return false;
    // Rendering runs inside ShowingReportErrors, and its answer is what BookingSlip returns.
    return reporting::ShowingReportErrors([&] {
        report::ReportRenderer renderer(m_db, m_paths);
        renderer.ShowReport(QStringLiteral("BookingSlip"), BookingSlipQuery(id),
                            m_paths.ReportFolder, false);
    });
}

QString PatientHistory::reportQuery(const QList<qint64>& visits) const
{
    reporting::LabReportFilter filter;
    filter.bookingIds = visits;
    // The setting is read from the session on each call, so a change to it applies to the next
    // report.
    filter.testResultSequence = m_session.Settings.On(QStringLiteral("TEST RESULT SEQUENCE"));
    return reporting::ReportQuery(filter);
}

QList<qint64> PatientHistory::reportVisits() const
{
    QList<qint64> ready;
    // Runs one readiness query per marked visit, so a visit without report lines is left out and
    // the others still print.
    for (const qint64 id : MarkedVisits())
        if (reporting::ISReportReady(m_db, reportQuery({id})))
            ready << id;
    return ready;
}

bool PatientHistory::Screen()
{
    const QList<qint64> visits = reportVisits();
    // With no ready visit nothing is opened and the answer is false.
    if (visits.isEmpty())
        return false;
    reporting::LabReportPrinter printer(m_db, m_session, m_paths);
    return printer.ShowOnly(kReportTemplate, reportQuery(visits));
}

bool PatientHistory::Print()
{
    // Only the visits whose report has lines print, so only they are marked.
    const QList<qint64> visits = reportVisits();
    if (visits.isEmpty())
        return false;
    reporting::LabReportPrinter printer(m_db, m_session, m_paths);
    return printer.PrintAndMark(kReportTemplate, reportQuery(visits), visits);
}

bool PatientHistory::ShowAll(qint64 testId)
{
    if (testId == 0 || m_rows.empty())
        return false;
    // Replaces any single mark with all rows, so a later Print or Screen covers every found visit.
    MarkAll();
    const QString query = TestHistoryQuery(MarkedVisits(), testId);
    // An empty result opens no viewer and answers false.
    if (!reporting::ISReportReady(m_db, query))
        return false;
    return reporting::ShowingReportErrors([&] {
        report::ReportRenderer renderer(m_db, m_paths);
        renderer.SetPrintButton(false);
        renderer.SetExportButton(false);
        renderer.ShowReport(kTestHistoryTemplate, query, m_paths.ReportFolder, false);
    });
}

} // namespace zemlo::frontdesk
