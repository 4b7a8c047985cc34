// Fuzz target: the reader of result values and reference ranges, as
// flagging, formulas and the report's H/L mark use it.
//
// Input: a result value, a line break, a range text (without a line break
// the whole input is both). The reader under test sits behind the three
// functions of the "reader" block below.
#include "FuzzInput.h"
#include "ReferenceRange.h"
#include "ResultValue.h"

#include <cmath>

namespace {

// ---- the reader under test ----------------------------------------------
using namespace zemlo::results;

void ReadRange(const QString& normal)
{
    const zemlo::ReferenceRange r = zemlo::ReadReferenceRange(normal);
    (void)r;
}

void ReadValue(const QString& value)
{
    const zemlo::ResultValue v = zemlo::ReadResultValue(value);
    // The digits of a number read back as the same number.
    if (v.IsNumber() && zemlo::ReadResultValue(v.digits).number != v.number)
        zemlo::fuzz::Finding("a number's digits read back as another number");
}

// The flagged result: the value as typed, or with the mark in front.
QString Flag(const QString& value, const QString& normal)
{
    (void)zemlo::CompareToRange(value, normal);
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
