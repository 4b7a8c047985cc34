#pragma once
// Keeps an analyser message as one CELLDATA row of the cell-counter
// database, the way the "Cell Data" screen lists, decodes and hands rows
// over: the sample number, the capture day and time, Captured 0, the link
// ("ASTM" or "HL7") as the cell type and the message's records as its
// values. The row is committed before the analyser is told it arrived.

#include "AnalyserMessage.h"

#include <QDateTime>

namespace zemlo {
class Database;
}

namespace zemlo::analyser {

inline constexpr char kAstmCellType[] = "ASTM";
inline constexpr char kHl7CellType[] = "HL7";

// Writes the row in a transaction of its own. False, with the reason in
// `error`, when the message has no usable sample number or the database
// refuses the row (nothing is then stored).
bool StoreCellRow(Database& cellDb, const QString& cellType, const AnalyserMessage& message,
                  const QByteArray& records, const QDateTime& at, QString* error);

} // namespace zemlo::analyser
