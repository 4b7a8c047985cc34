#pragma once
// What confirming a result does to its line, in order: the formula, the
// ratio suffix, the sensitivity word of the zone-size tests, and the
// abnormal mark. The result entry screens, the import and the demo data
// all go through here.

#include "ResultFormula.h"

#include <QList>

namespace zemlo::results {

struct EnterOutcome
{
    // A formula refused the entry (the message was shown): the typed text
    // stays and the cursor with it; nothing else ran.
    bool stopped = false;
    QString message;
};

EnterOutcome EnterResult(ResultLines& lines, size_t row, const EvaluationSettings& settings,
                         EntryKind kind, Prompter& prompter);

// What follows the formula: the sensitivity word of the zone-size tests
// (a word that the value no longer supports is taken away), the abnormal
// mark, and a warning for a value that a stray comma made text: typed as
// 1,2 it reads "1,2" is not a number.
void FinishEntry(ResultLine& line, const EvaluationSettings& settings, EntryKind kind,
                 Prompter& prompter);

// The message for a value whose comma is not digit grouping.
QString NotANumberMessage(const QString& value);

// One value read from the cell counter: the analyser's code and its text.
struct AnalyserValue
{
    QString code;
    QString value;
};

// Puts the analyser values, in their order, into the first line whose
// Formula is the code (case counting): LYMPH% and GRAN% rounded to whole
// numbers, HGB with one decimal, PLTL with two (local digit grouping),
// other codes as they come; an empty value leaves the line alone. A
// numeric value outside a "low-high" range gets a leading "*", whatever
// the highlighting setting says. Answers the lines filled.
QList<size_t> ApplyAnalyserValues(ResultLines& lines, const std::vector<AnalyserValue>& values);

} // namespace zemlo::results
