#pragma once
// Filling combo boxes, lists and grids from queries, and choosing an entry
// by its text.

#include "Database.h"
#include "RecordSet.h"

class QComboBox;
class QWidget;

namespace zemlo::ui {

// When the query has rows: the list is emptied and gets the first column of
// every row whose value is not Null. A failing query is shown (OpenQuery)
// and leaves the combo as it was. Answers whether rows were loaded.
bool FillComboFromQuery(const Database& db, QComboBox* combo, const QString& sql,
                        const QVariantList& params = {});

// Replaces the entries of a list by the rows:
//  - list view (QTreeWidget): one item per row, column 0's value as the
//    item's key (Qt::UserRole of column 0), column 1 as its text and the
//    columns from 2 on as its further columns;
//  - combo box or list box: the first column that is not `idField`, with
//    `idField`'s value as the entry's data (Qt::UserRole); without
//    `idField`, column 0 alone;
//  - EditableGrid: one row per record, each field into the column whose key
//    is the field's name (ignoring case).
void FillListFromQuery(QWidget* list, const RecordSet& rows, const QString& idField = QString());
bool FillListFromQuery(const Database& db, QWidget* list, const QString& sql,
                       const QVariantList& params = {}, const QString& idField = QString());

// Selects the first entry equal to the trimmed text, ignoring case.
bool SelectComboText(QComboBox* combo, const QString& text);

} // namespace zemlo::ui
