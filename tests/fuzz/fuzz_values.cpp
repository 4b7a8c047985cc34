// Fuzz target: the reader of result values and reference ranges, as
// flagging, formulas and the report's H/L mark use it.
//
// Input: a result value, a line break, a range text (without a line break
// the whole input is both). The reader under test sits behind the three
// functions of the "reader" block below: when the value reader moves (one
// reader for values and ranges), change only that block.
#include "FuzzInput.h"
#include "ReferenceRange.h"

#include <cmath>

namespace {

// ---- the reader under test ----------------------------------------------
using namespace zemlo::results;

void ReadRange(const QString& normal)
{
    const Range r = ParseRange(normal);
    (void)r;
}

void ReadValue(const QString& value)
{
    (void)WholeNumber(value);
    (void)LeadingNumber(value);
}

// The flagged result: the value as typed, or with the mark in front.
QString Flag(const QString& value, const QString& normal)
{
    (void)IsAbnormal(value, normal);
    return FlagAbnormal(value, normal);
}
// --------------------------------------------------------------------------

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(zemlo::fuzz::Bytes(data, size));
    const qsizetype cut = text.indexOf(QLatin1Char('\n'));
    const QString value = cut < 0 ? text : text.left(cut);
    const QString normal = cut < 0 ? text : text.mid(cut + 1);
    ReadRange(normal);
    ReadValue(value);
    const QString flagged = Flag(value, normal);
    // A flag only ever adds the mark: the value typed is never changed.
    if (flagged != value && flagged != QLatin1Char('*') + value)
        zemlo::fuzz::Finding("the flagged result changed the value");
    // Flagging is idempotent: a flagged result is not flagged again.
    if (Flag(flagged, normal) != flagged)
        zemlo::fuzz::Finding("a flagged result was flagged again");
    return 0;
}
