/*
 * Puts a two-step access-word gate in front of a browser for monthly audit files. The password
 * panel is shown first and the log panel stays hidden. Enter in either word box is caught by
 * eventFilter and sent to SecurityEntered or MasterEntered, which check the word through Matches
 * and track progress in m_securityRight and m_masterRight. Once both words are right, choosing a
 * month reads its rows into m_rows and fills the grid one row per entry. ApplyFilters then hides
 * grid rows by index from AuditRowsShown over m_rows, so grid row r must always match m_rows[r].
 */
#include "Frm_LogView.h"

#include "AccessWords.h"
#include "DateBox.h"
#include "GuardedSlot.h"
#include "ListFilling.h"
#include "Prompter.h"
#include "ScreenRoutines.h"
#include "Twips.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zemlo::app {

namespace {

// One text serves for either wrong word, so it does not say which of the two failed.
const QString kInvalid =
    QStringLiteral("The Password is invalid, Please make sure the both passwords are correct.");

// The grid's columns with their widths in twips (0: as wide as it needs).
const std::pair<const char*, int> kColumns[kAuditColumns] = {
    {"RegNo", 700},   {"Date", 1200},    {"Time", 1200},   {"User", 0},
    {"Mode", 1000},   {"Patient", 2000}, {"Age", 500},     {"Sex", 600},
    {"Doctor", 2000}, {"Tests", 2000},   {"Amount", 1000},
};

// A hidden check-mark label beside a word box, made visible once that box's word is accepted.
QLabel* Tick(QWidget* parent, const char* name)
{
    auto* tick = new QLabel(QStringLiteral("\u2714"), parent);
    tick->setObjectName(QLatin1String(name));
    tick->setStyleSheet(QStringLiteral("color: #108010; font-weight: bold;"));
    tick->setVisible(false);
    return tick;
}

} // namespace

Frm_LogView::Frm_LogView(const Database& db, QString auditRoot, QWidget* parent)
    : ui::ScreenDialog(parent), m_db(db), m_root(std::move(auditRoot))
{
    setObjectName(QStringLiteral("Frm_LogView"));
    setWindowTitle(QStringLiteral("Security Check"));
    auto* layout = new QVBoxLayout(this);

    // The two access words.
    m_passwordPanel = new QWidget(this);
    auto* words = new QGridLayout(m_passwordPanel);
    m_security = new QLineEdit(m_passwordPanel);
    m_security->setObjectName(QStringLiteral("txtSecurity"));
    m_master = new QLineEdit(m_passwordPanel);
    m_master->setObjectName(QStringLiteral("txtMaster"));
    for (QLineEdit* box : {m_security, m_master}) {
        box->setEchoMode(QLineEdit::Password);
        // The dialog filters both boxes so that it sees Enter before the box or the dialog's
        // default handling does; see eventFilter.
        box->installEventFilter(this);
    }
    // The master box stays disabled until the security word is right, which makes the two words go
    // in order.
    m_master->setEnabled(false);
    m_securityTick = Tick(m_passwordPanel, "imgSecurityTick");
    m_masterTick = Tick(m_passwordPanel, "imgMasterTick");
    words->addWidget(
        new QLabel(QStringLiteral("Please enter the security password"), m_passwordPanel), 0, 0);
    words->addWidget(m_security, 0, 1);
    words->addWidget(m_securityTick, 0, 2);
    words->addWidget(
        new QLabel(QStringLiteral("Please enter the master password"), m_passwordPanel), 1, 0);
    words->addWidget(m_master, 1, 1);
    words->addWidget(m_masterTick, 1, 2);
    m_error = new QLabel(kInvalid, m_passwordPanel);
    m_error->setObjectName(QStringLiteral("lblError"));
    m_error->setStyleSheet(QStringLiteral("color: #C00000;"));
    m_error->setVisible(false);
    words->addWidget(m_error, 2, 0, 1, 3);
    layout->addWidget(m_passwordPanel);

    // The log: filter bar, grid, month bar.
    m_logPanel = new QWidget(this);
    auto* log = new QVBoxLayout(m_logPanel);
    log->setContentsMargins(0, 0, 0, 0);
    auto* filters = new QHBoxLayout;
    m_from = new ui::DateBox(m_logPanel);
    m_from->setObjectName(QStringLiteral("FromDate"));
    m_to = new ui::DateBox(m_logPanel);
    m_to->setObjectName(QStringLiteral("ToDate"));
    m_user = new QComboBox(m_logPanel);
    m_user->setObjectName(QStringLiteral("cboUser"));
    m_mode = new QComboBox(m_logPanel);
    m_mode->setObjectName(QStringLiteral("cboMode"));
    m_user->setMinimumWidth(ui::Px(1800));
    m_mode->setMinimumWidth(ui::Px(900));
    auto* ok = new QPushButton(QStringLiteral("OK"), m_logPanel);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* exit = new QPushButton(QStringLiteral("Exit"), m_logPanel);
    exit->setObjectName(QStringLiteral("cmdExit"));
    filters->addWidget(new QLabel(QStringLiteral("From:"), m_logPanel));
    filters->addWidget(m_from);
    filters->addWidget(new QLabel(QStringLiteral("To:"), m_logPanel));
    filters->addWidget(m_to);
    filters->addWidget(new QLabel(QStringLiteral("User:"), m_logPanel));
    filters->addWidget(m_user);
    filters->addWidget(new QLabel(QStringLiteral("Mode:"), m_logPanel));
    filters->addWidget(m_mode);
    filters->addWidget(ok);
    filters->addStretch(1);
    filters->addWidget(exit);
    log->addLayout(filters);

    m_grid = new QTableWidget(0, kAuditColumns, m_logPanel);
    m_grid->setObjectName(QStringLiteral("grdLog"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->verticalHeader()->setDefaultSectionSize(ui::Px(250));
    QStringList headers;
    for (int c = 0; c < kAuditColumns; ++c) {
        headers << QLatin1String(kColumns[c].first);
        if (kColumns[c].second > 0)
            m_grid->setColumnWidth(c, ui::Px(kColumns[c].second));
    }
    m_grid->setHorizontalHeaderLabels(headers);
    // The last column takes up any width left over in the grid.
    m_grid->horizontalHeader()->setStretchLastSection(true);
    log->addWidget(m_grid, 1);

    auto* months = new QHBoxLayout;
    m_month = new QComboBox(m_logPanel);
    m_month->setObjectName(QStringLiteral("cboMonth"));
    m_month->setMinimumWidth(ui::Px(1800));
    months->addWidget(new QLabel(QStringLiteral("Select Month:"), m_logPanel));
    months->addWidget(m_month);
    months->addStretch(1);
    log->addLayout(months);
    m_logPanel->setVisible(false);
    layout->addWidget(m_logPanel, 1);

    // The lists: users and modes offer a blank entry for "every one"; the
    // user list shows "Admin" until one is chosen.
    m_user->addItem(QString());
    m_user->setPlaceholderText(QStringLiteral("Admin"));
    // A temporary combo collects the query's results so they can be appended after the blank
    // entry. If the fill fails, the list keeps only the blank entry.
    QComboBox users;
    if (ui::FillComboFromQuery(m_db, &users, QStringLiteral("select UserCode from Userinfo")))
        for (int i = 0; i < users.count(); ++i)
            m_user->addItem(users.itemText(i));
    // Index -1 selects nothing, so the placeholder shows and ApplyFilters leaves the user filter
    // unset.
    m_user->setCurrentIndex(-1);
    m_mode->addItems({QString(), QStringLiteral("O"), QStringLiteral("M"), QStringLiteral("D")});
    m_mode->setCurrentIndex(-1);
    // A missing audit folder leaves the month list empty instead of reading from it.
    if (QDir(m_root).exists())
        m_month->addItems(AuditMonths(m_root));
    m_month->setCurrentIndex(-1);

    // The activated signal comes only from a choice made by the user, so the setCurrentIndex(-1)
    // above loads nothing.
    ConnectGuarded(m_month, &QComboBox::activated, this,
                   [this](int index) { LoadMonth(m_month->itemText(index)); });
    ConnectGuarded(ok, &QPushButton::clicked, this, &Frm_LogView::ApplyFilters);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    m_security->setFocus();
}

bool Frm_LogView::Matches(const QString& name, const QString& typed) const
{
    // A DbError is reported and counts as a mismatch, so a failed lookup never opens the log.
    try {
        return AccessWordMatches(m_db, name, typed);
    } catch (const DbError& e) {
        ShowError(e.description());
        return false;
    }
}

void Frm_LogView::SecurityEntered()
{
    // Once the security word has been accepted, another Enter only hides the error and returns.
    // Before that, a mismatch shows the error and leaves everything else as it was.
    if (m_securityRight || !Matches(kLogViewSecurityWord, m_security->text())) {
        m_error->setVisible(!m_securityRight);
        return;
    }
    m_securityRight = true;
    // Read-only keeps an accepted word from being edited afterwards; the flag rather than the text
    // records that it matched.
    m_security->setReadOnly(true);
    m_securityTick->setVisible(true);
    m_error->setVisible(false);
    m_master->setEnabled(true);
    m_master->setFocus();
}

void Frm_LogView::MasterEntered()
{
    // The master word is checked only until it has matched once. After that, both flags must be
    // true before the panels switch.
    if (!m_masterRight && Matches(kLogViewMasterWord, m_master->text())) {
        m_masterRight = true;
        m_master->setReadOnly(true);
        m_masterTick->setVisible(true);
        m_error->setVisible(false);
        setWindowTitle(QStringLiteral("LogSysView"));
    }
    if (!m_securityRight || !m_masterRight) {
        m_error->setVisible(true);
        return;
    }
    m_passwordPanel->setVisible(false);
    m_logPanel->setVisible(true);
    // Room for the eleven columns.
    resize(qMax(width(), 1000), qMax(height(), 640));
    ui::CentreInMainWindow(this);
    m_month->setFocus();
}

bool Frm_LogView::eventFilter(QObject* watched, QEvent* event)
{
    // Other keys, and Enter in any other watched object, go to the base filter unchanged.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_security) {
                SecurityEntered();
                return true;
            }
            if (watched == m_master) {
                MasterEntered();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Frm_LogView::LoadMonth(const QString& month)
{
    // Emptying the grid first removes the previous month's items before the new row count is set.
    m_grid->setRowCount(0);
    m_rows = ReadAuditMonth(m_root, month);
    m_grid->setRowCount(static_cast<int>(m_rows.size()));
    const QBrush blue(QColor(0, 0, 255));
    const QBrush lightGreen(QColor(167, 255, 0));
    for (int r = 0; r < static_cast<int>(m_rows.size()); ++r) {
        const QStringList& fields = m_rows[static_cast<size_t>(r)];
        // QStringList::value gives an empty string when a row is too short to have a mode field,
        // so such a row is never coloured as "O".
        const bool original = fields.value(AuditMode) == QLatin1String("O");
        // A row with fewer fields than columns leaves its trailing cells empty; fields beyond the
        // eleventh are not shown.
        for (int c = 0; c < kAuditColumns && c < fields.size(); ++c) {
            auto* item = new QTableWidgetItem(fields[c]);
            if (original) {
                item->setForeground(blue);
                item->setBackground(lightGreen);
            }
            m_grid->setItem(r, c, item);
        }
    }
    // The given widths, widened where the screen's font needs more room.
    for (int c = 0; c < kAuditColumns; ++c) {
        // Columns given as 0 keep whatever width the grid gives them. For example, Date first fits
        // its contents, then takes the larger of that and its 1200-twip width.
        if (kColumns[c].second <= 0)
            continue;
        m_grid->resizeColumnToContents(c);
        m_grid->setColumnWidth(c, qMax(ui::Px(kColumns[c].second), m_grid->columnWidth(c)));
    }
    // Filters are applied straight away, so a newly loaded month follows the filters already
    // chosen.
    ApplyFilters();
}

void Frm_LogView::ApplyFilters()
{
    AuditFilter filter;
    filter.from = m_from->date();
    filter.to = m_to->date();
    // A list with nothing chosen (index -1) leaves that part of the filter at its default.
    if (m_user->currentIndex() >= 0)
        filter.user = m_user->currentText();
    if (m_mode->currentIndex() >= 0)
        filter.mode = m_mode->currentText();
    const std::vector<bool> shown = AuditRowsShown(m_rows, filter);
    // The loop stops at the shorter of the two counts, so a mismatch between grid and result never
    // indexes past either.
    for (int r = 0; r < static_cast<int>(shown.size()) && r < m_grid->rowCount(); ++r)
        m_grid->setRowHidden(r, !shown[static_cast<size_t>(r)]);
}

} // namespace zemlo::app
