/*
 * Shows the pending visits from WorkStatus::Pending in a read-only table and lets the operator
 * mark them for closing. Reload fills each row with SortedItem cells. The hidden column 0 holds
 * the booking id, and Update reads it back for every row whose ISOK column says YES. A row is
 * marked by a click (ToggleMark), by Ctrl+Space (which also paints the cell green) or by Select
 * All, and Filter in turn reads the green cells. Typing into the grid builds the search text.
 * Search, sorting and filtering all act on the current column, falling back to column 1 when the
 * hidden id column, or no column, is current.
 */
#include "Frm_UpdateStatus.h"

#include "Frm_Date.h"
#include "GuardedSlot.h"
#include "ListingPrint.h"
#include "Period.h"
#include "Prompter.h"
#include "ScreenRoutines.h"
#include "Session.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <functional>

namespace zemlo::results {

namespace {

// Column order matters: index 0 is the booking id, hidden in the grid and skipped by Print, and
// index 6 (kMark) is the YES column. Filter treats any heading containing DATE as a date column.
const QStringList kHeader{QStringLiteral("BOOKINGID"),   QStringLiteral("DATED"),
                          QStringLiteral("BOOKINGCODE"), QStringLiteral("PATIENT"),
                          QStringLiteral("DOCTOR"),      QStringLiteral("DELIVARYDATE"),
                          QStringLiteral("ISOK")};
const QString kYes = QStringLiteral("YES");
// Index of ISOK in kHeader.
const int kMark = 6;
// Green of a cell marked with Ctrl+Space; Filter keeps the rows whose text equals a cell of this
// colour.
const QColor kMarked(0, 255, 0);
const QColor kCurrent(192, 192, 255);

const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

// A cell that sorts by its value, not its text: dates as dates ("05/01"
// after "28/12" of the year before), numbers as numbers (9 before 10).
class SortedItem final : public QTableWidgetItem
{
public:
    // The key is kept under Qt::UserRole, apart from the shown text, and only operator< reads it.
    SortedItem(const QString& text, const QVariant& key) : QTableWidgetItem(text)
    {
        setData(Qt::UserRole, key);
    }
    bool operator<(const QTableWidgetItem& other) const override
    {
        // Keys QVariant cannot order count as not less. Example: booking codes 9 and 10 compare as
        // numbers, so 9 comes first, where text order would put "10" first.
        return QVariant::compare(data(Qt::UserRole), other.data(Qt::UserRole)) ==
               QPartialOrdering::Less;
    }
};

// An invalid date gives an empty cell.
QString DateText(const QDate& d)
{
    return d.isValid() ? d.toString(kDateFormat) : QString();
}

} // namespace

Frm_UpdateStatus::Frm_UpdateStatus(Database& db, const Session& session, QWidget* parent)
    : ui::ScreenDialog(parent), m_db(db), m_session(session)
{
    setObjectName(QStringLiteral("Frm_UpdateStatus"));
    setWindowTitle(QStringLiteral("Update Status"));
    auto* outer = new QVBoxLayout(this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("Txt_Search"));
    // The box is upper-cased as typed, and the grid jumps to the first row of the current column
    // that starts with it.
    ConnectGuarded(m_search, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_search->setText(t.toUpper());
        search(m_search->text());
    });
    outer->addWidget(m_search);
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("Grd_Status"));
    m_grid->setColumnCount(static_cast<int>(kHeader.size()));
    m_grid->setHorizontalHeaderLabels(kHeader);
    QFont bold = m_grid->horizontalHeader()->font();
    bold.setBold(true);
    m_grid->horizontalHeader()->setFont(bold);
    // The booking id stays in the row for Update but is never shown.
    m_grid->setColumnHidden(0, true);
    // Cells are never edited; a click only toggles the mark.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setStyleSheet(QStringLiteral("QTableWidget::item:selected { background: rgb(192,192,"
                                         "255); color: black; }"));
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    // The grid's keys go to eventFilter, which turns typing into search text.
    m_grid->installEventFilter(this);
    // A click anywhere in a row toggles that row's YES, not only a click on the ISOK cell.
    ConnectGuarded(m_grid, &QTableWidget::cellClicked, this,
                   [this](int row, int) { ToggleMark(row); });
    ConnectGuarded(m_grid, &QTableWidget::currentCellChanged, this, [this] { showPosition(); });
    outer->addWidget(m_grid, 1);

    auto* buttons = new QHBoxLayout;
    outer->addLayout(buttons);
    // autoDefault is off so that no button becomes the dialog's default and fires on Enter.
    auto button = [&](const QString& name, const QString& caption, std::function<void()> act) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        ConnectGuarded(b, &QPushButton::clicked, this, act);
        buttons->addWidget(b);
        return b;
    };
    button(QStringLiteral("Cmd_Update"), QStringLiteral("&Update"), [this] { Update(); });
    button(QStringLiteral("Cmd_SelectAll"), QStringLiteral("Select All"), [this] { SelectAll(); });
    button(QStringLiteral("Cmd_Refresh"), QStringLiteral("Refres&h"), [this] {
        // Refresh only clears cell colours, the green Ctrl+Space marks included; the YES texts and
        // hidden rows stay as they are.
        for (int r = 0; r < m_grid->rowCount(); ++r)
            for (int c = 0; c < m_grid->columnCount(); ++c)
                if (QTableWidgetItem* item = m_grid->item(r, c))
                    item->setBackground(QBrush());
    });
    button(QStringLiteral("Cmd_Asc"), QStringLiteral("&Asc"),
           [this] { sortRows(Qt::AscendingOrder); });
    button(QStringLiteral("Cmd_Desc"), QStringLiteral("&Desc"),
           [this] { sortRows(Qt::DescendingOrder); });
    button(QStringLiteral("Cmd_Filter"), QStringLiteral("&Filter"), [this] { Filter(); });
    button(QStringLiteral("Cmd_Remove"), QStringLiteral("&Remove"), [this] { RemoveFilter(); });
    m_print = button(QStringLiteral("Cmd_Print"), QStringLiteral("&Print"), [this] { Print(); });
    button(QStringLiteral("Cmd_Exit"), QStringLiteral("E&xit"), [this] { close(); });
    buttons->addStretch();
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Lbl_Status"));
    buttons->addWidget(m_status);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    setMinimumSize(940, 460);
}

bool Frm_UpdateStatus::Reload()
{
    std::vector<PendingVisit> rows;
    try {
        // A database error leaves the grid as it was and reports the error.
        rows = WorkStatus::Pending(m_db);
    } catch (const DbError& e) {
        ShowMessage(e.description(), MessageIcon::Critical);
        return false;
    }
    // The window closes before the message is shown.
    if (rows.empty()) {
        close();
        ShowMessage(QStringLiteral("No Record found"), MessageIcon::Information);
        return false;
    }
    // Keeps the table from moving rows while their cells are being set one by one.
    m_grid->setSortingEnabled(false);
    m_grid->setRowCount(static_cast<int>(rows.size()));
    // setRowCount keeps the hidden flag of the rows that remain, so a filter from before would
    // otherwise hide the new data.
    for (int r = 0; r < m_grid->rowCount(); ++r)
        m_grid->setRowHidden(r, false);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const PendingVisit& v = rows[static_cast<size_t>(r)];
        const QStringList texts{QString::number(v.bookingId),
                                DateText(v.dated),
                                QString::number(v.bookingCode),
                                v.patient,
                                v.doctor,
                                DateText(v.delivaryDate),
                                QString()};
        // Patient and doctor keys are upper-cased so their order ignores case ("adams" before
        // "Baker"). The ISOK key is the same empty string in every row, so sorting on it gives no
        // order.
        const QVariantList keys{
            v.bookingId,        v.dated,        v.bookingCode, v.patient.toUpper(),
            v.doctor.toUpper(), v.delivaryDate, QString()};
        for (int c = 0; c < texts.size(); ++c)
            m_grid->setItem(r, c, new SortedItem(texts[c], keys[c]));
    }
    m_grid->resizeColumnsToContents();
    // Patient and doctor get at least 220 and 160 pixels even when every name is short.
    m_grid->setColumnWidth(3, std::max(m_grid->columnWidth(3), 220));
    m_grid->setColumnWidth(4, std::max(m_grid->columnWidth(4), 160));
    // Starts on the first row's DATED cell, the first visible column.
    m_grid->setCurrentCell(0, 1);
    m_grid->setFocus();
    showPosition();
    return true;
}

void Frm_UpdateStatus::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ui::CentreInMainWindow(this);
    // Each showing reads the list again, so it is current whenever the window appears.
    Reload();
}

bool Frm_UpdateStatus::Print()
{
    QStringList headings;
    QList<int> widths;
    // Width of 'A' in pixels, at least 1, so the division below is never by zero.
    const int letter = std::max(1, m_grid->fontMetrics().horizontalAdvance(QLatin1Char('A')));
    for (int c = 1; c < m_grid->columnCount(); ++c) {
        headings << kHeader[c];
        // A column's width in characters is its pixel width over the letter width plus one, but
        // never narrower than its heading plus one. Example: 160 px with 8 px letters gives 21;
        // DOCTOR needs 7, so 21.
        widths << std::max(m_grid->columnWidth(c) / letter + 1,
                           static_cast<int>(kHeader[c].size()) + 1);
    }
    std::vector<QStringList> rows;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        // Rows hidden by a filter are left out of the listing.
        if (m_grid->isRowHidden(r))
            continue;
        QStringList row;
        for (int c = 1; c < m_grid->columnCount(); ++c)
            row << (m_grid->item(r, c) ? m_grid->item(r, c)->text() : QString());
        rows.push_back(row);
    }
    ui::ListingRequest request;
    request.caption = windowTitle();
    request.lines = ui::ListingLines(request.caption, headings, widths, rows);
    if (!ui::PrintListing(request))
        return false;
    // The window closes only after PrintListing succeeded; a failed print keeps it open.
    close();
    return true;
}

void Frm_UpdateStatus::ToggleMark(int row)
{
    // Row numbers outside the grid, such as -1, are ignored.
    if (row < 0 || row >= m_grid->rowCount())
        return;
    QTableWidgetItem* mark = m_grid->item(row, kMark);
    mark->setText(mark->text() == kYes ? QString() : kYes);
}

// Hidden rows are marked too, so Update after a filter closes them as well.
void Frm_UpdateStatus::SelectAll()
{
    for (int r = 0; r < m_grid->rowCount(); ++r)
        m_grid->item(r, kMark)->setText(kYes);
}

void Frm_UpdateStatus::Update()
{
    // Every row is read, filtered-out ones included; the id comes from the hidden column 0.
    QList<qint64> ids;
    for (int r = 0; r < m_grid->rowCount(); ++r)
        if (m_grid->item(r, kMark)->text() == kYes)
            ids << m_grid->item(r, 0)->text().toLongLong();
    WorkStatus::Close(m_db, CurrentPrompter(), m_session, ids);
    // The pending list is read again afterwards; if nothing is left, Reload closes the window.
    Reload();
}

QString Frm_UpdateStatus::SearchText() const
{
    return m_search->text();
}

void Frm_UpdateStatus::search(const QString& text)
{
    // The hidden id column and the case of no current column both fall back to DATED.
    const int col = std::max(1, m_grid->currentColumn());
    // Empty text, as after deleting every character, returns to the top of the column.
    if (text.isEmpty()) {
        m_grid->setCurrentCell(0, col);
        return;
    }
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const QTableWidgetItem* item = m_grid->item(r, col);
        // The first prefix match wins, ignoring case; with no match the current cell stays where
        // it was.
        if (item && item->text().startsWith(text, Qt::CaseInsensitive)) {
            m_grid->setCurrentCell(r, col);
            m_grid->scrollToItem(item);
            return;
        }
    }
}

void Frm_UpdateStatus::Filter()
{
    const int row = m_grid->currentRow();
    const int col = std::max(1, m_grid->currentColumn());
    // With no current row, or with the ISOK column current, the rows stay as they are.
    if (row < 0 || col == kMark)
        return;
    const QString current = m_grid->item(row, col)->text();
    // DATED and DELIVARYDATE take the period branch; an empty date cell falls to the text branch
    // instead.
    if (kHeader[col].contains(QLatin1String("DATE")) && !current.isEmpty()) {
        const QDate cell = QDate::fromString(current, kDateFormat);
        // Cancelling the period dialog filters nothing.
        if (!ui::AskPeriod(this, cell, cell))
            return;
        for (int r = 0; r < m_grid->rowCount(); ++r) {
            const QDate d = QDate::fromString(m_grid->item(r, col)->text(), kDateFormat);
            // A row with no valid date in this column is hidden too. Nothing here unhides a row,
            // so successive filters combine; only RemoveFilter shows every row again.
            if (!d.isValid() || d < DateRangeFrom || d > DateRangeTo)
                m_grid->setRowHidden(r, true);
        }
    } else {
        QStringList keep;
        // The green cells of this column give the values to keep. Example: with two doctors' cells
        // marked green, the rows of either doctor stay.
        for (int r = 0; r < m_grid->rowCount(); ++r)
            if (m_grid->item(r, col)->background().color() == kMarked)
                keep << m_grid->item(r, col)->text();
        // With no green cell, only the rows equal to the current cell stay.
        if (keep.isEmpty())
            keep << current;
        for (int r = 0; r < m_grid->rowCount(); ++r)
            if (!keep.contains(m_grid->item(r, col)->text()))
                m_grid->setRowHidden(r, true);
    }
    goToFirstVisible(col);
}

void Frm_UpdateStatus::RemoveFilter()
{
    for (int r = 0; r < m_grid->rowCount(); ++r)
        m_grid->setRowHidden(r, false);
    m_grid->scrollToTop();
    goToFirstVisible(std::max(1, m_grid->currentColumn()));
}

void Frm_UpdateStatus::goToFirstVisible(int column)
{
    // When every row is hidden, the current cell stays where it was; the position label is
    // refreshed either way.
    for (int r = 0; r < m_grid->rowCount(); ++r)
        if (!m_grid->isRowHidden(r)) {
            m_grid->setCurrentCell(r, column);
            break;
        }
    showPosition();
}

void Frm_UpdateStatus::showPosition()
{
    // A 1-based position against all rows, hidden ones counted; with no current row it shows 0.
    m_status->setText(
        QStringLiteral("%1  OF %2").arg(m_grid->currentRow() + 1).arg(m_grid->rowCount()));
}

void Frm_UpdateStatus::sortRows(Qt::SortOrder order)
{
    // Rows are reordered by the SortedItem keys of the current column; column 0 is never chosen.
    const int col = std::max(1, m_grid->currentColumn());
    m_grid->sortItems(col, order);
}

bool Frm_UpdateStatus::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the grid are handled here; everything else goes the usual way.
    if (watched != m_grid || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Ctrl+Space colours the current cell green and sets YES, or undoes both, so unlike a click it
    // also feeds Filter's list of green cells.
    if (key->key() == Qt::Key_Space && (key->modifiers() & Qt::ControlModifier)) {
        QTableWidgetItem* cell = m_grid->currentItem();
        if (!cell)
            return true;
        const bool green = cell->background().color() == kMarked;
        cell->setBackground(green ? QBrush() : QBrush(kMarked));
        m_grid->item(cell->row(), kMark)->setText(green ? QString() : kYes);
        return true;
    }
    // Backspace in the grid removes the last search character.
    if (key->key() == Qt::Key_Backspace) {
        QString t = m_search->text();
        t.chop(1);
        m_search->setText(t);
        search(t);
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    const QString typed = key->text();
    // Printable characters at or above code 27, other than space, Return and Enter, extend the
    // search in upper case. Any other key, such as an arrow or Tab, reaches the table as usual.
    if (!typed.isEmpty() && typed.at(0).unicode() >= 27 && typed != QLatin1String(" ") &&
        key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter && typed.at(0).isPrint()) {
        m_search->setText(m_search->text() + typed.toUpper());
        search(m_search->text());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zemlo::results
