/*
 * Prints part of one visit's test results. Load finds the visit for a registration number and
 * date, and loadRows turns its booked tests into grid rows, either one row per profile or one per
 * member test, depending on a setting. The toggle methods change a row's selection and its
 * new-page and foot-note choices in memory only. Print collects the selected test ids, writes the
 * choices into TestResult in one transaction, checks that the visit may print and sends a narrowed
 * query to LabReportPrinter. Every public step first checks HasVisit, and Clear empties the visit,
 * the rows and any picked template together.
 */
#include "ReportPartly.h"

#include "LabReportChecks.h"
#include "LabReportQuery.h"
#include "Prompter.h"
#include "Session.h"

#include <QDir>
#include <QSqlQuery>

namespace zemlo::reporting {

namespace {

const QString kYes = QStringLiteral("Yes");
const QString kNo = QStringLiteral("No");

QString Text(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// A stored choice as the grid shows it: empty becomes "No".
QString Choice(const QVariant& v)
{
    // Anything other than "yes" in any case, including null, empty or other words, becomes "No",
    // so rows only ever hold these two strings.
    return Text(v).compare(kYes, Qt::CaseInsensitive) == 0 ? kYes : kNo;
}

QString Switched(const QString& choice)
{
    // Compares exactly, which is enough because rows hold only the strings Choice returns.
    return choice == kYes ? kNo : kYes;
}

} // namespace

ReportPartly::ReportPartly(Database& db, const Session& session, const PathValues& paths)
    : m_db(db), m_session(session), m_paths(paths)
{
}

VisitLookup ReportPartly::TodaysPatients(const Database& db, const QDate& dated)
{
    // The day's visits, ordered by registration number and then booking id.
    return {QStringLiteral("Today's Patient List"),
            QStringLiteral("SELECT BookingID, Dated, CentreCode, BookingCode, RegNo, CareOf, "
                           "Patient, Doctor FROM Booking WHERE Dated = ? ORDER BY RegNo, "
                           "BookingID"),
            {db.Bindable(dated)},
            4,
            {{0, 5}, {1, 5}}};
}

QStringList ReportPartly::ReportFiles(const QString& folder)
{
    QStringList files;
    // Files come back sorted by name ignoring case, and both the prefix and the extension match in
    // any case: "TestResult2.rpt" is kept, "Receipt.rpt" is not.
    const QStringList all = QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : all)
        if (name.startsWith(QStringLiteral("TESTRESULT"), Qt::CaseInsensitive) &&
            name.endsWith(QStringLiteral(".RPT"), Qt::CaseInsensitive))
            files << name;
    return files;
}

void ReportPartly::Clear()
{
    m_visit = {};
    m_rows.clear();
    m_picked.clear();
}

bool ReportPartly::Load(qint64 regNo, const QDate& dated)
{
    // Clearing first means a failed Load never leaves the previous visit's rows on screen.
    Clear();
    try {
        // With the rows ordered by BookingID, the row taken is the lowest booking id when a
        // registration number has several visits on the same day.
        const QVariantList row = m_db.FirstRow(
            QStringLiteral("SELECT BookingID, Dated, RegNo, BookingCode, CentreCode, Patient, "
                           "Doctor, CareOf FROM Booking WHERE RegNo = ? AND Dated = ? "
                           "ORDER BY BookingID"),
            {regNo, m_db.Bindable(dated)});
        // No row, or a row without an id, means no such visit; nothing is shown for this case.
        if (row.isEmpty() || row.value(0).isNull())
            return false;
        m_visit.bookingId = row.value(0).toLongLong();
        m_visit.dated = AsDate(row.value(1));
        m_visit.regNo = row.value(2).toLongLong();
        m_visit.bookingCode = row.value(3).toLongLong();
        m_visit.centreCode = Text(row.value(4));
        m_visit.patient = Text(row.value(5));
        m_visit.doctor = Text(row.value(6));
        m_visit.careOf = Text(row.value(7));
        loadRows();
    } catch (const DbError& e) {
        Clear();
        ShowError(e.description());
        return false;
    }
    // A visit without test lines counts as not found: everything is cleared again and a message
    // explains.
    if (m_rows.empty()) {
        Clear();
        ShowMessage(QStringLiteral("No Record Selected OR/ TestResult Entry Not Found"),
                    MessageIcon::Information);
        return false;
    }
    return true;
}

void ReportPartly::loadRows()
{
    // Ties are broken by test and a missing group or test order counts as
    // 0, so the grid's order is the same on every engine (they sort nulls
    // at opposite ends).
    const bool sequence = m_session.Settings.Value(QStringLiteral("TEST RESULT SEQUENCE")) == 1;
    // The setting must be exactly 1 for group and test order; any other value keeps the order the
    // tests were booked in.
    const QString order =
        sequence ? QStringLiteral(" ORDER BY COALESCE(g.GroupSNo, 0), COALESCE(t.TestSno, 0), "
                                  "bi.ItemOrder, bi.TestID")
                 : QStringLiteral(" ORDER BY bi.BookingID, bi.ItemOrder, bi.TestID");
    // The LEFT JOIN keeps items whose test row is missing; their code then comes from the booking
    // item itself, and their print choices read as "No".
    const std::vector<QVariantList> items = m_db.Rows(
        QStringLiteral("SELECT bi.TestID, COALESCE(t.TestCode, bi.TestCode), bi.IsOk, "
                       "t.PrintSeprate, t.PrintRefValue FROM ((BookingItem bi INNER JOIN Booking "
                       "b ON b.BookingID = bi.BookingID) LEFT JOIN Test t ON t.TestID = bi.TestID) "
                       "LEFT JOIN TestGroup g ON g.GroupID = t.GroupID WHERE b.BookingID = ? AND "
                       "b.Dated = ?") +
            order,
        {m_visit.bookingId, m_db.Bindable(m_visit.dated)});
    const bool expand = m_session.Settings.Value(QStringLiteral("PROFILE LIST ON PARTLY")) == 1;
    for (const QVariantList& item : items) {
        PartlyRow row;
        row.testId = item.value(0).toLongLong();
        row.testCode = Text(item.value(1));
        // Null or any value other than 1 marks the test as incomplete.
        row.complete = item.value(2).toInt() == 1;
        row.newPage = Choice(item.value(3));
        row.footNote = Choice(item.value(4));
        // Members are looked up for every booked test; a plain test simply has none.
        const std::vector<QVariantList> members =
            m_db.Rows(QStringLiteral("SELECT p.TestProfileItemID, t.TestCode, t.PrintSeprate, "
                                     "t.PrintRefValue FROM TestProfile p INNER JOIN Test t ON "
                                     "p.TestProfileItemID = t.TestID WHERE p.TestID = ? "
                                     "ORDER BY p.ItemOrder, p.TestProfileItemID"),
                      {row.testId});
        // Without expansion the row stands for its whole profile: the member ids are kept so that
        // selecting it selects and saves every member.
        if (members.empty() || !expand) {
            for (const QVariantList& m : members)
                row.members << m.value(0).toLongLong();
            m_rows.push_back(row);
            continue;
        }
        // With expansion the profile's own row is dropped and each member becomes a row with its
        // own print choices and the profile's completeness. Example: a three-test profile gives
        // three rows, none of them with members.
        for (const QVariantList& m : members) {
            PartlyRow member;
            member.testId = m.value(0).toLongLong();
            member.testCode = Text(m.value(1));
            member.complete = row.complete;
            member.newPage = Choice(m.value(2));
            member.footNote = Choice(m.value(3));
            m_rows.push_back(member);
        }
    }
}

void ReportPartly::ToggleSelected(int row)
{
    // An index outside the grid is ignored, and the same holds for the other two toggles.
    if (row >= 0 && row < static_cast<int>(m_rows.size()))
        m_rows[static_cast<size_t>(row)].selected = !m_rows[static_cast<size_t>(row)].selected;
}

void ReportPartly::ToggleNewPage(int row)
{
    if (row >= 0 && row < static_cast<int>(m_rows.size()))
        m_rows[static_cast<size_t>(row)].newPage =
            Switched(m_rows[static_cast<size_t>(row)].newPage);
}

void ReportPartly::ToggleFootNote(int row)
{
    if (row >= 0 && row < static_cast<int>(m_rows.size()))
        m_rows[static_cast<size_t>(row)].footNote =
            Switched(m_rows[static_cast<size_t>(row)].footNote);
}

QString ReportPartly::templateName() const
{
    if (!HasVisit())
        return {};
    // A picked file is used only while "CUSTOMIZE TEST RESULT" is not 1; otherwise, or if nothing
    // was picked, the visit's main template is chosen for this booking.
    if (!m_picked.isEmpty() &&
        m_session.Settings.Value(QStringLiteral("CUSTOMIZE TEST RESULT")) != 1)
        return m_picked;
    return MainReportTemplate(m_db, m_session, m_visit.bookingId);
}

QString ReportPartly::TemplateFile() const
{
    const QString name = templateName();
    return name.isEmpty() ? QString() : name + QStringLiteral(".rpt");
}

void ReportPartly::PickTemplateFile(const QString& fileName)
{
    // Example: " TestResult2.RPT " becomes "TestResult2"; a blank or a bare ".rpt" falls back to
    // "TestResult".
    QString name = fileName.trimmed();
    if (name.endsWith(QStringLiteral(".rpt"), Qt::CaseInsensitive))
        name.chop(4);
    if (name.isEmpty())
        name = QStringLiteral("TestResult");
    m_picked = name;
}

QList<qint64> ReportPartly::SelectedTests() const
{
    QList<qint64> tests;
    for (const PartlyRow& row : m_rows) {
        if (!row.selected)
            continue;
        // An id shared by two selected profiles is listed once, in the order it was first met.
        for (qint64 id : row.members.isEmpty() ? QList<qint64>{row.testId} : row.members)
            if (!tests.contains(id))
                tests << id;
    }
    return tests;
}

bool ReportPartly::SaveChoices()
{
    if (!HasVisit())
        return false;
    try {
        // Commit is reached only when every update ran without throwing.
        Transaction tx(m_db);
        for (const PartlyRow& row : m_rows) {
            if (!row.selected)
                continue;
            // Each member of an unexpanded profile gets the profile row's choices; a member met in
            // two selected rows is updated twice, and the later row's values stand.
            for (qint64 id : row.members.isEmpty() ? QList<qint64>{row.testId} : row.members)
                m_db.Execute(QStringLiteral("UPDATE TestResult SET PrintSeprate = ?, "
                                            "PrintRefValue = ? WHERE BookingID = ? AND TestID = ?"),
                             {row.newPage, row.footNote, m_visit.bookingId, id});
        }
        tx.Commit();
        return true;
    } catch (const DbError& e) {
        ShowError(e.description());
        return false;
    }
}

PrintOutcome ReportPartly::Print(const QString& printerName)
{
    if (!HasVisit())
        return PrintOutcome::Cancelled;
    const QList<qint64> tests = SelectedTests();
    if (tests.isEmpty()) {
        ShowMessage(QStringLiteral("Please Select test"), MessageIcon::Information);
        return PrintOutcome::Cancelled;
    }
    return PrintReport(tests, printerName);
}

PrintOutcome ReportPartly::PrintReport(const QList<qint64>& testIds, const QString& printerName)
{
    if (!HasVisit() || testIds.isEmpty())
        return PrintOutcome::Cancelled;
    // The choices on screen reach the report through the query.
    if (!SaveChoices())
        return PrintOutcome::Failed;
    const qint64 id = m_visit.bookingId;
    try {
        // The visit's readiness is checked before any template is looked up, so an unready visit
        // never reaches the template search.
        if (!ValidPrint(m_db, id)) {
            ShowMessage(QStringLiteral("Report Not Ready to Print "), MessageIcon::Information);
            return PrintOutcome::Cancelled;
        }
        const QString name = templateName();
        if (name.isEmpty()) {
            ShowStatus(QStringLiteral("Centre Report File Not Found"), StatusPicture::Ready);
            return PrintOutcome::Cancelled;
        }
        LabReportFilter filter;
        filter.bookingIds = {id};
        filter.testIds = testIds;
        filter.testResultSequence =
            m_session.Settings.Value(QStringLiteral("TEST RESULT SEQUENCE")) == 1;
        if (m_session.Settings.On(QStringLiteral("CELL INTERFACING"))) {
            // The blood count leaves the main report only once its own
            // report has printed, so none of its lines prints nowhere.
            const qint64 haemogram = HaemogramGroup(m_db, id);
            // The callback may be unset, which skips this step. If the blood-count report printed,
            // the joint setting ends the whole print as Printed; otherwise the group is left out
            // of the main report. If it did not print, the group stays in.
            if (haemogram > 0 && printHistogram && printHistogram(id)) {
                if (m_session.Settings.On(QStringLiteral("JOINT INTERFACE REPORT")))
                    return PrintOutcome::Printed;
                filter.excludedGroups = {haemogram};
            }
        }
        // The readiness check gets the query without the test narrowing, so it covers every test
        // of the visit apart from an excluded blood-count group.
        LabReportFilter whole = filter;
        whole.testIds.clear();
        if (!ISReportReady(m_db, ReportQuery(whole)))
            return PrintOutcome::Cancelled;
        LabReportPrinter printer(m_db, m_session, m_paths);
        // The printer is named before the job runs; how an empty name is handled is up to the
        // renderer.
        printer.Renderer().SetPrinterName(printerName);
        PrintJob job;
        job.query = ReportQuery(filter);
        job.bookingId = id;
        job.templateName = name;
        // The designed layout reads its own rows: narrowed the same way.
        job.testIds = filter.testIds;
        job.excludedGroups = filter.excludedGroups;
        return printer.PrintRecord(job);
    } catch (const DbError& e) {
        ShowError(e.description());
        return PrintOutcome::Failed;
    }
}

} // namespace zemlo::reporting
