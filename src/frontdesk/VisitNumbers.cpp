#include "VisitNumbers.h"

#include "Counters.h"

#include <QSqlQuery>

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

qint64 DrawRegNo(Database& db, const QDate& visitDate, const QDate& today)
{
    NumberPeriod period = RegNoPeriod(db);
    if (period == NumberPeriod::None)
        period = NumberPeriod::Day;
    const DateRange r = PeriodRange(period, visitDate, today);
    return db.NextNumber(kBooking, QStringLiteral("RegNo"),
                         QStringLiteral("Dated >= ? AND Dated < ?"),
                         {db.Bindable(r.from), db.Bindable(r.to)});
}

std::optional<qint64> DrawCentreNo(Database& db, const QString& centre, const QDate& visitDate,
                                   const QDate& today, bool setCentreCounter)
{
    const QString code = centre.trimmed().toUpper();
    QSqlQuery c = db.Exec(
        QStringLiteral("SELECT CounterType, CounterStart FROM Centre WHERE UPPER(CentreCode) = ?"),
        {code});
    if (!c.next())
        return std::nullopt;
    const NumberPeriod period = PeriodOfLetter(c.value(0).toString());
    // An empty counter type counts by day; another letter draws nothing.
    if (period == NumberPeriod::None)
        return std::nullopt;
    const qint64 start = c.value(1).toLongLong();
    c.finish();
    const DateRange r = PeriodRange(period, visitDate, today);
    const qint64 next =
        db.NextNumber(kBooking, QStringLiteral("BookingCode"),
                      QStringLiteral("UPPER(CentreCode) = ? AND Dated >= ? AND Dated < ?"),
                      {code, db.Bindable(r.from), db.Bindable(r.to)});
    if (next == 1 && setCentreCounter && start > 0)
        return start;
    return next;
}

qint64 DrawCrNo(Database& db, const QDate& visitDate)
{
    // The year's numbers lie between year00001 and year99999: the highest
    // of them is found through the CRNo index, not by reading every visit
    // of the year. A CR No typed for a returning patient outside that range
    // does not move the sequence.
    const qint64 first = static_cast<qint64>(visitDate.year()) * 100000;
    const qint64 highest =
        db.NextNumber(kBooking, QStringLiteral("CRNo"), QStringLiteral("CRNo > ? AND CRNo < ?"),
                      {first, first + 100000}) -
        1;
    const qint64 sequence = highest <= 0 ? 1 : highest % 100000 + 1;
    return first + sequence;
}

qint64 DrawBookingId(Database& db)
{
    Transaction tx(db);
    qint64 id = 0;
    // An id a visit was stored under outside the counter is skipped.
    do
        id = DrawCounterValue(db, QStringLiteral("BookingID"));
    while (db.Exec(QStringLiteral("SELECT 1 FROM Booking WHERE BookingID = ?"), {id}).next());
    tx.Commit();
    return id;
}

} // namespace zemlo::frontdesk
