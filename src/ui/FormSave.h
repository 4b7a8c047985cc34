#pragma once
// Saving a screen into a table, and a detail grid into its table, with
// bound parameters.
//
// Values are built by control and field kind: a text box or combo on a
// text field gives its text with apostrophes as back-quotes; on a number
// field its number (empty is 0; anything else not a number puts
// "Fill number only !!   Your input is  " into the status bar and the save
// stops); a masked date box or date picker on a date field its date (Null
// when the box holds none; a picker showing a time, that time). Any other
// pairing shows "field type not exist" and the save stops. Fields without a
// control take the value the caller placed in SaveValues() just before.
//
// Mode "Add" inserts; mode "Edit" changes the record the screen loaded,
// named by its key as loaded, and writes only the fields the screen owns:
// every other stored column stays as it is. Each save is one unit of work;
// any other mode writes nothing. Answers true when the rows were written,
// false when the save stopped at a value (after its message) or the mode
// wrote nothing. A failing statement, a listed field with no value at all,
// an Edit without the loaded key, or a record that another workstation
// changed or removed since it was loaded (RecordChanged) undoes everything
// and throws DbError for the calling screen to report. SaveValues() is
// empty afterwards, in every case.

#include "Database.h"
#include "TableSave.h"

class QWidget;

namespace zemlo::ui {

class EditableGrid;

// `fieldList`: field names separated by ","; empty means every field of the
// table in table order for "Add", and for "Edit" the fields that have a
// control on the screen or a value placed. `loadedKey`: for "Edit", the
// key the record was loaded with ({{"PatientID", id}}); a key field the
// screen shows may be changed by the save.
bool SaveFormToTable(Database& db, QWidget* screen, const QString& mode, const QString& table,
                     const QString& fieldList, const ColumnValues& loadedKey = {});

// `mapping`: entries "Field/N" (grid column N) or "Field/ControlName" (a
// control on the screen whose value repeats on every row). One row is
// saved per data row (rows 1 to rows() - 2: the last row is the empty row
// for a new entry). "Edit" replaces every row of the parent `parentKey`
// names ({{"BookingID", id}}, as loaded) by the grid's rows. A grid with
// fewer than 3 rows shows "Number of rows must be more then two rows " and
// writes nothing; a control that does not exist shows "Please Check your
// ControlName ".
bool SaveGridToTable(Database& db, QWidget* screen, const QString& mode, const QString& table,
                     const QString& mapping, const EditableGrid* grid,
                     const ColumnValues& parentKey = {});

} // namespace zemlo::ui
