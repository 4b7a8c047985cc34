/*
 * Builds and runs the borderless pick list. The constructor puts a grid and a read-only search
 * line inside a boxed frame. `open` loads the query into the model, then sizes the columns, the
 * rows and the window. `choose` writes the picked row into the shared LookupSelection and accepts.
 * OpenHelpList runs these modally; because `open` empties LookupSelection first, whatever it holds
 * after exec shows whether a row was chosen.
 */
#include "Frm_Help.h"

#include "DataAccess.h"
#include "GuardedSlot.h"
#include "LookupListModel.h"
#include "LookupSelection.h"
#include "LookupSizing.h"
#include "LookupTable.h"
#include "Twips.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zemlo::ui {

Frm_Help::Frm_Help(QWidget* parent) : ScreenDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Help"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    m_model = new LookupListModel(this);
    m_table = new LookupTable(m_model, this);
    m_table->setObjectName(QStringLiteral("Grd_Help"));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("Txt_Search"));
    // The search line only mirrors the grid's typing through searchTextChanged; without focus it
    // never takes keys away from the grid, where the search happens.
    m_search->setReadOnly(true);
    m_search->setFocusPolicy(Qt::NoFocus);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(1);
    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(1, 4, 1, 4);
    inner->setSpacing(4);
    inner->addWidget(m_table, 1);
    inner->addWidget(m_search);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);

    // Enter (rowChosen) and a double click both lead to `choose`, so both store the row and close
    // the window.
    ConnectGuarded(m_table, &LookupTable::rowChosen, this, &Frm_Help::choose);
    ConnectGuarded(m_table, &LookupTable::rowDoubleClicked, this, &Frm_Help::choose);
    connect(m_table, &LookupTable::searchTextChanged, this,
            [this](const QString& text) { m_search->setText(text.toUpper()); });
}

bool Frm_Help::open(const Database& db, const QString& sql, const QVariantList& params,
                    int defaultColumn, const FieldSizeResolver& sizes)
{
    // Cleared before the query, so a failed or empty query, or an Esc later, leaves nothing from
    // an earlier pick.
    LookupSelection.Clear();
    const std::optional<RecordSet> rows = OpenQuery(db, sql, params);
    if (!HasRows(rows))
        return false;
    m_model->load(*rows);
    QStringList headings;
    for (const QString& field : rows->fieldNames())
        headings << FieldNameAsWritten(sql, field);
    m_model->setHeadings(headings);
    const QList<int> widths = LookupColumnWidths(*m_model, sql, {}, sizes);
    m_table->setColumnWidthsTwips(widths);
    // Row heights are worked out from the column widths, so the widths must be applied first.
    m_model->setRowHeights(LookupRowHeights(*m_model, widths));
    m_table->applyRowHeights();

    // Only the first 15 rows count, plus the header, the search line and 20 pixels, kept between
    // 2500 and 8000 twips. For example, 3 rows of 20 px, a 25 px header and a 24 px search line
    // give 129 px, raised to Px(2500) when that is larger.
    int rowsPx = 0;
    for (int r = 0; r < std::min(m_model->rowCount(), 15); ++r)
        rowsPx += m_table->rowHeight(r);
    const int height = std::clamp(rowsPx + m_table->horizontalHeader()->sizeHint().height() +
                                      m_search->sizeHint().height() + 20,
                                  Px(2500), Px(8000));
    // The window is 500 twips wider than the columns; the grid takes all
    // but the frame of that, room for its scroll bar.
    PlaceLookupWindow(this, m_table->totalWidthTwips() + 500, height);
    // A default column past the data columns falls back to column 0.
    m_table->goTo(0, defaultColumn < m_model->dataColumns() ? defaultColumn : 0);
    m_table->setFocus();
    return true;
}

void Frm_Help::choose(int row)
{
    // A negative row (no current row) chooses nothing and leaves the window open.
    if (row < 0)
        return;
    LookupSelection.SetRow(m_model->rowTexts(row), m_model->rowValues(row));
    accept();
}

bool OpenHelpList(const Database& db, const QString& sql, const QVariantList& params,
                  int defaultColumn, QWidget* parent)
{
    // Without a parent, the active window owns the list so it opens over the calling screen.
    Frm_Help window(parent ? parent : QApplication::activeWindow());
    if (!window.open(db, sql, params, defaultColumn))
        return false;
    window.exec();
    return !LookupSelection.IsEmpty();
}

} // namespace zemlo::ui
