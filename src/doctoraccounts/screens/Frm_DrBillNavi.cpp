/*
 * Drives the Doctor Account navigator. Dates, centre and patient type narrow the period, SHOW
 * DOCTOR fills the doctor list, and each statement button builds rows in the browse grid for the
 * doctors ticked there. Each run stores its name in the hidden caption box; a Type change reruns
 * that statement and Screen/Print print it. Saved List and UnSaved instead list the account of the
 * one doctor in the Doctor box, whose id comes from a list click, an F1 lookup or a lookup by
 * name. Ticks live as "True"/"False" text in the doctor list's fourth column, kept in step with
 * its check box, and filter() reads that text.
 */
#include "Frm_DrBillNavi.h"

#include "DateBox.h"
#include "EditableGrid.h"
#include "FieldLookups.h"
#include "GridPreview.h"
#include "GuardedSlot.h"
#include "LookupSelection.h"
#include "PrintService.h"
#include "Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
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

QString DayText(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

const QHash<QString, QString>& Templates()
{
    // Maps a statement name to the report template PrintStatement uses. SavedList, UnSaved and
    // ShowAllPtList have no entry, so PrintStatement does nothing for them.
    static const QHash<QString, QString> names{
        {QStringLiteral("DrBilling"), QStringLiteral("NaviDoctorBilling")},
        {QStringLiteral("DrSummary"), QStringLiteral("NaviDoctorSummary")},
        {QStringLiteral("PatientDetail"), QStringLiteral("NaviPatientDetail")},
        {QStringLiteral("DrBal"), QStringLiteral("NaviDrBal")},
        {QStringLiteral("DoctorCollect"), QStringLiteral("NaviDrSummaryCollection")},
    };
    return names;
}

} // namespace

Frm_DrBillNavi::Frm_DrBillNavi(Database& db, const PathValues& paths, QString firmName,
                               QString userCode, QWidget* parent)
    : DoctorScreen(db, paths, QStringLiteral("Frm_DrBillNavi"), QStringLiteral("Doctor Account"),
                   parent),
      m_firmName(std::move(firmName)), m_userCode(std::move(userCode))
{
    auto* title = new QLabel(QStringLiteral("Navigator"), this);
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    title->setFont(f);

    m_from = new ui::DateBox(this);
    m_from->setObjectName(QStringLiteral("FDate"));
    m_from->setMaximumWidth(150);
    m_to = new ui::DateBox(this);
    m_to->setObjectName(QStringLiteral("ToDate"));
    m_to->setMaximumWidth(150);
    m_allCenters = new QCheckBox(QStringLiteral("All &Centers"), this);
    m_allCenters->setObjectName(QStringLiteral("Chk_AllCenter"));
    m_centerLabel = new QLabel(QStringLiteral("Center"), this);
    m_centerLabel->setObjectName(QStringLiteral("Lbl_Center"));
    m_center = new QComboBox(this);
    m_center->setObjectName(QStringLiteral("Center"));
    m_center->setEditable(true);
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("PatientType"));
    m_type->setEditable(true);
    m_type->addItems(StatementTypes());
    m_showDrList = new QCheckBox(QStringLiteral("Show Dr. List"), this);
    m_showDrList->setObjectName(QStringLiteral("Chk_ShowDrList"));
    m_doctor = new QLineEdit(this);
    m_doctor->setObjectName(QStringLiteral("Doctor"));
    m_savedList = new QRadioButton(QStringLiteral("Saved List"), this);
    m_savedList->setObjectName(QStringLiteral("Opt_Saved"));
    m_unsavedList = new QRadioButton(QStringLiteral("UnSaved"), this);
    m_unsavedList->setObjectName(QStringLiteral("Opt_UnSaved"));
    m_caseType = new QComboBox(this);
    m_caseType->setObjectName(QStringLiteral("Cmb_CaseType"));
    m_caseType->setEditable(true);
    m_compPercent = new QLineEdit(this);
    m_compPercent->setObjectName(QStringLiteral("Txt_CompPer"));
    m_compPercent->setMaximumWidth(80);
    m_checkAll = new QCheckBox(QStringLiteral("Select All"), this);
    m_checkAll->setObjectName(QStringLiteral("Chk_CheckAll"));
    m_caption = new QLineEdit(this);
    m_caption->setObjectName(QStringLiteral("txt_Caption"));
    // Never shown. It holds the name of the statement on show, set by RunStatement and cleared by
    // Refresh.
    m_caption->hide();
    m_totals = new QLabel(this);
    m_totals->setObjectName(QStringLiteral("Lbl_Amount"));

    // Columns: 0 DoctorID (hidden), 1 code, 2 name, 3 tick. filter, doctorLabel and the click
    // handler read them by these numbers.
    m_doctors = new QTableWidget(0, 4, this);
    m_doctors->setObjectName(QStringLiteral("Grd_Doctor"));
    m_doctors->setHorizontalHeaderLabels({QStringLiteral("DoctorID"), QStringLiteral("Code"),
                                          QStringLiteral("DoctorName"), QString()});
    m_doctors->setColumnHidden(0, true);
    m_doctors->setColumnWidth(1, 60);
    m_doctors->setColumnWidth(2, 190);
    m_doctors->setColumnWidth(3, 28);
    m_doctors->verticalHeader()->hide();
    m_doctors->verticalHeader()->setDefaultSectionSize(22);
    m_doctors->setMinimumWidth(310);
    m_doctors->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_doctors->setSelectionBehavior(QAbstractItemView::SelectRows);

    m_browse = new ui::EditableGrid(this);
    m_browse->setObjectName(QStringLiteral("Grd_Browse"));
    // The browse grid only displays statements; nothing in it is edited.
    m_browse->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("From Date"), this), 0, 0);
    fields->addWidget(m_from, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("To Date"), this), 0, 2);
    fields->addWidget(m_to, 0, 3);
    fields->addWidget(m_allCenters, 0, 4);
    fields->addWidget(m_centerLabel, 0, 5);
    fields->addWidget(m_center, 0, 6);
    fields->addWidget(new QLabel(QStringLiteral("Type"), this), 0, 7);
    fields->addWidget(m_type, 0, 8);
    fields->addWidget(m_showDrList, 1, 0, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("Doctor"), this), 1, 2);
    fields->addWidget(m_doctor, 1, 3, 1, 4);
    fields->addWidget(m_savedList, 1, 7);
    fields->addWidget(m_unsavedList, 1, 8);
    fields->addWidget(new QLabel(QStringLiteral("Case Type"), this), 2, 0);
    fields->addWidget(m_caseType, 2, 1);
    fields->addWidget(new QLabel(QStringLiteral("Comp %"), this), 2, 2);
    fields->addWidget(m_compPercent, 2, 3);
    fields->setColumnStretch(9, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(Button(QStringLiteral("Cmd_Show"), QStringLiteral("SHOW DOCTOR"),
                           [this] { ShowDoctors(); }));
    left->addWidget(m_checkAll);
    left->addWidget(m_doctors, 1);

    auto* statements = new QVBoxLayout;
    // runs and names pair up by index, one button per statement. The loop count of 5 has to match
    // both arrays.
    const std::pair<const char*, const char*> runs[] = {{"Cmd_DrBilling", "Dr.&Billing"},
                                                        {"Cmd_DrSummary", "Dr.&Summary"},
                                                        {"Cmd_PatientDetail", "&Patient Detail"},
                                                        {"Cmd_DrBal", "Dr.&Balance"},
                                                        {"Cmd_DoctorCollect", " DoctorCollect."}};
    const QString names[] = {QStringLiteral("DrBilling"), QStringLiteral("DrSummary"),
                             QStringLiteral("PatientDetail"), QStringLiteral("DrBal"),
                             QStringLiteral("DoctorCollect")};
    for (int i = 0; i < 5; ++i) {
        const QString name = names[i];
        statements->addWidget(Button(QString::fromLatin1(runs[i].first),
                                     QString::fromLatin1(runs[i].second),
                                     [this, name] { RunStatement(name); }));
    }
    statements->addSpacing(8);
    // Screen and Print both go to PrintStatement.
    statements->addWidget(Button(QStringLiteral("Cmd_Screen"), QStringLiteral("S&creen"),
                                 [this] { PrintStatement(); }));
    statements->addWidget(Button(QStringLiteral("Cmd_Print"), QStringLiteral("&Print"),
                                 [this] { PrintStatement(); }));
    statements->addWidget(
        Button(QStringLiteral("Cmd_PrintTb"), QStringLiteral("PrintTb"), [this] { PrintGrid(); }));
    statements->addWidget(Button(QStringLiteral("Cmd_ShowAll"), QStringLiteral("Show All List"),
                                 [this] { ShowAllList(); }));
    statements->addSpacing(8);
    // These three open other screens only after Guarded's password check passes.
    statements->addWidget(Button(QStringLiteral("Cmd_Modify"), QStringLiteral("&Modify Dr. A\\c"),
                                 [this] { Guarded(QStringLiteral("DoctorPatient")); }));
    statements->addWidget(Button(QStringLiteral("Cmd_PayBill"), QStringLiteral("&Pay Bill Receipt"),
                                 [this] { Guarded(QStringLiteral("Receipt")); }));
    statements->addWidget(Button(QStringLiteral("Cmd_Reffer"),
                                 QStringLiteral("Dr.&Reffer Payment "),
                                 [this] { Guarded(QStringLiteral("Payment")); }));
    statements->addSpacing(8);
    statements->addWidget(
        Button(QStringLiteral("Cmd_Refresh"), QStringLiteral("&Refresh"), [this] { Refresh(); }));
    statements->addWidget(
        Button(QStringLiteral("Cmd_Exit"), QStringLiteral("&Exit"), [this] { close(); }));
    statements->addStretch();

    auto* middle = new QVBoxLayout;
    middle->addWidget(m_browse, 1);
    middle->addWidget(m_totals);

    auto* body = new QHBoxLayout;
    body->addLayout(left, 0);
    body->addLayout(middle, 1);
    body->addLayout(statements, 0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(fields);
    layout->addLayout(body, 1);
    layout->addWidget(m_caption);
    setMinimumSize(1220, 680);

    // The Doctor box is outside the field order; its F1 key is handled in eventFilter.
    SetFieldOrder({m_from, m_to, m_allCenters, m_center, m_type});
    m_doctor->installEventFilter(this);

    ConnectGuarded(m_allCenters, &QCheckBox::toggled, this, [this] { allCentersChanged(); });
    ConnectGuarded(m_checkAll, &QCheckBox::clicked, this, [this](bool on) { TickAll(on); });
    // While the list is shown the Doctor box is read-only, and eventFilter refuses F1 in it.
    connect(m_showDrList, &QCheckBox::toggled, this,
            [this](bool on) { m_doctor->setReadOnly(on); });
    // Typing forgets the id, so doctorId() then looks the doctor up by the typed name. setText
    // from a list click or a lookup does not emit textEdited, so the id set there is kept.
    connect(m_doctor, &QLineEdit::textEdited, this, [this] { m_doctorId = 0; });
    ConnectGuarded(m_savedList, &QRadioButton::clicked, this,
                   [this] { RunStatement(QStringLiteral("SavedList")); });
    ConnectGuarded(m_unsavedList, &QRadioButton::clicked, this,
                   [this] { RunStatement(QStringLiteral("UnSaved")); });
    // Reruns the statement on show with the new type. Before the first run, or after Refresh, the
    // caption is empty and nothing runs.
    ConnectGuarded(m_type, &QComboBox::activated, this, [this] {
        if (!statementOnShow().isEmpty())
            RunStatement(statementOnShow());
    });
    ConnectGuarded(m_doctors, &QTableWidget::cellClicked, this, [this](int row, int col) {
        // A click on the tick column flips it, and any text other than "True" counts as off. A
        // click on any other column copies the name into the Doctor box and its id into
        // m_doctorId.
        if (col == 3)
            TickDoctor(row, m_doctors->item(row, 3)->text() != QStringLiteral("True"));
        else {
            m_doctor->setText(m_doctors->item(row, 2)->text());
            m_doctorId = m_doctors->item(row, 0)->text().toLongLong();
        }
    });

    try {
        // Fills the Center and Case Type boxes. A database error stops the loading where it
        // happened and is shown.
        QSqlQuery q = m_db.Exec(QStringLiteral("Select Distinct CentreCode from Centre "));
        while (q.next())
            m_center->addItem(q.value(0).toString());
        q = m_db.Exec(QStringLiteral("Select Distinct CompCategory from Compliment CompID"));
        while (q.next())
            m_caseType->addItem(q.value(0).toString());
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    // Starting with Show Dr. List checked makes the Doctor box read-only through the toggled
    // handler above.
    m_from->setDate(QDate::currentDate());
    m_to->setDate(QDate::currentDate());
    m_showDrList->setChecked(true);
    Refresh();
    // The opening layout has the Dr.Billing columns, with a wider Tests column.
    setColumns(QStringLiteral("SNo|500,Date|1200,BookingID|0,Code|0,Patient|2000,Tests|2500,"
                              "Amount|1000,Dis|900,Net|1000,Paid|1000,Bal|1000,DrAmt|1000"));
}

QString Frm_DrBillNavi::statementOnShow() const
{
    return m_caption->text();
}

void Frm_DrBillNavi::setColumns(const QString& columns)
{
    // Rows are cleared before the new column list is applied.
    m_browse->clearRows(false);
    m_browse->setColumns(columns);
}

void Frm_DrBillNavi::Refresh()
{
    // Valid dates are kept across the reset, and an invalid one becomes today.
    const QDate from = m_from->date().isValid() ? m_from->date() : QDate::currentDate();
    const QDate to = m_to->date().isValid() ? m_to->date() : QDate::currentDate();
    m_doctor->clear();
    m_doctorId = 0;
    // With the caption cleared there is no statement on show, so a Type change runs nothing until
    // a statement button is pressed.
    m_caption->clear();
    m_totals->clear();
    m_browse->clearRows(false);
    m_doctors->setRowCount(0);
    m_checkAll->setChecked(false);
    m_type->setCurrentText(QStringLiteral("All"));
    m_allCenters->setChecked(true);
    // Called directly because toggled fires only on a change, and the centre box must still be
    // disabled when the box was already checked.
    allCentersChanged();
    m_from->setDate(from);
    m_to->setDate(to);
}

void Frm_DrBillNavi::allCentersChanged()
{
    const bool all = m_allCenters->isChecked();
    // The centre box and its label are usable only when All Centers is off; turning it on also
    // clears the centre text.
    m_center->setEnabled(!all);
    m_centerLabel->setEnabled(!all);
    if (all)
        m_center->setCurrentText(QString());
}

void Frm_DrBillNavi::ShowDoctors()
{
    // The list and Select All are cleared first, so an invalid date or an empty period leaves no
    // doctors to tick.
    m_doctors->setRowCount(0);
    m_checkAll->setChecked(false);
    if (!m_from->date().isValid() || !m_to->date().isValid())
        return;
    std::vector<DoctorChoice> doctors;
    try {
        // An empty centre stands for all centres, as in filter().
        doctors = DoctorAccounts::DoctorsOfPeriod(
            m_db, m_from->date(), m_to->date(),
            m_allCenters->isChecked() ? QString() : m_center->currentText());
    } catch (const DbError& e) {
        ShowError(e.description());
        return;
    }
    if (doctors.empty()) {
        Inform(QStringLiteral("There is No Patient Record Found in These Date Period ....???"));
        return;
    }
    m_doctors->setRowCount(static_cast<int>(doctors.size()));
    for (int r = 0; r < static_cast<int>(doctors.size()); ++r) {
        m_doctors->setItem(r, 0, new QTableWidgetItem(QString::number(doctors[r].doctorId)));
        m_doctors->setItem(r, 1, new QTableWidgetItem(doctors[r].code));
        m_doctors->setItem(r, 2, new QTableWidgetItem(doctors[r].name));
        // Every doctor starts unticked. The check box is not user-checkable, so it only changes
        // through TickDoctor.
        auto* tick = new QTableWidgetItem(QStringLiteral("False"));
        tick->setCheckState(Qt::Unchecked);
        // The click is the screen's: the box itself does not toggle.
        tick->setFlags(tick->flags() & ~Qt::ItemIsUserCheckable);
        m_doctors->setItem(r, 3, tick);
    }
}

void Frm_DrBillNavi::TickDoctor(int row, bool on)
{
    // The text and the check state are set together. filter and the click handler read the text,
    // while the check box only shows it.
    QTableWidgetItem* tick = m_doctors->item(row, 3);
    if (!tick)
        return;
    tick->setText(on ? QStringLiteral("True") : QStringLiteral("False"));
    tick->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void Frm_DrBillNavi::TickAll(bool on)
{
    for (int r = 0; r < m_doctors->rowCount(); ++r)
        TickDoctor(r, on);
}

StatementFilter Frm_DrBillNavi::filter() const
{
    StatementFilter f;
    f.from = m_from->date();
    f.to = m_to->date();
    // Doctor ids come only from rows ticked in the list; the Doctor box plays no part here.
    f.centre = m_allCenters->isChecked() ? QString() : m_center->currentText();
    f.patientType = m_type->currentText();
    for (int r = 0; r < m_doctors->rowCount(); ++r)
        if (m_doctors->item(r, 3)->text() == QStringLiteral("True"))
            f.doctorIds << m_doctors->item(r, 0)->text().toLongLong();
    return f;
}

bool Frm_DrBillNavi::filterOk()
{
    // Invalid dates go to ValidFilter as null QVariants. A problem that comes back carries the
    // message to show and the field to focus.
    const QVariant from = m_from->date().isValid() ? QVariant(m_from->date()) : QVariant();
    const QVariant to = m_to->date().isValid() ? QVariant(m_to->date()) : QVariant();
    if (const auto p = DoctorAccounts::ValidFilter(from, to, m_type->currentText())) {
        Inform(p->message);
        Focus(p->field);
        return false;
    }
    return true;
}

void Frm_DrBillNavi::RunStatement(const QString& name)
{
    m_browse->clearRows(false);
    m_totals->clear();
    // The name is stored before any check, so a run that fails the filter still becomes the
    // statement on show, and a later Type change retries it.
    m_caption->setText(name);
    // DoctorCollect skips the date and type check, but still needs at least one ticked doctor
    // below.
    if (name != QStringLiteral("DoctorCollect") && !filterOk())
        return;
    std::vector<QStringList> rows;
    // Saved List and UnSaved use the Doctor box through listAccount. With no doctor, or on a
    // database error, the grid stays empty.
    if (name == QStringLiteral("SavedList") || name == QStringLiteral("UnSaved")) {
        StatementTotals totals;
        if (!listAccount(name == QStringLiteral("SavedList"), rows, totals))
            return;
        m_browse->setRows(static_cast<int>(rows.size()) + 1);
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            // The first cell of each row is left blank by the builder and filled with a serial
            // here: " 1", " 2" and so on. Data goes to rows 1..n of the n + 1 rows.
            rows[r][0] = QStringLiteral(" ") + QString::number(r + 1);
            for (int c = 0; c < rows[r].size(); ++c)
                m_browse->setCellText(r + 1, c, rows[r][c]);
        }
        m_totals->setText(TotalsText(totals));
        return;
    }
    const StatementFilter f = filter();
    // With no doctor ticked the grid simply stays empty and no message is shown.
    if (f.doctorIds.isEmpty())
        return;
    std::vector<StatementVisit> visits;
    try {
        // Visits are read once and shaped differently by each statement below.
        visits = DoctorAccounts::Visits(m_db, f);
    } catch (const DbError& e) {
        ShowError(e.description());
        return;
    }
    if (name == QStringLiteral("DrBilling")) {
        setColumns(QStringLiteral("SNo|500,Date|1200,BookingID|0,Code|0,Patient|2000,Tests|2000,"
                                  "Amount|1000,Dis|900,Net|1000,Paid|1000,Bal|1000,DrAmt|1000"));
        for (const StatementVisit& v : visits)
            rows.push_back({QString(), DayText(v.dated), QString::number(v.bookingId),
                            QString::number(v.bookingCode), v.patient, v.testsInitial,
                            Figure(v.amount), Figure(v.shares.drDiscount), Figure(v.shares.net),
                            Figure(v.shares.paid), Figure(v.shares.balance),
                            Figure(v.shares.drAmt)});
    } else if (name == QStringLiteral("DrSummary")) {
        setColumns(QStringLiteral("SNo|500,Date|1200,NoOfCases|1200,TotAmt|1000,DisAmt|900,"
                                  "TotPaid|1000,DrAmt|1000"));
        // One row per day from DoctorAccounts::Summary, with the case count and day totals.
        for (const DaySummary& d : DoctorAccounts::Summary(visits))
            rows.push_back({QString(), DayText(d.day), QString::number(d.cases), Figure(d.amount),
                            Figure(d.discount), Figure(d.paid), Figure(d.drAmt)});
    } else if (name == QStringLiteral("PatientDetail")) {
        setColumns(QStringLiteral("SNo|500,Dated|1200,RegNo|800,Patient|2500,Tests|2500,"
                                  "Amount|1000,DisAmt|900,DrAmt|1000"));
        for (const StatementVisit& v : visits)
            rows.push_back({QString(), DayText(v.dated), QString::number(v.regNo), v.patient,
                            v.tests, Figure(v.amount), Figure(v.shares.discount),
                            Figure(v.shares.drAmt)});
    } else if (name == QStringLiteral("DrBal")) {
        setColumns(QStringLiteral("SNo|500,Date|1200,RegNo|800,Patient|1200,Tests|2000,"
                                  "Amount|1000,Dis|900,Net|1000,Paid|1000,Bal|1000,DrAmt|1000"));
        // Dr.Balance lists the visits in reverse of the order Visits returned them.
        for (auto it = visits.rbegin(); it != visits.rend(); ++it)
            rows.push_back({QString(), DayText(it->dated), QString::number(it->regNo), it->patient,
                            it->testsInitial, Figure(it->amount), Figure(it->shares.discount),
                            Figure(it->shares.net), Figure(it->shares.paid),
                            Figure(it->shares.balance), Figure(it->shares.drAmt)});
    } else if (name == QStringLiteral("DoctorCollect")) {
        setColumns(QStringLiteral("Sno|500,Doctor|1800,PatientCount|1000,Amount|1000,Dis|1000,"
                                  "Net|1000,Paid|1000,Bal|1000,DrAmt|1000"));
        // One row per doctor. The label gets the doctor's code when that doctor is in the list on
        // the left.
        for (const DoctorCollection& d : DoctorAccounts::Collection(visits))
            rows.push_back({QString(), doctorLabel(d.doctorId, d.doctor),
                            QString::number(d.patients), Figure(d.amount), Figure(d.discount),
                            Figure(d.net), Figure(d.paid), Figure(d.balance), Figure(d.drAmt)});
    }
    // A name matched by no branch leaves no rows, and the columns stay as they were.
    m_browse->setRows(static_cast<int>(rows.size()) + 1);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        rows[r][0] = QStringLiteral(" ") + QString::number(r + 1);
        for (int c = 0; c < rows[r].size(); ++c)
            m_browse->setCellText(r + 1, c, rows[r][c]);
    }
    // The totals line comes from the visits for this statement name, whichever layout the rows
    // took.
    m_totals->setText(TotalsText(TotalsOf(name, visits)));
}

qint64 Frm_DrBillNavi::doctorId() const
{
    // An id set by a list click or an F1 lookup wins. Otherwise the typed name is looked up, and 0
    // means no match.
    if (m_doctorId != 0)
        return m_doctorId;
    return DoctorIdOfName(m_db, m_doctor->text()).value_or(0);
}

QString Frm_DrBillNavi::doctorLabel(qint64 id, const QString& name) const
{
    // Returns "name  (code)" when the id is in the doctor list with a non-empty code, and the bare
    // name otherwise.
    for (int r = 0; r < m_doctors->rowCount(); ++r) {
        const QTableWidgetItem* idItem = m_doctors->item(r, 0);
        const QTableWidgetItem* code = m_doctors->item(r, 1);
        if (idItem && code && idItem->text().toLongLong() == id && !code->text().isEmpty())
            return name + QStringLiteral("  (") + code->text() + QLatin1Char(')');
    }
    return name;
}

// The settled or unsettled visits of the doctor in the Doctor box, as the
// doctor-patient account lists them. False when there is no doctor or the
// database failed.
bool Frm_DrBillNavi::listAccount(bool settled, std::vector<QStringList>& rows,
                                 StatementTotals& totals)
{
    std::vector<AccountLine> lines;
    try {
        const qint64 doctor = doctorId();
        // No doctor gives false without a message, and the caller leaves the grid empty.
        if (doctor == 0)
            return false;
        lines = settled ? DoctorAccounts::Settled(m_db, doctor, m_from->date(), m_to->date())
                        : DoctorAccounts::Unsettled(m_db, doctor, m_from->date(), m_to->date());
    } catch (const DbError& e) {
        ShowError(e.description());
        return false;
    }
    // The column order here must match the order of the values pushed below. BookingID has width 0
    // and the first cell is left for the serial.
    setColumns(QStringLiteral("SNo|500,Date|1200,BookingID|0,Code|600,Patient|2000,Amount|1000,"
                              "Dis|900,By|800,Paid|1000,Bal|1000,DrAmt|1000,LabAmt|1000,"
                              "Tests|2500"));
    // Totals come from the account lines themselves, not from statement visits.
    totals = TotalsOf(lines);
    for (const AccountLine& a : lines) {
        rows.push_back({QString(), DayText(a.dated), QString::number(a.bookingId),
                        QString::number(a.bookingCode), a.patient, Figure(a.amount), Figure(a.dis),
                        a.by, Figure(a.paid), Figure(a.bal), Figure(a.drAmt), Figure(a.labAmt),
                        a.tests});
    }
    return true;
}

void Frm_DrBillNavi::PrintStatement()
{
    const int row = m_browse->gridRow();
    // A current row is needed whose third cell has text, so nothing prints from an empty grid.
    if (row < 1 || m_browse->cellText(row, 2).isEmpty())
        return;
    const QString name = statementOnShow();
    // Only statements with a template print; Saved List and UnSaved do not.
    if (!Templates().contains(name))
        return;
    reporting::ReportRequest request;
    request.name = Templates().value(name);
    request.query = DoctorAccounts::ReportQuery(name, filter());
    // An empty query prints nothing, and Report's result is not checked here.
    if (request.query.isEmpty())
        return;
    Report(request);
}

void Frm_DrBillNavi::PrintGrid()
{
    // Previews the browse grid exactly as shown, headed with the firm and user.
    report::ShowGridPreview(m_browse, 100, true, m_firmName, m_userCode, m_paths.NetReportFolder);
}

void Frm_DrBillNavi::ShowAllList()
{
    ui::LookupRequest request;
    request.sql = QStringLiteral("Select DoctorID,DoctorCode,doctor from Doctor");
    request.caption = QStringLiteral("Doctor...");
    // The operator may pick several doctors; column 0 of the lookup holds DoctorID.
    request.multiSelect = true;
    request.defaultColumn = 2;
    if (!ui::OpenLookupList(m_db, request, this) || LookupSelection.IsEmpty())
        return;
    // Only the dates and the picked ids are used; centre and patient type do not narrow this
    // report.
    StatementFilter f;
    f.from = m_from->date();
    f.to = m_to->date();
    for (const QVariant& id : LookupSelection.Values(0))
        f.doctorIds << id.toLongLong();
    try {
        // The visits are checked first, so an empty period gets a message instead of an empty
        // report.
        if (DoctorAccounts::Visits(m_db, f).empty()) {
            Inform(QStringLiteral("No Receord Found In These Date Period...????"));
            return;
        }
    } catch (const DbError& e) {
        ShowError(e.description());
        return;
    }
    reporting::ReportRequest r;
    r.name = QStringLiteral("ShowAllPtList");
    r.query = DoctorAccounts::ReportQuery(QStringLiteral("ShowAllPtList"), f);
    Report(r);
}

void Frm_DrBillNavi::Guarded(const QString& target)
{
    // Both callbacks must be set and the confirmation must return true. If either is missing,
    // nothing opens.
    if (!confirmPassword || !confirmPassword())
        return;
    if (openTarget)
        openTarget(target);
}

bool Frm_DrBillNavi::eventFilter(QObject* watched, QEvent* event)
{
    // F1 in the Doctor box opens the doctor lookup. The key is consumed whether or not a doctor is
    // picked.
    if (watched == m_doctor && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        // While the doctor list is shown the box is read-only, so the lookup is refused.
        if (m_showDrList->isChecked()) {
            Inform(QStringLiteral("Please Uncheck Show Dr. List.....???"));
            return true;
        }
        ui::LookupRequest request;
        request.sql = QStringLiteral("select * from BrowseDoctorlist ");
        request.caption = QStringLiteral("Doctor's List");
        request.defaultColumn = 2;
        request.columnWidths.insert(0, 5);
        if (ui::OpenLookupList(m_db, request, this) && !LookupSelection.IsEmpty()) {
            // Column 2 of the lookup gives the name and column 0 the id, which doctorId() then
            // uses without a name lookup.
            m_doctor->setText(LookupSelection(2));
            m_doctorId = LookupSelection(0).toLongLong();
        }
        return true;
    }
    return DoctorScreen::eventFilter(watched, event);
}

} // namespace zemlo::doctoraccounts
