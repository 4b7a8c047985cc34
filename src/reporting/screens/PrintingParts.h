#pragma once
// Pieces both report printing screens use: the workstation's printers in
// a combo box and the system's printer dialog over it.

#include "FieldLookups.h"
#include "VisitLookup.h"

class QComboBox;
class QWidget;

namespace zemlo::reporting {

// The installed printers, the workstation's default chosen.
void FillPrinters(QComboBox* printers);
// The system's printer dialog, opened on the combo's printer; the printer
// chosen there becomes the combo's choice. False when cancelled.
bool ChoosePrinter(QComboBox* printers, QWidget* parent);

} // namespace zemlo::reporting
