/*
 * Shows every test's rate and compliment category in one grid and writes them back. load() fills
 * m_rows from TestRateList, and showRow() copies test `index` into grid row index+1. onCommitted()
 * and ChooseCategory() change one entry of m_rows and redraw it, so m_rows stays the copy that
 * SaveRecord() hands to TestRateList::UpdateList. Keys on the grid and on its editor both pass
 * through eventFilter(): F1 there opens the category look-up, and keys typed into the rate and
 * value cells are filtered.
 */
#include "TestSkin.h"

#include "EditableGrid.h"
#include "FieldLookups.h"
#include "GuardedSlot.h"
#include "KeyFilters.h"
#include "LookupSelection.h"
#include "PrintService.h"
#include "TextReports.h"
#include "WholeNumbers.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zemlo::catalogue {

namespace {

// These are the grid's column indexes, in the same order as the names given to setColumns.
enum Column {
    TestIdColumn,
    CodeColumn,
    InitialColumn,
    NameColumn,
    RateColumn,
    CategoryColumn,
    ValueColumn,
    CompIdColumn
};

QString Number(double value)
{
    // Uses no decimals when ExactWhole accepts the value and two otherwise: 250 shows as "250",
    // 12.5 as "12.50".
    return QString::number(value, 'f', ExactWhole(value) ? 0 : 2);
}

} // namespace

TestSkin::TestSkin(Database& db, PathValues paths, QWidget* parent)
    : MaintenanceScreen(QStringLiteral("TestSkin"), QStringLiteral("Test Skin  "), parent),
      m_db(db), m_paths(std::move(paths))
{
    SetRefusalNote(QString());
    auto* layout = new QVBoxLayout(this);

    m_grid = new ui::EditableGrid(this);
    m_grid->setObjectName(QStringLiteral("Grd_TestSkin"));
    // Each entry is name|width. TestID and CompID get width 0 but stay in the grid, where the
    // row's ids can still be read.
    m_grid->setColumns(QStringLiteral("TestID|0,TestCode|1300,TestInitial|1500,TestName|4000,"
                                      "Rate|1000,CompCategory|1800,CompValue|1100,CompID|0"));
    m_grid->setEditorName(QStringLiteral("Txt_GrdTestSkin"));
    // Only rate, category and value take typing; code, initial and name are for display only.
    m_grid->setEditableColumns(QList<int>{RateColumn, CategoryColumn, ValueColumn});
    m_grid->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    ConnectGuarded(m_grid, &ui::EditableGrid::cellCommitted, this, &TestSkin::onCommitted);
    // The list holds the stored tests only: Enter at its end adds no row.
    connect(m_grid, &ui::EditableGrid::rowAdded, this,
            [this](int row) { m_grid->removeGridRow(row); });
    // Both filters are needed because F1 must reach eventFilter whether a cell is being edited
    // (the editor has the keys) or not (the grid has them).
    m_grid->editor()->installEventFilter(this);
    m_grid->installEventFilter(this);
    layout->addWidget(m_grid, 1);

    auto* buttons = new QHBoxLayout;
    auto* print = new QPushButton(QStringLiteral("P&rint"), this);
    print->setObjectName(QStringLiteral("Cmd_Print"));
    print->setAutoDefault(false);
    ConnectGuarded(print, &QPushButton::clicked, this, &TestSkin::Print);
    buttons->addStretch();
    buttons->addWidget(MakeCommandButton(Command::Save, QStringLiteral("&Update List")));
    buttons->addWidget(print);
    buttons->addWidget(MakeCommandButton(Command::Exit));
    layout->addLayout(buttons);

    // load() runs only after m_grid exists, since it sizes and fills the grid.
    load();
    Refresh();
}

QSize TestSkin::sizeHint() const
{
    // Room for every column and a page of tests, as a child window opens.
    return {960, 640};
}

void TestSkin::load()
{
    try {
        m_rows = TestRateList::Load(m_db);
    } catch (const DbError& e) {
        m_rows.clear();
        LoadFailedWith(e.description());
    }
    // Tests start at grid row 1, so the grid gets one row more than m_rows holds. A failed load
    // leaves m_rows empty and the grid with that single row.
    m_grid->setRows(static_cast<int>(m_rows.size()) + 1);
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i)
        showRow(i);
}

void TestSkin::showRow(int index)
{
    const TestRateRow& r = m_rows[index];
    const int row = index + 1;
    m_grid->setCellText(row, TestIdColumn, QString::number(r.testId));
    m_grid->setCellText(row, CodeColumn, r.testCode);
    m_grid->setCellText(row, InitialColumn, r.testInitial);
    m_grid->setCellText(row, NameColumn, r.testName);
    m_grid->setCellText(row, RateColumn, Number(r.rate));
    m_grid->setCellText(row, CategoryColumn, r.compCategory);
    m_grid->setCellText(row, ValueColumn, r.compValue);
    // A CompID of 0 or less means no category, and the cell is left empty.
    m_grid->setCellText(row, CompIdColumn, r.compId > 0 ? QString::number(r.compId) : QString());
    for (int col : {RateColumn, ValueColumn})
        if (QTableWidgetItem* cell = m_grid->item(index, col))
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TestSkin::onCommitted(int row, int col, const QString& text)
{
    // Rows outside 1..m_rows.size() have no test behind them, so they are ignored.
    if (row < 1 || row > static_cast<int>(m_rows.size()))
        return;
    TestRateRow& r = m_rows[row - 1];
    switch (col) {
    case RateColumn:
        r.rate = text.trimmed().toDouble();
        break;
    case CategoryColumn:
        // Enter on a category just chosen from the list keeps that choice.
        if (text.trimmed().compare(r.compCategory.trimmed(), Qt::CaseInsensitive) == 0)
            return;
        try {
            // If this fails, the message is shown and the row is still redrawn from whatever r
            // holds.
            TestRateList::SetCategory(m_db, r, text);
        } catch (const DbError& e) {
            ShowError(e.description());
        }
        break;
    case ValueColumn:
        // The value belongs to the category, which other tests share: it
        // is shown, never written from here.
        r.compValue = text.trimmed();
        // Returning here skips showRow, so the typed value is kept in m_rows but the cell is not
        // redrawn.
        return;
    default:
        return;
    }
    showRow(row - 1);
}

void TestSkin::ChooseCategory(int row)
{
    if (row < 1 || row > static_cast<int>(m_rows.size()))
        return;
    // When the look-up closes without a choice it answers false, and the row is left unchanged.
    if (!ui::OpenLookupList(m_db, QStringLiteral("select * from Compliment"), {},
                            QStringLiteral("Compliment"), 0))
        return;
    // The look-up's columns in the table's order: CompID, CompCategory, CompValue.
    TestRateRow& r = m_rows[row - 1];
    TestRateList::SetCategory(r, LookupSelection(0).toLongLong(), LookupSelection(1),
                              LookupSelection(2));
    showRow(row - 1);
    // An editor open on this row would still hold the old text and commit it later. It is given
    // the new cell text instead; for the category cell that text then equals r.compCategory, so
    // the commit returns early in onCommitted.
    if (m_grid->editorVisible() && m_grid->gridRow() == row)
        m_grid->editor()->setText(m_grid->cellText(row, m_grid->gridCol()));
}

bool TestSkin::SaveRecord()
{
    // The rows stay as written; changes made meanwhile on other
    // workstations show when the list is opened again.
    return TestRateList::UpdateList(m_db, CurrentPrompter(), m_rows).saved;
}

void TestSkin::Print()
{
    // The report reads its rows through TestRateList::ListQuery(), not from m_rows.
    reporting::PrintService service(m_db, m_paths, reporting::ReportEngine());
    reporting::ReportRequest request;
    request.name = QStringLiteral("TestSkin");
    request.query = TestRateList::ListQuery();
    request.output = reporting::ReportOutput::Show;
    service.Run(request);
}

bool TestSkin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == m_grid->editor() || watched == m_grid)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int col = m_grid->gridCol();
        // F1 in the category column, on the grid or in its editor, opens the look-up for the
        // current row, and the key goes no further.
        if (key->key() == Qt::Key_F1 && col == CategoryColumn) {
            ChooseCategory(m_grid->gridRow());
            return true;
        }
        // Keys typed into the editor of the rate or value cell go through the "NUMWITHOUTDOT"
        // filter. Any key it answers true for is swallowed.
        if (watched == m_grid->editor() && (col == RateColumn || col == ValueColumn) &&
            ui::KeyFilter(QStringLiteral("NUMWITHOUTDOT"), key))
            return true;
    }
    // Every other event, including keys on other objects, goes to MaintenanceScreen.
    return MaintenanceScreen::eventFilter(watched, event);
}

} // namespace zemlo::catalogue
