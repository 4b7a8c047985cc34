#pragma once
// "Internet Reporting": one day's visits with at least one complete test,
// of one centre or of all ("ALL"), and what the screen does with the rows
// the operator chose: view or print their reports (print marks after the
// print, one transaction), delete them (through the one visit-deletion
// rule), and mail them one by one or several at once.
//
// "&Multi Report" mails each chosen visit, in grid order, and stops at the
// first failure; it then names the visits already sent, those whose message
// may have gone (the server's final answer was lost) and those not sent.
// Nothing is sent again by itself.
// With "SEND MAIL TO CENTRE" 1 a visit goes to its own centre's address
// (never the centre the list shows: "ALL" has no address), and the visits
// of one centre travel together as one message carrying their PDFs in grid
// order.

#include "Database.h"
#include "MailTransport.h"
#include "Paths.h"
#include "ReportMail.h"

#include <QDate>
#include <functional>
#include <vector>

namespace zemlo {
struct Session;
}

namespace zemlo::delivery {

inline const QString kAllCentres = QStringLiteral("ALL");
inline const QString kPickValidFileMessage = QStringLiteral("Please Select A Valid File");
inline const QString kNoCentreTemplateMessage = QStringLiteral("Centre Report File Not Found");
inline const QString kSentMessage = QStringLiteral("An Email Has been send");
inline const int kMultiReportLimit = 10;

// The grid's rows (its ten columns but the choice). Throws DbError.
std::vector<MailVisit> NetReportRows(const Database& db, const QDate& day, const QString& centre);
// The centre list: the centres' codes and "ALL". Throws DbError.
QStringList NetReportCentres(const Database& db);
// A visit as the sent / not sent lists name it: booking codes start again
// each day and names repeat, so the registration number goes with them.
QString VisitLabel(const MailVisit& visit);
// The template box's choice is one of the list's files (ignoring case).
bool IsListedTemplate(const QStringList& files, const QString& chosen);

struct MultiReportResult
{
    bool ok = false;
    QList<qint64> sent;      // BookingIDs, in grid order
    QList<qint64> maybeSent; // the server's answer to their message was lost
    QList<qint64> notSent;   // the rest of the chosen visits
    QString message;         // what the screen shows at the end
};

class InternetReport
{
public:
    InternetReport(Database& db, const Session& session, const PathValues& paths);

    // "&Multi Report" of the chosen rows with the chosen template. Without
    // "SEND MAIL SMTP" each message is confirmed through `confirm` (the
    // e-mail screen), which may change it and answers false for E&xit.
    MultiReportResult MultiReport(const std::vector<MailVisit>& chosen, const QString& templateName,
                                  const MailAccount& account,
                                  const std::function<bool(MailMessage&)>& confirm);

    // "&Print": the centre's template over the chosen visits, then the
    // marks. False after the reason was shown.
    bool Print(const QList<qint64>& bookingIds, const QString& centre);
    // "S&creen": the chosen visits' report in the viewer, print and export
    // off. False after the reason was shown.
    bool Screen(const QList<qint64>& bookingIds);
    // "&Delete": each visit asked for in turn ("Delete"); No ends; the
    // visits answered Yes go through the visit-deletion rule. Answers the
    // visits deleted.
    std::vector<qint64> Delete(const std::vector<MailVisit>& chosen);

    // The desktop's mail program (tests put a stand-in here).
    std::function<MailResult(const MailMessage&)> sendDesktop;
    // "&Print" writes this PDF file instead of using a printer (tests).
    QString printRedirect;

private:
    Database& m_db;
    const Session& m_session;
    PathValues m_paths;
};

} // namespace zemlo::delivery
