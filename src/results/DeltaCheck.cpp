/*
 * Finds each result line's delta limit and the newest earlier result for the same test and item of
 * the same patient, which DeltaExceeded then compares. FillPreviousResults must run first, since
 * DeltaExceeded reads only the deltaLimit and previous fields it sets. Both lookups share one key
 * of test id and item, case and surrounding blanks ignored, so " hb" and "HB" match.
 */
#include "DeltaCheck.h"

#include "Decimal.h"
#include "ResultValue.h"

#include <QSqlQuery>
#include <map>

namespace zemlo::results {

namespace {

QString Key(qint64 testId, const QString& item)
{
    return QString::number(testId) + QLatin1Char('|') + item.trimmed().toUpper();
}

// A value that states one number: a qualified one (">600") does not.
std::optional<Decimal> Number(const QString& value)
{
    const ResultValue v = ReadResultValue(value);
    // Only a plain number counts; a qualified or non-numeric value takes no part in a delta check.
    if (!v.IsNumber() || v.qualifier != ValueQualifier::None)
        return std::nullopt;
    return Decimal::FromDigits(v.digits);
}

} // namespace

void FillPreviousResults(const Database& db, VisitResults& visit)
{
    // Distinct test ids; lines with test id 0 are left out of the queries.
    QList<qint64> tests;
    for (const ResultLine& l : visit.lines)
        if (l.testId != 0 && !tests.contains(l.testId))
            tests << l.testId;
    // With no test ids the lines keep their previous and deltaLimit fields as they were.
    if (tests.isEmpty())
        return;
    QStringList marks;
    QVariantList testParams;
    for (qint64 id : tests) {
        marks << QStringLiteral("?");
        testParams << id;
    }
    const QString in = marks.join(QStringLiteral(", "));

    std::map<QString, double> limits;
    {
        QSqlQuery q = db.Exec(QStringLiteral("SELECT TestID, Item, DeltaLimit FROM TestItem "
                                             "WHERE DeltaLimit IS NOT NULL AND TestID IN (%1)")
                                  .arg(in),
                              testParams);
        // emplace keeps the first row when a test and item appear more than once.
        while (q.next())
            limits.emplace(Key(q.value(0).toLongLong(), q.value(1).toString()),
                           q.value(2).toDouble());
    }

    QString patient;
    QVariantList params;
    // Without a patient number, a match needs the same name and sex, no patient number and an age
    // within one year: age 40 matches 39 to 41.
    if (visit.crNo != 0) {
        patient = QStringLiteral("b.CRNo = ?");
        params << visit.crNo;
    } else {
        patient = QStringLiteral("(b.CRNo IS NULL OR b.CRNo = 0) AND UPPER(TRIM(b.Patient)) = ? "
                                 "AND UPPER(TRIM(COALESCE(b.Sex, ''))) = ? "
                                 "AND COALESCE(b.AgeYear, 0) BETWEEN ? AND ?");
        params << visit.patient.trimmed().toUpper() << visit.sex.trimmed().toUpper()
               << visit.ageYear - 1 << visit.ageYear + 1;
    }
    const QVariant dated = db.Bindable(visit.dated);
    // Parameters follow the placeholders in order: patient terms, the date twice, the booking id,
    // then the test ids. Only bookings strictly before this one count: an earlier date, or the
    // same date with a lower booking id.
    params << dated << dated << visit.bookingId;
    params += testParams;
    QSqlQuery q = db.Exec(
        QStringLiteral("SELECT tr.TestID, tr.Item, tr.TestValue, b.Dated, b.BookingID "
                       "FROM TestResult tr INNER JOIN Booking b ON b.BookingID = tr.BookingID "
                       "WHERE %1 AND (b.Dated < ? OR (b.Dated = ? AND b.BookingID < ?)) "
                       "AND tr.TestID IN (%2) AND tr.TestValue IS NOT NULL AND tr.Isfill = 1 "
                       // Only a test that was completed: its lines hold what
                       // was reported, not defaults of an entry left half-done.
                       "AND EXISTS (SELECT 1 FROM BookingItem bi WHERE bi.BookingID = "
                       "tr.BookingID AND bi.IsOk = 1 AND bi.TestID = "
                       "COALESCE(NULLIF(tr.TestProfileTestID, 0), tr.TestID)) "
                       "ORDER BY b.Dated DESC, b.BookingID DESC")
            .arg(patient, in),
        params);
    std::map<QString, PreviousResult> newest;
    // Rows come newest first and try_emplace keeps the first per key, so each key holds its newest
    // non-blank value; a blank value lets an older one take its place.
    while (q.next()) {
        const QString value = q.value(2).toString();
        if (value.trimmed().isEmpty())
            continue;
        newest.try_emplace(Key(q.value(0).toLongLong(), q.value(1).toString()),
                           PreviousResult{value, AsDate(q.value(3)), q.value(4).toLongLong()});
    }
    // Every line gets both fields set or cleared, so values from an earlier fill do not linger.
    for (ResultLine& l : visit.lines) {
        const QString key = Key(l.testId, l.item);
        const auto limit = limits.find(key);
        l.deltaLimit = limit != limits.end() ? std::optional<double>(limit->second) : std::nullopt;
        const auto previous = newest.find(key);
        l.previous = previous != newest.end() ? std::optional<PreviousResult>(previous->second)
                                              : std::nullopt;
    }
}

bool DeltaExceeded(const ResultLine& line)
{
    // Returns false unless both fields are set and the current value, the previous one and the
    // limit all read as numbers.
    if (!line.previous || !line.deltaLimit)
        return false;
    const std::optional<Decimal> now = Number(line.value);
    const std::optional<Decimal> before = Number(line.previous->value);
    const std::optional<Decimal> limit = Decimal::FromDouble(*line.deltaLimit);
    if (!now || !before || !limit)
        return false;
    // Exact decimals: 4.2 after 4.1 moved by 0.1, not by a hair more.
    const std::optional<Decimal> moved = *now > *before ? now->Minus(*before) : before->Minus(*now);
    // The change must exceed the limit strictly: 4.1 then 4.6 with limit 0.5 moves exactly 0.5 and
    // is not flagged.
    return moved && *moved > *limit;
}

} // namespace zemlo::results
