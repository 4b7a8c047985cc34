#pragma once
// The laboratory's code map for the analysers that send their results as
// records (the serial and the HL7 link): the analyser's code, our test
// code (the formula a visit's result line carries: "WBC", "HGB", "PLT",
// ...) and the factor its value is multiplied by, exactly ("6.5" x 1000 is
// "6500"). Codes an analyser sends that the map does not hold are ignored
// and listed, so that the laboratory sees what it may want to add.
//
// A CELLDATA row of the "records" layout is decoded through the map: it
// holds the message as received, read by the link's own reader.

#include "CellMessage.h"

#include <QStringList>
#include <vector>

namespace zemlo {
class Database;
}

namespace zemlo::results {

struct AnalyserCode
{
    QString code;     // the analyser's, as it sends it
    QString testCode; // ours
    QString factor;   // a decimal text; "1" when the value is taken as sent
};

// Throws DbError.
std::vector<AnalyserCode> LoadAnalyserCodes(Database& db);

// Why the map cannot be saved ("" when it can): an empty code or test
// code, a code twice (ignoring case and blanks), a factor that is not a
// number above 0.
QString CheckAnalyserCodes(const std::vector<AnalyserCode>& codes);

// Replaces the map in one transaction (the screen owns all of it): all or,
// on failure, nothing. Throws DbError; refuses (DbError) a map that
// CheckAnalyserCodes refuses.
void SaveAnalyserCodes(Database& db, const std::vector<AnalyserCode>& codes);

// A message of the records layout, its results under our test codes with
// the factor applied (listed, in the message's order); `unmapped` gets the
// analyser codes the map does not hold, each once.
DecodedMessage DecodeRecords(const QString& message, const std::vector<AnalyserCode>& codes,
                             QStringList* unmapped = nullptr);

} // namespace zemlo::results
