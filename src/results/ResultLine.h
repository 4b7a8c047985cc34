#pragma once
// One line of a result grid: one parameter of one booked test of a visit,
// as the result entry screens show it and TestResult stores it.

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace zemlo::results {

// The newest earlier result of the same parameter of the same patient.
struct PreviousResult
{
    QString value;
    QDate dated;
    qint64 bookingId = 0;
};

struct ResultLine
{
    qint64 bookingId = 0; // the visit (test-wise grids hold several)
    int itemOrder = 0;    // TestResult.ItemOrder; renumbered on save
    qint64 testId = 0;    // for a profile's line, the member test
    QString isn;          // short name
    QString item;         // parameter name
    QString value;        // the result text (TestValue); "*" in front when abnormal
    QString valueDesc;    // rich text of an "(Insert)" result (TestValueDesc)
    QString refValue;     // rich text of a "(Comment)" line (RefValue)
    QString unit;         // for sensitivity lines, the breakpoints
    QString normal;       // reference range chosen for the patient, or a sensitivity word
    QString result;       // TestResult.Result, not filled by entry
    bool fill = false;    // to be printed (Isfill)
    QString formula;      // a code naming this line, or a formula over such codes
    QString defaultValue; // the default as loaded (TestValueDuplicate)
    qint64 profileId = 0; // the booked profile the line came from (TestProfileTestID)
    QString printSeprate; // how the report prints the line's test, as Test says
    QString printRefValue;

    // What the loader knew about the line; not stored with it.
    std::optional<QString> storedValue; // the value stored before, for a line read back
    bool firstOfTest = false;           // heads its test's lines
    QString testName;                   // the test (or member) the line belongs to
    bool helpLinked = false;            // the parameter has canned texts
    std::optional<double> deltaLimit;   // the parameter's delta-check limit
    std::optional<PreviousResult> previous;

    bool IsRichText() const;
};

inline bool ResultLine::IsRichText() const
{
    const QString t = value.trimmed();
    return t == QLatin1String("(Insert)") || t == QLatin1String("(Comment)");
}

using ResultLines = std::vector<ResultLine>;

} // namespace zemlo::results
