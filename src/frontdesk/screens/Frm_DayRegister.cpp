/*
 * Builds the Day Register dialog, which lists one day's bookings with their tests and amounts.
 * Enter in the date box and the ALL/BILLED/UNBILLED choice both drive Reload, which fetches the
 * day through LoadDayRegister, fills the grid and shows the day's total. Print turns the grid's
 * visible columns into a text listing sized from their widths, and closes the dialog once printing
 * succeeds.
 */
#include "Frm_DayRegister.h"

#include "DateBox.h"
#include "EditableGrid.h"
#include "GuardedSlot.h"
#include "ListingPrint.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace zemlo::frontdesk {

namespace {
// Column names with widths in twips; the BOOKINGID width of 5 is under the 100-twip cutoff that
// Print uses, so that column never reaches the printout.
const QString kColumns =
    QStringLiteral("BOOKINGID|5,BOOKINGCODE|700,PATIENT|2000,DOCTOR|2000,TESTS|2300,AMOUNT|1500");
}

Frm_DayRegister::Frm_DayRegister(Database& db, QWidget* parent) : ScreenDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("Frm_DayRegister"));
    setWindowTitle(QStringLiteral("Day Register"));
    auto* layout = new QGridLayout(this);
    m_date = new ui::DateBox(this);
    m_date->setObjectName(QStringLiteral("Dated"));
    m_date->setDate(QDate::currentDate());
    m_date->installEventFilter(this);
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("BillType"));
    // The item order must stay ALL, BILLED, UNBILLED, because SetFilter and Reload convert between
    // the combo index and BillFilter by plain casts.
    m_type->addItems({QStringLiteral("ALL"), QStringLiteral("BILLED"), QStringLiteral("UNBILLED")});
    layout->addWidget(new QLabel(QStringLiteral("Date"), this), 0, 0);
    layout->addWidget(m_date, 0, 1);
    layout->addWidget(m_type, 0, 2);
    ConnectGuarded(m_type, &QComboBox::activated, this, [this] { Reload(); });

    m_grid = new ui::EditableGrid(this);
    m_grid->setObjectName(QStringLiteral("Grd_DayRegister"));
    m_grid->setColumns(kColumns);
    m_grid->setColumnHidden(0, true);
    m_grid->setEditableColumns(QList<int>{});
    m_grid->setMinimumSize(620, 320);
    layout->addWidget(m_grid, 1, 0, 1, 4);
    m_amount = new QLabel(this);
    m_amount->setObjectName(QStringLiteral("Lbl_Amount"));
    layout->addWidget(m_amount, 2, 0, 1, 4, Qt::AlignRight);

    auto* buttons = new QHBoxLayout;
    auto* print = new QPushButton(QStringLiteral("&Print"), this);
    print->setObjectName(QStringLiteral("Cmd_Print"));
    ConnectGuarded(print, &QPushButton::clicked, this, &Frm_DayRegister::Print);
    auto* refresh = new QPushButton(QStringLiteral("&Refresh"), this);
    refresh->setObjectName(QStringLiteral("Cmd_Cancel"));
    ConnectGuarded(refresh, &QPushButton::clicked, this, &Frm_DayRegister::Reload);
    auto* exit = new QPushButton(QStringLiteral("E&xit"), this);
    exit->setObjectName(QStringLiteral("Cmd_Exit"));
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(print);
    buttons->addWidget(refresh);
    buttons->addWidget(exit);
    layout->addLayout(buttons, 3, 0, 1, 4);
    // The grid opens filled with today's bookings under ALL.
    Reload();
}

void Frm_DayRegister::SetDate(const QDate& day)
{
    // This only moves the date box; the list changes only when Reload runs or Enter is pressed in
    // the box.
    m_date->setDate(day);
}

void Frm_DayRegister::SetFilter(BillFilter filter)
{
    // Setting the index from code does not emit activated, so the grid keeps the old list until
    // Reload is called.
    m_type->setCurrentIndex(static_cast<int>(filter));
}

void Frm_DayRegister::Reload()
{
    const DayRegister day =
        LoadDayRegister(m_db, m_date->date(), static_cast<BillFilter>(m_type->currentIndex()));
    m_grid->clearRows(false);
    // Row 0 holds the headings, so booking i goes to grid row i + 1.
    m_grid->setRows(static_cast<int>(day.rows.size()) + 1);
    for (int i = 0; i < static_cast<int>(day.rows.size()); ++i) {
        const DayRegisterRow& r = day.rows[static_cast<size_t>(i)];
        const QStringList cells{QString::number(r.bookingId),
                                QString::number(r.bookingCode),
                                r.patient,
                                r.doctor,
                                r.tests,
                                r.amount.ToString()};
        for (int c = 0; c < cells.size(); ++c)
            m_grid->setCellText(i + 1, c, cells[c]);
    }
    // An empty day shows a zero total, never the day shown before.
    m_amount->setText(DayRegisterTotalText(day.total));
    // Puts the cursor on the first booking, and only when there is one.
    if (!day.rows.empty())
        m_grid->setGridCell(1, 0);
}

void Frm_DayRegister::Print()
{
    // The width of 'A' in the grid font, kept at 1 or more so the division below cannot be by
    // zero.
    const int charWidth =
        std::max(1, QFontMetrics(m_grid->font()).horizontalAdvance(QLatin1Char('A')));
    QStringList headings;
    QList<int> widths;
    std::vector<int> columns;
    for (int c = 0; c < m_grid->cols(); ++c)
        if (m_grid->columnWidthTwips(c) > 100) {
            columns.push_back(c);
            headings << m_grid->cellText(0, c);
            // Converts twips to pixels at 15 per pixel, then to characters. For example, a
            // 2000-twip PATIENT column is 133 pixels; with an 8-pixel 'A' that gives 133 / 8 = 16,
            // plus 1, so 17 characters.
            widths << m_grid->columnWidthTwips(c) / 15 / charWidth + 1;
        }
    std::vector<QStringList> rows;
    // The rows come from the grid itself, so the printout shows whatever Reload last loaded, not a
    // fresh query.
    for (int r = 1; r < m_grid->rows(); ++r) {
        QStringList cells;
        for (int c : columns)
            cells << m_grid->cellText(r, c);
        rows.push_back(cells);
    }
    const QString caption = windowTitle();
    // The window title heads the listing, and the dialog closes only when PrintListing reports
    // success.
    if (ui::PrintListing({caption, ui::ListingLines(caption, headings, widths, rows)}))
        close();
}

bool Frm_DayRegister::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_date && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter in the date box loads that day and moves focus to the grid; the key is consumed so
        // the box does not also handle it.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Reload();
            m_grid->setFocus();
            return true;
        }
    }
    return ScreenDialog::eventFilter(watched, event);
}

} // namespace zemlo::frontdesk
