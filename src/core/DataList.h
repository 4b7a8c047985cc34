#pragma once
// The editable lists of "Change Data List": a table's rows in a grid where
// the administrator corrects many records at once ("Revise Doctor",
// "Revise Test", the tab order of the screens).
//
// Each list is a fixed description, never SQL from outside: one table,
// the key its rows are written back by, the columns shown and which of
// them may be edited. A save writes the changed rows, and only their
// editable columns, by the key they were loaded with, all in one
// transaction. Every row is checked first; a blank code refuses the whole
// save before anything is written. Codes are kept unique by the table's
// unique index, whose violation becomes the list's own message with the
// edits kept on screen.

#include "Database.h"
#include "Prompter.h"
#include "SaveRun.h"

#include <functional>
#include <optional>
#include <vector>

namespace zemlo {

enum class DataListKind { Text, Integer, Number };

struct DataListColumn
{
    QString field;  // the table's column (editable ones) or the query's
    QString header; // the grid's header
    int widthTwips = 1200;
    bool editable = false;
    DataListKind kind = DataListKind::Text;
    // Typing takes digits and "." only (KeyFilter "VALIDNUM").
    bool digitsOnly = false;
    // A blank is refused with this message (empty: a blank is allowed).
    QString requiredMessage;
};

struct DataListView
{
    QString caption;
    QString table;
    QStringList keyColumns; // the first columns `select` answers
    // The fixed query: the key columns, then one column per `columns`.
    QString select;
    std::vector<DataListColumn> columns;
    // The code column (index into `columns`), -1 for none: trimmed, put
    // into capitals, never blank, unique by `uniqueIndex`.
    int codeColumn = -1;
    QString uniqueIndex;
};

// "Revise Doctor": the doctors' codes, names and addresses by DoctorID.
const DataListView& ReviseDoctorList();
// "Revise Test": the tests' and profiles' codes, names, rates, initials
// and report days by TestID; their group and commission category shown.
const DataListView& ReviseTestList();
// "Revise Tab Order": the tab order of each screen's controls, by screen
// and control.
const DataListView& TabOrderList();

struct DataListRow
{
    QVariantList key;
    QStringList loaded; // the texts as loaded (or last saved)
    QStringList values; // the texts on screen
    bool Changed() const { return loaded != values; }
};

// The rows of the list as its query answers them. Throws DbError.
std::vector<DataListRow> LoadDataList(const Database& db, const DataListView& view);

// A row or cell the save refuses.
struct DataListProblem
{
    int row = 0;    // index into the rows
    int column = 0; // index into the view's columns
    QString message;
    QString title;
};

// Checks every row, changed or not, and answers the first problem: a blank
// code ("Code Can't be left as Blank " + line break + " Please Give any
// code", title "Blank Test Code"), a blank required column, a number
// column that holds no number.
std::optional<DataListProblem> CheckDataList(const DataListView& view,
                                             const std::vector<DataListRow>& rows);

// Work a list adds to its save, inside the same transaction, for the rows
// that changed (a test's renamed code carried into its parameters).
using DataListFollowUp =
    std::function<void(Transaction& tx, const std::vector<const DataListRow*>& changed)>;

struct DataListSave
{
    bool saved = false;
    std::optional<DataListProblem> problem; // shown already
};

// Checks the rows (CheckDataList) and writes the changed ones, with
// `followUp`, in one transaction; a problem or a database error is shown
// through `prompter` and nothing is written. After a save the rows' loaded
// texts are the saved ones (codes as stored).
DataListSave SaveDataList(Database& db, Prompter& prompter, const DataListView& view,
                          std::vector<DataListRow>& rows, const DataListFollowUp& followUp = {});

} // namespace zemlo
