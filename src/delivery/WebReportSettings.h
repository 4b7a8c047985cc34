#pragma once
// Where web reports go: the installation's settings in `zemlo.ini`.
//
//   [WebReport]
//   ServiceFtp=upload.example.net[:port]   ; the reporting service's FTP server
//   ServiceFtpUser=lab1234
//   ServiceFtpPasswordFile=/home/lab/WebReportFtp.pass
//   RemoteFolder=httpdocs/en/TestResults/  ; the service's folder (default)
//   ServiceDbHost=db.example.net
//   ServiceDbPort=3306                     ; (default)
//   ServiceDbName=webreports
//   ServiceDbUser=lab1234
//   ServiceDbPasswordFile=/home/lab/WebReportDb.pass
//   ServiceDbRequireTls=false              ; true: never without TLS
//   OwnFtpPasswordFile=/home/lab/WebReportOwnFtp.pass ; the password of
//                                          ; "FTP Login Details" (default)
//   CaFile=/etc/ssl/service-ca.pem         ; optional: the only CAs trusted
//   PlainFtpHosts=ftp.lab.local            ; servers that may be reached by
//                                          ; FTP without TLS (comma-separated)
//
// Nothing of the service is built in: the addresses and accounts are the
// laboratory's settings, its passwords secrets kept in files only their
// owner can read (by default WebReportFtp.pass and WebReportDb.pass in the
// home), never in the shared database, a message or a log. The
// laboratory's own FTP server ("W R ON SELF SERVER" 1) is the FtpDetails
// row of "FTP Login Details", its password kept in such a file as well.

#include "FtpUpload.h"
#include "Paths.h"
#include "ReportService.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace zemlo::delivery {

struct WebReportSettings
{
    QString serviceFtp;
    QString serviceFtpUser;
    QString serviceFtpPasswordFile;
    QString remoteFolder = QStringLiteral("httpdocs/en/TestResults/");
    QString serviceDbHost;
    int serviceDbPort = 3306;
    QString serviceDbName;
    QString serviceDbUser;
    QString serviceDbPasswordFile;
    bool serviceDbRequireTls = false;
    QString ownFtpPasswordFile;
    QString caFile;
    QStringList plainFtpHosts;

    static WebReportSettings Load(const PathValues& paths);

    // Whether the settings allow `host` without TLS (names compared
    // ignoring case).
    bool AllowsPlainFtp(const QString& host) const;
};

// The first line of an owner-only password file. Nothing when the file is
// missing or empty; nothing, with `problem` saying why, when others than
// its owner could read it.
std::optional<QString> ReadPasswordFile(const QString& path, QString* problem);

// Replaces the password file's content by `password`, readable by its
// owner alone. False, with `error`, when it cannot be written.
bool WritePasswordFile(const QString& path, const QString& password, QString* error);

// The service's FTP server and account, or nothing with `error`.
std::optional<FtpServer> ServiceFtpServer(const WebReportSettings& settings, QString* error);
// The service's database account, or nothing with `error`.
std::optional<ServiceDatabase> ServiceDatabaseOf(const WebReportSettings& settings, QString* error);

} // namespace zemlo::delivery
