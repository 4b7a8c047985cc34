/*
 * Shows rows in a modal grid whose row 0 holds the headers, so data row r sits at grid row r + 1
 * in every mapping here. The query constructor only fills cells. The list constructor also loads
 * DataListRows into m_rows, keeps them in step with edits through cellCommitted, and filters keys
 * on the grid and its editor. Save and Exit first push any open editor text into m_rows through
 * storeOpenEditor, then save or ask. ShowDataList builds the list form and runs it only when it
 * has rows.
 */
#include "Frm_SqlResult.h"

#include "EditableGrid.h"
#include "GuardedSlot.h"
#include "KeyFilters.h"
#include "Prompter.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zemlo::app {

namespace {

const QString kCaption = QStringLiteral("Change Data List");

QString CellText(const QVariant& value)
{
    // A SQL NULL shows as an empty cell rather than as the variant's own text.
    return value.isNull() ? QString() : value.toString();
}

} // namespace

Frm_SqlResult::Frm_SqlResult(const QueryRows& rows, const QString& caption, QWidget* parent)
    : ScreenDialog(parent)
{
    build(rows.columns);
    setWindowTitle(caption.isEmpty() ? kCaption : caption);
    // One grid row more than there are data rows, for the header row that build fills.
    m_grid->setRows(static_cast<int>(rows.rows.size()) + 1);
    for (int r = 0; r < static_cast<int>(rows.rows.size()); ++r)
        for (int c = 0; c < static_cast<int>(rows.columns.size()); ++c)
            m_grid->setCellText(r + 1, c, CellText(rows.rows[r].value(c)));
    m_grid->resizeColumnsToContents();
    m_hasRows = !rows.rows.empty();
    // rows.cut marks an answer that stopped at a limit; the note then says how many rows are
    // shown.
    m_note->setText(rows.cut ? QStringLiteral("Only the first %1 rows are shown; the query "
                                              "answers more. Narrow it down to see the rest.")
                                   .arg(rows.rows.size())
                             : QStringLiteral("%1 rows").arg(rows.rows.size()));
}

Frm_SqlResult::Frm_SqlResult(Database& db, const DataListView& view, DataListFollowUp followUp,
                             QWidget* parent)
    : ScreenDialog(parent), m_db(&db), m_view(&view), m_followUp(std::move(followUp))
{
    QStringList headers;
    QList<int> editable;
    // Collects the headers and the indices of the editable columns in the view's column order; the
    // grid uses those indices to decide where typing goes.
    for (int c = 0; c < static_cast<int>(view.columns.size()); ++c) {
        headers << view.columns[c].header;
        if (view.columns[c].editable)
            editable << c;
    }
    build(headers);
    setWindowTitle(view.caption.isEmpty() ? kCaption : view.caption);
    for (int c = 0; c < static_cast<int>(view.columns.size()); ++c)
        m_grid->setColumnWidthTwips(c, view.columns[c].widthTwips);
    m_grid->setEditableColumns(editable);
    m_grid->editor()->installEventFilter(this);
    m_grid->installEventFilter(this); // typing on a cell opens the editor with the key
    // Keeps m_rows in step with the grid, where grid row 1 is m_rows[0]. Commits on the header row
    // or past the last data row are ignored.
    ConnectGuarded(m_grid, &ui::EditableGrid::cellCommitted, this,
                   [this](int row, int col, const QString& text) {
                       if (row >= 1 && row <= static_cast<int>(m_rows.size()))
                           m_rows[row - 1].values[col] = text;
                   });
    try {
        m_rows = LoadDataList(db, view);
    } catch (const DbError& e) {
        ShowError(e.description());
        // After a failed load the dialog keeps only its header row, HasRows stays false and no
        // Save button is added, so ShowDataList will not open it.
        return;
    }
    m_grid->setRows(static_cast<int>(m_rows.size()) + 1);
    // Columns shown only are painted as the window, so the editable ones stand out.
    const QBrush shownOnly = palette().window();
    for (int r = 0; r < static_cast<int>(m_rows.size()); ++r)
        for (int c = 0; c < m_rows[r].values.size(); ++c) {
            m_grid->setCellText(r + 1, c, m_rows[r].values[c]);
            if (!m_grid->isEditableColumn(c))
                if (QTableWidgetItem* cell = m_grid->item(r, c))
                    cell->setBackground(shownOnly);
        }
    m_hasRows = !m_rows.empty();
    if (m_hasRows)
        m_grid->setGridCell(1, editable.value(0));
    m_note->setText(QStringLiteral("Enter edits a cell; Save stores the changed rows."));

    m_save = new QPushButton(QStringLiteral("&Save"), this);
    m_save->setObjectName(QStringLiteral("Cmd_Save"));
    m_save->setAutoDefault(false);
    // Index 1 puts Save after the note and before Exit in the row that build made.
    m_buttonRow->insertWidget(1, m_save);
    ConnectGuarded(m_save, &QPushButton::clicked, this, [this] { Save(); });
}

void Frm_SqlResult::build(const QStringList& headers)
{
    // Shared by both constructors: lays out the grid with its header row, a note and Exit. The
    // list constructor adds Save to m_buttonRow afterwards.
    setObjectName(QStringLiteral("Frm_SqlResult"));
    setModal(true);
    resize(900, 560);
    auto* layout = new QVBoxLayout(this);
    m_grid = new ui::EditableGrid(this);
    m_grid->setObjectName(QStringLiteral("Grd_SqlResult"));
    m_grid->setEditorName(QStringLiteral("Txt_GrdSqlResult"));
    m_grid->setColumnCount(static_cast<int>(headers.size()));
    for (int c = 0; c < headers.size(); ++c)
        m_grid->setCellText(0, c, headers[c]);
    layout->addWidget(m_grid);
    auto* buttons = m_buttonRow = new QHBoxLayout;
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("Lbl_Note"));
    m_note->setTextFormat(Qt::PlainText);
    buttons->addWidget(m_note, 1);
    auto* exit = new QPushButton(QStringLiteral("E&xit"), this);
    exit->setObjectName(QStringLiteral("Cmd_Exit"));
    exit->setAutoDefault(false);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    ConnectGuarded(exit, &QPushButton::clicked, this, [this] { Exit(); });
}

bool Frm_SqlResult::HasUnsavedEdits() const
{
    // An edit still in the editor is not counted, so callers run storeOpenEditor first.
    for (const DataListRow& row : m_rows)
        if (row.Changed())
            return true;
    return false;
}

void Frm_SqlResult::storeOpenEditor()
{
    // The editor is hidden even when its text is dropped. The text is kept only for a data row in
    // an editable column, and notifyCommitted then carries it into m_rows through the
    // cellCommitted handler.
    if (!m_grid->editorVisible())
        return;
    const int row = m_grid->gridRow();
    const int col = m_grid->gridCol();
    const QString text = m_grid->editor()->text();
    m_grid->hideEditor();
    if (row < 1 || !m_grid->isEditableColumn(col))
        return;
    m_grid->setCellText(row, col, text);
    m_grid->notifyCommitted(row, col, text);
}

bool Frm_SqlResult::Save()
{
    // The query form has no view, so it has nothing to save.
    if (!m_view)
        return false;
    storeOpenEditor();
    const DataListSave saved = SaveDataList(*m_db, CurrentPrompter(), *m_view, m_rows, m_followUp);
    // Codes are shown as they were stored (or would have been).
    for (int r = 0; r < static_cast<int>(m_rows.size()); ++r)
        if (m_view->codeColumn >= 0)
            m_grid->setCellText(r + 1, m_view->codeColumn, m_rows[r].values[m_view->codeColumn]);
    if (saved.problem) {
        // The problem's row is a data-row index, hence the + 1 for the header row.
        m_grid->setGridCell(saved.problem->row + 1, saved.problem->column);
        m_grid->setFocus();
    }
    if (saved.saved)
        ShowStatus(QStringLiteral("The list was saved."), StatusPicture::Ready);
    return saved.saved;
}

void Frm_SqlResult::Exit()
{
    storeOpenEditor();
    if (HasUnsavedEdits()) {
        const Answer answer = CurrentPrompter().show(
            {QStringLiteral("Save the changes made in the list?"), windowTitle(),
             MessageIcon::Question, MessageButtons::YesNoCancel, Answer::Yes});
        // Cancel, or Yes with a save that fails, keeps the dialog open with its edits; No closes
        // and drops them.
        if (answer == Answer::Cancel || (answer == Answer::Yes && !Save()))
            return;
    }
    // This calls done rather than reject, because reject is overridden to call Exit and would ask
    // again.
    done(QDialog::Rejected);
}

bool Frm_SqlResult::refusesKey(const QKeyEvent* key) const
{
    // Keys on a column that takes no typing pass through; number columns use the "VALIDNUM"
    // filter, and other columns block the apostrophe. This is reached only when m_view is set.
    const int col = m_grid->gridCol();
    if (!m_grid->isEditableColumn(col))
        return false;
    return m_view->columns[col].digitsOnly ? ui::KeyFilter(QStringLiteral("VALIDNUM"), key)
                                           : ui::BlockApostrophe(key);
}

bool Frm_SqlResult::eventFilter(QObject* watched, QEvent* event)
{
    // A refused key on the grid is swallowed before it can open the editor with that key.
    if (m_view && watched == m_grid && event->type() == QEvent::KeyPress &&
        refusesKey(static_cast<QKeyEvent*>(event)))
        return true;
    if (m_view && watched == m_grid->editor() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int col = m_grid->gridCol();
        if (refusesKey(key))
            return true;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const QList<int> editable = m_grid->editableColumns();
        // With three data rows the grid has four rows, so Enter in grid row 3 on the last editable
        // column stores the text and is swallowed, and no row is added.
        if (enter && m_grid->gridRow() == m_grid->rows() - 1 && !editable.isEmpty() &&
            col == editable.last()) {
            // The list has the rows it has: Enter at its end stores and stops
            // instead of adding a row.
            storeOpenEditor();
            return true;
        }
    }
    return ScreenDialog::eventFilter(watched, event);
}

bool ShowDataList(Database& db, const DataListView& view, const DataListFollowUp& followUp,
                  QWidget* parent)
{
    Frm_SqlResult list(db, view, followUp, parent);
    // After a failed load its error has already been shown, and this status note follows it.
    if (!list.HasRows()) {
        ShowStatus(QStringLiteral("The list has no rows."), StatusPicture::Ready);
        return false;
    }
    list.raise();
    // exec blocks until the dialog is done; the answer is true whether or not anything was saved.
    list.exec();
    return true;
}

} // namespace zemlo::app
