#pragma once
// Amounts in words the Indian way (lakh, thousand, hundred, paise), as the
// receipts print them after a "Rupees" label: " ONE THOUSAND TWO HUNDRED
// FIFTY AND  PAISE  FIFTY ONLY". Every word starts with a blank.

#include <QString>

namespace zemlo::reporting {

QString AmountInWords(double amount);

} // namespace zemlo::reporting
