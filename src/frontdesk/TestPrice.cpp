/*
 * Prices a typed test code by picking one of four queries, each answering TestID, TestName,
 * ReportDays and Rate, and turning the first row into a TestPrice; the pick depends on the
 * doctor's-list setting, on whether the doctor and the centre keep their own lists, and on whether
 * the centre is LAB. For the centre list's "+" and "-", rate texts are changed with exact decimal
 * arithmetic: ParseDecimal turns text into a scaled __int128, RoundHalfEven rounds the step, and
 * DecimalText writes it back with the rate's own decimals.
 */
#include "TestPrice.h"

#include <QSqlQuery>

namespace zemlo::frontdesk {

namespace {

// Every query answers TestID, TestName, ReportDays, Rate.
const QString kTestRate =
    QStringLiteral("SELECT TestID, TestName, ReportDays, Rate FROM Test WHERE UPPER(TestCode) = ?");
// CentreRate carries no report days, so this query answers 0 for them.
const QString kCentreRate =
    QStringLiteral("SELECT TestID, TestName, 0 AS ReportDays, Rate FROM CentreRate "
                   "WHERE UPPER(TRIM(CentreCode)) = ? AND UPPER(TestCode) = ?");
// Its placeholders take test code first and centre second, the reverse of kCentreRate; callers
// pass parameters in the matching order.
const QString kCentreRateWithDays =
    QStringLiteral("SELECT CentreRate.TestID, CentreRate.TestName, Test.ReportDays, "
                   "CentreRate.Rate FROM CentreRate LEFT JOIN Test ON CentreRate.TestID = "
                   "Test.TestID WHERE UPPER(CentreRate.TestCode) = ? AND "
                   "UPPER(TRIM(CentreRate.CentreCode)) = ?");
// Answers a row only when the test is in Test, the doctor has a DoctorRate row for it and the
// doctor's ApplyDrRate is 1.
const QString kDoctorRate = QStringLiteral(
    "SELECT DoctorRate.TestID, Test.TestName, Test.ReportDays, DoctorRate.Rate "
    "FROM (DoctorRate INNER JOIN Test ON DoctorRate.TestID = Test.TestID) "
    "INNER JOIN Doctor ON DoctorRate.DoctorID = Doctor.DoctorID "
    "WHERE UPPER(Test.TestCode) = ? AND DoctorRate.DoctorID = ? AND Doctor.ApplyDrRate = 1");

std::optional<TestPrice> First(const Database& db, const QString& sql, const QVariantList& params)
{
    QSqlQuery q = db.Exec(sql, params);
    if (!q.next())
        return std::nullopt;
    // A Null column reads as empty: no id, no days, no rate.
    return TestPrice{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toInt(),
                     q.value(3).toDouble()};
}

QString CentreKey(const QString& centreCode)
{
    return centreCode.trimmed().toUpper();
}

bool DoctorHasRateList(const Database& db, qint64 doctorId)
{
    return db
        .Exec(QStringLiteral("SELECT DoctorID FROM Doctor WHERE DoctorID = ? AND ApplyDrRate = 1"),
              {doctorId})
        .next();
}

bool CentreKeepsOwnList(const Database& db, const QString& centre)
{
    return db
        .Exec(QStringLiteral("SELECT CentreCode FROM Centre WHERE UPPER(TRIM(CentreCode)) = ? "
                             "AND Centretype = 1"),
              {centre})
        .next();
}

// A decimal text as a whole number of 10^-decimals units.
struct Decimal
{
    __int128 units = 0;
    int decimals = 0;
};

// Accepts, after trimming, an optional leading sign, one point and ASCII digits; anything else, or
// no digit at all ("+", "."), gives nothing. "-12.50" becomes units -1250 with 2 decimals; ".5"
// becomes 5 with 1.
std::optional<Decimal> ParseDecimal(const QString& text)
{
    const QString t = text.trimmed();
    Decimal d;
    bool negative = false;
    bool point = false;
    bool digits = false;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+'))) {
            negative = c == QLatin1Char('-');
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else if (c.isDigit() && c.unicode() < 128) {
            // Refuses a tenth decimal, and a further digit of the whole part once the units have
            // passed 2^80.
            if (d.decimals >= 9 || (!point && d.units > __int128(1) << 80))
                return std::nullopt;
            d.units = d.units * 10 + (c.unicode() - '0');
            digits = true;
            if (point)
                ++d.decimals;
        } else {
            return std::nullopt;
        }
    }
    if (!digits)
        return std::nullopt;
    if (negative)
        d.units = -d.units;
    return d;
}

__int128 PowerOfTen(int n)
{
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// num / den to a whole number, halves to the even neighbour (den > 0).
__int128 RoundHalfEven(__int128 num, __int128 den)
{
    // Works on the magnitude and restores the sign, so both sides of zero round alike: 25/10 gives
    // 2, 35/10 gives 4, -35/10 gives -4.
    const bool negative = num < 0;
    const __int128 a = negative ? -num : num;
    __int128 q = a / den;
    const __int128 twice = 2 * (a % den);
    if (twice > den || (twice == den && q % 2 != 0))
        ++q;
    return negative ? -q : q;
}

QString DecimalText(__int128 units, int decimals)
{
    const bool negative = units < 0;
    __int128 a = negative ? -units : units;
    QString digits;
    do {
        digits.prepend(QChar(static_cast<char>('0' + static_cast<int>(a % 10))));
        a /= 10;
    } while (a > 0);
    // Pads with zeros until a digit stands before the point: 5 units with 2 decimals becomes
    // "005", then "0.05".
    while (digits.size() <= decimals)
        digits.prepend(QLatin1Char('0'));
    if (decimals > 0)
        digits.insert(digits.size() - decimals, QLatin1Char('.'));
    return negative ? QLatin1Char('-') + digits : digits;
}

} // namespace

bool IsLabCentre(const QString& centreCode)
{
    return CentreKey(centreCode) == kLabCentre;
}

QString LookupCode(const QString& typed)
{
    QString code = typed;
    code.remove(QLatin1Char('\''));
    return code.trimmed().toUpper();
}

std::optional<TestPrice> LookupTestRate(const Database& db, bool applyDoctorRateList,
                                        const QString& testCode, const QString& centreCode,
                                        const QString& doctorId, const QString& doctorCode)
{
    const QString code = LookupCode(testCode);
    const QString centre = CentreKey(centreCode);
    // The LAB test uses the trimmed upper-case code, so " lab " also counts as the laboratory.
    const bool lab = centre == kLabCentre;
    if (!applyDoctorRateList) {
        if (!lab)
            if (std::optional<TestPrice> p = First(db, kCentreRate, {centre, code}))
                return p;
        return First(db, kTestRate, {code});
    }
    // The doctor code only has to be non-blank; the lookup itself uses the doctor id, and an id
    // that is not a whole number skips the doctor's list.
    const bool doctorGiven = !doctorId.trimmed().isEmpty() && !doctorCode.trimmed().isEmpty();
    if (doctorGiven) {
        bool isNumber = false;
        const qint64 id = doctorId.trimmed().toLongLong(&isNumber);
        if (isNumber && DoctorHasRateList(db, id))
            return First(db, kDoctorRate, {code, id});
    }
    // LAB, or a code without a Centre row of Centretype 1, prices from Test.
    if (lab || !CentreKeepsOwnList(db, centre))
        return First(db, kTestRate, {code});
    if (doctorGiven)
        return First(db, kCentreRate, {centre, code});
    // With no doctor given, the centre's row takes its report days from Test through the LEFT
    // JOIN.
    return First(db, kCentreRateWithDays, {code, centre});
}

QString AdjustedRate(const QString& rateText, const QString& percent, RateChange change)
{
    const std::optional<Decimal> rate = ParseDecimal(rateText);
    const std::optional<Decimal> p = ParseDecimal(percent);
    if (!rate || !p || rate->units == 0)
        return rateText;
    // Only raising checks the length: "1234.50" has seven characters and "+" returns it unchanged,
    // while "-" still lowers it.
    if (change == RateChange::Raise && rateText.size() > 6)
        return rateText;
    // rate x p / 100 = (R / 10^a) (P / 10^b) / 100, exactly.
    const __int128 step =
        RoundHalfEven(rate->units * p->units, PowerOfTen(rate->decimals + p->decimals + 2));
    const __int128 scaled = step * PowerOfTen(rate->decimals);
    return DecimalText(change == RateChange::Raise ? rate->units + scaled : rate->units - scaled,
                       rate->decimals);
}

std::optional<QString> PercentageProblem(const QString& percent)
{
    const std::optional<Decimal> p = ParseDecimal(percent);
    // A percent that does not parse, or is negative, draws no message; "100.5" is 1005 units
    // against 100 x 10 = 1000 and is refused.
    if (p && p->units > 100 * PowerOfTen(p->decimals))
        return QStringLiteral("This Value Can't Be More Than 100");
    return std::nullopt;
}

} // namespace zemlo::frontdesk
