/*
 * Builds the user report dialog and runs its four reports. Each dated report first calls
 * ui::AskPeriod, which leaves the chosen dates in DateRangeFrom and DateRangeTo. The query
 * builders and PeriodText both read those shared values afterwards, so the prompt must come before
 * either. Every report goes through the local ShowReport, which renders to the screen and turns
 * report and database errors into an error message so they do not leave the button slot. The free
 * ShowUserDayReport runs the same user day report without this dialog.
 */
#include "Frm_UserReport.h"

#include "FieldLookups.h"
#include "Frm_Date.h"
#include "Frm_LogView.h"
#include "GuardedSlot.h"
#include "LookupSelection.h"
#include "Period.h"
#include "Prompter.h"
#include "ReportError.h"
#include "ReportRenderer.h"
#include "UserReports.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zemlo::app {

namespace {

// Builds the formula text for the report header from the period last chosen. Both dates use the
// dd/MMM/yyyy format: two-digit day, short month name and four-digit year.
QString PeriodText()
{
    const QString f = QStringLiteral("dd/MMM/yyyy");
    return QStringLiteral("<Period>From %1 to %2<\\Period>")
        .arg(DateRangeFrom.toString(f), DateRangeTo.toString(f));
}

} // namespace

Frm_UserReport::Frm_UserReport(const Database& db, PathValues paths, QString auditRoot,
                               QWidget* parent)
    : ui::ScreenDialog(parent), m_db(db), m_paths(std::move(paths)),
      m_auditRoot(std::move(auditRoot))
{
    setObjectName(QStringLiteral("Frm_UserReport"));
    setWindowTitle(QStringLiteral("User Report"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("User Reports"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: #1F3A68;"));
    layout->addWidget(title);
    // Holds one row per report button: its caption, its object name and the member run on click.
    // The loop below turns each row into a button, so adding a report only needs a new row here.
    const struct
    {
        const char* caption;
        const char* name;
        void (Frm_UserReport::*action)();
    } buttons[] = {
        {"User Day Report", "cmdUserDayReport", &Frm_UserReport::UserDayReport},
        {"User Day Modify Report", "cmdUserDayModifyReport", &Frm_UserReport::UserDayModifyReport},
        {"Day Modify Report", "cmdDayModifyReport", &Frm_UserReport::DayModifyReport},
        {"Log Sys", "cmdLogSys", &Frm_UserReport::LogSys},
    };
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QLatin1String(b.caption), this);
        button->setObjectName(QLatin1String(b.name));
        button->setMinimumHeight(32);
        ConnectGuarded(button, &QPushButton::clicked, this, b.action);
        layout->addWidget(button);
    }
    auto* exit = new QPushButton(QStringLiteral("Exit"), this);
    exit->setObjectName(QStringLiteral("cmdExit"));
    exit->setMinimumHeight(32);
    // Exit closes the dialog through reject, the same result as pressing Esc.
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(exit);
    setMinimumWidth(320);
}

namespace {

// Renders the report to the "Screen" destination from the report folder. Only ReportError and
// DbError are caught and shown; any other exception passes on to the caller.
void ShowReport(const Database& db, const PathValues& paths, const QString& query,
                const QString& templateName, const QString& formulas)
{
    try {
        report::ReportRenderer renderer(db, paths);
        renderer.ShowReportEx(query, templateName, paths.ReportFolder, QString(), formulas,
                              QStringLiteral("Screen"));
    } catch (const report::ReportError& e) {
        ShowError(e.description());
    } catch (const DbError& e) {
        ShowError(e.description());
    }
}

} // namespace

// Cancelling the period prompt ends the action before any query is built.
void ShowUserDayReport(const Database& db, const PathValues& paths, QWidget* parent)
{
    if (!ui::AskPeriod(parent))
        return;
    ShowReport(db, paths, UserDayReportQuery(DateRangeFrom, DateRangeTo), kUserDayReportTemplate,
               PeriodText());
}

void Frm_UserReport::Show(const QString& query, const QString& templateName,
                          const QString& formulas)
{
    ShowReport(m_db, m_paths, query, templateName, formulas);
}

void Frm_UserReport::UserDayReport()
{
    ShowUserDayReport(m_db, m_paths, this);
}

void Frm_UserReport::UserDayModifyReport()
{
    if (!ui::AskPeriod(this))
        return;
    // The list stays empty when the lookup is cancelled or nothing is picked. An empty list is
    // passed as is to DayModifyRowCount and DayModifyReportQuery, and it adds no Users tag to the
    // formulas.
    QStringList users;
    if (ui::OpenLookupList(m_db, QStringLiteral("Select UserCode,UserName from UserInfo"), {},
                           QStringLiteral("Users"), 0, /*multiSelect=*/true))
        for (const QVariant& code : LookupSelection.Values(0))
            users << code.toString();
    try {
        // Counts the rows first, so an empty period gives a message instead of an empty report. A
        // database error here is shown and also ends the action.
        if (DayModifyRowCount(m_db, DateRangeFrom, DateRangeTo, users) == 0) {
            ShowMessage(QStringLiteral("No Record Found"));
            return;
        }
    } catch (const DbError& e) {
        ShowError(e.description());
        return;
    }
    // With users A1 and B2 chosen, the formulas get the period text followed by "<Users>A1,
    // B2<\Users>".
    Show(DayModifyReportQuery(DateRangeFrom, DateRangeTo, users), kDayModifyReportTemplate,
         PeriodText() +
             (users.isEmpty()
                  ? QString()
                  : QStringLiteral("<Users>%1<\\Users>").arg(users.join(QStringLiteral(", ")))));
}

void Frm_UserReport::DayModifyReport()
{
    if (!ui::AskPeriod(this))
        return;
    // Uses the same template as the per-user report, but the query is built without a user list.
    Show(DayModifyReportQuery(DateRangeFrom, DateRangeTo), kDayModifyReportTemplate, PeriodText());
}

void Frm_UserReport::LogSys()
{
    // The modal viewer lives on the stack and is destroyed when exec returns.
    Frm_LogView view(m_db, m_auditRoot, this);
    view.exec();
}

} // namespace zemlo::app
