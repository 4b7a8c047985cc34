#include "DeltaCheck.h"

#include "ReferenceRange.h"

#include <QSqlQuery>
#include <cmath>
#include <map>

namespace zemlo::results {

namespace {

QString Key(qint64 testId, const QString& item)
{
    return QString::number(testId) + QLatin1Char('|') + item.trimmed().toUpper();
}

std::optional<double> Number(const QString& value)
{
    QString t = value.trimmed();
    if (t.startsWith(QLatin1Char('*')))
        t = t.mid(1);
    return WholeNumber(t);
}

} // namespace

void FillPreviousResults(const Database& db, VisitResults& visit)
{
    QList<qint64> tests;
    for (const ResultLine& l : visit.lines)
        if (l.testId != 0 && !tests.contains(l.testId))
            tests << l.testId;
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
        while (q.next())
            limits.emplace(Key(q.value(0).toLongLong(), q.value(1).toString()),
                           q.value(2).toDouble());
    }

    QString patient;
    QVariantList params;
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
    params << dated << dated << visit.bookingId;
    params += testParams;
    QSqlQuery q = db.Exec(
        QStringLiteral("SELECT tr.TestID, tr.Item, tr.TestValue, b.Dated, b.BookingID "
                       "FROM TestResult tr INNER JOIN Booking b ON b.BookingID = tr.BookingID "
                       "WHERE %1 AND (b.Dated < ? OR (b.Dated = ? AND b.BookingID < ?)) "
                       "AND tr.TestID IN (%2) AND tr.TestValue IS NOT NULL "
                       "ORDER BY b.Dated DESC, b.BookingID DESC")
            .arg(patient, in),
        params);
    std::map<QString, PreviousResult> newest;
    while (q.next()) {
        const QString value = q.value(2).toString();
        if (value.trimmed().isEmpty())
            continue;
        newest.try_emplace(Key(q.value(0).toLongLong(), q.value(1).toString()),
                           PreviousResult{value, AsDate(q.value(3)), q.value(4).toLongLong()});
    }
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
    if (!line.previous || !line.deltaLimit)
        return false;
    const std::optional<double> now = Number(line.value);
    const std::optional<double> before = Number(line.previous->value);
    if (!now || !before)
        return false;
    // Single precision, as values are weighed against their ranges.
    return static_cast<float>(std::fabs(*now - *before)) > static_cast<float>(*line.deltaLimit);
}

} // namespace zemlo::results
