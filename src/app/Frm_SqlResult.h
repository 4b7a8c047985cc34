#pragma once
// "Change Data List": rows in a grid, shown modally.
//
// Two uses, never mixed:
//  - the rows a query of the SQL window answered: read-only, nothing in
//    the grid can be written anywhere;
//  - one of the fixed editable lists of DataList.h ("Revise Doctor",
//    "Revise Test", the tab order): only the list's editable columns take
//    typing, number columns only digits and "."; "&Save" writes the changed
//    rows by their key in one transaction, and Esc or "E&xit" with unsaved
//    edits asks whether to save them first. A refused or failed save keeps
//    every edit on screen.

#include "DataList.h"
#include "ScreenBase.h"
#include "SqlTool.h"

class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QPushButton;

namespace zemlo::ui {
class EditableGrid;
}

namespace zemlo::app {

class Frm_SqlResult final : public ui::ScreenDialog
{
    Q_OBJECT
public:
    // A query's rows, read-only. An empty caption keeps "Change Data List".
    Frm_SqlResult(const QueryRows& rows, const QString& caption, QWidget* parent = nullptr);
    // An editable list, loaded from `db`; `followUp` runs inside each save.
    Frm_SqlResult(Database& db, const DataListView& view, DataListFollowUp followUp = {},
                  QWidget* parent = nullptr);

    // Rows to show: false when the list could not be loaded or has none.
    bool HasRows() const { return m_hasRows; }
    bool Editable() const { return m_view != nullptr; }
    bool HasUnsavedEdits() const;
    ui::EditableGrid* grid() const { return m_grid; }
    QLabel* note() const { return m_note; }

    // "&Save" of an editable list; answers whether everything is stored.
    bool Save();
    // Esc and "E&xit": closes, after asking about unsaved edits.
    void Exit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override { Exit(); }

private:
    void build(const QStringList& headers);
    void storeOpenEditor();
    bool refusesKey(const QKeyEvent* key) const;

    Database* m_db = nullptr;
    const DataListView* m_view = nullptr;
    DataListFollowUp m_followUp;
    std::vector<DataListRow> m_rows;
    bool m_hasRows = false;
    ui::EditableGrid* m_grid = nullptr;
    QLabel* m_note = nullptr;
    QPushButton* m_save = nullptr;
    QHBoxLayout* m_buttonRow = nullptr;
};

// `ShowDataList`: opens one of the editable lists modally under the view's
// caption. Answers false, showing nothing, when the list has no rows (a
// failed load shows its error).
bool ShowDataList(Database& db, const DataListView& view, const DataListFollowUp& followUp = {},
                  QWidget* parent = nullptr);

} // namespace zemlo::app
