/*
 * Shows the "Sample Recieving" dialog, which lists the samples pending at one outsourced
 * laboratory for a booking date and records them as received. Reload fetches the pending samples
 * into m_rows and resets m_marked to the same length. Grid row r shows m_rows[r-1]. Clicks and
 * Space toggle m_marked through ToggleMark, and Receive passes the marked samples, the laboratory
 * and the receiving date to ReceiveSamples. A successful receive reloads the list from the
 * database.
 */
#include "Frm_OutSamplereceving.h"

#include "DateBox.h"
#include "EditableGrid.h"
#include "GuardedSlot.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace zemlo::frontdesk {

namespace {
// Grid column indexes in the order Reload writes them. BookingId, TCode and TestId are hidden.
enum Col {
    BookingId = 0,
    Dated = 1,
    RegNo = 2,
    Patient = 3,
    Doctor = 4,
    TCode = 5,
    TestId = 6,
    TestCode = 7,
    IsOk = 8
};

QPushButton* Button(QWidget* parent, const char* caption, const char* name)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}
} // namespace

Frm_OutSamplereceving::Frm_OutSamplereceving(Database& db, QWidget* parent)
    : ScreenDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("Frm_OutSamplereceving"));
    setWindowTitle(QStringLiteral("Sample Recieving"));
    auto* layout = new QGridLayout(this);
    m_date = new ui::DateBox(this);
    m_date->setObjectName(QStringLiteral("Dated"));
    m_date->setDate(QDate::currentDate());
    m_received = new ui::DateBox(this);
    m_received->setObjectName(QStringLiteral("ReceivingDate"));
    m_received->setDate(QDate::currentDate());
    m_lab = new QComboBox(this);
    m_lab->setObjectName(QStringLiteral("OutLabName"));
    // Wide enough for a laboratory's full name.
    m_lab->setMinimumWidth(260);
    // The empty first entry carries id 0, which Reload treats as no laboratory chosen.
    m_lab->addItem(QString(), 0);
    for (const OutLabName& l : OutLabNames(m_db))
        m_lab->addItem(l.name, l.id);
    layout->addWidget(new QLabel(QStringLiteral("Booking Date"), this), 0, 0);
    layout->addWidget(m_date, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Lab Name"), this), 0, 2);
    layout->addWidget(m_lab, 0, 3);
    layout->setColumnStretch(3, 1);
    layout->addWidget(new QLabel(QStringLiteral("Receiving Date"), this), 1, 0);
    layout->addWidget(m_received, 1, 1);
    // Choosing a laboratory reloads at once. A new booking date is applied only when Enter is
    // pressed in the date box.
    ConnectGuarded(m_lab, &QComboBox::activated, this, [this] { Reload(); });
    m_date->installEventFilter(this);

    m_grid = new ui::EditableGrid(this);
    m_grid->setObjectName(QStringLiteral("Grd_Receiving"));
    m_grid->setColumns(QStringLiteral("BOOKINGID|5,DATED|1500,REGNO|1100,PATIENT|2000,"
                                      "DOCTOR|2000,TCODE|5,TESTID|5,TESTCODE|1100,ISOK|1100"));
    for (int c : {BookingId, TCode, TestId})
        m_grid->setColumnHidden(c, true);
    m_grid->setEditableColumns(QList<int>{});
    m_grid->setMinimumSize(620, 300);
    m_grid->installEventFilter(this);
    // The table reports rows counted from 0, and ToggleMark takes grid rows counted from 1.
    ConnectGuarded(m_grid, &QTableWidget::cellClicked, this,
                   [this](int row, int) { ToggleMark(row + 1); });
    layout->addWidget(m_grid, 2, 0, 1, 4);

    auto* buttons = new QHBoxLayout;
    QPushButton* receive = Button(this, "&Receive", "Cmd_Receive");
    QPushButton* all = Button(this, "Select All", "Cmd_SelectAll");
    QPushButton* refresh = Button(this, "&Refresh", "Cmd_Cancel");
    QPushButton* exit = Button(this, "E&xit", "Cmd_Exit");
    ConnectGuarded(receive, &QPushButton::clicked, this, &Frm_OutSamplereceving::Receive);
    ConnectGuarded(all, &QPushButton::clicked, this, &Frm_OutSamplereceving::SelectAll);
    ConnectGuarded(refresh, &QPushButton::clicked, this, [this] {
        // The samples and their marks are cleared together so that the two stay the same length;
        // the grid keeps only its header row.
        m_rows.clear();
        m_marked.clear();
        m_grid->clearRows(false);
        m_grid->setRows(1);
    });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    for (QPushButton* b : {receive, all, refresh, exit})
        buttons->addWidget(b);
    layout->addLayout(buttons, 3, 0, 1, 4);
    m_grid->setRows(1);
}

void Frm_OutSamplereceving::SetVisitDate(const QDate& day)
{
    m_date->setDate(day);
}

void Frm_OutSamplereceving::SetReceivingDate(const QDate& day)
{
    m_received->setDate(day);
}

// An id that is not in the list gives -1 from findData, which clamps to the blank entry, so the
// list comes up empty.
void Frm_OutSamplereceving::ChooseLab(qint64 labId)
{
    m_lab->setCurrentIndex(std::max(0, m_lab->findData(labId)));
    Reload();
}

void Frm_OutSamplereceving::Reload()
{
    const qint64 lab = m_lab->currentData().toLongLong();
    // No laboratory means no query and an empty list, with no "No Record found" message.
    m_rows = lab == 0 ? std::vector<PendingSample>{} : PendingSamples(m_db, lab, m_date->date());
    // Every reload starts with nothing marked.
    m_marked.assign(m_rows.size(), false);
    m_grid->clearRows(false);
    m_grid->setRows(static_cast<int>(m_rows.size()) + 1);
    // The grid is left with just its header row.
    if (lab != 0 && m_rows.empty()) {
        ShowMessage(QStringLiteral("No Record found"));
        return;
    }
    const QLocale c = QLocale::c();
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
        const PendingSample& s = m_rows[static_cast<size_t>(i)];
        const QStringList cells{QString::number(s.bookingId),
                                c.toString(s.dated, QStringLiteral("dd/MMM/yyyy")),
                                QString::number(s.regNo),
                                s.patient,
                                s.doctor,
                                s.tCode,
                                QString::number(s.testId),
                                s.testCode,
                                QString()};
        for (int col = 0; col < cells.size(); ++col)
            m_grid->setCellText(i + 1, col, cells[col]);
    }
    if (!m_rows.empty())
        m_grid->setGridCell(1, Dated);
}

// Rows outside 1..samples are ignored. The mark shows as "YES" on a green background; item takes
// the table's row, which is one less than the grid row.
void Frm_OutSamplereceving::ToggleMark(int row)
{
    if (row < 1 || row > static_cast<int>(m_rows.size()))
        return;
    const size_t i = static_cast<size_t>(row - 1);
    m_marked[i] = !m_marked[i];
    m_grid->setCellText(row, IsOk, m_marked[i] ? QStringLiteral("YES") : QString());
    if (QTableWidgetItem* item = m_grid->item(row - 1, IsOk))
        item->setBackground(m_marked[i] ? QColor(0, 255, 0) : QColor(Qt::white));
}

// Toggles only the unmarked rows, so rows that are already marked stay marked and every row ends
// up marked.
void Frm_OutSamplereceving::SelectAll()
{
    for (int r = 1; r <= static_cast<int>(m_rows.size()); ++r)
        if (!m_marked[static_cast<size_t>(r - 1)])
            ToggleMark(r);
}

// Nothing happens if no row is marked. The laboratory is read from the list as it is when Receive
// is pressed.
void Frm_OutSamplereceving::Receive()
{
    std::vector<PendingSample> marked;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_marked[i])
            marked.push_back(m_rows[i]);
    if (marked.empty())
        return;
    const ReceiveOutcome r = ReceiveSamples(
        m_db, CurrentPrompter(), m_lab->currentData().toLongLong(), marked, m_received->date());
    if (r.result.saved)
        Reload();
}

bool Frm_OutSamplereceving::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == m_date && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            Reload();
            return true;
        }
        if (watched == m_grid && key->key() == Qt::Key_Space) {
            ToggleMark(m_grid->gridRow());
            return true;
        }
    }
    return ScreenDialog::eventFilter(watched, event);
}

} // namespace zemlo::frontdesk
