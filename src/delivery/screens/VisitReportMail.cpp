/*
 * Mails one visit's whole report using the fixed template "TestResult.rpt". It needs that file in
 * the report folder, a loadable visit, and a template set for the visit's centre. The operator
 * confirms address, subject and text in the e-mail screen. Then SendVisitReport sends the report
 * through the loaded mail account, using the visit's booking code. Every failure is shown and
 * returns false, and a DbError is reported as an error.
 */
#include "VisitReportMail.h"

#include "Frm_SendMail.h"
#include "InternetReport.h"
#include "Prompter.h"
#include "ReportMail.h"
#include "ReportPartly.h"
#include "Session.h"

namespace zemlo::delivery {

bool MailVisitReport(const Database& db, const Session& session, const PathValues& paths,
                     qint64 bookingId, QWidget* parent)
{
    const QString templateFile = QStringLiteral("TestResult.rpt");
    // The fixed name must still be one of the files in the report folder, compared the same way as
    // for a picked template.
    if (!IsListedTemplate(reporting::ReportPartly::ReportFiles(paths.ReportFolder), templateFile)) {
        ShowMessage(kPickValidFileMessage);
        return false;
    }
    try {
        const std::optional<MailVisit> visit = LoadMailVisit(db, bookingId);
        if (!visit)
            return false;
        // An empty centre template stops the send before the operator is asked anything.
        if (CentreTemplate(db, visit->centreCode).isEmpty()) {
            ShowMessage(kNoCentreTemplateMessage);
            return false;
        }
        const ReportMailFacts facts = FactsOf(*visit);
        MailMessage message{visit->email,
                            ReportMailSubject(facts),
                            ReportMailText(facts, MailTextKind::Single),
                            {}};
        if (!Frm_SendMail::Confirm(message, parent)) {
            ShowMessage(kInvalidRecipientMessage);
            return false;
        }
        QStringList warnings;
        const MailAccount account = LoadMailAccount(db, session, paths, &warnings);
        for (const QString& w : warnings)
            ShowMessage(w, MessageIcon::Warning);
        const SendOutcome sent = SendVisitReport(db, session, paths, account, *visit,
                                                 visit->bookingCode, templateFile, message);
        if (!sent.sent) {
            QString text = sent.error;
            // When the failure is uncertain, the visit's label is added, so the operator knows
            // which visit may already have gone out.
            if (sent.failure == MailFailure::Uncertain)
                text += QStringLiteral("\nMay have been sent: %1").arg(VisitLabel(*visit));
            ShowMessage(text, MessageIcon::Warning);
            return false;
        }
        ShowMessage(kSentMessage, MessageIcon::Information);
        return true;
    } catch (const DbError& e) {
        ShowError(e.description());
        return false;
    }
}

} // namespace zemlo::delivery
