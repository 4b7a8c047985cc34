/*
 * Mails the report of a chosen set of one visit's tests. It checks, in order: the template is one
 * of the listed files, at least one test is chosen, and the visit loads. The test codes, joined by
 * commas, go into the facts that build the subject and text. The recipient is either the centre's
 * "LAB" address from the setting or the address the operator confirms, and it must be a single
 * address. Mail-account warnings are shown but do not stop the send. A DbError at any step is
 * shown and the function returns false.
 */
#include "PartlyNetReport.h"

#include "Frm_SendMail.h"
#include "InternetReport.h"
#include "PatientHistory.h"
#include "Prompter.h"
#include "ReportMail.h"
#include "Session.h"

namespace zemlo::delivery {

bool SendPartlyReport(const Database& db, const Session& session, const PathValues& paths,
                      qint64 bookingId, const QList<qint64>& testIds, const QString& templateFile,
                      const QStringList& templateFiles, QWidget* parent)
{
    if (!IsListedTemplate(templateFiles, templateFile)) {
        ShowMessage(kPickValidFileMessage);
        return false;
    }
    if (testIds.isEmpty()) {
        ShowMessage(QStringLiteral("Please Select test"));
        return false;
    }
    try {
        const std::optional<MailVisit> visit = LoadMailVisit(db, bookingId);
        // No message is shown here when the visit does not load.
        if (!visit)
            return false;
        QStringList codes;
        // One lookup per test id, in the order the ids were given.
        for (const qint64 id : testIds)
            codes << frontdesk::TestCodeOfId(db, id);
        ReportMailFacts facts = FactsOf(*visit);
        facts.tests = codes.join(QLatin1Char(','));
        MailMessage message{visit->email,
                            ReportMailSubject(facts),
                            ReportMailText(facts, MailTextKind::Single),
                            {}};
        // With the setting on, the confirmation screen is skipped entirely and the centre's
        // address replaces the visit's own.
        if (session.Settings.On(QStringLiteral("SEND MAIL TO CENTRE"))) {
            message.to = CentreEmail(db, QStringLiteral("LAB"));
        } else if (!Frm_SendMail::Confirm(message, parent)) {
            ShowMessage(kInvalidRecipientMessage);
            return false;
        }
        // Both paths end here, so a centre address must also be a single address.
        if (!IsSingleAddress(message.to.trimmed())) {
            ShowMessage(kInvalidRecipientMessage);
            return false;
        }
        QStringList warnings;
        const MailAccount account = LoadMailAccount(db, session, paths, &warnings);
        for (const QString& w : warnings)
            ShowMessage(w, MessageIcon::Warning);
        // The registration number is passed here, and the test ids limit the report to the chosen
        // tests.
        const SendOutcome sent = SendVisitReport(db, session, paths, account, *visit, visit->regNo,
                                                 templateFile, message, testIds);
        if (!sent.sent) {
            ShowMessage(sent.error, MessageIcon::Warning);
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
