/*
 * Edits a cash voucher: a number, a date, and a grid of particulars with amounts, with their total
 * shown below. The grid keeps row 0 as its heading, one row per line from row 1, and a blank spare
 * row at the end where the next line is typed. showLines builds that shape, and showTotal
 * renumbers and totals the lines after every grid change. DeleteRow keeps the spare row in place
 * after a removal. entry() is the one reader of the controls, used by showTotal, DeleteRow and
 * SaveRecord. A save hands the entry to SaveVoucher, prints the stored voucher, then clears the
 * screen for the next one.
 */
#include "Frm_Voucher.h"

#include "DateBox.h"
#include "EditableGrid.h"
#include "FieldLookups.h"
#include "GuardedSlot.h"
#include "KeyFilters.h"
#include "LookupSelection.h"
#include "PrintService.h"
#include "TextReports.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zemlo::frontdesk {

namespace {
// Grid column indexes; only Particular and Amount take typing, and SNo is written by showTotal.
enum Col { SNo = 0, Particular = 1, Amount = 2 };
}

Frm_Voucher::Frm_Voucher(Database& db, const PathValues& paths, QWidget* parent)
    : MaintenanceScreen(QStringLiteral("Frm_Voucher"), QStringLiteral("Voucher"), parent), m_db(db),
      m_paths(paths)
{
    SetRefusalNote(QString());
    auto* layout = new QGridLayout(this);
    m_no = new QLineEdit(this);
    m_no->setObjectName(QStringLiteral("VoucherNo"));
    m_no->setMaxLength(20);
    m_dated = new ui::DateBox(this);
    m_dated->setObjectName(QStringLiteral("Dated"));
    m_total = new QLineEdit(this);
    m_total->setObjectName(QStringLiteral("TotalAmount"));
    // Kept up to date by showTotal, which every grid signal connected below calls.
    m_total->setReadOnly(true); // the sum of the lines, always
    m_total->setAlignment(Qt::AlignRight);
    layout->addWidget(new QLabel(QStringLiteral("Voucher No"), this), 0, 0);
    layout->addWidget(m_no, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Date"), this), 0, 2);
    layout->addWidget(m_dated, 0, 3);
    ui::InstallApostropheBlock({m_no});
    m_no->installEventFilter(this);

    m_grid = new ui::EditableGrid(this);
    m_grid->setObjectName(QStringLiteral("Grd_Voucher"));
    // Three columns in the order of Col, so SNo, Particular and Amount address them.
    m_grid->setColumns(QStringLiteral("S No|500,Particular|5000,Amount|1000"));
    m_grid->setEditorName(QStringLiteral("txt"));
    m_grid->setEditableColumns(QList<int>{Particular, Amount});
    m_grid->setMinimumSize(480, 260);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->editor()->installEventFilter(this);
    ui::InstallApostropheBlock({m_grid->editor()});
    // Each of these four signals recomputes the numbering and the total, so the total box never
    // lags behind an edit, an added row, an insert or a removal.
    connect(m_grid, &ui::EditableGrid::cellCommitted, this, [this] { showTotal(); });
    connect(m_grid, &ui::EditableGrid::rowAdded, this, [this] { showTotal(); });
    // Insert and Delete on the grid put in and take out a line, as on the
    // other grids of lines.
    m_grid->setRowKeysEnabled(true);
    connect(m_grid, &ui::EditableGrid::rowInserted, this, [this] { showTotal(); });
    connect(m_grid, &ui::EditableGrid::rowRemoved, this, [this] { showTotal(); });
    layout->addWidget(m_grid, 1, 0, 1, 4);
    layout->addWidget(new QLabel(QStringLiteral("Total Amount"), this), 2, 2);
    layout->addWidget(m_total, 2, 3);

    auto* buttons = new QHBoxLayout;
    auto* print = new QPushButton(QStringLiteral("&Print"), this);
    print->setObjectName(QStringLiteral("Cmd_Print"));
    ConnectGuarded(print, &QPushButton::clicked, this, &Frm_Voucher::Print);
    auto* search = new QPushButton(QStringLiteral("Searc&h"), this);
    search->setObjectName(QStringLiteral("Cmd_Search"));
    ConnectGuarded(search, &QPushButton::clicked, this, &Frm_Voucher::Search);
    buttons->addWidget(MakeCommandButton(Command::Save));
    auto* removeRow = new QPushButton(QStringLiteral("Delete Row"), this);
    removeRow->setObjectName(QStringLiteral("Cmd_DeleteRow"));
    ConnectGuarded(removeRow, &QPushButton::clicked, this, &Frm_Voucher::DeleteRow);
    buttons->addWidget(MakeCommandButton(Command::Delete));
    buttons->addWidget(removeRow);
    buttons->addWidget(print);
    buttons->addWidget(search);
    buttons->addWidget(MakeCommandButton(Command::Refresh));
    buttons->addWidget(MakeCommandButton(Command::Exit));
    layout->addLayout(buttons, 3, 0, 1, 4);
    // Called last, once m_no, m_dated, m_grid and m_total exist, because the screen's refresh
    // fills them.
    Refresh();
}

// Reads the controls into a VoucherEntry; in any other mode than Edit the id is 0. Every row from
// 1 to the last is read, the spare row included, so the result has rows() - 1 lines.
VoucherEntry Frm_Voucher::entry() const
{
    VoucherEntry e;
    // Outside Edit mode the id is 0, which marks the entry as new.
    e.voucherId = Mode() == ui::ScreenMode::Edit ? LoadedKey().toLongLong() : 0;
    e.voucherNo = m_no->text().trimmed();
    e.dated = m_dated->date();
    for (int r = 1; r < m_grid->rows(); ++r) {
        const QString amount = m_grid->cellText(r, Amount).trimmed();
        // An empty amount reads as zero; text that does not parse also counts as zero but is kept
        // in the line's third field. For example, "12.5x" gives a zero amount with "12.5x" kept,
        // while "" gives a zero amount with empty text.
        const std::optional<Money> read =
            amount.isEmpty() ? std::optional<Money>(Money()) : Money::Parse(amount);
        // Text that is no amount is kept to be named when the save refuses it.
        e.lines.push_back({m_grid->cellText(r, Particular).trimmed(), read.value_or(Money()),
                           read ? QString() : amount});
    }
    return e;
}

// Rebuilds the grid from stored lines: the heading, one row per line, and a blank spare row. For
// example, 3 lines give 5 rows, with lines on rows 1 to 3 and the spare on row 4.
void Frm_Voucher::showLines(const std::vector<VoucherLine>& lines)
{
    m_grid->clearRows(true);
    m_grid->setRows(static_cast<int>(lines.size()) + 2);
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        m_grid->setCellText(i + 1, Particular, lines[static_cast<size_t>(i)].particular);
        m_grid->setCellText(i + 1, Amount, lines[static_cast<size_t>(i)].amount.ToString());
    }
    // Numbers the rows and sets the total before the cursor is put on the first line's Particular.
    showTotal();
    m_grid->setGridCell(1, Particular);
}

// Each change renumbers the lines and totals them (the spare line aside).
void Frm_Voucher::showTotal()
{
    // The entry is read once, before any SNo cell changes; reading only Particular and Amount
    // means the renumbering cannot affect it.
    const VoucherEntry e = entry();
    for (int r = 1; r < m_grid->rows(); ++r) {
        // Only the last row, and only while it is blank, goes unnumbered. Once something is typed
        // in it, it gets its number like any other row. e.lines[r - 1] exists for every r, because
        // entry() reads rows 1 to rows() - 1.
        const bool spare = r == m_grid->rows() - 1 && e.lines[static_cast<size_t>(r - 1)].IsBlank();
        m_grid->setCellText(r, SNo, spare ? QString() : QString::number(r));
    }
    m_total->setText(VoucherTotal(e.lines).ToString());
}

// Removes the grid's current line, then makes sure a blank spare row still ends the grid.
void Frm_Voucher::DeleteRow()
{
    const int row = m_grid->gridRow();
    const std::vector<VoucherLine> lines = entry().lines;
    // Refuses the heading (row 0), any row past the lines, and the blank last row. With no lines
    // at all, any row is past the end, so lines.back() is reached only when lines is not empty.
    if (row < 1 || row > static_cast<int>(lines.size()) ||
        (row == m_grid->rows() - 1 && lines.back().IsBlank())) // the spare line stays
        return;
    // The editor is closed before its row goes away.
    m_grid->hideEditor();
    m_grid->removeGridRow(row);
    const std::vector<VoucherLine> left = entry().lines;
    // A blank spare row is added when nothing is left or the last remaining row holds text. For
    // example, with rows 1 to 3 filled and row 4 blank, deleting row 3 leaves row 3 blank, so no
    // row is added.
    if (left.empty() || !left.back().IsBlank())
        m_grid->setRows(m_grid->rows() + 1);
    showTotal();
    // Keeps the cursor on the same row number, or on the new last row if the grid got shorter.
    m_grid->setGridCell(std::min(row, m_grid->rows() - 1), Particular);
}

// Answers false and leaves the screen as it was when LoadVoucher finds no voucher with that id.
bool Frm_Voucher::OpenVoucher(qint64 voucherId)
{
    const std::optional<VoucherEntry> v = LoadVoucher(m_db, voucherId);
    if (!v)
        return false;
    m_no->setText(v->voucherNo);
    m_dated->setDate(v->dated);
    showLines(v->lines);
    // The id given to SetEditMode is what entry(), Print and DeleteRecord later take back through
    // LoadedKey.
    SetEditMode(voucherId);
    m_grid->placeEditor();
    return true;
}

void Frm_Voucher::Search()
{
    m_no->setFocus();
    // Lists the vouchers of the date on screen; the first column of the chosen row is taken as the
    // voucher id.
    if (ui::OpenLookupList(m_db, VouchersOfDateSql(), {m_dated->date()}, QStringLiteral("Vouchers"),
                           2))
        OpenVoucher(LookupSelection(0).toLongLong());
}

void Frm_Voucher::Print()
{
    // Only a voucher opened or just saved (Edit mode) has a stored id to print.
    if (Mode() != ui::ScreenMode::Edit)
        return;
    reporting::PrintService service(m_db, m_paths, reporting::ReportEngine());
    reporting::ReportRequest request;
    request.name = QStringLiteral("Voucher");
    request.query = VoucherPrintQuery(LoadedKey().toLongLong());
    service.Run(request);
}

// Checks and stores the entry through SaveVoucher. On a refusal, the cursor goes to the date or
// the grid, as the problem names.
bool Frm_Voucher::SaveRecord()
{
    // The cell editor is hidden before the controls are read.
    m_grid->hideEditor();
    VoucherEntry e = entry();
    // e is passed without const, so SaveVoucher can fill in the id that SetEditMode takes below.
    const SaveResult r = SaveVoucher(m_db, CurrentPrompter(), e);
    if (!r.saved) {
        if (r.problem && r.problem->field == QLatin1String("Dated"))
            m_dated->setFocus();
        else if (r.problem && r.problem->field == QLatin1String("Grid"))
            m_grid->placeEditor();
        return false;
    }
    // Edit mode must be set before Print, which prints nothing in any other mode. Refresh then
    // clears the screen for the next voucher.
    SetEditMode(e.voucherId);
    Print();
    Refresh();
    return true;
}

bool Frm_Voucher::DeleteRecord()
{
    // Only a stored voucher (Edit mode) can be deleted; on a refused delete the screen stays as it
    // is.
    if (Mode() != ui::ScreenMode::Edit)
        return false;
    if (!DeleteVoucher(m_db, CurrentPrompter(), LoadedKey().toLongLong()).saved)
        return false;
    Refresh();
    return true;
}

void Frm_Voucher::RefreshScreen()
{
    // The next number only as a hint: a box left empty takes "00" + the id
    // its own save draws, so two workstations never store the same one.
    m_no->clear();
    m_no->setPlaceholderText(ProposedVoucherNo(m_db));
    m_dated->setDate(QDate::currentDate());
    // No lines leaves the heading plus one blank spare row (0 + 2 rows).
    showLines({});
    m_grid->setFocus();
    m_grid->placeEditor();
}

// F1 on the number searches. In the grid editor, F1 on Particular picks a particular, Amount
// accepts only the keys that VALIDNUM lets through, and Enter on an empty Particular offers to
// leave the grid. Every other key goes on to MaintenanceScreen.
bool Frm_Voucher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == m_no && key->key() == Qt::Key_F1) {
            Search();
            return true;
        }
        if (watched == m_grid->editor()) {
            const int col = m_grid->gridCol();
            // The key is taken even when the list is cancelled; only a choice replaces the
            // editor's text.
            if (key->key() == Qt::Key_F1 && col == Particular) {
                if (ui::OpenLookupList(m_db, ParticularsSql(), {}, QStringLiteral("Particulars")))
                    m_grid->editor()->setText(LookupSelection(0));
                return true;
            }
            if (col == Amount && ui::KeyFilter(QStringLiteral("VALIDNUM"), key))
                return true;
            // Enter on an empty Particular asks whether to leave the grid, with No as the default.
            // Yes hides the editor and moves focus to Save.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                col == Particular && m_grid->editor()->text().trimmed().isEmpty() &&
                CurrentPrompter().show({QStringLiteral("Do you want to Exit From Grd"),
                                        QStringLiteral("Exit"), MessageIcon::Question,
                                        MessageButtons::YesNo, Answer::No}) == Answer::Yes) {
                m_grid->hideEditor();
                CommandButton(Command::Save)->setFocus();
                return true;
            }
        }
    }
    return MaintenanceScreen::eventFilter(watched, event);
}

} // namespace zemlo::frontdesk
