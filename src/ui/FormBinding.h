#pragma once
// Copying stored rows onto a screen: the first row of a query into the
// controls named like its fields, and a query's rows into a grid.

#include "Database.h"

class QWidget;

namespace zemlo::ui {

class EditableGrid;

// Opens the query; without rows shows "No entry found" and answers false.
// With an empty `mapping`, every field of the first row goes into the
// control of the same name (ignoring case); with a mapping
// ("Txt_Name/PatientName,Cbo_Sex/Sex") only the listed pairs are copied.
// Check boxes and option buttons take the value, masked date boxes the date,
// date pickers the time of day (when they show one) or the date, other
// controls the text, where a 0 of a field that is not a text shows as empty.
bool LoadFormFromQuery(const Database& db, QWidget* screen, const QString& sql,
                       const QVariantList& params = {}, const QString& mapping = QString());

// Opens the query (no rows: answers false, the grid untouched), clears the
// grid to one data row and gives it a row per record plus the header and
// the empty row for a new entry. Each mapping entry "A/B" is read per
// record: when A names a control of the screen, the control takes field B;
// otherwise A is a field whose text goes into grid column B. An entry whose
// B is no column, or whose field is missing, shows "Check field =  " + A +
// "   Not found in table" and is skipped; a column beyond the grid shows
// "Check Grd Cols". Answers whether rows were loaded.
bool FillGridFromQuery(const Database& db, QWidget* screen, EditableGrid* grid,
                       const QString& mapping, const QString& sql, const QVariantList& params = {});

} // namespace zemlo::ui
