/*
 * Runs the "Cash Receipt" screen: a receipt taken against one visit's balance. A visit reaches the
 * screen through Enter in RegNo, today's visits (F1, Search), balances over a period (F4, Balance
 * Patient), or ShowVisit through MakeReceipt; OpenReceipt loads an existing receipt. Shared state
 * is m_bookingId (0 means no visit), m_total (the visit's balance), m_net and m_receiptNo.
 * showFigures recomputes Net Amount and Balance or Extra from those and the discount and paid
 * boxes after each change, while percentLeft and discountLeft keep percent and amount in step.
 * SaveRecord checks with Receipts::ValidSave, writes through RunSave and Receipts::Write, offers
 * to print through printReceipt, then refreshes.
 */
#include "Frm_Receipt.h"

#include "AmountInWords.h"
#include "Controls.h"
#include "DataAccess.h"
#include "DateBox.h"
#include "Desig.h"
#include "FieldLookups.h"
#include "Frm_Date.h"
#include "GuardedSlot.h"
#include "KeyFilters.h"
#include "LookupSelection.h"
#include "Period.h"
#include "PrintService.h"
#include "ScreenRoutines.h"
#include "SqlText.h"
#include "TextReports.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace zemlo::frontdesk {

namespace {

// Fixed two decimals; for example, 1234.5 becomes "1234.50".
QString Amount(double value)
{
    return QString::number(value, 'f', 2);
}

// The C locale keeps the day format independent of the system locale.
QString DayText(const QDate& day)
{
    return QLocale::c().toString(day, QStringLiteral("dd/MM/yyyy"));
}

// A width of 0 leaves the maximum width unset.
QLineEdit* Box(QWidget* parent, const QString& name, int width = 0)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    if (width > 0)
        box->setMaximumWidth(width);
    return box;
}

// Read-only figures (balance, net, after-paid), right-aligned and bold.
QLabel* Figure(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setMinimumWidth(120);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFrameShape(QFrame::StyledPanel);
    label->setStyleSheet(QStringLiteral("font-weight: bold; padding: 2px 6px;"));
    return label;
}

} // namespace

Frm_Receipt::Frm_Receipt(Database& db, Session& session, const PathValues& paths, QWidget* parent)
    : MaintenanceScreen(QStringLiteral("Frm_Receipt"), QStringLiteral("Cash Receipt"), parent),
      m_db(db), m_session(session), m_paths(paths)
{
    SetRefusalNote(QStringLiteral("Please Check your entries "));
    auto* outer = new QVBoxLayout(this);

    auto* receiptBox = new QGroupBox(this);
    auto* grid = new QGridLayout(receiptBox);
    auto caption = [this](const QString& text, QWidget* buddy) {
        auto* label = new QLabel(text, this);
        label->setBuddy(buddy);
        return label;
    };

    m_code = Box(this, QStringLiteral("ReceiptCode"), 160);
    m_code->setReadOnly(true);
    m_dated = new ui::DateBox(this);
    m_dated->setObjectName(QStringLiteral("Dated"));
    m_bookingDate = new ui::DateBox(this);
    m_bookingDate->setObjectName(QStringLiteral("BookingDate"));
    m_regNo = Box(this, QStringLiteral("RegNo"), 160);
    m_patient = new QLabel(this);
    m_patient->setObjectName(QStringLiteral("Lbl_PatientName"));
    m_patient->setStyleSheet(QStringLiteral("font-weight: bold;"));
    m_balanceLabel = Figure(this, QStringLiteral("Lbl_Balance"));
    m_percent = Box(this, QStringLiteral("DiscountPercent"), 70);
    m_discount = Box(this, QStringLiteral("DiscountAmount"), 120);
    m_discountBy = new QComboBox(this);
    m_discountBy->setObjectName(QStringLiteral("DiscountBy"));
    m_discountBy->addItems({QStringLiteral("Lab"), QStringLiteral("Doctor")});
    m_discountBy->setEditable(true); // a typed prefix completes the entry
    m_discountBy->setInsertPolicy(QComboBox::NoInsert);
    m_discountBy->setMaximumWidth(160);
    m_dated->setMaximumWidth(160);
    m_bookingDate->setMaximumWidth(160);
    m_topay = Figure(this, QStringLiteral("Lbl_Topay"));
    m_paid = Box(this, QStringLiteral("Paid"), 120);
    m_afterPaid = Figure(this, QStringLiteral("Lbl_afterpaid"));
    m_extra = Box(this, QStringLiteral("Extra"), 120);
    // Extra is only ever filled in code, by showFigures or from stored receipts.
    m_extra->setReadOnly(true);
    for (QLineEdit* box : {m_discount, m_paid, m_extra})
        box->setAlignment(Qt::AlignRight);
    m_remark = Box(this, QStringLiteral("Remark"));
    m_remark->setMaxLength(255);

    int row = 0;
    grid->addWidget(caption(QStringLiteral("Receipt No"), m_code), row, 0);
    grid->addWidget(m_code, row, 1);
    grid->addWidget(caption(QStringLiteral("Dated"), m_dated), row, 2, Qt::AlignRight);
    grid->addWidget(m_dated, row, 3);
    ++row;
    grid->addWidget(caption(QStringLiteral("Booking Date"), m_bookingDate), row, 0);
    grid->addWidget(m_bookingDate, row, 1);
    grid->addWidget(caption(QStringLiteral("Reg No."), m_regNo), row, 2, Qt::AlignRight);
    grid->addWidget(m_regNo, row, 3);
    ++row;
    grid->addWidget(new QLabel(QStringLiteral("Patient Name"), this), row, 0);
    grid->addWidget(m_patient, row, 1, 1, 4);
    ++row;
    grid->addWidget(new QLabel(QStringLiteral("Total Amount"), this), row, 0);
    grid->addWidget(m_balanceLabel, row, 1);
    ++row;
    auto* discountRow = new QHBoxLayout;
    discountRow->addWidget(m_percent);
    discountRow->addWidget(new QLabel(QStringLiteral("%"), this));
    discountRow->addWidget(m_discount);
    discountRow->addStretch();
    grid->addWidget(caption(QStringLiteral("Discount"), m_percent), row, 0);
    grid->addLayout(discountRow, row, 1);
    grid->addWidget(caption(QStringLiteral("Discount By"), m_discountBy), row, 2, Qt::AlignRight);
    grid->addWidget(m_discountBy, row, 3);
    ++row;
    grid->addWidget(new QLabel(QStringLiteral("Net Amount"), this), row, 0);
    grid->addWidget(m_topay, row, 1);
    ++row;
    grid->addWidget(caption(QStringLiteral("Paid"), m_paid), row, 0);
    grid->addWidget(m_paid, row, 1);
    // Balance and Extra share one slot; showFigures shows one pair and hides the other.
    m_afterPaidCaption = new QLabel(QStringLiteral("Balance"), this);
    m_extraCaption = caption(QStringLiteral("Extra"), m_extra);
    auto* after = new QHBoxLayout;
    after->addWidget(m_afterPaidCaption);
    after->addWidget(m_afterPaid);
    after->addWidget(m_extraCaption);
    after->addWidget(m_extra);
    after->addStretch();
    grid->addLayout(after, row, 2, 1, 2);
    ++row;
    grid->addWidget(caption(QStringLiteral("Remark"), m_remark), row, 0);
    grid->addWidget(m_remark, row, 1, 1, 4);
    grid->setColumnStretch(4, 1);
    outer->addWidget(receiptBox);

    auto* options = new QHBoxLayout;
    m_fillAuto = new QCheckBox(QStringLiteral("Fill Auto Paid Amount "), this);
    m_fillAuto->setObjectName(QStringLiteral("Chk_FillAutoPaid"));
    // Set before the toggled connection below, so this initial state does not run fillAutoToggled
    // or write the setting back.
    m_fillAuto->setChecked(m_session.Settings.On(QStringLiteral("FILL AUTO PAID")));
    m_dmp = new QCheckBox(QStringLiteral("DMP Printing"), this);
    m_dmp->setObjectName(QStringLiteral("Chk_DMP"));
    options->addWidget(m_fillAuto);
    options->addWidget(m_dmp);
    options->addStretch();
    auto* legend =
        new QLabel(QStringLiteral("F1 :- Today Balance      F4 :- Previous Balances"), this);
    legend->setObjectName(QStringLiteral("Lbl_Keys"));
    legend->setStyleSheet(QStringLiteral("color: #1F3A68;"));
    options->addWidget(legend);
    outer->addLayout(options);

    auto* commands = new QHBoxLayout;
    m_print = ui::NamedButton(this, QStringLiteral("&Print"), QStringLiteral("Cmd_Print"));
    ConnectGuarded(m_print, &QPushButton::clicked, this, &Frm_Receipt::Print);
    auto* search = ui::NamedButton(this, QStringLiteral("Searc&h"), QStringLiteral("Cmd_Search"));
    ConnectGuarded(search, &QPushButton::clicked, this, &Frm_Receipt::TodayVisits);
    auto* balances = ui::NamedButton(this, QStringLiteral("&Balance Patient"),
                                     QStringLiteral("Cmd_BalancePatient"));
    ConnectGuarded(balances, &QPushButton::clicked, this, &Frm_Receipt::BalancePatient);
    commands->addWidget(MakeCommandButton(Command::Save));
    commands->addWidget(m_print);
    commands->addWidget(MakeCommandButton(Command::Delete));
    commands->addWidget(MakeCommandButton(Command::Refresh));
    commands->addWidget(search);
    commands->addWidget(balances);
    commands->addWidget(MakeCommandButton(Command::Exit));
    outer->addLayout(commands);

    auto* receiptCommands = new QHBoxLayout;
    auto* detail =
        ui::NamedButton(this, QStringLiteral("Show Detail"), QStringLiteral("Cmd_ShowDetail"));
    ConnectGuarded(detail, &QPushButton::clicked, this, &Frm_Receipt::ShowDetail);
    auto* update = ui::NamedButton(this, QStringLiteral("Update Receipt No"),
                                   QStringLiteral("Cmd_UpdateReceiptNo"));
    ConnectGuarded(update, &QPushButton::clicked, this, &Frm_Receipt::UpdateReceiptNo);
    auto* select = ui::NamedButton(this, QStringLiteral("Selec&t Receipt"),
                                   QStringLiteral("Cmd_SelectReceipt"));
    ConnectGuarded(select, &QPushButton::clicked, this, &Frm_Receipt::SelectReceipt);
    auto* cancel = ui::NamedButton(this, QStringLiteral("Receipt &Cancel"),
                                   QStringLiteral("Cmd_ReceiptCancel"));
    ConnectGuarded(cancel, &QPushButton::clicked, this, &Frm_Receipt::CancelReceipt);
    auto* bill =
        ui::NamedButton(this, QStringLiteral("&Make Bill"), QStringLiteral("Cmd_MakeBill"));
    // Make Bill is created hidden and has no connection.
    bill->hide();
    receiptCommands->addWidget(detail);
    receiptCommands->addWidget(update);
    receiptCommands->addWidget(select);
    receiptCommands->addWidget(cancel);
    receiptCommands->addWidget(bill);
    receiptCommands->addStretch();
    outer->addLayout(receiptCommands);
    outer->addStretch();
    SetSaveCaptions(QStringLiteral("&Save"), QStringLiteral("&Save"));

    // Filters are attached by object name: numeric entry for the money boxes, digits only for
    // RegNo.
    ui::InstallKeyFilters(this, QStringLiteral("DiscountPercent/VALIDNUM,DiscountAmount/VALIDNUM,"
                                               "Paid/VALIDNUM,RegNo/NUMWITHOUTDOT"));
    ui::InstallApostropheBlock({m_remark});
    ConnectGuarded(m_percent, &QLineEdit::editingFinished, this, &Frm_Receipt::percentLeft);
    ConnectGuarded(m_discount, &QLineEdit::editingFinished, this, &Frm_Receipt::discountLeft);
    ConnectGuarded(m_paid, &QLineEdit::editingFinished, this, &Frm_Receipt::paidLeft);
    ConnectGuarded(m_fillAuto, &QCheckBox::toggled, this, &Frm_Receipt::fillAutoToggled);
    ConnectGuarded(m_dated, &QLineEdit::editingFinished, this, &Frm_Receipt::datedLeft);
    // Enter in RegNo is handled in eventFilter, which runs LookupRegNo.
    m_regNo->installEventFilter(this);
    ui::SetTabOrder(this, QStringLiteral("Dated,BookingDate,RegNo,DiscountPercent,DiscountAmount,"
                                         "DiscountBy,Paid,Remark,Cmd_Save,Cmd_Print,Cmd_Exit"));
    // Dated is set before Refresh so RefreshScreen can copy it into the booking date.
    m_dated->setDate(QDate::currentDate());
    Refresh();
}

QSize Frm_Receipt::sizeHint() const
{
    return {760, 370};
}

void Frm_Receipt::RefreshScreen()
{
    // Clearing m_bookingId makes showFigures blank the net and after-paid figures until a visit is
    // shown.
    m_bookingId = 0;
    m_total = 0;
    m_net = 0;
    m_cancelled = false;
    // A valid Dated survives refreshes; only an invalid one is reset to today.
    if (!m_dated->date().isValid())
        m_dated->setDate(QDate::currentDate());
    m_bookingDate->setDate(m_dated->date());
    for (QLineEdit* box : {m_regNo, m_percent, m_discount, m_paid, m_extra, m_remark})
        box->clear();
    for (QLabel* label : {m_patient, m_balanceLabel, m_topay, m_afterPaid})
        label->clear();
    m_discountBy->setCurrentIndex(0);
    m_extra->hide();
    m_extraCaption->hide();
    m_afterPaid->show();
    m_afterPaidCaption->show();
    if (QPushButton* del = CommandButton(Command::Delete))
        del->setEnabled(false);
    if (QPushButton* save = CommandButton(Command::Save))
        save->setEnabled(true);
    // Each refresh proposes a new receipt number for the financial session.
    proposeNumber();
    m_regNo->setFocus();
}

void Frm_Receipt::proposeNumber()
{
    try {
        // On a database error the error is shown and both m_receiptNo and the code box keep their
        // previous values.
        m_receiptNo = Receipts::ProposedNumber(m_db, m_session.financialSession);
        m_code->setText(ReceiptCodeOf(m_session.financialSession.Tag, m_receiptNo));
    } catch (const DbError& e) {
        ShowError(e.description());
    }
}

int Frm_Receipt::MakeReceipt(Database& db, Session& session, const PathValues& paths,
                             const ReceiptVisit& visit, QWidget* parent)
{
    // A modal screen that lives only for the exec call; the caller gets exec's result.
    Frm_Receipt screen(db, session, paths, parent);
    screen.ShowVisit(visit);
    return screen.exec();
}

void Frm_Receipt::ShowVisit(const ReceiptVisit& visit)
{
    Refresh();
    m_bookingDate->setDate(visit.bookingDate);
    m_regNo->setText(QString::number(visit.regNo));
    m_patient->setText(visit.patient);
    bool hadReceipt = false;
    // The visit's own total is used when Dues returns nothing or the query throws.
    double total = visit.total;
    try {
        hadReceipt = Receipts::HasLiveReceipt(m_db, visit.bookingId);
        if (const auto dues = Receipts::Dues(m_db, visit.bookingId)) {
            total = dues->balance;
            if (!dues->discountBy.isEmpty())
                m_discountBy->setCurrentText(dues->discountBy);
        }
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    m_bookingId = visit.bookingId;
    m_total = total;
    m_balanceLabel->setText(Amount(total));
    showFigures();
    // Paid is filled in automatically only for a visit that has no live receipt yet.
    if (!hadReceipt)
        FillPaid();
    // This entry path starts the tab order at the discount fields instead of the dates.
    ui::SetTabOrder(this, QStringLiteral("DiscountPercent,DiscountAmount,DiscountBy,Paid,Cmd_Save,"
                                         "Cmd_Delete,Cmd_Print,Cmd_Exit,ReceiptCode,BookingDate"));
    m_percent->setFocus();
}

void Frm_Receipt::FillPaid()
{
    if (m_fillAuto->isChecked()) {
        // Fifteen significant digits give plain figures; for example, 350.5 becomes "350.5".
        m_paid->setText(QString::number(m_total, 'g', 15));
        showFigures();
    }
}

// The visit on screen with its dues; a new receipt number proposed.
void Frm_Receipt::showVisit(qint64 bookingId, double total, bool drawNumber)
{
    // Nothing of the visit shown before stays.
    for (QLineEdit* box : {m_percent, m_discount, m_paid, m_extra})
        box->clear();
    m_extra->hide();
    m_extraCaption->hide();
    // m_total is set before FillPaid and showFigures, so both use the new visit's balance.
    m_bookingId = bookingId;
    m_total = total;
    m_balanceLabel->setText(Amount(total));
    if (drawNumber)
        proposeNumber();
    FillPaid();
    showFigures();
}

void Frm_Receipt::LookupRegNo()
{
    const QString typed = m_regNo->text().trimmed();
    if (typed.isEmpty())
        return;
    try {
        // A visit is identified by the booking date box together with the typed registration
        // number.
        const std::optional<qint64> id =
            Receipts::FindVisit(m_db, m_bookingDate->date(), typed.toLongLong());
        if (!id) {
            ShowMessage(QStringLiteral("Please check your booking Code!  Booking not exist for "
                                       "this date + SNo "),
                        MessageIcon::Information);
            return;
        }
        const std::optional<VisitDues> dues = Receipts::Dues(m_db, *id);
        if (!dues) {
            ShowMessage(QStringLiteral("Please check your Booking Entry!  Booking not exist for "
                                       "this date + SNo "),
                        MessageIcon::Information);
            return;
        }
        // Looking a visit up resets the receipt date to today.
        m_dated->setDate(QDate::currentDate());
        m_patient->setText(dues->patient);
        if (!dues->discountBy.isEmpty())
            m_discountBy->setCurrentText(dues->discountBy);
        showVisit(*id, dues->balance, true);
        // A positive extra from earlier receipts is shown after showVisit, which hides and clears
        // Extra.
        const double extra = Receipts::EarlierExtra(m_db, *id);
        if (extra > 0) {
            m_extra->setText(QString::number(extra, 'g', 15));
            m_extra->show();
            m_extraCaption->show();
        }
        m_percent->setFocus();
    } catch (const DbError& e) {
        ShowError(e.description());
    }
}

void Frm_Receipt::TodayVisits()
{
    ui::LookupRequest request;
    request.sql = Receipts::DayVisitsQuery();
    request.params = {m_dated->date()};
    request.caption = QStringLiteral("To Day Patient Detail");
    request.defaultColumn = 4;
    // The hidden column 0 (width 5) and the selection columns used below depend on
    // DayVisitsQuery's column order.
    request.columnWidths = {{0, 5}, {1, 1300}, {2, 900}, {3, 700}};
    if (!ui::OpenLookupList(m_db, request, this))
        return;
    // Column 1 gives the booking date and column 3 the registration number, which LookupRegNo then
    // resolves.
    m_bookingDate->setDate(ToDate(LookupSelection(1)));
    m_regNo->setText(LookupSelection(3));
    m_paid->clear();
    LookupRegNo();
    m_percent->setFocus();
}

void Frm_Receipt::BalancePatient()
{
    // The period offered starts one month back and ends today; declining it stops here.
    if (!ui::AskPeriod(this, QDate::currentDate().addMonths(-1), QDate::currentDate()))
        return;
    const QDate from = DateRangeFrom;
    const QDate to = DateRangeTo;
    ui::LookupRequest request;
    request.sql = Receipts::BalancesQuery();
    request.params = {from, to};
    request.caption = QStringLiteral("Amount Balance from ") + DayText(from) +
                      QStringLiteral(" to ") + DayText(to);
    request.defaultColumn = 4;
    request.columnWidths = {{0, 5}};
    try {
        if (!ui::OpenLookupList(m_db, request, this)) {
            // Nothing is reported when the user closed a list that had rows; the message appears
            // only when nothing was selected and the query returns no rows.
            if (LookupSelection.IsEmpty() && !QueryHasRows(m_db, request.sql, request.params))
                ShowMessage(QStringLiteral("No Record Found/Selected  !!  "));
            return;
        }
        // Column 0 of the balances list is the booking id.
        const qint64 id = LookupSelection(0).toLongLong();
        const std::optional<VisitDues> dues = Receipts::Dues(m_db, id);
        if (!dues)
            return;
        m_bookingDate->setDate(dues->dated);
        m_regNo->setText(QString::number(dues->regNo));
        m_patient->setText(dues->patient);
        m_paid->clear();
        if (!dues->discountBy.isEmpty())
            m_discountBy->setCurrentText(dues->discountBy);
        showVisit(id, dues->balance, true);
        m_percent->setFocus();
    } catch (const DbError& e) {
        ShowError(e.description());
    }
}

void Frm_Receipt::percentLeft()
{
    const QString text = m_percent->text().trimmed();
    if (text.isEmpty())
        return;
    // A rejected percent is cleared, and the discount amount is left as it was.
    const double percent = NzNumber(text);
    if (const auto problem = PercentProblem(percent)) {
        m_percent->clear();
        ShowMessage(*problem, MessageIcon::Information);
        return;
    }
    // Only in Add mode does a percent produce the amount, through discountLeft.
    if (Mode() == ui::ScreenMode::Add) {
        m_discount->setText(QString::number(DiscountOfPercent(m_total, percent), 'g', 15));
        discountLeft();
    }
}

void Frm_Receipt::discountLeft()
{
    const QString text = m_discount->text().trimmed();
    // With a balance below 1 (for example 0 or 0.5) the amount is neither checked nor turned into
    // a percent.
    if (m_total < 1 || text.isEmpty())
        return;
    const double amount = NzNumber(text);
    if (const auto problem = DiscountProblem(m_total, amount)) {
        m_discount->clear();
        ShowMessage(*problem, MessageIcon::Information);
        showFigures();
        return;
    }
    // The percent is derived back from the amount, so the two boxes always agree after leaving
    // either one.
    m_percent->setText(QString::number(PercentOfDiscount(m_total, amount), 'g', 15));
    if (m_fillAuto->isChecked())
        m_paid->setText(QString::number(m_total - amount, 'g', 15));
    showFigures();
}

void Frm_Receipt::paidLeft()
{
    // A blank Paid becomes "0", so showFigures then shows a full balance.
    if (m_paid->text().trimmed().isEmpty())
        m_paid->setText(QStringLiteral("0"));
    showFigures();
}

// Net Amount, and Balance or (paid above net) Extra, from the fields.
void Frm_Receipt::showFigures()
{
    const double discount = NzNumber(m_discount->text());
    // Net is the balance less the discount; for example, 1000 less 150 gives 850.
    m_net = m_total - discount;
    m_topay->setText(m_bookingId ? Amount(m_net) : QString());
    // With no amount paid or no visit, the after-paid figure is blanked and Extra keeps its
    // current state.
    if (m_paid->text().trimmed().isEmpty() || !m_bookingId) {
        m_afterPaid->clear();
        return;
    }
    const ReceiptFigures f = SettleReceipt(m_total, discount, NzNumber(m_paid->text()));
    // Paying more than the net shows Extra in place of Balance, but only when the total is not
    // negative.
    const bool over = f.extra > 0 && m_total >= 0;
    m_afterPaid->setText(Amount(f.balance));
    m_afterPaid->setVisible(!over);
    m_afterPaidCaption->setVisible(!over);
    m_extra->setVisible(over);
    m_extraCaption->setVisible(over);
    if (over)
        m_extra->setText(QString::number(f.extra, 'g', 15));
}

ReceiptEntry Frm_Receipt::entry() const
{
    ReceiptEntry e;
    // Screen modes other than Edit and Add map to ReceiptMode::None.
    e.mode = Mode() == ui::ScreenMode::Edit  ? ReceiptMode::Edit
             : Mode() == ui::ScreenMode::Add ? ReceiptMode::Add
                                             : ReceiptMode::None;
    e.bookingId = m_bookingId;
    e.regNo = m_regNo->text().trimmed();
    // An invalid booking date is passed on as the raw text, so ValidSave sees what was typed.
    e.bookingDate = m_bookingDate->date().isValid() ? QVariant(m_bookingDate->date())
                                                    : QVariant(m_bookingDate->text());
    e.dated = m_dated->date();
    e.receiptCode = m_code->text().trimmed();
    e.receiptNo = m_receiptNo;
    e.total = m_total;
    e.discountAmount = NzNumber(m_discount->text());
    e.discountPercent = NzNumber(m_percent->text());
    e.paid = m_paid->text().trimmed();
    const QString by = m_discountBy->currentText().trimmed();
    // A blank Discount By is saved as "Lab".
    e.discountBy = by.isEmpty() ? QStringLiteral("Lab") : by;
    return e;
}

void Frm_Receipt::focusField(const QString& field)
{
    // Looks the widget up by object name; an unknown or empty name does nothing.
    if (QWidget* w = findChild<QWidget*>(field))
        w->setFocus();
}

bool Frm_Receipt::SaveRecord()
{
    const ReceiptEntry e = entry();
    if (const std::optional<FieldProblem> problem = Receipts::ValidSave(m_db, m_session, e)) {
        // A Critical problem not tied to any field disables Save for the rest of this screen's
        // life.
        if (problem->icon == MessageIcon::Critical && problem->field.isEmpty())
            CommandButton(Command::Save)->setEnabled(false); // no "Receipt" right
        return RefuseSave(*problem);
    }
    ReceiptRecord saved;
    // The write runs inside RunSave's transaction; saved receives the stored record.
    const SaveResult r = RunSave(m_db, CurrentPrompter(), [&](Transaction& tx) {
        return Receipts::Write(tx, m_session, e, saved);
    });
    if (!r.saved) {
        if (r.problem)
            focusField(r.problem->field);
        return false;
    }
    // The number actually saved.
    m_code->setText(saved.receiptCode);
    Message question;
    question.text = QStringLiteral("Do you want to print ");
    question.buttons = MessageButtons::YesNoCancel;
    question.icon = MessageIcon::Question;
    question.defaultAnswer = Answer::Cancel;
    const Answer answer = CurrentPrompter().show(question);
    // Yes prints, No shows on screen, and Cancel (the default) does neither.
    if (answer != Answer::Cancel)
        printReceipt(saved.receiptCode, answer == Answer::Yes);
    Refresh();
    // With MAINTAINRECEIPT on, the callback runs and the screen closes after each save.
    if (m_session.Settings.On(QStringLiteral("MAINTAINRECEIPT"))) {
        if (afterMaintainedSave)
            afterMaintainedSave();
        accept();
        close();
    }
    return true;
}

void Frm_Receipt::OpenReceipt(const QString& code)
{
    try {
        const std::optional<ReceiptRecord> r = Receipts::Load(m_db, code);
        if (!r) {
            // An unknown code just leaves a blank screen.
            Refresh();
            return;
        }
        const std::optional<VisitDues> dues = Receipts::Dues(m_db, r->bookingId);
        Refresh();
        // Edit mode is keyed by the receipt code, which CancelReceipt later reads back through
        // LoadedKey.
        SetEditMode(r->receiptCode);
        m_receiptNo = r->receiptNo;
        m_code->setText(r->receiptCode);
        m_dated->setDate(r->dated);
        m_bookingDate->setDate(r->bookingDate);
        m_bookingId = r->bookingId;
        m_percent->setText(QString::number(r->discountPercent, 'g', 15));
        m_discount->setText(QString::number(r->discountAmount, 'g', 15));
        m_paid->setText(QString::number(r->paid, 'g', 15));
        m_remark->setText(r->remark);
        m_discountBy->setCurrentText(r->discountBy.isEmpty() ? QStringLiteral("Lab")
                                                             : r->discountBy);
        if (dues) {
            m_regNo->setText(QString::number(dues->regNo));
            m_patient->setText(dues->patient);
            // The total shown is the visit's current balance from Dues, not a figure stored with
            // the receipt.
            m_total = dues->balance;
            m_balanceLabel->setText(Amount(dues->balance));
        }
        showFigures();
        // The stored net from Dues replaces the net showFigures computed from the balance.
        if (dues)
            m_topay->setText(Amount(dues->net));
        if (r->extra > 0) {
            m_extra->setText(QString::number(r->extra, 'g', 15));
            m_extra->show();
            m_extraCaption->show();
        }
        m_cancelled = r->cancelled;
        // A cancelled receipt can be viewed but not saved again.
        CommandButton(Command::Save)->setEnabled(!r->cancelled);
        m_remark->setFocus();
    } catch (const DbError& e) {
        LoadFailedWith(e.description());
    }
}

void Frm_Receipt::ShowDetail()
{
    // Reloads whatever code the box shows, including a proposed number that has no receipt yet.
    const QString code = m_code->text().trimmed();
    if (!code.isEmpty())
        OpenReceipt(code);
}

void Frm_Receipt::SelectReceipt()
{
    if (!ui::AskPeriod(this))
        return;
    ui::LookupRequest request;
    request.sql = Receipts::ReceiptsQuery();
    request.params = {DateRangeFrom, DateRangeTo};
    request.columnWidths = {{0, 1000}, {1, 1300}, {2, 2500}, {3, 800},
                            {4, 1},    {5, 1300}, {6, 800},  {7, 800}};
    // Column 0 of the receipts list is the receipt code.
    if (ui::OpenLookupList(m_db, request, this))
        OpenReceipt(LookupSelection(0));
}

void Frm_Receipt::UpdateReceiptNo()
{
    try {
        const FinancialSession& year = m_session.financialSession;
        if (Receipts::NumberUsed(m_db, year, m_receiptNo)) {
            // Each click moves at most one number forward; for example, 57 in use becomes 58, and
            // 0 or less becomes 1.
            m_receiptNo = m_receiptNo > 0 ? m_receiptNo + 1 : 1;
            m_code->setText(ReceiptCodeOf(year.Tag, m_receiptNo));
            if (Receipts::NumberUsed(m_db, year, m_receiptNo))
                ShowMessage(QStringLiteral("Receipt No is Upadted"));
        }
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    m_regNo->setFocus();
}

void Frm_Receipt::CancelReceipt()
{
    // Only the receipt opened on screen, by the key it was loaded with.
    const bool opened = Mode() == ui::ScreenMode::Edit;
    // Outside Edit mode a booking id of 0 and an empty key are passed, leaving Receipts::Cancel to
    // decide what to do.
    if (Receipts::Cancel(m_db, CurrentPrompter(), m_session, opened ? m_bookingId : 0,
                         opened ? LoadedKey().toString() : QString(), m_remark->text()))
        Refresh();
}

void Frm_Receipt::Print()
{
    // Nothing happens until a visit is on screen.
    if (m_bookingId == 0)
        return;
    try {
        // A visit with live receipts first lets the user pick one from its ledger. Closing the
        // list refreshes the screen and prints nothing.
        if (Receipts::HasLiveReceipt(m_db, m_bookingId)) {
            ui::LookupRequest request;
            request.sql = Receipts::VisitReceiptsQuery();
            request.params = {m_bookingId};
            request.caption = QStringLiteral("Patient Ledger");
            request.columnWidths = {{1, 1300}, {3, 5}, {4, 1300}};
            if (!ui::OpenLookupList(m_db, request, this)) {
                Refresh();
                return;
            }
            OpenReceipt(LookupSelection(0));
        }
    } catch (const DbError& e) {
        ShowError(e.description());
        return;
    }
    const QString code = m_code->text().trimmed();
    if (code.isEmpty()) {
        ShowMessage(QStringLiteral("Please Fill Receipt No"));
        return;
    }
    // Passing false means the receipt is shown, not sent straight to the printer.
    printReceipt(code, false);
}

// Through the text engine's "RECEIPT" with "DMP Printing", else the
// renderer's "Receipt"; printed, or shown.
void Frm_Receipt::printReceipt(const QString& code, bool print)
{
    reporting::Desig& engine = reporting::ReportEngine();
    // The report engine's temporary folder is set again on every print from the current paths.
    engine.setTempFolder(m_paths.TempFolder);
    reporting::PrintService service(m_db, m_paths, engine);
    reporting::ReportRequest request;
    request.output = print ? reporting::ReportOutput::Print : reporting::ReportOutput::Show;
    if (m_dmp->isChecked()) {
        request.name = QStringLiteral("RECEIPT");
        request.engine = reporting::ReportEngineKind::TextEngine;
        request.query = Receipts::TextQuery();
        request.values = {{QStringLiteral("ReceiptCode"), code}};
    } else {
        request.name = QStringLiteral("Receipt");
        request.engine = reporting::ReportEngineKind::Renderer;
        request.query = Receipts::RendererQuery(code);
        try {
            const std::optional<ReceiptRecord> r = Receipts::Load(m_db, code);
            if (r)
                request.formulaValues = QStringLiteral("<Words>") +
                                        reporting::AmountInWords(r->paid).simplified() +
                                        QStringLiteral("<\\Words>");
        } catch (const DbError& e) {
            ShowError(e.description());
        }
    }
    service.Run(request);
}

// A receipt of the year dated after today stops every new receipt.
void Frm_Receipt::datedLeft()
{
    // The message box can take focus and end editing again, so the flag stops nested runs; the
    // scope guard clears it on every return.
    if (m_checkingDate)
        return;
    m_checkingDate = true;
    const auto done = qScopeGuard([this] { m_checkingDate = false; });
    std::optional<BlockingReceipt> ahead;
    try {
        // Compares the year's receipts with today's date, not with the date in the Dated box.
        ahead = Receipts::ReceiptAhead(m_db, m_session.financialSession, QDate::currentDate());
        if (!ahead)
            return;
    } catch (const DbError& e) {
        ShowError(e.description());
        return;
    }
    ShowMessage(Receipts::AheadMessage(*ahead), MessageIcon::Information);
    Refresh();
}

void Frm_Receipt::fillAutoToggled(bool on)
{
    try {
        Receipts::SetFillAutoPaid(m_db, m_session, on);
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    // Turning auto-fill off also clears Paid; turning it on leaves Paid until the next fill.
    if (!on)
        m_paid->clear();
    showFigures();
}

// F1 and F4 wherever the cursor is (a date box keeps F4 for its calendar).
void Frm_Receipt::keyPressEvent(QKeyEvent* event)
{
    // Only the bare keys count; F1 or F4 with any modifier goes to the base screen.
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F1) {
        TodayVisits();
        return;
    }
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F4) {
        BalancePatient();
        return;
    }
    MaintenanceScreen::keyPressEvent(event);
}

bool Frm_Receipt::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == m_regNo && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            LookupRegNo();
            // The key is consumed when any visit is on screen. A failed lookup does not clear
            // m_bookingId, so a visit shown earlier still consumes it; otherwise the base filter
            // gets the key.
            if (m_bookingId != 0)
                return true;
        }
    }
    return MaintenanceScreen::eventFilter(watched, event);
}

} // namespace zemlo::frontdesk
