/*
 * Lists a period's bookings for the web reporting screen, resolves the publishing target from the
 * settings, and publishes the chosen visits one at a time. A caller runs WebReportRows to fill the
 * list, WebPublishTargetOf once, and PublishWebReports with an exporter; it then passes the
 * outcomes to PublishSummary. One service connection is shared by the whole run; it is opened at
 * the first upload that needs registration, and again later if that first open failed. Each
 * visit's result becomes a PublishOutcome, so a failure on one visit never stops the others.
 */
#include "WebReportRun.h"

#include "FieldKinds.h"
#include "FtpUploadAccount.h"
#include "Session.h"
#include "WebReportSettings.h"

#include <QDir>
#include <QSqlQuery>

namespace zemlo::delivery {

std::vector<WebReportRow> WebReportRows(const Database& db, const QDate& from, const QDate& to)
{
    std::vector<WebReportRow> rows;
    // BETWEEN includes both days. Sorting by BookingID after Dated keeps visits on the same day in
    // booking order.
    QSqlQuery q = db.Exec(QStringLiteral("SELECT BookingID, WebReportNo, RegNo, Patient, AgeYear, "
                                         "Sex, Doctor, Amount FROM Booking "
                                         "WHERE Dated BETWEEN ? AND ? ORDER BY Dated, BookingID"),
                          {db.Bindable(from), db.Bindable(to)});
    while (q.next()) {
        WebReportRow r;
        r.bookingId = q.value(0).toLongLong();
        // Trimmed because the number becomes both the PDF's file name and part of the remote path.
        r.webReportNo = ValueText(q.value(1)).trimmed();
        r.regNo = ValueText(q.value(2));
        r.patient = ValueText(q.value(3));
        r.ageYear = ValueText(q.value(4));
        r.sex = ValueText(q.value(5));
        r.doctor = ValueText(q.value(6));
        r.amount = ValueText(q.value(7));
        rows.push_back(r);
    }
    return rows;
}

std::optional<WebPublishTarget> WebPublishTargetOf(Database& db, const Session& session,
                                                   const PathValues& paths, const QDate& today,
                                                   QString* error)
{
    WebPublishTarget t;
    t.today = today;
    t.exportFolder = paths.NetReportFolder;
    QSqlQuery owner = db.Exec(QStringLiteral("SELECT LabCode FROM Owner"));
    // With no Owner row the code is empty, and it goes through the same check as any other code.
    // finish() releases the query's results before further database work.
    t.clientCode = owner.next() ? ValueText(owner.value(0)).trimmed() : QString();
    owner.finish();
    if (!IsSafeRemotePart(t.clientCode)) {
        *error = QStringLiteral("The laboratory code (Owner) is empty or holds characters a "
                                "folder on the web server may not have.");
        return std::nullopt;
    }
    const WebReportSettings settings = WebReportSettings::Load(paths);
    // The laboratory's own FTP account: the target is returned without a service database, and
    // nothing is registered.
    t.selfServer = session.Settings.On(QStringLiteral("W R ON SELF SERVER"));
    if (t.selfServer) {
        QString problem;
        const std::optional<FtpAccount> account =
            LoadFtpAccount(db, settings.ownFtpPasswordFile, &problem);
        // A reported problem stops here, before the check on whether an account exists at all.
        if (!problem.isEmpty()) {
            *error = problem;
            return std::nullopt;
        }
        if (!account) {
            *error = QStringLiteral("The FTP account is not set: fill in \"FTP Login Details\".");
            return std::nullopt;
        }
        std::optional<FtpServer> server = FtpServerOf(account->address, error);
        // On failure, `error` is passed on just as FtpServerOf left it.
        if (!server)
            return std::nullopt;
        server->user = account->user;
        server->password = account->password;
        server->caFile = settings.caFile;
        // Plain FTP is allowed only for a host listed in PlainFtpHosts.
        server->plainAllowed = settings.AllowsPlainFtp(server->host);
        t.ftp = *server;
        t.remoteFolder = account->folder;
        return t;
    }
    // The service needs both its FTP server and its database settings; if either is incomplete,
    // nothing is returned.
    std::optional<FtpServer> server = ServiceFtpServer(settings, error);
    if (!server)
        return std::nullopt;
    std::optional<ServiceDatabase> database = ServiceDatabaseOf(settings, error);
    if (!database)
        return std::nullopt;
    t.ftp = *server;
    t.remoteFolder = settings.remoteFolder;
    t.database = *database;
    return t;
}

std::vector<PublishOutcome> PublishWebReports(const WebPublishTarget& target,
                                              const std::vector<WebReportRow>& chosen,
                                              const ReportExporter& exporter,
                                              const PublishProgress& progress)
{
    std::vector<PublishOutcome> outcomes;
    // The connection is closed by its destructor when the run returns.
    ReportServiceConnection service;
    QString serviceError;
    const int count = static_cast<int>(chosen.size());
    for (int i = 0; i < count; ++i) {
        const WebReportRow& row = chosen[static_cast<size_t>(i)];
        // Reported before any work on the row, so a screen shows the visit now being handled.
        if (progress)
            progress(i, count, row);
        PublishOutcome out;
        out.bookingId = row.bookingId;
        out.webReportNo = row.webReportNo;
        out.patient = row.patient;

        QString error;
        const std::optional<QString> remote =
            RemoteReportPath(target.remoteFolder, target.clientCode, row.webReportNo, &error);
        if (!remote) {
            // Refused visits are neither exported nor uploaded.
            out.state = PublishState::Refused;
            out.reason = error;
            outcomes.push_back(out);
            continue;
        }
        out.remotePath = *remote;
        // For example, web report number "W123" is written to exportFolder/W123.pdf, replacing any
        // file of that name.
        const QString pdf =
            QDir(target.exportFolder).filePath(row.webReportNo + QStringLiteral(".pdf"));
        if (!QDir().mkpath(target.exportFolder) || !exporter(row.bookingId, pdf, &error)) {
            out.state = PublishState::Failed;
            // A failed mkpath leaves `error` empty, so a general message stands in for it.
            out.reason =
                error.isEmpty() ? QStringLiteral("The report could not be exported.") : error;
            outcomes.push_back(out);
            continue;
        }
        const UploadResult upload = UploadFile(target.ftp, pdf, *remote);
        if (!upload.uploaded) {
            out.state = PublishState::Failed;
            out.reason = upload.error;
            outcomes.push_back(out);
            continue;
        }
        if (target.selfServer) {
            // On the laboratory's own server, an upload alone is a publication. counted and
            // encrypted keep their default true, so the summary raises no warning for this visit.
            out.state = PublishState::Published;
            outcomes.push_back(out);
            continue;
        }
        // The service's database is opened at the first upload, and again
        // for a later one when it could not be then.
        if (!service.IsOpen()) {
            // Cleared so that the message of this attempt replaces that of an earlier failed one.
            serviceError.clear();
            service.Open(target.database, &serviceError);
        }
        if (!service.IsOpen()) {
            // The file is already on the server; the visit is listed so the operator can send it
            // again to register it.
            out.state = PublishState::PublishedNotRegistered;
            out.reason = serviceError;
            outcomes.push_back(out);
            continue;
        }
        const PublishedReport report{row.bookingId, row.webReportNo, target.clientCode,
                                     row.patient,   row.doctor,      target.today};
        // Recorded before Register, so a published outcome tells whether its registration went
        // over TLS.
        out.encrypted = service.Encrypted();
        if (!service.Register(report, &error, &out.counted)) {
            out.state = PublishState::PublishedNotRegistered;
            out.reason = error;
        } else {
            out.state = PublishState::Published;
        }
        outcomes.push_back(out);
    }
    return outcomes;
}

// Groups the outcomes by state into lines joined by newlines. For example, two published visits
// and one refused give "Published (2): A (W1), B (W2)", then "Not published (1):", then "C (no
// number): " followed by the reason. An empty run gives the single line "No visit was chosen."
QString PublishSummary(const std::vector<PublishOutcome>& outcomes)
{
    QStringList published;
    QStringList unregistered;
    QStringList failed;
    QStringList uncounted;
    bool unencrypted = false;
    for (const PublishOutcome& o : outcomes) {
        const QString who = QStringLiteral("%1 (%2)").arg(
            o.patient, o.webReportNo.isEmpty() ? QStringLiteral("no number") : o.webReportNo);
        switch (o.state) {
        case PublishState::Published:
            published << who;
            if (!o.counted)
                uncounted << who;
            // One published visit without TLS is enough for the warning, which is given once for
            // the whole run.
            unencrypted = unencrypted || !o.encrypted;
            break;
        case PublishState::PublishedNotRegistered:
            unregistered << who + QStringLiteral(": ") + o.reason;
            break;
        case PublishState::Failed:
        // Failed and refused visits share one list, each with its reason.
        case PublishState::Refused:
            failed << who + QStringLiteral(": ") + o.reason;
            break;
        }
    }
    QStringList lines;
    if (outcomes.empty())
        lines << QStringLiteral("No visit was chosen.");
    if (!published.isEmpty())
        lines << QStringLiteral("Published (%1): %2")
                     .arg(published.size())
                     .arg(published.join(QStringLiteral(", ")));
    if (unencrypted)
        lines << QStringLiteral("Registered without encryption: the web reporting service's "
                                "database offered no TLS, so the names and its login travelled "
                                "unprotected (ServiceDbRequireTls=true in the settings refuses "
                                "this).");
    if (!uncounted.isEmpty())
        lines << QStringLiteral("Registered but not counted (%1): the web reporting service "
                                "holds no count row (RptHistory) for the laboratory code - tell "
                                "the service: %2")
                     .arg(uncounted.size())
                     .arg(uncounted.join(QStringLiteral(", ")));
    if (!unregistered.isEmpty())
        lines << QStringLiteral("Uploaded but not registered with the web reporting service (%1) "
                                "- send them again to register:")
                     .arg(unregistered.size())
              << unregistered;
    if (!failed.isEmpty())
        lines << QStringLiteral("Not published (%1):").arg(failed.size()) << failed;
    return lines.join(QLatin1Char('\n'));
}

} // namespace zemlo::delivery
