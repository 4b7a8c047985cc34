/*
 * Fills a combo box with the workstation's printers and lets the system print dialog change which
 * one is chosen.
 */
#include "PrintingParts.h"

#include <QComboBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace zemlo::reporting {

void FillPrinters(QComboBox* printers)
{
    printers->clear();
    printers->addItems(QPrinterInfo::availablePrinterNames());
    const int index = printers->findText(QPrinterInfo::defaultPrinterName());
    // The default printer is chosen if it is in the list, otherwise the first entry; an empty list
    // leaves no choice (-1).
    printers->setCurrentIndex(index >= 0 ? index : (printers->count() > 0 ? 0 : -1));
}

bool ChoosePrinter(QComboBox* printers, QWidget* parent)
{
    QPrinter printer;
    if (!printers->currentText().isEmpty())
        printer.setPrinterName(printers->currentText());
    QPrintDialog dialog(&printer, parent);
    // The print-to-file option is turned off, so only a real printer can be picked.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QString name = printer.printerName();
    // Accepting the dialog without a printer name counts as no choice.
    if (name.isEmpty())
        return false;
    // A printer chosen in the dialog that is not yet in the combo is added before it is selected.
    if (printers->findText(name) < 0)
        printers->addItem(name);
    printers->setCurrentIndex(printers->findText(name));
    return true;
}

} // namespace zemlo::reporting
