#pragma once
// What confirming a result does to its line, in order: the formula, the
// ratio suffix, the sensitivity word of the zone-size tests, and the
// abnormal mark. The result entry screens, the import and the demo data
// all go through here.

#include "ResultFormula.h"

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

} // namespace zemlo::results
