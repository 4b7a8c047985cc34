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

// One sample's part of a message: what was read from it and its records.
struct SamplePart
{
    AnalyserMessage message;
    QByteArray records;
};

// Writes one row per part, all in one transaction: a message that names
// several samples is kept whole or not at all, so that the analyser's one
// acknowledgement covers every sample in it. False, with the reason in
// `error`, when a part has no usable sample number or the database refuses
// a row (nothing is then stored).
bool StoreCellRows(Database& cellDb, const QString& cellType, const std::vector<SamplePart>& parts,
                   const QDateTime& at, QString* error);

} // namespace zemlo::analyser
