/*
 * Builds and sends one SMS gateway request. GatewayEndpointOf checks the configured address and
 * appends the fixed page path. SendThroughGateway then joins that URL with GatewayQuery, logs the
 * MaskedUrl form, fetches the URL with HttpGet and judges the reply with IsAcceptedReply. HttpGet
 * drives a libcurl easy handle through PerformOnEventLoop and gathers the body with Collect. Error
 * texts built from curl's message or from the reply body pass through Masked before they are kept
 * or logged.
 */
#include "SmsGateway.h"

#include "CurlTransfer.h"

#include <QUrl>
#include <mutex>

namespace zemlo::sms {

Q_LOGGING_CATEGORY(lcSms, "zemlo.sms")

namespace {

const char* const kPage = "/opted/optapi/pushsms.php";

QByteArray Encoded(const QString& value)
{
    return QUrl::toPercentEncoding(value);
}

// Takes out every form of the password a text may repeat it in.
QString Masked(QString text, const QString& password)
{
    // An empty password has nothing to hide, so the text goes back unchanged.
    if (password.isEmpty())
        return text;
    // Both forms are replaced: the percent-encoded one, as it stands in the URL, and then the
    // plain one.
    text.replace(QString::fromLatin1(Encoded(password)), QStringLiteral("***"));
    text.replace(password, QStringLiteral("***"));
    return text;
}

size_t Collect(char* data, size_t size, size_t count, void* target)
{
    auto* body = static_cast<QByteArray*>(target);
    // A gateway's answer is a line or two; more is not an answer.
    if (body->size() > 64 * 1024)
        return 0;
    // The append is reached only while the body is under 64 KiB, so it can end at most one chunk
    // over that. Returning 0 above makes libcurl fail the transfer with a write error.
    body->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

} // namespace

std::optional<GatewayEndpoint> GatewayEndpointOf(const QString& baseUrl, const QString& caFile,
                                                 QString* error)
{
    auto fail = [&](const QString& why) -> std::optional<GatewayEndpoint> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QString text = baseUrl.trimmed();
    if (text.isEmpty())
        return fail(QStringLiteral("No SMS gateway address: set GatewayUrl in the [Sms] "
                                   "group of zemlo.ini."));
    if (!text.contains(QLatin1String("://")))
        text.prepend(QLatin1String("https://"));
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Strict parsing rejects malformed addresses; the message names https even when the scheme was
    // some other one.
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return fail(QStringLiteral("The SMS gateway address \"%1\" is not an https address.")
                        .arg(baseUrl.trimmed()));
    // The message shows the address without its user info and query, so a password typed into the
    // address stays out of it.
    if (url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty())
        return fail(QStringLiteral("The SMS gateway address \"%1\" must name the server only.")
                        .arg(url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));
    QString path = url.path();
    // Trailing slashes are removed so that the page joins with one slash: the path "/api//"
    // becomes "/api/opted/optapi/pushsms.php".
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    QUrl page = url;
    page.setPath(path + QLatin1String(kPage));
    GatewayEndpoint e;
    e.url = page.toString(QUrl::FullyEncoded);
    e.plainHttp = scheme == QLatin1String("http");
    e.caFile = caFile;
    return e;
}

QByteArray GatewayQuery(const GatewayAccount& account, const QString& number, const QString& text)
{
    // Each value is percent-encoded, so the text "A&B=1" arrives as the single value "A%26B%3D1".
    return "usr=" + Encoded(account.user) + "&pwd=" + Encoded(account.password) +
           "&sndr=" + Encoded(account.sender) + "&ph=" + Encoded(number) +
           "&text=" + Encoded(text) + "&rpt=1";
}

QString MaskedUrl(const GatewayEndpoint& endpoint, const GatewayAccount& account,
                  const QString& number, const QString& text)
{
    GatewayAccount shown = account;
    // With the password and text empty, their fields read "&pwd=&" and "&text=&", the markers that
    // the replacements below look for. Example: a 12-character text becomes "&text=<12
    // characters>&rpt=1".
    shown.password.clear();
    // The text is a patient's result: the log gets its length only.
    QString query = QString::fromLatin1(GatewayQuery(shown, number, QString()));
    query.replace(QLatin1String("&pwd=&"), QLatin1String("&pwd=***&"));
    query.replace(QLatin1String("&text=&"),
                  QStringLiteral("&text=<%1 characters>&").arg(text.size()));
    return endpoint.url + QLatin1Char('?') + query;
}

bool IsAcceptedReply(const QByteArray& body)
{
    const QByteArray lower = body.toLower();
    // The check ignores case, so "MESSAGE SENT" passes, but not when the reply also says "optout
    // numbers:1".
    return lower.contains("message sent") && !lower.contains("optout numbers:1");
}

HttpReply HttpGet(const QByteArray& url, const GatewayEndpoint& endpoint)
{
    static std::once_flag once;
    // curl_global_init runs once per process, before the first handle, however many sends follow.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    HttpReply reply;
    CURL* easy = curl_easy_init();
    if (!easy) {
        reply.error = QStringLiteral("The SMS gateway cannot be reached: out of memory.");
        return reply;
    }
    char errorText[CURL_ERROR_SIZE] = {};
    const char* protocols = endpoint.plainHttp ? "http,https" : "https";
    const QByteArray caFile = endpoint.caFile.toLocal8Bit();
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    // No redirect is followed; both the peer certificate and the host name are checked.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // With no CA file, libcurl's default certificate store is used.
    if (!caFile.isEmpty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.constData());
    // NOSIGNAL keeps libcurl's timeouts from using signals.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Connecting may take 15 s, and the whole request endpoint.timeoutSeconds (30 by default).
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 15L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(endpoint.timeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "ZemloPath");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode result = PerformOnEventLoop(easy);
    if (result == CURLE_OK) {
        // transferred means an HTTP answer of any status; SendThroughGateway judges the status
        // itself.
        reply.transferred = true;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &reply.status);
    } else {
        // curl's detailed message is preferred; the generic text for the code is used when that
        // buffer stayed empty.
        reply.error = QString::fromLocal8Bit(errorText[0] ? errorText : curl_easy_strerror(result));
    }
    // The handle is freed on both paths, and errorText lives until this point.
    curl_easy_cleanup(easy);
    return reply;
}

GatewayResult SendThroughGateway(const GatewayEndpoint& endpoint, const GatewayAccount& account,
                                 const QString& number, const QString& text)
{
    // Only the masked form is logged; the number appears in clear.
    const QString shown = MaskedUrl(endpoint, account, number, text);
    qCInfo(lcSms).noquote() << "SMS gateway request" << shown;
    const HttpReply http =
        HttpGet(endpoint.url.toLatin1() + '?' + GatewayQuery(account, number, text), endpoint);
    GatewayResult r;
    if (!http.transferred) {
        r.error = Masked(QStringLiteral("The SMS gateway could not be reached: %1").arg(http.error),
                         account.password);
    } else if (http.status != 200) {
        r.error =
            QStringLiteral("The SMS gateway answered with the HTTP status %1.").arg(http.status);
    } else if (!IsAcceptedReply(http.body)) {
        // At most 300 bytes of the reply are quoted, and Masked removes the password in case the
        // reply echoes it.
        r.error = Masked(QStringLiteral("The SMS gateway did not accept the message to %1: %2")
                             .arg(number, QString::fromUtf8(http.body.left(300)).trimmed()),
                         account.password);
    } else {
        r.accepted = true;
    }
    qCInfo(lcSms).noquote() << "SMS gateway" << (r.accepted ? "accepted" : "refused")
                            << "the message to" << number << r.error;
    return r;
}

} // namespace zemlo::sms
