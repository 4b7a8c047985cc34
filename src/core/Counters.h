#pragma once
// Named counters in `CounterProfile`: `CounterValue` always holds the number
// the next new record will get. Names compare ignoring case.
//
// Two ways to look at a number:
//  - GetCounter shows the next number, for a screen to display before the
//    save, as a proposal only; IncrementCounter advances the counter. Never
//    save a record under the number GetCounter showed: another workstation
//    may take the same one before IncrementCounter runs;
//  - DrawCounter reads and advances in one statement inside the caller's
//    transaction, so the number is the caller's alone. Every save uses it
//    (or Database::NextNumber for numbers that are max + 1 of a column).

#include "Database.h"

namespace zemlo {

// Prefix + CounterValue through formatStr, as the counter shows it: with
// both Null the plain value, with only formatStr the formatted value, with
// both the prefix then the formatted value. A prefix without a pattern is
// not used.
QString FormatCounter(qint64 value, const QVariant& prefix, const QVariant& formatStr);

// The next number, formatted; "" after showing the error when the read fails
// or the counter does not exist.
QString GetCounter(const Database& db, const QString& name);
// CounterValue + 1. Throws DbError.
void IncrementCounter(const Database& db, const QString& name);

// Takes the next number and advances the counter in one statement; the
// caller's transaction (or one of its own when there is none) keeps the
// number if the record is written and gives it back if it is not. Throws
// DbError, also for an unknown counter.
qint64 DrawCounterValue(Database& db, const QString& name);
QString DrawCounter(Database& db, const QString& name);

} // namespace zemlo
