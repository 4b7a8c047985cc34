#include "FtpUpload.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <curl/curl.h>
#include <mutex>

namespace zemlo::delivery {

namespace {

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

std::optional<FtpServer> FtpServerOf(const QString& address, QString* error)
{
    QString text = address.trimmed();
    if (text.isEmpty()) {
        *error = QStringLiteral("No FTP server address is set.");
        return std::nullopt;
    }
    if (!text.contains(QStringLiteral("://")))
        text.prepend(QStringLiteral("ftp://"));
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QStringLiteral("ftp"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment() ||
        (!url.path().isEmpty() && url.path() != QStringLiteral("/"))) {
        *error = QStringLiteral("The FTP server address \"%1\" is not a host name with an "
                                "optional port (give the folder apart).")
                     .arg(address.trimmed());
        return std::nullopt;
    }
    FtpServer server;
    server.host = url.host();
    server.port = url.port(21);
    return server;
}

bool IsSafeRemotePart(const QString& part)
{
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

UploadResult UploadFile(const FtpServer& server, const QString& localFile,
                        const QString& remotePath)
{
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
    CURLM* multi = curl_multi_init();
    if (!easy || !multi) {
        if (easy)
            curl_easy_cleanup(easy);
        if (multi)
            curl_multi_cleanup(multi);
        out.error = QStringLiteral("The upload cannot start: out of memory.");
        return out;
    }
    // The path's parts are safe as they are; an absolute folder is
    // written "%2F" after the host, as FTP URLs want it.
    QString path = remotePath;
    if (path.startsWith(QLatin1Char('/')))
        path.replace(0, 1, QStringLiteral("%2F"));
    const QByteArray url = QStringLiteral("ftp://%1:%2/%3")
                               .arg(server.host.contains(QLatin1Char(':'))
                                        ? QLatin1Char('[') + server.host + QLatin1Char(']')
                                        : server.host)
                               .arg(server.port)
                               .arg(path)
                               .toUtf8();
    const QByteArray user = server.user.toUtf8();
    const QByteArray password = server.password.toUtf8();
    const QByteArray caFile = server.caFile.toLocal8Bit();
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(easy, CURLOPT_USE_SSL,
                     server.plainAllowed ? static_cast<long>(CURLUSESSL_NONE)
                                         : static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(easy, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR));
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, ReadFromFile);
    curl_easy_setopt(easy, CURLOPT_READDATA, &file);
    curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(file.size()));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 20L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(server.timeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    curl_multi_add_handle(multi, easy);

    // Polled on the program's event loop, so the window keeps painting
    // while a slow server takes the file.
    int running = 1;
    while (running) {
        if (curl_multi_perform(multi, &running) != CURLM_OK)
            break;
        if (!running)
            break;
        curl_multi_poll(multi, nullptr, 0, 20, nullptr);
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    CURLcode result = CURLE_FAILED_INIT;
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &left))
        if (m->msg == CURLMSG_DONE)
            result = m->data.result;
    if (result == CURLE_OK) {
        out.uploaded = true;
    } else {
        const QString text =
            QString::fromLocal8Bit(errorText[0] ? errorText : curl_easy_strerror(result));
        out.error = Masked(Explained(result, text), server.password);
    }
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
    return out;
}

} // namespace zemlo::delivery
