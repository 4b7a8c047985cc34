/*
 * Loads query results into Qt list widgets. The query overloads run OpenQuery, and every value
 * becomes text through ValueText. The RecordSet overload picks its layout from the widget's actual
 * class, trying list view, combo, list box and EditableGrid in that order; any other widget is
 * left untouched. SelectComboText then picks an entry by its text.
 */
#include "ListFilling.h"

#include "DataAccess.h"
#include "EditableGrid.h"
#include "FieldKinds.h"

#include <QComboBox>
#include <QListWidget>
#include <QTreeWidget>

namespace zemlo::ui {

bool FillComboFromQuery(const Database& db, QComboBox* combo, const QString& sql,
                        const QVariantList& params)
{
    const std::optional<RecordSet> rs = OpenQuery(db, sql, params);
    // With no rows or no columns, the combo keeps its old entries.
    if (!HasRows(rs) || rs->columnCount() == 0)
        return false;
    combo->clear();
    for (int r = 0; r < rs->size(); ++r) {
        const QVariant v = rs->value(r, 0);
        // Null values are skipped, so the combo can end with fewer entries than there are rows.
        if (!v.isNull())
            combo->addItem(ValueText(v));
    }
    return true;
}

void FillListFromQuery(QWidget* list, const RecordSet& rows, const QString& idField)
{
    if (auto* tree = qobject_cast<QTreeWidget*>(list)) {
        tree->clear();
        for (int r = 0; r < rows.size(); ++r) {
            auto* item = new QTreeWidgetItem(tree);
            // The key sits in column 0's user role while the texts start from field 1. The row (7,
            // "Salt", 12) gives key 7 and the texts "Salt" and "12".
            item->setData(0, Qt::UserRole, rows.value(r, 0));
            for (int c = 1; c < rows.columnCount(); ++c)
                item->setText(c - 1, ValueText(rows.value(r, c)));
        }
        return;
    }
    const int id = idField.isEmpty() ? -1 : rows.fieldIndex(idField);
    // When idField is field 0, the text comes from field 1; with any other id, or none, it comes
    // from field 0.
    const int shown = id == 0 ? 1 : 0;
    if (auto* combo = qobject_cast<QComboBox*>(list)) {
        combo->clear();
        for (int r = 0; r < rows.size(); ++r)
            combo->addItem(ValueText(rows.value(r, shown)),
                           id >= 0 ? rows.value(r, id) : QVariant());
        return;
    }
    if (auto* box = qobject_cast<QListWidget*>(list)) {
        box->clear();
        for (int r = 0; r < rows.size(); ++r) {
            auto* item = new QListWidgetItem(ValueText(rows.value(r, shown)), box);
            if (id >= 0)
                item->setData(Qt::UserRole, rows.value(r, id));
        }
        return;
    }
    if (auto* grid = qobject_cast<EditableGrid*>(list)) {
        // One row more than the records for the header row 0, so record r lands in grid row r + 1.
        grid->setRows(rows.size() + 1);
        for (int c = 0; c < grid->cols(); ++c) {
            // A column whose key names no field is filled with empty texts.
            const int field = rows.fieldIndex(grid->columnKey(c));
            for (int r = 0; r < rows.size(); ++r)
                grid->setCellText(r + 1, c,
                                  field >= 0 ? ValueText(rows.value(r, field)) : QString());
        }
    }
}

bool FillListFromQuery(const Database& db, QWidget* list, const QString& sql,
                       const QVariantList& params, const QString& idField)
{
    const std::optional<RecordSet> rs = OpenQuery(db, sql, params);
    // Unlike FillComboFromQuery, a query with no rows still empties the list.
    if (!rs)
        return false;
    FillListFromQuery(list, *rs, idField);
    return true;
}

bool SelectComboText(QComboBox* combo, const QString& text)
{
    const QString wanted = text.trimmed();
    for (int i = 0; i < combo->count(); ++i) {
        // Item texts are compared as they stand; only the wanted text is trimmed.
        if (combo->itemText(i).compare(wanted, Qt::CaseInsensitive) == 0) {
            combo->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

} // namespace zemlo::ui
