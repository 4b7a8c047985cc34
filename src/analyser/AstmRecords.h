#pragma once
// The records of a serial analyser message, as AstmReceiver reassembles
// them (each ended by CR): H header, P patient, O order, R result,
// C comment, L last. The delimiters are the header's own: "H|\^&" gives
// field "|", repeat "\", component "^" and escape "&"; the escape
// sequences (&F& &S& &R& &E&) are undone in every value read.
//
// The O record's specimen id is the sample number; an R record's test id
// is "^^^code" (the fourth component), followed by value, units,
// reference range, flags, nature, status, and date/time completed in its
// thirteenth field.

#include "AnalyserMessage.h"

#include <QByteArray>
#include <vector>

namespace zemlo::analyser {

AnalyserMessage ParseAstm(const QByteArray& records);

// Cuts a message that carries several orders (O records) into one message
// per order: the header, the patient record the order follows, the order
// with its results and comments, and the terminator. A message with one
// order or none comes back whole.
std::vector<QByteArray> SplitAstmByOrder(const QByteArray& records);

} // namespace zemlo::analyser
