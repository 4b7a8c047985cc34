#pragma once
// Publishing finished reports on the web, without widgets: the visits of
// a period, and the run that exports, uploads and registers the chosen
// ones.
//
// Each chosen visit in turn: its web report number is checked (a visit
// without one, or with characters a remote name may not have, is refused
// and listed), its report exported to a PDF file, the file uploaded
// (FtpUpload) and, on the reporting service, registered (ReportService).
// A visit whose upload failed is never registered or counted; a visit
// uploaded but not registered is listed as such (the file stays on the
// server, and sending it again registers it). Every visit's outcome is
// told; nothing fails silently.

#include "Database.h"
#include "FtpUpload.h"
#include "Paths.h"
#include "ReportService.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace zemlo {
struct Session;
}

namespace zemlo::delivery {

struct WebReportRow
{
    qint64 bookingId = 0;
    QString webReportNo;
    QString regNo;
    QString patient;
    QString ageYear;
    QString sex;
    QString doctor;
    QString amount;
    bool selected = false;
};

// The visits booked from `from` to `to` (both days included), in the
// order they were booked.
std::vector<WebReportRow> WebReportRows(const Database& db, const QDate& from, const QDate& to);

// Where and how the run publishes.
struct WebPublishTarget
{
    bool selfServer = false; // "W R ON SELF SERVER": no registration
    FtpServer ftp;
    QString remoteFolder;
    QString clientCode; // Owner.LabCode
    ServiceDatabase database;
    QString exportFolder; // where the PDF files are written
    QDate today;          // the day registered as published
};

// The target the laboratory's settings give: its own FTP account
// (FtpDetails) with "W R ON SELF SERVER" 1, else the reporting service's
// (WebReportSettings). Nothing, with `error` for the operator, when the
// settings are incomplete.
std::optional<WebPublishTarget> WebPublishTargetOf(Database& db, const Session& session,
                                                   const PathValues& paths, const QDate& today,
                                                   QString* error);

enum class PublishState {
    Published,              // uploaded (and registered, on the service)
    PublishedNotRegistered, // uploaded, the registration failed
    Failed,                 // export or upload failed: nothing registered
    Refused,                // not tried: no usable web report number
};

struct PublishOutcome
{
    qint64 bookingId = 0;
    QString webReportNo;
    QString patient;
    PublishState state = PublishState::Failed;
    QString reason;        // why not, for the operator
    bool counted = true;   // registered: the service counted it (RptHistory)
    bool encrypted = true; // registered over TLS (or not registered at all)
    QString remotePath;
};

// Writes the visit's report to `pdfFile`. False, with `error`, when it
// could not.
using ReportExporter =
    std::function<bool(qint64 bookingId, const QString& pdfFile, QString* error)>;
// Told before each visit: its place (from 0) among `count` and the row.
using PublishProgress = std::function<void(int index, int count, const WebReportRow& row)>;

std::vector<PublishOutcome> PublishWebReports(const WebPublishTarget& target,
                                              const std::vector<WebReportRow>& chosen,
                                              const ReportExporter& exporter,
                                              const PublishProgress& progress = {});

// The end of a run in a few lines: which visits were published, which not
// and why.
QString PublishSummary(const std::vector<PublishOutcome>& outcomes);

} // namespace zemlo::delivery
