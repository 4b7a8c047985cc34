#pragma once
// Uploading a published report to an FTP server through libcurl.
//
// FTP over TLS (AUTH TLS, control and data channels protected) with the
// server's certificate checked against the system's authorities or the
// one file named; plain FTP only for a server the laboratory's settings
// name as allowed (WebReportSettings), and even there TLS when the server
// offers it. Missing remote folders are made.
// The file goes straight from where it was exported; no copy is made. It
// is stored under a temporary name beside the published one and renamed
// only after the whole transfer, so a broken upload leaves the published
// report as it was.
//
// Remote names are built only from [A-Za-z0-9._-] parts, so that a web
// report number or a laboratory code can never reach another folder or
// smuggle an FTP command. The password never appears in a message or log:
// it travels as libcurl's password option, not in the URL, and any error
// text that repeats it is masked.

#include <QString>
#include <optional>

namespace zemlo::delivery {

struct FtpServer
{
    QString host;
    int port = 21;
    QString user;
    QString password;
    bool plainAllowed = false; // the settings allow this server without TLS
    QString caFile;            // empty: the system's certificate authorities
    int timeoutSeconds = 120;
};

// "host", "host:port" or "ftp://host[:port][/]": the host and port, or
// nothing with `error` saying why (empty, another protocol, a path, a
// user in the address).
std::optional<FtpServer> FtpServerOf(const QString& address, QString* error);

// `address` without a "user:password@" part, for showing it: a password
// typed into the address must never be shown back or quoted.
QString AddressWithoutLogin(const QString& address);

// A part of a remote name that may be used as it is: one or more of
// [A-Za-z0-9._-], and not "." or "..".
bool IsSafeRemotePart(const QString& part);

// `folder` + `labCode` + "/" + `webReportNo` + ".pdf". The folder is a
// list of safe parts separated by "/" (a leading "/" keeps it absolute, a
// trailing one is optional; empty means the login folder). Nothing, with
// `error` for the operator, when a part is not safe or the number empty.
std::optional<QString> RemoteReportPath(const QString& folder, const QString& labCode,
                                        const QString& webReportNo, QString* error);

struct UploadResult
{
    bool uploaded = false;
    QString error; // for the operator; never holds the password
};

// Stores `localFile` on `server` as `remotePath` (RemoteReportPath),
// making missing folders; yields to the event loop while it runs.
UploadResult UploadFile(const FtpServer& server, const QString& localFile,
                        const QString& remotePath);

} // namespace zemlo::delivery
