#pragma once
// Amounts in words the Indian way (crore, lakh, thousand, hundred, paise),
// as the receipts print them after a "Rupees" label: " ONE THOUSAND TWO
// HUNDRED FIFTY AND  PAISE  FIFTY ONLY". Every word starts with a blank.

#include <QString>

namespace zemlo::reporting {

QString AmountInWords(double amount);

// Line `line` (from 1) of `words` broken at blanks into lines of at most
// `width` characters, padded with blanks to the width. A line after the
// first starts with one blank before its first word, so the lines of an
// amount printed under each other start their words in one column. A word
// longer than the width is cut. Past the last line: blanks.
QString WordsLine(const QString& words, int width, int line);

} // namespace zemlo::reporting
