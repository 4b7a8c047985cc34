/*
 * Loads one visit's result lines, checks them, writes them back and deletes them, through the
 * Database wrapper's Exec, Execute and Prepare calls on Booking, BookingItem, TestResult and
 * related tables. A test with stored rows shows those rows; any other test shows its catalogue
 * parameters. Lines read back carry both the entered value and the stored one. IsChanged compares
 * these, and Write uses it to decide which tests count as entered. Save runs ValidSave, then Write
 * inside RunSave on a copy of the visit. After a save that wrote, the copy's stored values and its
 * loaded remark and diagnosis move forward, so the next save measures changes against what is now
 * stored.
 */
#include "VisitResults.h"

#include "CellDataStore.h"

#include "ReferenceRange.h"
#include "ResultFormula.h"
#include "Rights.h"
#include "Session.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace zemlo::results {

namespace {

// The right ValidSave checks before a save may run.
const QString kRight = QStringLiteral("Result Entry (Patient Wise)");
// Marker values of a line whose text lives elsewhere: "(Insert)" keeps a long default in
// valueDesc, and "(Comment)" keeps a foot-note in refValue. IsRich treats both as rich text, and
// SmsText skips "(Insert)".
const QString kInsert = QStringLiteral("(Insert)");
const QString kComment = QStringLiteral("(Comment)");

// A NULL column reads as QString(), the same as a blank value, so no field needs its own null
// check.
QString Text(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// A NULL column reads as 0, which the code also uses as "no id", for example a line from no
// profile.
qint64 Number(const QVariant& v)
{
    return v.isNull() ? 0 : v.toLongLong();
}

// Empty text binds as a string-typed NULL, so blank fields are stored as NULL, and Text reads them
// back as empty.
QVariant OrNull(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

// For numbers, 0 binds as a LongLong-typed NULL, so a line from no profile stores NULL in
// TestProfileTestID.
QVariant OrNull(qint64 number)
{
    return number == 0 ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(number);
}

// "?, ?, ?" for `n` values.
QString Marks(qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// The stored lines of a booked test: a stored profile's by its
// TestProfileTestID, a plain test's by its TestID among the lines that
// came from no profile. A visit may hold a test both plain and inside a
// booked profile: the profile's lines of that test are the profile's, and
// reading them as the plain test's too would show (and save) them twice.
ResultLines StoredLines(const Database& db, qint64 bookingId, qint64 testId)
{
    // The column order fixes the indexes read below, from 0 ItemOrder to 15 PrintRefValue; adding
    // a column here shifts every later index.
    static const QString columns =
        QStringLiteral("SELECT ItemOrder, TestID, ISN, Item, TestValue, TestValueDesc, RefValue, "
                       "Unit, Normal, Result, Isfill, formula, TestValueDuplicate, "
                       "TestProfileTestID, PrintSeprate, PrintRefValue FROM TestResult "
                       "WHERE BookingID = ? AND ");
    // A query is read to its end (or finished) before the next one runs:
    // PostgreSQL's connection carries one result at a time.
    bool profile = false;
    {
        // The probe decides how testId is read. Any row naming it as TestProfileTestID makes it a
        // stored profile, whose member lines are fetched by that id; otherwise it is a plain test.
        QSqlQuery probe =
            db.Exec(QStringLiteral("SELECT COUNT(*) FROM TestResult WHERE BookingID = ? AND "
                                   "TestProfileTestID = ?"),
                    {bookingId, testId});
        profile = probe.next() && Number(probe.value(0)) > 0;
        probe.finish();
    }
    QSqlQuery q = db.Exec(
        columns +
            (profile ? QStringLiteral("TestProfileTestID = ?")
                     : QStringLiteral("TestID = ? AND COALESCE(TestProfileTestID, 0) = 0")) +
            QStringLiteral(" ORDER BY ItemOrder"),
        {bookingId, testId});
    ResultLines lines;
    while (q.next()) {
        ResultLine l;
        l.bookingId = bookingId;
        l.itemOrder = static_cast<int>(Number(q.value(0)));
        l.testId = Number(q.value(1));
        l.isn = Text(q.value(2));
        l.item = Text(q.value(3));
        l.value = Text(q.value(4));
        l.valueDesc = Text(q.value(5));
        l.refValue = Text(q.value(6));
        l.unit = Text(q.value(7));
        l.normal = Text(q.value(8));
        l.result = Text(q.value(9));
        l.fill = Number(q.value(10)) != 0;
        l.formula = Text(q.value(11));
        l.defaultValue = Text(q.value(12));
        l.profileId = Number(q.value(13));
        l.printSeprate = Text(q.value(14));
        l.printRefValue = Text(q.value(15));
        // storedValue remembers what the row held, so IsChanged can see a later edit back to the
        // default as a change.
        l.storedValue = l.value;
        lines.push_back(l);
    }
    // Empty when the test has no stored rows, which Load takes as the sign to fall back to the
    // catalogue.
    return lines;
}

// The catalogue's lines of one test (or profile member): its parameters,
// then the foot-note line.
ResultLines CatalogueLines(const Database& db, const SettingsValues& settings,
                           const VisitResults& visit, qint64 testId, qint64 profileId)
{
    // PRINTREFVALUES shortens the longest inline default and adds the foot-note line whatever the
    // test's own PrintRefValue says.
    const bool printRefValues = settings.On(QStringLiteral("PRINTREFVALUES"));
    // The range field's name comes from GetNormalCol, never from typed text.
    QSqlQuery q = db.Exec(
        QStringLiteral(
            "SELECT ti.ItemOrder, ti.ISN, ti.Item, ti.TestValue, ti.Unit, ti.%1, "
            "ti.NormalDefault, ti.Formula, ti.HelpCode, t.ResultPass, t.PrintRefValue, "
            "t.TestName, t.PrintSeprate FROM TestItem ti INNER JOIN Test t ON t.TestID = ti.TestID "
            "WHERE ti.TestID = ? ORDER BY ti.ItemOrder")
            .arg(visit.normalColumn),
        {testId});
    ResultLines lines;
    QString footNote, printRefValue, printSeprate, testName;
    // A default longer than `longest` moves into valueDesc and the cell shows "(Insert)". For
    // example, a 30-character default stays inline with PRINTREFVALUES off (limit 35) but becomes
    // "(Insert)" with it on (limit 25). defaultValue keeps the full text either way.
    const int longest = printRefValues ? 25 : 35;
    while (q.next()) {
        ResultLine l;
        l.bookingId = visit.bookingId;
        l.itemOrder = static_cast<int>(Number(q.value(0)));
        l.testId = testId;
        l.isn = Text(q.value(1));
        l.item = Text(q.value(2));
        const QString def = Text(q.value(3));
        if (def.size() <= longest) {
            l.value = def;
        } else {
            l.value = kInsert;
            l.valueDesc = def;
        }
        l.unit = Text(q.value(4));
        // A blank range in the patient's column falls back to the item's NormalDefault.
        l.normal = Text(q.value(5)).trimmed().isEmpty() ? Text(q.value(6)) : Text(q.value(5));
        l.formula = Text(q.value(7));
        l.helpLinked = !Text(q.value(8)).trimmed().isEmpty();
        l.defaultValue = def;
        l.profileId = profileId;
        // These test-level columns repeat on every row of the join, so after the loop they hold
        // the test's values for the foot-note line.
        footNote = Text(q.value(9));
        printRefValue = Text(q.value(10));
        testName = Text(q.value(11));
        printSeprate = Text(q.value(12));
        l.testName = testName;
        l.printSeprate = printSeprate;
        l.printRefValue = printRefValue;
        lines.push_back(l);
    }
    // A foot-note line is added only after at least one parameter, only for a non-blank ResultPass
    // text, and only when PRINTREFVALUES is on or the test's PrintRefValue is "Yes" in any case.
    if (!lines.empty() && !footNote.trimmed().isEmpty() &&
        (printRefValues || printRefValue.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0)) {
        ResultLine l;
        l.bookingId = visit.bookingId;
        l.testId = testId;
        // The foot-note sorts right after the last parameter: a last ItemOrder of 4 gives 5.
        l.itemOrder = lines.back().itemOrder + 1;
        l.value = kComment;
        l.refValue = footNote;
        l.profileId = profileId;
        l.testName = testName;
        l.printSeprate = printSeprate;
        l.printRefValue = printRefValue;
        lines.push_back(l);
    }
    return lines;
}

// Group-wise entry takes the group's tests, outsourced ones included, and binds two values
// (BookingID, GroupID) where every other case binds one, matching the params Load builds. "SHOW
// OUT SOURCE TEST" takes all tests in booking order. A non-zero "TEST RESULT SEQUENCE" leaves
// outsourced tests out and orders by group, then by test serial. Otherwise outsourced tests are
// left out and booking order is kept.
QString BookedTestsQuery(const SettingsValues& settings, const LoadOptions& options)
{
    const QString from = QStringLiteral("SELECT bi.TestID, t.TestName FROM BookingItem bi "
                                        "INNER JOIN Test t ON t.TestID = bi.TestID ");
    if (options.groupId)
        return from + QStringLiteral("WHERE bi.BookingID = ? AND t.GroupID = ? "
                                     "ORDER BY bi.ItemOrder");
    if (settings.On(QStringLiteral("SHOW OUT SOURCE TEST")))
        return from + QStringLiteral("WHERE bi.BookingID = ? ORDER BY bi.ItemOrder");
    if (settings.Value(QStringLiteral("TEST RESULT SEQUENCE")) != 0)
        return from + QStringLiteral("INNER JOIN TestGroup g ON g.GroupID = t.GroupID "
                                     "WHERE bi.BookingID = ? AND bi.OutsourceLabID IS NULL "
                                     "ORDER BY g.GroupSNo, t.TestSno");
    return from + QStringLiteral("WHERE bi.BookingID = ? AND bi.OutsourceLabID IS NULL "
                                 "ORDER BY bi.ItemOrder");
}

// Whether a value is one of the two marker texts, ignoring surrounding blanks.
bool IsRich(const QString& value)
{
    const QString t = value.trimmed();
    return t == kInsert || t == kComment;
}

} // namespace

// With several visits on the date the lowest BookingID is taken, and finish releases the result
// before the id is returned.
std::optional<qint64> PatientResults::FindVisit(const Database& db, qint64 regNo,
                                                const QDate& dated)
{
    QSqlQuery q = db.Exec(QStringLiteral("SELECT BookingID FROM Booking WHERE RegNo = ? AND "
                                         "Dated = ? ORDER BY BookingID"),
                          {regNo, db.Bindable(dated)});
    if (!q.next())
        return std::nullopt;
    const qint64 id = Number(q.value(0));
    q.finish();
    return id;
}

std::optional<VisitResults> PatientResults::Load(const Database& db, const SettingsValues& settings,
                                                 qint64 bookingId, const LoadOptions& options)
{
    QSqlQuery b = db.Exec(
        QStringLiteral("SELECT BookingCode, RegNo, Dated, CareOf, CentreCode, Patient, Doctor, "
                       "DoctorID, SampleBy, Sex, AgeDay, AgeMonth, AgeYear, CRNo, Remark "
                       "FROM Booking WHERE BookingID = ?"),
        {bookingId});
    if (!b.next())
        return std::nullopt;
    // The record is copied out before finish, which discards the result set.
    const QSqlRecord booking = b.record();
    b.finish();
    VisitResults v;
    v.bookingId = bookingId;
    v.bookingCode = Number(booking.value(0));
    v.regNo = Number(booking.value(1));
    v.dated = AsDate(booking.value(2));
    v.careOf = Text(booking.value(3));
    v.centreCode = Text(booking.value(4));
    v.patient = Text(booking.value(5));
    v.doctor = Text(booking.value(6));
    v.doctorId = Number(booking.value(7));
    v.sampleBy = Text(booking.value(8));
    v.sex = Text(booking.value(9));
    v.ageDay = static_cast<int>(Number(booking.value(10)));
    v.ageMonth = static_cast<int>(Number(booking.value(11)));
    v.ageYear = static_cast<int>(Number(booking.value(12)));
    v.crNo = Number(booking.value(13));
    v.remark = Text(booking.value(14));
    v.loadedRemark = v.remark;
    // normalColumn is fixed from the booking's age and sex before any catalogue line is read,
    // because CatalogueLines puts it into its query.
    v.normalColumn = GetNormalCol(v.ageDay, v.ageMonth, v.ageYear, v.sex);

    QVariantList params{bookingId};
    if (options.groupId)
        params << *options.groupId;
    // Read to its end into `tests` before any per-test query runs; with options.testId set, only
    // that booked test is kept.
    QSqlQuery booked = db.Exec(BookedTestsQuery(settings, options), params);
    std::vector<std::pair<qint64, QString>> tests;
    while (booked.next())
        if (!options.testId || Number(booked.value(0)) == *options.testId)
            tests.emplace_back(Number(booked.value(0)), Text(booked.value(1)));
    if (tests.empty())
        return std::nullopt;

    for (const auto& [testId, testName] : tests) {
        ResultLines lines = StoredLines(db, bookingId, testId);
        // With no stored rows, a test with TestProfile members expands into each member's
        // catalogue lines, carrying the profile's TestID as profileId. A test without members uses
        // its own catalogue lines.
        if (lines.empty()) {
            QSqlQuery members = db.Exec(QStringLiteral("SELECT TestProfileItemID FROM TestProfile "
                                                       "WHERE TestID = ? ORDER BY ItemOrder"),
                                        {testId});
            std::vector<qint64> memberIds;
            while (members.next())
                memberIds.push_back(Number(members.value(0)));
            if (memberIds.empty()) {
                lines = CatalogueLines(db, settings, v, testId, 0);
                if (lines.empty()) {
                    // A plain test with no parameters stops loading here. blankTestId names it,
                    // and no later test is shown or put into shownTests, so a save leaves their
                    // stored rows alone.
                    v.blankTestId = testId;
                    break;
                }
            } else {
                for (qint64 member : memberIds) {
                    ResultLines m = CatalogueLines(db, settings, v, member, testId);
                    // Each member's first line opens a new test on screen, not only the profile's
                    // first line.
                    if (!m.empty())
                        m.front().firstOfTest = true;
                    lines.insert(lines.end(), m.begin(), m.end());
                }
            }
        }
        // A profile whose members give no lines is skipped without stopping the load.
        if (lines.empty())
            continue;
        lines.front().firstOfTest = true;
        // Stored lines carry no test name; any line without one takes the booked test's name.
        for (ResultLine& l : lines)
            if (l.testName.isEmpty())
                l.testName = testName;
        v.shownTests << testId;
        v.lines.insert(v.lines.end(), lines.begin(), lines.end());
    }

    // Edit mode follows from any stored row of the visit, not only from rows of the tests shown.
    QSqlQuery stored =
        db.Exec(QStringLiteral("SELECT COUNT(*) FROM TestResult WHERE BookingID = ?"), {bookingId});
    if (stored.next() && Number(stored.value(0)) > 0)
        v.mode = EntryMode::Edit;
    stored.finish();
    QSqlQuery diagnosis =
        db.Exec(QStringLiteral("SELECT DiagnoseCode, DiagnoseName FROM PatientDiagnose "
                               "WHERE BookingID = ?"),
                {bookingId});
    // Only the first diagnosis row is read; the loaded copies let Write skip an unchanged
    // diagnosis.
    if (diagnosis.next()) {
        v.diagnoseCode = Text(diagnosis.value(0));
        v.diagnoseName = Text(diagnosis.value(1));
        v.loadedDiagnoseCode = v.diagnoseCode;
        v.loadedDiagnoseName = v.diagnoseName;
    }
    return v;
}

// Example: with default "12", stored "14" and value "12", the value equals the default but differs
// from what is stored, so the line counts as changed. A catalogue line has no storedValue and
// counts only when it differs from its default.
bool PatientResults::IsChanged(const ResultLine& line)
{
    const QString value = line.value.trimmed();
    // A "(Insert)" or "(Comment)" line counts only once its fill flag is set.
    if (IsRich(value) && !line.fill)
        return false;
    if (value != line.defaultValue.trimmed())
        return true;
    // A correction back to the default is a change of what was stored.
    return line.storedValue && value != line.storedValue->trimmed();
}

std::optional<FieldProblem> PatientResults::ValidSave(const Database& db, const Session& session,
                                                      const VisitResults& visit)
{
    // Only the date check carries a message; the right, registration and care-of checks give an
    // empty one, which Save shows nothing for.
    return FirstProblem({
        {"HasRight",
         [&]() -> std::optional<FieldProblem> {
             if (HasRight(db, session, kRight))
                 return std::nullopt;
             return FieldProblem{QStringLiteral("Cmd_Save"), QString()};
         }},
        {"DateGiven",
         [&]() -> std::optional<FieldProblem> {
             if (visit.dated.isValid())
                 return std::nullopt;
             return FieldProblem{QStringLiteral("Dated"),
                                 QStringLiteral("Check your date !!  Your input is  ")};
         }},
        {"RegNoGiven",
         [&]() -> std::optional<FieldProblem> {
             if (visit.regNo != 0)
                 return std::nullopt;
             return FieldProblem{QStringLiteral("RegNo"), QString()};
         }},
        {"CareofGiven",
         [&]() -> std::optional<FieldProblem> {
             // The care-of field is required only under "CAREOF ACTIVE".
             if (!session.Settings.On(QStringLiteral("CAREOF ACTIVE")) ||
                 !visit.careOf.trimmed().isEmpty())
                 return std::nullopt;
             return FieldProblem{QStringLiteral("Careof"), QString()};
         }},
    });
}

QString PatientResults::SmsText(const VisitResults& visit)
{
    // Example: patient "Ann" with no sampler, lines "HB" 12 and "PCV" 36 of test 5, then "TSH" 2.1
    // of test 8, give "(Ann) , HB - 12; PCV - 36, TSH - 2.1".
    QString text = visit.sampleBy.trimmed().isEmpty()
                       ? QStringLiteral("(%1)").arg(visit.patient)
                       : QStringLiteral("(%1\\%2)").arg(visit.patient, visit.sampleBy);
    text += QLatin1Char(' ');
    qint64 above = -1; // the header row counts as another test
    for (const ResultLine& l : visit.lines) {
        // `above` moves on at every line, skipped ones too, so the separator compares with the
        // line directly above whether or not that line was printed.
        const qint64 previous = above;
        above = l.testId;
        const QString value = l.value.trimmed();
        // Lines with no ISN, no result or the "(Insert)" marker are left out; the value appended
        // is the untrimmed one.
        if (l.isn.trimmed().isEmpty() || value.isEmpty() || value == kInsert)
            continue;
        text += (l.testId != previous ? QStringLiteral(", ") : QStringLiteral("; ")) + l.isn +
                QStringLiteral(" - ") + l.value;
    }
    return text;
}

bool PatientResults::Write(Transaction& tx, VisitResults& visit, const Session& session)
{
    Database& db = tx.database();
    ResultLines& lines = visit.lines;
    // Lines are renumbered 1..n in screen order, so the rows inserted below keep the order shown,
    // whatever ItemOrder they were loaded with.
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i].itemOrder = static_cast<int>(i + 1);

    // The tests entered: each run of changed lines of one test once.
    // A test is told apart by its TestID and the profile it came from: a
    // visit may hold a test both plain and inside a booked profile.
    QList<qint64> saved;
    QList<qint64> completed; // the booked rows to mark: a profile's own row for its lines
    // `last` is the (TestID, profile) pair just handled, so the rest of its lines are skipped
    // until another test is handled. The contains checks keep a test handled again later from
    // entering either list twice.
    std::pair<qint64, qint64> last{0, 0};
    for (const ResultLine& l : lines) {
        const qint64 booked = l.profileId != 0 ? l.profileId : l.testId;
        const std::pair<qint64, qint64> test{l.testId, l.profileId};
        // A test counts when a line is changed or its booked test was confirmed. Confirmation is
        // keyed by the booked id, which for a profile's lines is the profile's own TestID.
        if (!(IsChanged(l) || visit.confirmedTests.contains(booked)) || test == last)
            continue;
        last = test;
        if (!saved.contains(l.testId))
            saved << l.testId;
        if (!completed.contains(booked))
            completed << booked;
        // Every non-blank line of the handled test and profile gets its fill flag recomputed by
        // CheckStands over the whole list; lines left unfilled keep their texts.
        for (size_t j = 0; j < lines.size(); ++j) {
            ResultLine& same = lines[j];
            if (same.testId != l.testId || same.profileId != l.profileId ||
                same.value.trimmed().isEmpty())
                continue;
            // A differential's total prints only over a whole differential.
            same.fill = CheckStands(lines, j);
            if (!same.fill)
                continue;
            // A filled line keeps its texts when it is "(Insert)" with text in valueDesc, or when
            // it has a refValue; otherwise its valueDesc is cleared.
            if (same.value.trimmed() == kInsert && !same.valueDesc.isEmpty())
                continue;
            if (!same.refValue.isEmpty())
                continue;
            same.valueDesc.clear();
            same.refValue.clear();
        }
    }
    // When no test counts, nothing at all is written and the caller reports no save.
    if (saved.isEmpty())
        return false;

    // Who entered the results is recorded by the save that writes the
    // visit's first ones.
    if (visit.mode == EntryMode::Add)
        db.Execute(
            QStringLiteral("UPDATE Work SET TestResult = ? WHERE BookingID = ? AND NOT EXISTS "
                           "(SELECT 1 FROM TestResult WHERE BookingID = ?)"),
            {session.UserCode, visit.bookingId, visit.bookingId});

    // Only the stored rows of the tests shown are replaced: a plain test's
    // lines (from no profile) by its TestID, a profile's by its own.
    QList<qint64> plain = visit.shownTests;
    // Both lists start from shownTests because a booked id may be of either kind; the lines then
    // add plain test ids or profile ids. Example: shownTests {7, 3}, where 7 is a profile of
    // members 21 and 22, gives plain {7, 3} and profiles {7, 3}. The DELETE then removes the rows
    // of plain test 3 and of profile 7.
    QList<qint64> profiles = visit.shownTests;
    for (const ResultLine& l : lines) {
        QList<qint64>& ids = l.profileId != 0 ? profiles : plain;
        const qint64 id = l.profileId != 0 ? l.profileId : l.testId;
        if (id != 0 && !ids.contains(id))
            ids << id;
    }
    // An empty list stands as -1, which no test is: "IN ()" is no SQL on
    // PostgreSQL.
    if (plain.isEmpty())
        plain << -1;
    if (profiles.isEmpty())
        profiles << -1;
    // Values follow the placeholders: BookingID, then the plain ids, then the profile ids.
    QVariantList params{visit.bookingId};
    for (qint64 id : plain)
        params << id;
    for (qint64 id : profiles)
        params << id;
    db.Execute(QStringLiteral("DELETE FROM TestResult WHERE BookingID = ? AND ((TestID IN (%1) AND "
                              "COALESCE(TestProfileTestID, 0) = 0) OR TestProfileTestID IN (%2))")
                   .arg(Marks(plain.size()), Marks(profiles.size())),
               params);

    // One prepared statement for every line, as a hand-written loader would.
    PreparedStatement insert = db.Prepare(QStringLiteral(
        "INSERT INTO TestResult (BookingID, BookingCode, RegNo, Dated, ItemOrder, TestID, ISN, "
        "Item, TestValue, TestValueDesc, Unit, Normal, Result, Isfill, formula, "
        "TestValueDuplicate, RefValue, TestProfileTestID, PrintSeprate, PrintRefValue) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Every line shown gets a row, entered or not, so the stored rows mirror the screen.
    const QVariant dated = db.Bindable(visit.dated);
    for (const ResultLine& l : lines)
        insert.Run({visit.bookingId,
                    visit.bookingCode,
                    visit.regNo,
                    dated,
                    l.itemOrder,
                    l.testId,
                    OrNull(l.isn),
                    OrNull(l.item),
                    OrNull(l.value),
                    OrNull(l.valueDesc),
                    OrNull(l.unit),
                    OrNull(l.normal),
                    OrNull(l.result),
                    l.fill ? 1 : 0,
                    OrNull(l.formula),
                    OrNull(l.defaultValue),
                    OrNull(l.refValue),
                    OrNull(l.profileId),
                    OrNull(l.printSeprate),
                    OrNull(l.printRefValue)});

    // `completed` is never empty here: each test counted in `saved` also put its booked id there,
    // so the IN list always has at least one mark.
    QVariantList done{visit.bookingId};
    for (qint64 booked : completed)
        done << booked;
    db.Execute(QStringLiteral("UPDATE BookingItem SET IsOk = 1 WHERE BookingID = ? AND "
                              "TestID IN (%1)")
                   .arg(Marks(completed.size())),
               done);
    // The remark and the diagnosis are written when they changed, so that
    // a save of results alone leaves another workstation's edit of them be.
    if (visit.remark != visit.loadedRemark)
        db.Execute(QStringLiteral("UPDATE Booking SET Remark = ? WHERE BookingID = ?"),
                   {OrNull(visit.remark), visit.bookingId});
    // A changed diagnosis replaces the row; a blank code leaves the visit with none.
    if (visit.diagnoseCode != visit.loadedDiagnoseCode ||
        visit.diagnoseName != visit.loadedDiagnoseName) {
        db.Execute(QStringLiteral("DELETE FROM PatientDiagnose WHERE BookingID = ?"),
                   {visit.bookingId});
        if (!visit.diagnoseCode.trimmed().isEmpty())
            db.Execute(QStringLiteral("INSERT INTO PatientDiagnose (BookingID, DiagnoseCode, "
                                      "DiagnoseName) VALUES (?, ?, ?)"),
                       {visit.bookingId, visit.diagnoseCode, OrNull(visit.diagnoseName)});
    }
    // Under "ACTIVE ISN" the visit's SMS row is replaced with fresh text, unsent (Send 0) and with
    // DeptID 0.
    if (session.Settings.On(QStringLiteral("ACTIVE ISN"))) {
        db.Execute(QStringLiteral("DELETE FROM SMSReport WHERE BookingID = ?"), {visit.bookingId});
        db.Execute(QStringLiteral("INSERT INTO SMSReport (BookingID, DeptID, Sms, Send) "
                                  "VALUES (?, 0, ?, 0)"),
                   {visit.bookingId, SmsText(visit)});
    }
    // The cell counter's pictures are stored within the same transaction.
    StoreHistograms(tx, visit.bookingId, visit.histograms);
    // The booked rows printing marks: a profile's own row for its lines.
    visit.savedTests = completed;
    return true;
}

SaveResult PatientResults::Save(Database& db, Prompter& prompter, const Session& session,
                                VisitResults& visit, bool* nothingToWrite)
{
    if (nothingToWrite)
        *nothingToWrite = false;
    // A visit never loaded (bookingId 0) returns a default SaveResult without any check or write.
    if (visit.bookingId == 0)
        return {};
    if (std::optional<FieldProblem> problem = ValidSave(db, session, visit)) {
        // A date problem goes to the status line with the busy picture, and other messages go to
        // ShowProblem; a problem without a message shows nothing here.
        if (!problem->message.isEmpty() && problem->field != QLatin1String("Dated"))
            ShowProblem(prompter, *problem);
        else if (!problem->message.isEmpty())
            prompter.status(problem->message, StatusPicture::Busy);
        return {false, problem};
    }
    // Write works on a copy, so a failed transaction returns below with `visit` exactly as it was.
    VisitResults written = visit;
    bool wrote = false;
    SaveResult r = RunSave(db, prompter, [&](Transaction& tx) -> std::optional<FieldProblem> {
        wrote = Write(tx, written, session);
        return std::nullopt;
    });
    if (!r.saved)
        return r;
    // A transaction that committed but wrote nothing is reported as not saved, with nothingToWrite
    // set to true.
    r.saved = wrote;
    if (nothingToWrite)
        *nothingToWrite = !wrote;
    // After a write the copy becomes the new baseline, so later IsChanged, remark and diagnosis
    // checks compare with what was just stored.
    if (wrote) {
        written.mode = EntryMode::Edit;
        for (ResultLine& l : written.lines)
            l.storedValue = l.value;
        written.loadedRemark = written.remark;
        written.loadedDiagnoseCode = written.diagnoseCode;
        written.loadedDiagnoseName = written.diagnoseName;
    }
    visit = written;
    return r;
}

// The Booking and BookingItem rows stay. The remark is set to an empty string rather than NULL.
SaveResult PatientResults::Delete(Database& db, Prompter& prompter, qint64 bookingId)
{
    return RunSave(db, prompter, [&](Transaction& tx) -> std::optional<FieldProblem> {
        Database& d = tx.database();
        d.Execute(QStringLiteral("DELETE FROM TestResult WHERE BookingID = ?"), {bookingId});
        d.Execute(QStringLiteral("UPDATE BookingItem SET IsOk = 0, IsPrinted = 0 "
                                 "WHERE BookingID = ?"),
                  {bookingId});
        d.Execute(QStringLiteral("UPDATE Booking SET Remark = '' WHERE BookingID = ?"),
                  {bookingId});
        d.Execute(QStringLiteral("DELETE FROM PatientDiagnose WHERE BookingID = ?"), {bookingId});
        d.Execute(QStringLiteral("DELETE FROM SMSReport WHERE BookingID = ?"), {bookingId});
        return std::nullopt;
    });
}

// Only notes with ShortNote = 1 count, and of several with the code the first row read is taken. A
// NULL heading gives nothing; leading whitespace is stripped and trailing whitespace kept.
std::optional<QString> PatientResults::ShortNoteHeading(const Database& db, const QString& code)
{
    QSqlQuery q = db.Exec(QStringLiteral("SELECT Heading FROM SpNote WHERE Code = ? AND "
                                         "ShortNote = ?"),
                          {code, 1});
    if (!q.next() || q.value(0).isNull())
        return std::nullopt;
    QString heading = q.value(0).toString();
    q.finish();
    while (!heading.isEmpty() && heading.front().isSpace())
        heading.remove(0, 1);
    return heading;
}

} // namespace zemlo::results
