/*
 * Builds the look-up lists that the result entry screens open, and answers small look-ups for a
 * visit's groups, a centre number and a diagnosis code. Test-wise Load takes each visit from
 * PatientResults::Load, limited to the test, and keeps only that test's lines. Save reloads each
 * changed visit in full, splices the edited lines back in place and writes the visit with
 * PatientResults::Write inside its own RunSave. WorkStatus::Close marks the visits' booked items
 * done and printed and stamps the user on their Work rows.
 */
#include "ResultDesk.h"

#include "Session.h"
#include "SqlText.h"

#include <QSqlQuery>

namespace zemlo::results {

namespace {

// A NULL column reads as an empty string.
QString Text(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// A NULL column reads as 0, which RegNoOfCareOf then takes as no number.
qint64 Number(const QVariant& v)
{
    return v.isNull() ? 0 : v.toLongLong();
}

// The placeholders of an IN list: 3 gives "?, ?, ?". Zero gives an empty string, which Close never
// reaches because it returns on an empty list first.
QString Marks(qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// Whether a line belongs to the booked test `testId`: its own line, or a
// line of the profile it is. A member's line of another booked profile
// belongs to that profile, even when its test is also booked plain.
bool OfBookedTest(const ResultLine& line, qint64 testId)
{
    return line.profileId != 0 ? line.profileId == testId : line.testId == testId;
}

// Joined to BookingItem and grouped on every shown column, a visit with several booked tests
// collapses to one row.
const QString kVisitColumns =
    QStringLiteral("SELECT b.BookingID, b.Dated, b.CentreCode, b.BookingCode, b.RegNo, b.CareOf, "
                   "b.Patient, b.Doctor FROM Booking b ");
const QString kVisitGroup =
    QStringLiteral(" GROUP BY b.BookingID, b.Dated, b.CentreCode, b.BookingCode, b.RegNo, "
                   "b.CareOf, b.Patient, b.Doctor ");
// The key column and the date are not shown.
const QHash<int, int> kVisitWidths{{0, 5}, {1, 5}};

} // namespace

namespace VisitLists {

// A visit is listed when any of its items has IsOk other than 1. By SQL's NULL rules, an item
// whose IsOk is NULL does not match here.
ResultList Incomplete(const Database& db, const QDate& dated)
{
    return {QStringLiteral("Today's Incomplete Reports"),
            kVisitColumns +
                QStringLiteral("INNER JOIN BookingItem bi ON bi.BookingID = b.BookingID "
                               "WHERE b.Dated = ? AND bi.IsOk <> 1") +
                kVisitGroup + QStringLiteral("ORDER BY b.Dated DESC, b.RegNo"),
            {db.Bindable(dated)},
            4,
            kVisitWidths};
}

// MIN(bi.IsOk) = 1 keeps a visit only when its lowest IsOk is 1. A single item at 0 keeps the
// whole visit out of this list, while the visit shows under Incomplete.
ResultList Completed(const Database& db, const QDate& dated)
{
    return {QStringLiteral("Today's completed Reports"),
            kVisitColumns +
                QStringLiteral("INNER JOIN BookingItem bi ON bi.BookingID = b.BookingID "
                               "WHERE b.Dated = ?") +
                kVisitGroup +
                QStringLiteral("HAVING MIN(bi.IsOk) = 1 ORDER BY b.Dated DESC, b.RegNo"),
            {db.Bindable(dated)},
            4,
            kVisitWidths};
}

ResultList ByField(const Database& db, const QString& field, const QString& text, const QDate& from,
                   const QDate& to)
{
    // The field is one of the booking's own columns, never typed text.
    static const QStringList fields{QStringLiteral("Patient"), QStringLiteral("Doctor"),
                                    QStringLiteral("RegNo"), QStringLiteral("BookingCode"),
                                    QStringLiteral("CareOf")};
    // The field is matched against the list without regard to case, and the list's spelling goes
    // into the SQL. For example, "regno" gives RegNo, and an unknown field falls back to Patient.
    QString column = QStringLiteral("Patient");
    for (const QString& f : fields)
        if (f.compare(field, Qt::CaseInsensitive) == 0)
            column = f;
    // Without a valid end date, the period is the single day `from`.
    const QDate end = to.isValid() ? to : from;
    // The cast to text lets the same LIKE work on any of the listed columns.
    return {QStringLiteral("Filter from %1 to  %2")
                .arg(from.toString(QStringLiteral("dd/MM/yyyy")),
                     end.toString(QStringLiteral("dd/MM/yyyy"))),
            QStringLiteral("SELECT BookingID, Dated, RegNo, BookingCode, CareOf, Patient, Doctor "
                           "FROM Booking WHERE UPPER(CAST(%1 AS VARCHAR(60))) LIKE ? AND Dated "
                           "BETWEEN ? AND ? ORDER BY Dated DESC, RegNo")
                .arg(column),
            {LikePattern(text), db.Bindable(from), db.Bindable(end)},
            2,
            {{0, 5}, {3, 5}}};
}

// Lists visits booked on another day whose items are due for delivery today, for tests with
// ReportDays above 0. The date is bound twice, once for each placeholder.
ResultList DueToday(const Database& db, const QDate& today)
{
    return {QStringLiteral("Previous Reports & delivary on date %1")
                .arg(today.toString(QStringLiteral("dd/MM/yyyy"))),
            QStringLiteral("SELECT b.BookingID, b.Dated, b.RegNo, b.BookingCode, b.Patient, "
                           "b.Doctor FROM (Booking b INNER JOIN BookingItem bi ON bi.BookingID = "
                           "b.BookingID) INNER JOIN Test t ON t.TestID = bi.TestID "
                           "WHERE b.Dated <> ? AND bi.DelivaryDate = ? AND t.ReportDays > 0 "
                           "GROUP BY b.BookingID, b.Dated, b.RegNo, b.BookingCode, b.Patient, "
                           "b.Doctor ORDER BY b.BookingCode"),
            {db.Bindable(today), db.Bindable(today)},
            2,
            {{0, 5}}};
}

// Lists every visit of the day whatever its status, ordered by centre first.
ResultList OfDay(const Database& db, const QDate& dated)
{
    return {QStringLiteral("Today's Reports"),
            kVisitColumns +
                QStringLiteral("INNER JOIN BookingItem bi ON bi.BookingID = b.BookingID "
                               "WHERE b.Dated = ?") +
                kVisitGroup + QStringLiteral("ORDER BY b.CentreCode, b.Dated DESC, b.RegNo"),
            {db.Bindable(dated)},
            6,
            kVisitWidths};
}

// The bound values follow the placeholders: itemOrder before testId.
ResultList OptionValues(qint64 testId, int itemOrder)
{
    return {QStringLiteral("Option Values"),
            QStringLiteral("SELECT HelpDescrtf, HelpDesc FROM TestHelp WHERE HelpCode IN "
                           "(SELECT HelpCode FROM TestItem WHERE ItemOrder = ? AND TestID = ?) "
                           "ORDER BY SNo"),
            {itemOrder, testId},
            1,
            {{0, 5}}};
}

ResultList Remarks()
{
    return {QStringLiteral("Remarks"),
            QStringLiteral("SELECT Code, Heading, Detail FROM SpNote"),
            {},
            1,
            {}};
}

ResultList ShortNotes()
{
    return {QStringLiteral("Short Note"),
            QStringLiteral("SELECT Code, Heading, Detail FROM SpNote WHERE ShortNote = ?"),
            {0},
            0,
            {}};
}

// The name is trimmed before it becomes the LIKE pattern against the uppercased DiagnoseName.
ResultList Diagnoses(const QString& name)
{
    return {QStringLiteral("Diagnose Code"),
            QStringLiteral("SELECT DiagnoseCode, DiagnoseName FROM Diagnose WHERE "
                           "UPPER(DiagnoseName) LIKE ?"),
            {LikePattern(name.trimmed())},
            1,
            {}};
}

} // namespace VisitLists

namespace TestLists {

// Unlike the visit list, only items with IsOk exactly 0 count as incomplete, and grouping shows
// each test of the day once.
ResultList Incomplete(const Database& db, const QDate& dated)
{
    return {QStringLiteral("Today's InCompleted Test"),
            QStringLiteral("SELECT b.Dated, bi.TestCode, t.TestName FROM (BookingItem bi INNER "
                           "JOIN Booking b ON bi.BookingID = b.BookingID) INNER JOIN Test t ON "
                           "bi.TestID = t.TestID WHERE bi.IsOk = 0 AND b.Dated = ? "
                           "GROUP BY b.Dated, bi.TestCode, t.TestName ORDER BY t.TestName"),
            {db.Bindable(dated)},
            1,
            {}};
}

ResultList Completed(const Database& db, const QDate& dated)
{
    // A test still incomplete on a visit of the day is not offered.
    return {QStringLiteral("Today's Completed Test"),
            QStringLiteral("SELECT b.Dated, bi.TestCode, t.TestName FROM (BookingItem bi INNER "
                           "JOIN Booking b ON bi.BookingID = b.BookingID) INNER JOIN Test t ON "
                           "bi.TestID = t.TestID WHERE b.Dated = ? GROUP BY b.Dated, bi.TestCode, "
                           "t.TestName HAVING MIN(bi.IsOk) = 1 ORDER BY t.TestName"),
            {db.Bindable(dated)},
            1,
            {}};
}

// Lists tests still at IsOk 0 that are due on `dated` but were booked on another day. Grouping by
// booking day and delivery date too lists a test once per booking day.
ResultList DueOn(const Database& db, const QDate& dated)
{
    return {QStringLiteral("Previoues Report's Delivered on Date %1")
                .arg(dated.toString(QStringLiteral("dd/MM/yyyy"))),
            QStringLiteral("SELECT b.Dated, bi.TestCode, t.TestName, bi.DelivaryDate FROM "
                           "(BookingItem bi INNER JOIN Booking b ON bi.BookingID = b.BookingID) "
                           "INNER JOIN Test t ON bi.TestID = t.TestID WHERE bi.IsOk = 0 AND "
                           "bi.DelivaryDate = ? AND b.Dated <> ? GROUP BY b.Dated, "
                           "bi.DelivaryDate, bi.TestCode, t.TestName ORDER BY t.TestName"),
            {db.Bindable(dated), db.Bindable(dated)},
            1,
            {}};
}

} // namespace TestLists

// Grouping collapses several booked tests of one group into one row, and GroupID breaks ties of
// GroupSNo. A test whose GroupID has no TestGroup row drops out through the inner join.
std::vector<std::pair<qint64, QString>> VisitGroups(const Database& db, qint64 bookingId)
{
    QSqlQuery q = db.Exec(QStringLiteral("SELECT g.GroupID, g.GroupName FROM (BookingItem bi "
                                         "INNER JOIN Test t ON bi.TestID = t.TestID) INNER JOIN "
                                         "TestGroup g ON t.GroupID = g.GroupID WHERE "
                                         "bi.BookingID = ? GROUP BY g.GroupID, g.GroupName, "
                                         "g.GroupSNo ORDER BY g.GroupSNo, g.GroupID"),
                          {bookingId});
    std::vector<std::pair<qint64, QString>> groups;
    while (q.next())
        groups.emplace_back(Number(q.value(0)), Text(q.value(1)));
    return groups;
}

// When several visits share the centre number on the day, the earliest by BookingID wins. A
// missing, zero or negative RegNo answers nothing. The typed text is trimmed and uppercased, while
// the stored CareOf is only uppercased.
std::optional<qint64> RegNoOfCareOf(const Database& db, const QString& careOf, const QDate& dated)
{
    QSqlQuery q = db.Exec(QStringLiteral("SELECT RegNo FROM Booking WHERE UPPER(CareOf) = ? AND "
                                         "Dated = ? ORDER BY BookingID"),
                          {careOf.trimmed().toUpper(), db.Bindable(dated)});
    if (!q.next() || Number(q.value(0)) <= 0)
        return std::nullopt;
    const qint64 regNo = Number(q.value(0));
    q.finish();
    return regNo;
}

// The first matching row gives the code in its stored case. For example, typed "abc" answers "ABC"
// when that is how it is stored.
std::optional<QString> KnownDiagnoseCode(const Database& db, const QString& code)
{
    QSqlQuery q =
        db.Exec(QStringLiteral("SELECT DiagnoseCode FROM Diagnose WHERE UPPER(DiagnoseCode) = ?"),
                {code.trimmed().toUpper()});
    if (!q.next())
        return std::nullopt;
    const QString stored = Text(q.value(0));
    q.finish();
    return stored;
}

// Resolves the test code to its TestID, collects the day's BookingIDs whose item of that test has
// IsOk 0 (or 1 when completed), and loads each visit limited to the test. A visit that fails to
// load, or that keeps no line of the test, is skipped.
TestSheetLoad TestWiseResults::Load(const Database& db, const SettingsValues& settings,
                                    const QString& testCode, const QDate& dated, bool completed)
{
    TestSheetLoad out;
    TestSheet sheet;
    {
        QSqlQuery t = db.Exec(QStringLiteral("SELECT TestID FROM Test WHERE TestCode = ?"),
                              {testCode.trimmed()});
        if (!t.next()) {
            out.message = QStringLiteral("Please Check your test code not found");
            return out;
        }
        sheet.testId = Number(t.value(0));
        t.finish();
    }
    sheet.testCode = testCode.trimmed();
    sheet.dated = dated;
    std::vector<qint64> bookings;
    {
        // An item with IsOk other than 0 and 1 is in neither list.
        QSqlQuery q = db.Exec(QStringLiteral("SELECT b.BookingID FROM BookingItem bi INNER JOIN "
                                             "Booking b ON bi.BookingID = b.BookingID WHERE "
                                             "b.Dated = ? AND bi.IsOk = ? AND bi.TestID = ? "
                                             "ORDER BY b.BookingID"),
                              {db.Bindable(dated), completed ? 1 : 0, sheet.testId});
        while (q.next())
            bookings.push_back(Number(q.value(0)));
    }
    // Every booked test is shown here, whatever the patient-wise settings
    // leave out, so the test itself is always found.
    SettingsValues all = settings;
    all.Set(QStringLiteral("SHOW OUT SOURCE TEST"), 1);
    // Only the test itself is loaded, so that a test before it without
    // parameters (which ends a patient-wise load) does not hide it.
    LoadOptions only;
    only.testId = sheet.testId;
    for (qint64 id : bookings) {
        std::optional<VisitResults> visit = PatientResults::Load(db, all, id, only);
        if (!visit)
            continue;
        ResultLines mine;
        for (const ResultLine& l : visit->lines)
            if (OfBookedTest(l, sheet.testId))
                mine.push_back(l);
        if (mine.empty())
            continue;
        // The kept lines are held twice, in the visit and in the flat sheet.lines. Save reads the
        // edits from sheet.lines only.
        visit->lines = mine;
        sheet.lines.insert(sheet.lines.end(), mine.begin(), mine.end());
        sheet.visits.push_back(std::move(*visit));
    }
    // The same message is given when completed was asked for.
    if (sheet.visits.empty()) {
        out.message = QStringLiteral("No incompleted test found");
        return out;
    }
    out.sheet = std::move(sheet);
    return out;
}

// For each visit of the sheet, the edited lines are picked from sheet.lines by BookingID. A visit
// none of whose lines IsChanged reports is skipped without touching the database.
QList<qint64> TestWiseResults::Save(Database& db, Prompter& prompter, const Session& session,
                                    TestSheet& sheet, bool* failed)
{
    if (failed)
        *failed = false;
    QList<qint64> written;
    SettingsValues all = session.Settings;
    all.Set(QStringLiteral("SHOW OUT SOURCE TEST"), 1);
    for (VisitResults& shown : sheet.visits) {
        ResultLines edited;
        for (const ResultLine& l : sheet.lines)
            if (l.bookingId == shown.bookingId)
                edited.push_back(l);
        bool changed = false;
        for (const ResultLine& l : edited)
            changed = changed || PatientResults::IsChanged(l);
        if (!changed)
            continue;
        // The whole visit as stored now, with this test's lines replaced in
        // place: the other tests and the report order stay.
        std::optional<VisitResults> visit = PatientResults::Load(db, all, shown.bookingId);
        if (!visit)
            continue;
        ResultLines merged;
        bool placed = false;
        // Example: stored lines A, T1, T2, B (where T is the test) and edits T1', T2' give A, T1',
        // T2', B. The edited block takes the place of the first stored line of the test, and the
        // other stored lines of the test are dropped. A visit that no longer holds the test gets
        // the edits at its end.
        for (const ResultLine& l : visit->lines) {
            if (OfBookedTest(l, sheet.testId)) {
                if (!placed)
                    merged.insert(merged.end(), edited.begin(), edited.end());
                placed = true;
                continue;
            }
            merged.push_back(l);
        }
        if (!placed)
            merged.insert(merged.end(), edited.begin(), edited.end());
        visit->lines = merged;
        bool wrote = false;
        const SaveResult r =
            RunSave(db, prompter, [&](Transaction& tx) -> std::optional<FieldProblem> {
                // Write is given a copy, so `visit` stays as merged whatever Write does to its
                // argument.
                VisitResults copy = *visit;
                wrote = PatientResults::Write(tx, copy, session);
                return std::nullopt;
            });
        // A failed save stops the loop. Visits written before it stay written, and later ones are
        // not tried.
        if (!r.saved) {
            if (failed)
                *failed = true;
            break;
        }
        // A visit counts as written only when Write answered true.
        if (wrote)
            written << shown.bookingId;
    }
    return written;
}

// Gives one row per visit and delivery date among its items still at IsOk 0, so a visit with items
// due on two dates appears twice, newest BookingID first. An item whose TestID is missing from
// Test drops out through the inner join.
std::vector<PendingVisit> WorkStatus::Pending(const Database& db)
{
    QSqlQuery q = db.Exec(QStringLiteral(
        "SELECT b.BookingID, b.Dated, b.BookingCode, b.Patient, b.Doctor, bi.DelivaryDate "
        "FROM (Booking b INNER JOIN BookingItem bi ON b.BookingID = bi.BookingID) INNER JOIN "
        "Test t ON bi.TestID = t.TestID WHERE bi.IsOk = 0 GROUP BY b.BookingID, b.Dated, "
        "b.BookingCode, b.Patient, b.Doctor, bi.DelivaryDate ORDER BY b.BookingID DESC, "
        "b.BookingCode"));
    std::vector<PendingVisit> rows;
    while (q.next())
        rows.push_back({Number(q.value(0)), AsDate(q.value(1)), Number(q.value(2)),
                        Text(q.value(3)), Text(q.value(4)), AsDate(q.value(5))});
    return rows;
}

// One visit gets the singular wording; any other count gets the plural.
QString WorkStatus::Question(int count)
{
    return count == 1 ? QStringLiteral("Mark the 1 marked visit done and printed?")
                      : QStringLiteral("Mark the %1 marked visits done and printed?").arg(count);
}

SaveResult WorkStatus::Close(Database& db, Prompter& prompter, const Session& session,
                             const QList<qint64>& bookingIds)
{
    // Duplicate ids are dropped, keeping the first-seen order, so the count asked about is of
    // distinct visits.
    QList<qint64> ids;
    for (qint64 id : bookingIds)
        if (!ids.contains(id))
            ids << id;
    // An empty list returns a default SaveResult without asking anything.
    if (ids.isEmpty())
        return {};
    // No is the default answer, and anything but Yes writes nothing.
    Message question{Question(static_cast<int>(ids.size())), QStringLiteral("Update Status"),
                     MessageIcon::Question, MessageButtons::YesNo, Answer::No};
    if (prompter.show(question) != Answer::Yes)
        return {};
    return RunSave(db, prompter, [&](Transaction& tx) -> std::optional<FieldProblem> {
        Database& d = tx.database();
        QVariantList params;
        for (qint64 id : ids)
            params << id;
        // Every item of the visits is updated, not only those still at 0.
        d.Execute(QStringLiteral("UPDATE BookingItem SET IsPrinted = 1, IsOk = 1 WHERE BookingID "
                                 "IN (%1)")
                      .arg(Marks(ids.size())),
                  params);
        // The user code fills both TestResult and Printing, and the ids follow, in the order of
        // the placeholders.
        QVariantList work{session.UserCode, session.UserCode};
        work << params;
        d.Execute(QStringLiteral("UPDATE Work SET TestResult = ?, Printing = ? WHERE BookingID IN "
                                 "(%1)")
                      .arg(Marks(ids.size())),
                  work);
        return std::nullopt;
    });
}

} // namespace zemlo::results
