#pragma once
// Field look-ups: the `Help` table holds, per screen and control, a query
// that lists the values the operator may choose for that field. A screen
// attaches its look-ups when it opens and runs the one of the current
// field on F1; the chosen row comes back in LookupSelection.
//
// The stored queries name controls as "&Name&" placeholders (and the
// company code as "&Ccode&"); they run with those turned into bound
// parameters (HelpLookupQuery.h), whatever the operator typed.

#include "Database.h"
#include "Frm_Browse.h"
#include "LookupList.h"

class QWidget;

namespace zemlo::ui {

// Reads the `Help` rows of the screen (by its objectName, ignoring case)
// and keeps each query with the control it names. Answers how many
// controls got one.
int AttachLookups(const Database& db, QWidget* screen);
// The query kept with a control; "" when none.
QString AttachedLookup(const QWidget* control);

// The look-up of the active control of the screen, or when that has none,
// of the control named `controlName`. Without a query: status
// "No help provide  !!  ", LookupSelection emptied, false. With rows the
// look-up list opens (default column 2) and the answer is true; without
// rows the status bar shows "No Record Found/Selected  !!  ", false.
bool RunLookup(const Database& db, QWidget* screen, const QString& controlName = QString());

// A rules' list as the look-up window takes it.
inline LookupRequest LookupOf(const LookupList& list)
{
    LookupRequest r;
    r.sql = list.sql;
    r.params = list.params;
    r.caption = list.caption;
    r.defaultColumn = list.defaultColumn;
    r.columnWidths = list.widths;
    return r;
}

// F3 on a filled field: "SELECT `columns` FROM `from` WHERE <`column`
// holds the typed text> ORDER BY `orderBy`", the text a LikePattern bound
// as a parameter and compared without case. A number or date column is
// compared as its text (PostgreSQL has no UPPER of a number). `column` and
// the other pieces are the program's own names, never typed text.
LookupRequest FieldSearch(const QString& columns, const QString& from, const QString& column,
                          const QString& typed, const QString& orderBy,
                          const QString& caption = QString());

// The look-up list, modal. Answers whether a row (or rows) was chosen;
// the choice is in LookupSelection (element 0 empty when none).
bool OpenLookupList(const Database& db, const LookupRequest& request, QWidget* parent = nullptr);
bool OpenLookupList(const Database& db, const QString& sql, const QVariantList& params = {},
                    const QString& caption = QString(), int defaultColumn = 0,
                    bool multiSelect = false);

} // namespace zemlo::ui
