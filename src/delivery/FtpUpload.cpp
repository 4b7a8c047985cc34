/*
 * Checks the FTP settings an operator types and uploads one report file with libcurl. FtpServerOf
 * turns the address into a host and port, refusing any login written into it. RemoteReportPath
 * joins the folder, laboratory code and web report number into a path whose parts all pass
 * IsSafeRemotePart. UploadFile sends the file under a ".part" name and renames it only after the
 * transfer succeeded; after most failures it asks RemoveLeftover to delete the partial file. Error
 * texts go back in the result with the password masked.
 */
#include "FtpUpload.h"

#include "CurlTransfer.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <mutex>

namespace zemlo::delivery {

namespace {

// Replaces the password with "***", both as typed and percent-encoded as it may appear in a URL;
// an empty password is left alone, since there is nothing to hide.
QString Masked(QString text, const QString& password)
{
    if (password.isEmpty())
        return text;
    text.replace(QString::fromLatin1(QUrl::toPercentEncoding(password)), QStringLiteral("***"));
    text.replace(password, QStringLiteral("***"));
    return text;
}

size_t ReadFromFile(char* buffer, size_t size, size_t count, void* file)
{
    // The callback's buffer holds size * count bytes; a return of 0 at the end of the file ends
    // the upload, and a read error aborts it instead of sending a shortened report.
    const qint64 n = static_cast<QFile*>(file)->read(buffer, static_cast<qint64>(size * count));
    return n < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(n);
}

// What libcurl's result means for the operator, in a few words before its
// own text.
QString Explained(CURLcode code, const QString& curlText)
{
    switch (code) {
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("The FTP server's certificate is not trusted: %1").arg(curlText);
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("The FTP server does not offer TLS: %1").arg(curlText);
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("The FTP server refused the login: %1").arg(curlText);
    case CURLE_UPLOAD_FAILED:
    case CURLE_REMOTE_ACCESS_DENIED:
        return QStringLiteral("The FTP server refused the file: %1").arg(curlText);
    default:
        return QStringLiteral("The upload failed: %1").arg(curlText);
    }
}

} // namespace

QString AddressWithoutLogin(const QString& address)
{
    QString text = address.trimmed();
    const qsizetype scheme = text.indexOf(QStringLiteral("://"));
    const qsizetype start = scheme < 0 ? 0 : scheme + 3;
    qsizetype end = text.indexOf(QLatin1Char('/'), start);
    if (end < 0)
        end = text.size();
    const qsizetype at = text.lastIndexOf(QLatin1Char('@'), end - 1);
    if (at >= start)
        text.remove(start, at + 1 - start);
    return text;
}

std::optional<FtpServer> FtpServerOf(const QString& address, QString* error)
{
    QString text = address.trimmed();
    if (text.isEmpty()) {
        *error = QStringLiteral("No FTP server address is set.");
        return std::nullopt;
    }
    // A bare "host:port" gets the scheme so that QUrl reads the host instead of taking it for a
    // scheme.
    if (!text.contains(QStringLiteral("://")))
        text.prepend(QStringLiteral("ftp://"));
    const QUrl url(text, QUrl::StrictMode);
    // Comparing with the stripped address catches an '@' login even where QUrl did not parse it as
    // user info.
    if (AddressWithoutLogin(address) != address.trimmed() || !url.userInfo().isEmpty()) {
        *error = QStringLiteral("The FTP server address may not hold a user name or password: "
                                "give them in their own boxes.");
        return std::nullopt;
    }
    // Anything beyond scheme, host and port is refused, a lone "/" path aside; the folder is given
    // in its own setting.
    if (!url.isValid() || url.scheme().compare(QStringLiteral("ftp"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment() ||
        (!url.path().isEmpty() && url.path() != QStringLiteral("/"))) {
        *error = QStringLiteral("The FTP server address \"%1\" is not a host name with an "
                                "optional port (give the folder apart).")
                     .arg(AddressWithoutLogin(address));
        return std::nullopt;
    }
    FtpServer server;
    server.host = url.host();
    server.port = url.port(21);
    return server;
}

bool IsSafeRemotePart(const QString& part)
{
    // The pattern needs at least one character, so an empty part fails; "." and ".." pass it and
    // are refused apart because they name other folders.
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9._-]+$"));
    return part != QStringLiteral(".") && part != QStringLiteral("..") &&
           safe.match(part).hasMatch();
}

std::optional<QString> RemoteReportPath(const QString& folder, const QString& labCode,
                                        const QString& webReportNo, QString* error)
{
    if (webReportNo.trimmed().isEmpty()) {
        *error = QStringLiteral("The visit has no web report number.");
        return std::nullopt;
    }
    if (!IsSafeRemotePart(webReportNo)) {
        *error = QStringLiteral("The web report number \"%1\" holds characters a file name on "
                                "the server may not have (only A-Z, a-z, 0-9, \".\", \"_\" "
                                "and \"-\").")
                     .arg(webReportNo);
        return std::nullopt;
    }
    if (!IsSafeRemotePart(labCode)) {
        *error = QStringLiteral("The laboratory code \"%1\" is empty or holds characters a folder "
                                "on the server may not have.")
                     .arg(labCode);
        return std::nullopt;
    }
    // Example: folder "/reports/", lab "LAB1" and number "W17" give "/reports/LAB1/W17.pdf", while
    // an empty folder gives "LAB1/W17.pdf", below the login folder. A doubled slash leaves an
    // empty part, which is refused.
    QString path;
    QString rest = folder.trimmed();
    if (rest.startsWith(QLatin1Char('/'))) {
        path = QStringLiteral("/");
        rest.remove(0, 1);
    }
    if (rest.endsWith(QLatin1Char('/')))
        rest.chop(1);
    if (!rest.isEmpty()) {
        for (const QString& part : rest.split(QLatin1Char('/'))) {
            if (!IsSafeRemotePart(part)) {
                *error = QStringLiteral("The remote folder \"%1\" holds a part a folder on the "
                                        "server may not have.")
                             .arg(folder.trimmed());
                return std::nullopt;
            }
            path += part + QLatin1Char('/');
        }
    }
    return path + labCode + QLatin1Char('/') + webReportNo + QStringLiteral(".pdf");
}

namespace {

// The server's URL for `path` (a remote path whose parts are safe as they
// are; an absolute one is written "%2F" after the host, as FTP URLs want).
QByteArray UrlOf(const FtpServer& server, QString path)
{
    if (path.startsWith(QLatin1Char('/')))
        path.replace(0, 1, QStringLiteral("%2F"));
    // A host holding ':' is an IPv6 address and needs brackets before the port.
    return QStringLiteral("ftp://%1:%2/%3")
        .arg(server.host.contains(QLatin1Char(':'))
                 ? QLatin1Char('[') + server.host + QLatin1Char(']')
                 : server.host)
        .arg(server.port)
        .arg(path)
        .toUtf8();
}

// One request to `server`: the account, TLS as the settings allow, the
// certificate checked. The byte arrays must outlive the request.
struct Request
{
    QByteArray url;
    QByteArray user;
    QByteArray password;
    QByteArray caFile;
    // libcurl writes its message here; the zeroed first byte tells UploadFile when it wrote none.
    char errorText[CURL_ERROR_SIZE] = {};
};

void SetUp(CURL* easy, const FtpServer& server, Request& r, long timeoutSeconds)
{
    // Copied into r so the pointers handed to libcurl stay valid while it runs; r.url must already
    // be set.
    r.user = server.user.toUtf8();
    r.password = server.password.toUtf8();
    r.caFile = server.caFile.toLocal8Bit();
    curl_easy_setopt(easy, CURLOPT_URL, r.url.constData());
    // Only FTP and no redirects, so the transfer stays on the server given.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_USERNAME, r.user.constData());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, r.password.constData());
    // A server allowed without TLS still gets TLS when it offers it.
    curl_easy_setopt(easy, CURLOPT_USE_SSL,
                     server.plainAllowed ? static_cast<long>(CURLUSESSL_TRY)
                                         : static_cast<long>(CURLUSESSL_ALL));
    // The certificate chain and its host name are checked; a set caFile replaces libcurl's default
    // authorities.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!r.caFile.isEmpty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, r.caFile.constData());
    // No signals from libcurl; the connect step gets 20 seconds, the whole request timeoutSeconds.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 20L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, timeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, r.errorText);
}

// Removes what is left of a broken transfer; whether it goes is not
// the operator's concern (it is replaced by the next upload).
void RemoveLeftover(const FtpServer& server, const QString& remotePath)
{
    CURL* easy = curl_easy_init();
    if (!easy)
        return;
    Request r;
    // The URL names the server alone, so only the login and the DELE command run; NOBODY means no
    // file is sent or fetched, and the result is not looked at.
    r.url = UrlOf(server, QString());
    SetUp(easy, server, r, 20L);
    // Sent after the login, in the login folder, where the path starts.
    const QByteArray dele = "DELE " + remotePath.toUtf8();
    curl_slist* quote = curl_slist_append(nullptr, dele.constData());
    curl_easy_setopt(easy, CURLOPT_QUOTE, quote);
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    PerformOnEventLoop(easy);
    // The command list is freed only after the handle that points to it is cleaned up.
    curl_easy_cleanup(easy);
    curl_slist_free_all(quote);
}

} // namespace

UploadResult UploadFile(const FtpServer& server, const QString& localFile,
                        const QString& remotePath)
{
    // The global libcurl setup runs once, before the first handle is made, even when uploads start
    // on several threads.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    UploadResult out;
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly)) {
        out.error = QStringLiteral("The report file %1 cannot be read: %2")
                        .arg(localFile, file.errorString());
        return out;
    }
    CURL* easy = curl_easy_init();
    if (!easy) {
        out.error = QStringLiteral("The upload cannot start: out of memory.");
        return out;
    }
    // The file goes to a temporary name beside its own and takes the
    // published name only once the whole of it arrived: a transfer that
    // breaks off never replaces (or first shows) a report patients read.
    const QString name = remotePath.section(QLatin1Char('/'), -1);
    const QString partName = name + QStringLiteral(".part");
    // Example: "/reports/LAB1/W17.pdf" uploads to "/reports/LAB1/W17.pdf.part" and is renamed from
    // "W17.pdf.part" to "W17.pdf". The rename uses the bare names because it runs in the file's
    // folder.
    const QString partPath = remotePath + QStringLiteral(".part");
    Request r;
    r.url = UrlOf(server, partPath);
    SetUp(easy, server, r, static_cast<long>(server.timeoutSeconds));
    // Sent after the transfer, in the file's folder, only when it succeeded.
    const QByteArray from = "RNFR " + partName.toUtf8();
    const QByteArray to = "RNTO " + name.toUtf8();
    curl_slist* rename = curl_slist_append(nullptr, from.constData());
    rename = curl_slist_append(rename, to.constData());
    curl_easy_setopt(easy, CURLOPT_POSTQUOTE, rename);
    // Missing folders on the way, such as a new laboratory's, are made.
    curl_easy_setopt(easy, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR));
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, ReadFromFile);
    curl_easy_setopt(easy, CURLOPT_READDATA, &file);
    curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(file.size()));
    const CURLcode result = PerformOnEventLoop(easy);
    if (result == CURLE_OK) {
        out.uploaded = true;
    } else {
        const QString text =
            QString::fromLocal8Bit(r.errorText[0] ? r.errorText : curl_easy_strerror(result));
        out.error = Masked(Explained(result, text), server.password) +
                    QStringLiteral(" (A copy published before, if any, is unchanged.)");
    }
    curl_easy_cleanup(easy);
    curl_slist_free_all(rename);
    // No cleanup after a refused login, an untrusted certificate or missing TLS: the second
    // connection would meet the same refusal.
    if (!out.uploaded && result != CURLE_LOGIN_DENIED && result != CURLE_PEER_FAILED_VERIFICATION &&
        result != CURLE_USE_SSL_FAILED)
        RemoveLeftover(server, partPath);
    return out;
}

} // namespace zemlo::delivery
