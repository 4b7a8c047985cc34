/*
 * Lists the day's complete visits of a centre, looks up single visits, and prints or shows the
 * reports of the visits the operator marked. List and Visit share one SELECT and GROUP BY over
 * Booking joined to BookingItem, and VisitOf reads their columns by position. Run splits the
 * marked visits into special and ordinary ones, reads the centre's template, builds the report
 * query and hands it to a LabReportPrinter, which prints and marks or only shows. PrintSpecial
 * passes special visits to the printSpecial callback. Database errors are shown, and the method
 * then returns what it has gathered so far.
 */
#include "ReportsBatch.h"

#include "LabReportChecks.h"
#include "LabReportPrinting.h"
#include "LabReportQuery.h"
#include "Prompter.h"
#include "Session.h"
#include "SqlText.h"

namespace zemlo::reporting {

namespace {

QString Text(const QVariant& v)
{
    // A NULL column becomes an empty string, and any other value is trimmed, so blank and NULL
    // text look the same to callers.
    return v.isNull() ? QString() : v.toString().trimmed();
}

// The eighth column, MAX of IsPrinted, is 1 as soon as any one item of the visit is printed, and
// VisitOf turns that into BatchVisit::printed. The INNER JOIN drops any visit that has no booked
// items.
const QString kVisitColumns = QStringLiteral(
    "SELECT b.BookingID, b.Dated, b.BookingCode, b.CareOf, b.RegNo, b.Patient, "
    "b.Doctor, MAX(COALESCE(bi.IsPrinted, 0)), b.CentreCode FROM Booking b INNER JOIN "
    "BookingItem bi ON bi.BookingID = b.BookingID ");
const QString kVisitGroup =
    QStringLiteral(" GROUP BY b.BookingID, b.Dated, b.BookingCode, b.CareOf, b.RegNo, b.Patient, "
                   "b.Doctor, b.CentreCode ");

// The positions read here must follow the column order of kVisitColumns, so a change to either one
// needs the same change in the other.
BatchVisit VisitOf(const QVariantList& row)
{
    BatchVisit v;
    v.bookingId = row.value(0).toLongLong();
    v.dated = AsDate(row.value(1));
    v.bookingCode = row.value(2).toLongLong();
    v.careOf = Text(row.value(3));
    v.regNo = row.value(4).toLongLong();
    v.patient = Text(row.value(5));
    v.doctor = Text(row.value(6));
    v.printed = row.value(7).toInt() == 1;
    v.centreCode = Text(row.value(8));
    return v;
}

} // namespace

ReportsBatch::ReportsBatch(Database& db, const Session& session, const PathValues& paths)
    : m_db(db), m_session(session), m_paths(paths)
{
}

QStringList ReportsBatch::Centres() const
{
    QStringList centres;
    try {
        for (const QVariantList& row : m_db.Rows(
                 QStringLiteral("SELECT DISTINCT CentreCode FROM Centre ORDER BY CentreCode")))
            if (!Text(row.value(0)).isEmpty())
                centres << Text(row.value(0));
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    return centres;
}

std::vector<BatchVisit> ReportsBatch::List(const QDate& dated, const QString& centre,
                                           PrintedChoice choice) const
{
    // Only visits none of whose tests is incomplete; then those with an
    // item not printed, or those with an item printed.
    const QString printed = choice == PrintedChoice::NotPrinted
                                ? QStringLiteral("MIN(COALESCE(bi.IsPrinted, 0)) = 0")
                                : QStringLiteral("MAX(COALESCE(bi.IsPrinted, 0)) = 1");
    // A visit needs every item's IsOk to be 1. The NotPrinted choice then needs at least one item
    // unprinted, and the Printed choice at least one item printed. A visit with some items printed
    // and some not therefore appears under both choices.
    std::vector<BatchVisit> visits;
    try {
        for (const QVariantList& row : m_db.Rows(
                 kVisitColumns + QStringLiteral("WHERE b.Dated = ? AND b.CentreCode = ?") +
                     kVisitGroup + QStringLiteral("HAVING MIN(COALESCE(bi.IsOk, 0)) = 1 AND ") +
                     printed + QStringLiteral(" ORDER BY b.RegNo, b.BookingCode, b.BookingID"),
                 {m_db.Bindable(dated), centre}))
            visits.push_back(VisitOf(row));
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    return visits;
}

std::optional<BatchVisit> ReportsBatch::Visit(qint64 bookingId) const
{
    try {
        // No HAVING clause here, so the visit is returned whatever its completeness. A visit
        // without booked items gives no row and so gives none.
        const std::vector<QVariantList> rows = m_db.Rows(
            kVisitColumns + QStringLiteral("WHERE b.BookingID = ?") + kVisitGroup, {bookingId});
        if (!rows.empty())
            return VisitOf(rows.front());
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    return std::nullopt;
}

std::optional<QDate> ReportsBatch::CheckDate(const QString& text)
{
    // The text must be day/month/four-digit year with two-digit day and month, after surrounding
    // spaces are trimmed. Any other shape gives an invalid date and the message.
    const QDate date = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!date.isValid()) {
        ShowMessage(QStringLiteral("Check your date !!  Your input is  ") + text,
                    MessageIcon::Information);
        return std::nullopt;
    }
    return date;
}

VisitLookup ReportsBatch::FilterList(const Database& db, const QString& field, const QString& text,
                                     const QDate& from, const QDate& to)
{
    // The column is one of the two the screen offers, never typed text.
    const QString column = field.compare(QStringLiteral("Doctor"), Qt::CaseInsensitive) == 0
                               ? QStringLiteral("Doctor")
                               : QStringLiteral("Patient");
    const QString format = QStringLiteral("dd/MM/yyyy");
    // Only the whitelisted column name is put into the SQL through arg(). The typed text is bound
    // through LikePattern and matched case-insensitively. The column index passed after the
    // parameters is 4 for Doctor and 3 for Patient, which are those fields' positions in the
    // SELECT.
    return {QStringLiteral("Filter from ") + from.toString(format) + QStringLiteral(" to  ") +
                to.toString(format),
            QStringLiteral("SELECT BookingID, Dated, BookingCode, Patient, Doctor FROM Booking "
                           "WHERE UPPER(%1) LIKE UPPER(?) AND Dated BETWEEN ? AND ? "
                           "ORDER BY Dated DESC, BookingCode ASC, BookingID")
                .arg(column),
            {LikePattern(text), db.Bindable(from), db.Bindable(to)},
            column == QStringLiteral("Doctor") ? 4 : 3,
            {{0, 5}}};
}

BatchOutcome ReportsBatch::Run(BatchMode mode, const QString& centre, const QList<qint64>& marked,
                               const QString& printerName)
{
    BatchOutcome outcome;
    // With nothing marked, the outcome stays at done false with an empty special list.
    if (marked.isEmpty()) {
        ShowMessage(QStringLiteral("Please Select Patient"), MessageIcon::Information);
        return outcome;
    }
    QList<qint64> ordinary;
    QString templateName;
    try {
        // Each marked visit is checked on its own: a visit with a special template goes to
        // outcome.special, and the rest go to the ordinary list. When every marked visit is
        // special, only the special list comes back, so the caller can route those visits.
        for (qint64 id : marked)
            (IsSpecialReport(m_db, id) ? outcome.special : ordinary) << id;
        if (ordinary.isEmpty()) {
            ShowMessage(QStringLiteral("Please Print Special Report"), MessageIcon::Information);
            return outcome;
        }
        // The template comes from the centre the screen names, not from each visit's own centre.
        const QVariantList row = m_db.FirstRow(
            QStringLiteral("SELECT ReportFileName FROM Centre WHERE CentreCode = ?"), {centre});
        templateName = Text(row.value(0));
    } catch (const DbError& e) {
        ShowError(e.description());
        return outcome;
    }
    if (templateName.isEmpty()) {
        ShowMessage(QStringLiteral("Centre Report File Not Found"), MessageIcon::Information);
        return outcome;
    }
    LabReportFilter filter;
    filter.bookingIds = ordinary;
    // Results are ordered by test sequence only when the session setting is exactly 1.
    filter.testResultSequence =
        m_session.Settings.Value(QStringLiteral("TEST RESULT SEQUENCE")) == 1;
    const QString query = ReportQuery(filter);
    LabReportPrinter printer(m_db, m_session, m_paths);
    // The printer name is set on this printer object alone, so it holds for this run only. An
    // empty name is passed through unchanged.
    printer.Renderer().SetPrinterName(printerName);
    // Only the Print mode marks the ordinary visits as printed. Screen mode only shows them, so
    // they stay on the not-printed list.
    outcome.done = mode == BatchMode::Print ? printer.PrintAndMark(templateName, query, ordinary)
                                            : printer.ShowOnly(templateName, query);
    return outcome;
}

int ReportsBatch::PrintSpecial(const QList<qint64>& marked)
{
    // The count includes special visits even when no printSpecial callback is set. A DbError stops
    // the loop, and the count reached so far is returned.
    int handed = 0;
    try {
        for (qint64 id : marked) {
            if (!IsSpecialReport(m_db, id))
                continue;
            ++handed;
            if (printSpecial)
                printSpecial(id);
        }
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    return handed;
}

} // namespace zemlo::reporting
