#include "VisitNumbers.h"

#include "Counters.h"

#include <QSqlQuery>
#include <algorithm>

namespace zemlo::frontdesk {

namespace {

const QString kBooking = QStringLiteral("Booking");

} // namespace

NumberPeriod PeriodOfLetter(const QString& type)
{
    const QString t = type.trimmed().toUpper();
    if (t.isEmpty() || t.startsWith(QLatin1Char('D')))
        return NumberPeriod::Day;
    if (t.startsWith(QLatin1Char('M')))
        return NumberPeriod::Month;
    if (t.startsWith(QLatin1Char('Y')))
        return NumberPeriod::Year;
    return NumberPeriod::None;
}

DateRange PeriodRange(NumberPeriod period, const QDate& visitDate, const QDate& today)
{
    switch (period) {
    case NumberPeriod::Month: {
        const QDate first(today.year(), today.month(), 1);
        return {first, first.addMonths(1)};
    }
    case NumberPeriod::Year: {
        const QDate first(today.year(), 1, 1);
        return {first, first.addYears(1)};
    }
    case NumberPeriod::Day:
    case NumberPeriod::None:
        break;
    }
    return {visitDate, visitDate.addDays(1)};
}

NumberPeriod RegNoPeriod(const Database& db)
{
    QSqlQuery q = db.Exec(QStringLiteral("SELECT RegType FROM MasterSetting"));
    return PeriodOfLetter(q.next() ? q.value(0).toString() : QString());
}

namespace {

Database::NumberDraw RegNoDraw(const Database& db, NumberPeriod period, const QDate& visitDate,
                               const QDate& today)
{
    if (period == NumberPeriod::None)
        period = NumberPeriod::Day;
    const DateRange r = PeriodRange(period, visitDate, today);
    return {QStringLiteral("RegNo"),
            QStringLiteral("Dated >= ? AND Dated < ?"),
            {db.Bindable(r.from), db.Bindable(r.to)},
            period == NumberPeriod::Day};
}

qint64 NextRegNo(Database& db, NumberPeriod period, const QDate& visitDate, const QDate& today)
{
    const Database::NumberDraw d = RegNoDraw(db, period, visitDate, today);
    return db.NextNumber(kBooking, d.column, d.where, d.params);
}

// What the Centre No of a centre whose counter type is known is drawn
// from; nothing for a counter type that draws none (an empty one counts by
// day).
std::optional<Database::NumberDraw> CentreNoDraw(const Database& db, const QString& code,
                                                 const QString& counterType, const QDate& visitDate,
                                                 const QDate& today)
{
    const NumberPeriod period = PeriodOfLetter(counterType);
    if (period == NumberPeriod::None)
        return std::nullopt;
    const DateRange r = PeriodRange(period, visitDate, today);
    return Database::NumberDraw{
        QStringLiteral("BookingCode"),
        QStringLiteral("UPPER(CentreCode) = ? AND Dated >= ? AND Dated < ?"),
        {code.trimmed().toUpper(), db.Bindable(r.from), db.Bindable(r.to)},
        period == NumberPeriod::Day};
}

// The centre's first number of a period is its CounterStart, when set.
qint64 CentreNoFrom(qint64 next, qint64 start, bool setCentreCounter)
{
    return next == 1 && setCentreCounter && start > 0 ? start : next;
}

// The next Centre No of a centre whose counter type and start are known.
std::optional<qint64> NextCentreNo(Database& db, const QString& code, const QString& counterType,
                                   qint64 start, const QDate& visitDate, const QDate& today,
                                   bool setCentreCounter)
{
    const std::optional<Database::NumberDraw> d =
        CentreNoDraw(db, code, counterType, visitDate, today);
    if (!d)
        return std::nullopt;
    return CentreNoFrom(db.NextNumber(kBooking, d->column, d->where, d->params), start,
                        setCentreCounter);
}

// The CR No lock and the highest CR No of the year's first 99999: the year's
// counter starts after it when it is made. Read through the CRNo index.
qint64 FirstCrNoOfYear(const QDate& visitDate)
{
    return static_cast<qint64>(visitDate.year()) * 100000;
}

Database::NumberDraw CrNoDraw(const QDate& visitDate)
{
    const qint64 first = FirstCrNoOfYear(visitDate);
    return {QStringLiteral("CRNo"),
            QStringLiteral("CRNo > ? AND CRNo < ?"),
            {first, first + 100000},
            true};
}

// The automatic CR No comes from a counter of its own per year ("CRNo"
// and the year), so a CR No typed for a patient never moves it. The
// counter is made on the year's first draw, after the CR Nos already
// stored for that year; a number a visit already holds is skipped. Runs
// under the CR No lock (CrNoDraw), taken by the caller.
qint64 CrNoFromCounter(Database& db, const QDate& visitDate, qint64 nextStored)
{
    const int year = visitDate.year();
    const QString name = QStringLiteral("CRNo %1").arg(year);
    if (db.FirstRow(QStringLiteral("SELECT 1 FROM CounterProfile WHERE UPPER(CounterName) = ?"),
                    {name.toUpper()})
            .isEmpty()) {
        const qint64 highest = nextStored - 1;
        const qint64 start = highest <= 0 ? 1 : highest - FirstCrNoOfYear(visitDate) + 1;
        db.Execute(
            QStringLiteral("INSERT INTO CounterProfile (CounterName, CounterValue) VALUES (?, ?)"),
            {name, std::max<qint64>(start, 1)});
    }
    for (;;) {
        const qint64 crNo = CrNoOfSequence(year, DrawCounterValue(db, name));
        if (db.FirstRow(QStringLiteral("SELECT 1 FROM Booking WHERE CRNo = ?"), {crNo}).isEmpty())
            return crNo;
    }
}

} // namespace

qint64 CrNoOfSequence(int year, qint64 sequence)
{
    qint64 scale = 100000;
    while (sequence >= scale)
        scale *= 10;
    return year * scale + sequence;
}

qint64 DrawRegNo(Database& db, const QDate& visitDate, const QDate& today)
{
    return NextRegNo(db, RegNoPeriod(db), visitDate, today);
}

std::optional<qint64> DrawCentreNo(Database& db, const QString& centre, const QDate& visitDate,
                                   const QDate& today, bool setCentreCounter, QString* storedCode)
{
    const QString code = centre.trimmed().toUpper();
    QSqlQuery c = db.Exec(QStringLiteral("SELECT CounterType, CounterStart, CentreCode FROM Centre "
                                         "WHERE UPPER(CentreCode) = ? ORDER BY CentreCode"),
                          {code});
    if (!c.next())
        return std::nullopt;
    if (storedCode)
        *storedCode = c.value(2).toString();
    const QString counterType = c.value(0).toString();
    const qint64 start = c.value(1).toLongLong();
    c.finish();
    return NextCentreNo(db, code, counterType, start, visitDate, today, setCentreCounter);
}

NewVisitNumbers DrawNewVisitNumbers(Database& db, const QString& centre, const QDate& visitDate,
                                    const QDate& today, bool setCentreCounter, bool drawCrNo)
{
    NewVisitNumbers n;
    const QVariantList c = db.FirstRow(
        QStringLiteral("SELECT CounterType, CounterStart, CentreCode, (SELECT MIN(RegType) FROM "
                       "MasterSetting) FROM Centre WHERE UPPER(CentreCode) = ? ORDER BY "
                       "CentreCode"),
        {centre.trimmed().toUpper()});
    if (c.isEmpty())
        return n;
    const QString counterType = c[0].toString();
    const qint64 start = c[1].toLongLong();
    n.centreCode = c[2].toString();
    const NumberPeriod regPeriod = PeriodOfLetter(c[3].toString());
    // The same order of locks as every other visit save: RegNo first, then
    // the Centre No, then the CR No; all three drawn together.
    std::vector<Database::NumberDraw> draws{RegNoDraw(db, regPeriod, visitDate, today)};
    const std::optional<Database::NumberDraw> centreDraw =
        CentreNoDraw(db, n.centreCode, counterType, visitDate, today);
    if (centreDraw)
        draws.push_back(*centreDraw);
    if (drawCrNo)
        draws.push_back(CrNoDraw(visitDate));
    const std::vector<qint64> next = db.NextNumbers(kBooking, draws);
    size_t i = 0;
    n.regNo = next[i++];
    if (centreDraw)
        n.centreNo = CentreNoFrom(next[i++], start, setCentreCounter);
    if (drawCrNo)
        n.crNo = CrNoFromCounter(db, visitDate, next[i++]);
    return n;
}

qint64 DrawCrNo(Database& db, const QDate& visitDate)
{
    const Database::NumberDraw d = CrNoDraw(visitDate);
    return CrNoFromCounter(db, visitDate, db.NextNumber(kBooking, d.column, d.where, d.params));
}

qint64 DrawBookingId(Database& db)
{
    Transaction tx(db);
    qint64 id = 0;
    // An id a visit was stored under outside the counter is skipped, and so
    // is one whose work row outlived its visit.
    do
        id = DrawCounterValue(db, QStringLiteral("BookingID"));
    while (!db.FirstRow(QStringLiteral("SELECT 1 FROM Booking WHERE BookingID = ? UNION ALL SELECT "
                                       "1 FROM Work WHERE BookingID = ?"),
                        {id, id})
                .isEmpty());
    tx.Commit();
    return id;
}

} // namespace zemlo::frontdesk
