#pragma once
// What the cell-counter link keeps per workstation and per run.
//
// The analyser model is the workstation's (each analyser is wired to one
// computer): kept in the user's settings store, organisation "ROre", group
// "Dezar", key "CellModel", chosen under "Settin&gs" of the "Cell Data"
// screen. The fill flag lives while the program runs and is off at start.

#include <QString>

namespace zemlo {
class Database;
}

namespace zemlo::results {

QString WorkstationCellModel();
void SetWorkstationCellModel(const QString& model);

// Whether histograms are drawn filled; off whenever the program starts.
bool HistogramFill();
// Sets the flag and writes the "FILL HISTO GRAPH" settings row, which
// records the last choice (it is not read back at start). Throws DbError.
void SetHistogramFill(Database& db, bool fill);

} // namespace zemlo::results
