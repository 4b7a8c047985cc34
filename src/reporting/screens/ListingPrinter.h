#pragma once
// "&Print" of the look-up lists: the listing becomes text pages of the
// report engine and opens in the print preview, which shows those text
// pages (a listing has no rich-text pages).

#include "ListingPrint.h"

class QWidget;

namespace zemlo::reporting {

class Desig;

// Writes the listing's lines as pages (linesPerPage each) into the engine's
// output folder; answers whether every page was written.
bool WriteListingPages(Desig& engine, const ui::ListingRequest& request);

// Installs the look-up lists' printer: pages through the shared engine,
// then the preview on the workstation's printers.
void InstallListingPrinter(QWidget* parent = nullptr);

} // namespace zemlo::reporting
