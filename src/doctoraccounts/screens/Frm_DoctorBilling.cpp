/*
 * Runs the doctor billing screen: the user picks a period, a centre and a doctor, then shows that
 * doctor's bill, a doctor-wise balance or a summary. TakeRange is the gate. It checks the dates,
 * stores the period through SetDateRange, sets DateRangeChosen and refills the doctor list for the
 * centre. The report buttons build a BillingChoice from the stored range and the boxes, and hand a
 * query to Report. Cancel clears the stored range, so the period must be chosen again.
 */
#include "Frm_DoctorBilling.h"

#include "DateBox.h"
#include "DoctorAccounts.h"
#include "GridPreview.h"
#include "GuardedSlot.h"
#include "Period.h"
#include "PrintService.h"
#include "Prompter.h"
#include "SqlText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableWidget>

namespace zemlo::doctoraccounts {

namespace {

QString Figure(Money x)
{
    return x.ToString();
}

} // namespace

Frm_DoctorBilling::Frm_DoctorBilling(Database& db, const PathValues& paths, QString firmName,
                                     QString userCode, bool applyDrDis, QWidget* parent)
    : DoctorScreen(db, paths, QStringLiteral("Frm_DoctorBilling"), QStringLiteral("Doctor Billing"),
                   parent),
      m_firmName(std::move(firmName)), m_userCode(std::move(userCode)), m_applyDrDis(applyDrDis)
{
    // These object names are the ones looked up by name, such as Cmd_Screen in DoctorChosen.
    m_from = new ui::DateBox(this);
    m_from->setObjectName(QStringLiteral("StartDate"));
    m_to = new ui::DateBox(this);
    m_to->setObjectName(QStringLiteral("EndDate"));
    m_centre = new QComboBox(this);
    m_centre->setObjectName(QStringLiteral("Cmb_CenterCode"));
    m_doctor = new QComboBox(this);
    m_doctor->setObjectName(QStringLiteral("Cmd_Doctor"));
    m_doctor->setMinimumWidth(240);
    m_compliment = new QLineEdit(this);
    m_compliment->setObjectName(QStringLiteral("Discount"));
    m_total = new QRadioButton(QStringLiteral("Total"), this);
    m_total->setObjectName(QStringLiteral("Opt_Total"));
    m_paid = new QRadioButton(QStringLiteral("Paid"), this);
    m_paid->setObjectName(QStringLiteral("Opt_Paid"));
    m_crView = new QCheckBox(QStringLiteral("Show In CR View"), this);
    m_crView->setObjectName(QStringLiteral("Chk_CRView"));
    m_summary = new QTableWidget(0, 0, this);
    m_summary->setObjectName(QStringLiteral("Grd_Summary"));
    m_summary->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_summary->verticalHeader()->hide();

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Starting  Date"), this), 0, 0);
    fields->addWidget(m_from, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Ending Date"), this), 0, 2);
    fields->addWidget(m_to, 0, 3);
    fields->addWidget(new QLabel(QStringLiteral("Centre"), this), 1, 0);
    fields->addWidget(m_centre, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("Doctor"), this), 1, 2);
    fields->addWidget(m_doctor, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("Compliment"), this), 2, 0);
    fields->addWidget(m_compliment, 2, 1);
    auto* options = new QHBoxLayout;
    options->addWidget(m_total);
    options->addWidget(m_paid);
    options->addWidget(m_crView);
    options->addStretch();
    fields->addLayout(options, 2, 2, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(
        Button(QStringLiteral("Cmd_OK"), QStringLiteral("OK"), [this] { TakeRange(); }));
    buttons->addWidget(
        Button(QStringLiteral("Cmd_Cancel"), QStringLiteral("Cancel"), [this] { Cancel(); }));
    buttons->addWidget(
        Button(QStringLiteral("Cmd_Screen"), QStringLiteral("&Screen"), [this] { ShowBill(); }));
    // Screen and Print both run ShowBill.
    buttons->addWidget(
        Button(QStringLiteral("Cmd_Print"), QStringLiteral("&Print"), [this] { ShowBill(); }));
    buttons->addWidget(Button(QStringLiteral("Cmd_Balance"), QStringLiteral("Doctor Wise Balance"),
                              [this] { DoctorWiseBalance(); }));
    buttons->addWidget(Button(QStringLiteral("Cmd_Summary"), QStringLiteral("Show Dr.summary"),
                              [this] { ShowSummary(); }));
    buttons->addWidget(
        Button(QStringLiteral("Cmd_Exit"), QStringLiteral("E&xit"), [this] { close(); }));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->addWidget(m_summary, 1);
    setMinimumSize(960, 520);

    // No onLast is given, so Enter in the compliment box is consumed and does nothing more.
    SetFieldOrder({m_from, m_to, m_centre, m_doctor, m_compliment});
    // editingFinished also fires when focus leaves a box, so a bad date is reported as soon as the
    // user moves on.
    ConnectGuarded(m_from, &QLineEdit::editingFinished, this, [this] { TakeRange(); });
    ConnectGuarded(m_to, &QLineEdit::editingFinished, this, [this] { TakeRange(); });
    // activated fires only on a user's pick, so the refill in CentreChosen does not run
    // DoctorChosen.
    ConnectGuarded(m_centre, &QComboBox::activated, this, [this] { CentreChosen(); });
    ConnectGuarded(m_doctor, &QComboBox::activated, this, [this] { DoctorChosen(); });

    // The blank first entry stands for no centre; its empty text goes to DoctorsOfPeriod and
    // BillingChoice as it is.
    m_centre->addItem(QString());
    try {
        QSqlQuery q = m_db.Exec(QStringLiteral("Select CentreCode From Centre"));
        while (q.next())
            m_centre->addItem(q.value(0).toString());
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    m_from->setDate(QDate::currentDate());
    m_to->setDate(QDate::currentDate());
    m_total->setChecked(true);
    m_crView->setChecked(true);
    m_from->setFocus();
}

BillingChoice Frm_DoctorBilling::choice() const
{
    BillingChoice c;
    // The period comes from the range TakeRange stored, not from the date boxes, so an edit not
    // yet taken does not reach the bill or the balance.
    c.from = DateRangeFrom;
    c.to = DateRangeTo;
    c.centre = m_centre->currentText();
    // Both the blank doctor entry and an empty box give 0.
    c.doctorId = m_doctor->currentData().toLongLong();
    c.paidOnly = m_paid->isChecked();
    c.applyDrDis = m_applyDrDis;
    return c;
}

bool Frm_DoctorBilling::TakeRange()
{
    // Only a date or a null value reaches ChoosePeriod, because unparsed text returns just below.
    const QVariant start = m_from->date().isValid() ? QVariant(m_from->date())
                           : m_from->isBlank()      ? QVariant()
                                                    : QVariant(m_from->text());
    if (!m_from->isBlank() && !m_from->date().isValid()) {
        Inform(QStringLiteral("Check your date !!  Your input is  ") + m_from->text());
        m_from->setFocus();
        return false;
    }
    const PeriodChoice p =
        ChoosePeriod(start, m_to->date().isValid() ? QVariant(m_to->date()) : QVariant());
    // When ChoosePeriod answers not ok, nothing is stored and DateRangeChosen keeps its old value.
    if (!p.ok)
        return false;
    if (p.endTakesStart)
        m_to->setDate(p.from);
    // A blank start box gets the start that ChoosePeriod settled on.
    if (!m_from->date().isValid())
        m_from->setDate(p.from);
    SetDateRange(p.from, p.to);
    DateRangeChosen = true;
    m_centre->setFocus();
    // Refilling here keeps the doctor list to the new period and centre.
    CentreChosen();
    return true;
}

void Frm_DoctorBilling::CentreChosen()
{
    if (!DateRangeChosen)
        return;
    // The current doctor is kept by id across the refill. If he is still listed he stays chosen;
    // otherwise the blank entry (id 0) is chosen.
    const qint64 chosen = m_doctor->currentData().toLongLong();
    m_doctor->clear();
    m_doctor->addItem(QString(), 0);
    try {
        for (const DoctorChoice& d : DoctorAccounts::DoctorsOfPeriod(
                 m_db, DateRangeFrom, DateRangeTo, m_centre->currentText()))
            m_doctor->addItem(d.name + QStringLiteral("  (") + d.code + QLatin1Char(')'),
                              d.doctorId);
    } catch (const DbError& e) {
        // When the query fails, the box holds only the blank entry, so the earlier doctor falls
        // back to it.
        ShowError(e.description());
    }
    const int at = m_doctor->findData(chosen);
    m_doctor->setCurrentIndex(at < 0 ? 0 : at);
}

void Frm_DoctorBilling::DoctorChosen()
{
    const qint64 id = m_doctor->currentData().toLongLong();
    try {
        // With no doctor (id 0), the box is blanked without a query.
        m_compliment->setText(id ? DoctorBilling::Compliment(m_db, id) : QString());
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    // A compliment that reads as zero sends focus to the compliment box; otherwise focus goes to
    // the Screen button.
    if (NzNumber(m_compliment->text()) == 0)
        m_compliment->setFocus();
    else
        findChild<QPushButton*>(QStringLiteral("Cmd_Screen"))->setFocus();
}

void Frm_DoctorBilling::ShowBill()
{
    // A range that is already held is used as it is; otherwise TakeRange must succeed first.
    if (!DateRangeChosen && !TakeRange())
        return;
    const BillingChoice c = choice();
    // Without a doctor there is no bill, and no message is shown.
    if (c.doctorId == 0)
        return;
    reporting::ReportRequest request;
    request.name = QStringLiteral("DoctorBilling");
    request.query = DoctorBilling::BillingReportQuery(c);
    // The compliment is the box's text as it stands, edited or not.
    request.formulaValues = DoctorBilling::ComplimentFormula(m_compliment->text());
    Report(request);
}

void Frm_DoctorBilling::DoctorWiseBalance()
{
    if (!DateRangeChosen && !TakeRange())
        return;
    const QString query = DoctorBilling::BalanceReportQuery(choice());
    if (query.isEmpty())
        return;
    reporting::ReportRequest request;
    request.name = QStringLiteral("DoctorWiseBalance");
    request.query = query;
    Report(request);
}

void Frm_DoctorBilling::ShowSummary()
{
    // Unlike the other reports, the summary always retakes the range from the date boxes, so later
    // edits are picked up.
    if (!TakeRange())
        return;
    const BillingChoice c = choice();
    std::vector<BillingSummaryLine> lines;
    try {
        lines = DoctorBilling::Summary(m_db, c, m_crView->isChecked());
    } catch (const DbError& e) {
        ShowError(e.description());
        return;
    }
    // The grid is cleared before the empty check, so no lines leaves it blank instead of showing
    // the last summary.
    m_summary->clear();
    m_summary->setRowCount(0);
    if (lines.empty()) {
        ShowMessage(QStringLiteral("No Record Found/Selected  !!  "));
        return;
    }
    const QStringList headers{
        QStringLiteral("DOCTOR"), QStringLiteral("CENTRECODE"), QStringLiteral("PCOUNT"),
        QStringLiteral("AMOUNT"), QStringLiteral("DIS"),        QStringLiteral("NET"),
        QStringLiteral("PAID"),   QStringLiteral("BAL"),        QStringLiteral("DRAMT")};
    m_summary->setColumnCount(static_cast<int>(headers.size()));
    m_summary->setHorizontalHeaderLabels(headers);
    m_summary->setRowCount(static_cast<int>(lines.size()));
    for (int r = 0; r < static_cast<int>(lines.size()); ++r) {
        const BillingSummaryLine& l = lines[r];
        // The doctor as the doctor box names it, code beside: namesakes apart.
        const int listed = m_doctor->findData(l.doctorId);
        // Index 0 is the blank entry, so only a real listing replaces l.doctor; a doctor missing
        // from the box keeps his stored name.
        const QString doctor = listed > 0 ? m_doctor->itemText(listed) : l.doctor;
        const QStringList cells{doctor,           l.centre,      QString::number(l.pCount),
                                Figure(l.amount), Figure(l.dis), Figure(l.net),
                                Figure(l.paid),   Figure(l.bal), Figure(l.drAmt)};
        for (int c = 0; c < cells.size(); ++c)
            m_summary->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    m_summary->resizeColumnsToContents();
    // With CR view ticked, the filled grid itself is previewed and no report runs. Otherwise the
    // grid is still filled, and DrBillingSummery runs on the same choice.
    if (m_crView->isChecked()) {
        report::ShowGridPreview(m_summary, 100, false, m_firmName, m_userCode,
                                m_paths.NetReportFolder);
        return;
    }
    reporting::ReportRequest request;
    request.name = QStringLiteral("DrBillingSummery");
    request.query = DoctorBilling::SummaryReportQuery(c);
    Report(request);
}

void Frm_DoctorBilling::Cancel()
{
    // The range is dropped before closing, so the next use must take a period again.
    ClearDateRange();
    DateRangeChosen = false;
    close();
}

} // namespace zemlo::doctoraccounts
