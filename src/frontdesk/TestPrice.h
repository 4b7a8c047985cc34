#pragma once
// The price of a test typed at booking, and the percentage change of a
// centre's rate list.
//
// Where a typed code takes its price from, in this order:
//
//   doctor's list on (APPLY DOCTOR RATE LIST 1)
//     doctor id and code given, the doctor has a list -> the doctor's list only
//     doctor id and code given, no list               -> the centre's list when
//                                                        the centre keeps one
//                                                        (not LAB), else Test
//     doctor id or code missing                       -> the same choice, but
//                                                        the centre's report
//                                                        days come from Test
//   doctor's list off
//     LAB                                             -> Test
//     any other centre                                -> its CentreRate rows
//                                                        when it has one for
//                                                        the code, else Test
//
// A doctor's list never falls back: a test missing from it is not found.
// With the doctor's list off a centre's stored rows price its visits even
// after it went back to the main list; with it on, only a centre that keeps
// its own list uses them. A centre code that names no centre prices at the
// test's own rate.
//
//   std::optional<TestPrice> p = LookupTestRate(db, applyDrRate, "cbc", "LAB", "", "");

#include "Database.h"

#include <optional>

namespace zemlo::frontdesk {

struct TestPrice
{
    qint64 testId = 0;
    QString testName;
    int reportDays = 0;
    double rate = 0;

    bool operator==(const TestPrice&) const = default;
};

// The laboratory's own centre.
inline const QString kLabCentre = QStringLiteral("LAB");
bool IsLabCentre(const QString& centreCode);

// The typed code as it is looked up: apostrophes out, blanks trimmed,
// capitals.
QString LookupCode(const QString& typed);

// Nothing when the code is not found for this visit.
std::optional<TestPrice> LookupTestRate(const Database& db, bool applyDoctorRateList,
                                        const QString& testCode, const QString& centreCode,
                                        const QString& doctorId, const QString& doctorCode);

// "+" and "-" of the centre's rate list.
enum class RateChange { Raise, Lower };

// The rate text after the change by `percent` %: the change is the exact
// product rate x percent / 100 rounded to a whole number, halves to the
// even neighbour. "+" leaves a rate text longer than six characters alone;
// a rate of 0 or a text that is not a number is left as it is. The text
// keeps the decimals it had ("85.50" -> "76.50").
QString AdjustedRate(const QString& rateText, const QString& percent, RateChange change);

// The percentage typed for "+" and "-": a number of at most 100. Answers
// the message for a value over 100 ("This Value Can't Be More Than 100"),
// nothing otherwise.
std::optional<QString> PercentageProblem(const QString& percent);

} // namespace zemlo::frontdesk
