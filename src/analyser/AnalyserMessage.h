#pragma once
// One analyser message as both links read it: the sample it is for and
// its results, each under the analyser's own test code. Which of our
// tests a code stands for is the laboratory's code map (AnalyserCodes.h).

#include "ResultValue.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace zemlo::analyser {

struct AnalyserResult
{
    QString code;  // the analyser's test code
    QString value; // as sent
    QString units;
    QString flags;     // abnormal flags ("H", "L", "N", ...)
    QString status;    // result status ("F" final, "C" corrected, ...)
    QString completed; // date and time completed, as sent (YYYYMMDDHHMMSS)
};

struct AnalyserMessage
{
    QString sampleNo; // the specimen id as sent
    std::vector<AnalyserResult> results;
    QStringList comments;
    // Why the message cannot be taken; empty when it can.
    QString error;

    bool Readable() const { return error.isEmpty(); }
};

// An analyser's number as result entry reads it: a decimal comma ("6,5",
// "<0,5") becomes a point; anything else (digit grouping "8,000"
// included) stays as sent.
inline QString WithDecimalPoint(const QString& value)
{
    const QString v = value.trimmed();
    if (v.count(QLatin1Char(',')) != 1 || v.contains(QLatin1Char('.')) ||
        !ReadResultValue(v).strayComma)
        return v;
    QString pointed = v;
    pointed.replace(QLatin1Char(','), QLatin1Char('.'));
    return ReadResultValue(pointed).IsNumber() ? pointed : v;
}

} // namespace zemlo::analyser
