/*
 * Sends a report's message by SMTP through libcurl, or hands it to a desktop mail program.
 * SendSmtp checks the recipient and the attachment files, builds the headers and the MIME parts,
 * and runs the transfer through PerformOnEventLoop. It then maps the libcurl code, the last SMTP
 * response code and the server's last reply line to a MailFailure and a message for the operator.
 * The password goes only into the curl options and is masked out of every error text.
 * AccountProblem is the check callers run before sending.
 */
#include "MailTransport.h"

#include "CurlTransfer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>
#include <cstdlib>
#include <mutex>

namespace zemlo::delivery {

Q_LOGGING_CATEGORY(lcMail, "zemlo.mail")

namespace {

QString Masked(QString text, const QString& password)
{
    // An empty password is not replaced: replacing the empty string would put "***" between every
    // character.
    if (!password.isEmpty())
        text.replace(password, QStringLiteral("***"));
    return text;
}

QByteArray Rfc2822Date(const QDateTime& when)
{
    // dayOfWeek runs 1 (Monday) to 7 (Sunday) and month 1 to 12, hence the "- 1" indexes below.
    static const char* const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate d = when.date();
    const QTime t = when.time();
    // The UTC offset in minutes, split below into hours and minutes: +330 gives "+0530" and -300
    // gives "-0500".
    const int offset = when.offsetFromUtc() / 60;
    return QStringLiteral("%1, %2 %3 %4 %5:%6:%7 %8%9%10")
        .arg(QLatin1String(days[d.dayOfWeek() - 1]))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(months[d.month() - 1]))
        .arg(d.year())
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'))
        .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
        .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'))
        .toLatin1();
}

// Network and TLS failures become Connect, and a refused login becomes Login. A broken send or
// receive is Other, which SendSmtp may turn into Uncertain. Every other code, including the server
// rejecting a command, becomes Refused.
MailFailure FailureOf(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_USE_SSL_FAILED:
        return MailFailure::Connect;
    case CURLE_LOGIN_DENIED:
        return MailFailure::Login;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return MailFailure::Other;
    default:
        return MailFailure::Refused;
    }
}

// Keeps the server's last reply line: its own words for a refusal say
// more than libcurl's summary. Only what the server sent is looked at,
// never what goes to it (the login).
int KeepServerReply(CURL*, curl_infotype type, char* data, size_t size, void* last)
{
    // Only incoming header data is kept. This callback is only called because CURLOPT_VERBOSE is
    // set, and it must return 0.
    if (type == CURLINFO_HEADER_IN) {
        const QByteArray line = QByteArray(data, static_cast<qsizetype>(size)).trimmed();
        if (!line.isEmpty())
            *static_cast<QByteArray*>(last) = line;
    }
    return 0;
}

} // namespace

QString AccountProblem(const MailAccount& account, const QString& noPasswordMessage)
{
    // Checked in the order account, password, host, so the operator sees the first problem only.
    if (account.user.trimmed().isEmpty())
        return QStringLiteral("Please Enter Your GmailID");
    // With a PassFile named, its path is added so the operator knows which file to fill.
    if (account.password.isEmpty())
        return account.server.passFile.isEmpty()
                   ? noPasswordMessage
                   : QStringLiteral("%1\n\nThe mail password file %2 is missing or empty.")
                         .arg(noPasswordMessage, account.server.passFile);
    if (account.server.host.isEmpty())
        return QStringLiteral("No mail server is set: name it as Host in the [Mail] section of "
                              "zemlo.ini.");
    return QString();
}

MailResult SendSmtp(const MailAccount& account, const MailMessage& message)
{
    static std::once_flag once;
    // libcurl's global init runs once per process, before the first handle is made.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    MailResult r;
    // The recipient and the files are checked before any handle or connection exists, so these
    // failures cost nothing on the network.
    if (!IsSingleAddress(message.to)) {
        r.failure = MailFailure::Refused;
        r.error = kInvalidRecipientMessage;
        return r;
    }
    for (const QString& file : message.attachments)
        if (!QFileInfo(file).isFile()) {
            r.failure = MailFailure::Other;
            r.error = QStringLiteral("The report %1 to attach is missing.").arg(file);
            return r;
        }

    const MailSettings& server = account.server;
    const bool ssl = server.security == MailSecurity::Ssl;
    // "smtps" means TLS from the first byte; "smtp" is plain at first and is upgraded by STARTTLS
    // below.
    const QByteArray url =
        QStringLiteral("%1://%2:%3")
            .arg(ssl ? QStringLiteral("smtps") : QStringLiteral("smtp"), server.host)
            .arg(server.port)
            .toUtf8();
    const QByteArray user = account.user.toUtf8();
    const QByteArray password = account.password.toUtf8();
    const QByteArray caFile = server.caFile.toLocal8Bit();
    const QByteArray from = account.user.trimmed().toUtf8();
    const QByteArray envelopeFrom = "<" + from + ">";
    const QByteArray envelopeTo = "<" + message.to.toUtf8() + ">";
    QString domain = account.user.section(QLatin1Char('@'), 1);
    if (domain.isEmpty())
        domain = server.host;

    CURL* easy = curl_easy_init();
    if (!easy) {
        r.failure = MailFailure::Other;
        r.error = QStringLiteral("The mail could not be prepared: out of memory.");
        return r;
    }
    curl_slist* recipients = curl_slist_append(nullptr, envelopeTo.constData());
    // From and Subject go through EncodedHeader with their header names' lengths (4 and 7) so
    // folding can allow for them. To is written as it is, because IsSingleAddress has already
    // limited it to one ASCII address.
    const QList<QByteArray> headerLines{
        "Date: " + Rfc2822Date(QDateTime::currentDateTime()),
        "From: " + EncodedHeader(QString::fromUtf8(from), 4),
        "To: " + message.to.toUtf8(),
        "Subject: " + EncodedHeader(message.subject, 7),
        "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@" +
            domain.toUtf8() + ">",
        "MIME-Version: 1.0"};
    curl_slist* headers = nullptr;
    for (const QByteArray& h : headerLines)
        headers = curl_slist_append(headers, h.constData());

    curl_mime* mime = curl_mime_init(easy);
    curl_mimepart* text = curl_mime_addpart(mime);
    // Every line end becomes CRLF: "a\r\nb\rc\n" first becomes "a\nb\nc\n", then
    // "a\r\nb\r\nc\r\n". Converting straight to CRLF would double an existing CR.
    QString body = message.text;
    body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    body.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QByteArray bodyBytes = body.replace(QLatin1Char('\n'), QLatin1String("\r\n")).toUtf8();
    curl_mime_data(text, bodyBytes.constData(), static_cast<size_t>(bodyBytes.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");
    // Holds the bytes of each path and name given to libcurl for as long as this function runs.
    QList<QByteArray> keep;
    for (const QString& file : message.attachments) {
        curl_mimepart* part = curl_mime_addpart(mime);
        keep << QFile::encodeName(file);
        curl_mime_filedata(part, keep.last().constData());
        const QFileInfo info(file);
        // The name shown to the recipient is rebuilt from the file's base name through
        // SafeFileStem, so it can differ from the name on disk.
        const QString name = SafeFileStem(info.completeBaseName()) + QStringLiteral(".pdf");
        bool ascii = true;
        for (const QChar c : name)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii) {
            keep << name.toLatin1();
            curl_mime_filename(part, keep.last().constData());
        } else {
            // A name in another script travels as RFC 2231 UTF-8.
            curl_mime_filename(part, nullptr);
            const QByteArray disposition = "Content-Disposition: attachment; filename*=UTF-8''" +
                                           name.toUtf8().toPercentEncoding();
            // The last argument hands the list to the part, which frees it with the mime.
            curl_mime_headers(part, curl_slist_append(nullptr, disposition.constData()), 1);
        }
        curl_mime_type(part, "application/pdf");
        curl_mime_encoder(part, "base64");
    }

    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    // Only the one scheme is allowed for this handle.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, ssl ? "smtps" : "smtp");
    if (!ssl)
        curl_easy_setopt(easy, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 checks that the certificate names the host, on top of VERIFYPEER's chain check.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(easy, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, password.constData());
    // Lets libcurl choose any authentication mechanism the server offers.
    curl_easy_setopt(easy, CURLOPT_LOGIN_OPTIONS, "AUTH=*");
    curl_easy_setopt(easy, CURLOPT_MAIL_FROM, envelopeFrom.constData());
    curl_easy_setopt(easy, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime);
    // No signals are used for timeouts, so the transfer does not raise signals in the process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(server.connectTimeoutSeconds));
    // The connect limit comes from the settings; the whole transfer, attachments included, may
    // take at most 600 seconds.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, 600L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    QByteArray serverReply;
    curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, KeepServerReply);
    curl_easy_setopt(easy, CURLOPT_DEBUGDATA, &serverReply);
    // Needed for the debug callback to be called at all; the callback only keeps incoming lines.
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);

    // The log names the recipient, URL, account and attachment count, but never the password.
    qCInfo(lcMail).noquote() << "Mail to" << message.to << "through" << QString::fromUtf8(url)
                             << "as" << account.user << "with" << message.attachments.size()
                             << "attachment(s)";
    const CURLcode code = PerformOnEventLoop(easy);
    long answer = 0;
    // The last SMTP response code has to be read before the handle is cleaned up; 354 here means
    // the server was taking the message body.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &answer);
    curl_mime_free(mime);
    curl_slist_free_all(headers);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(easy);

    // sent is true only when libcurl reported CURLE_OK.
    if (code == CURLE_OK) {
        r.sent = true;
    } else {
        r.failure = FailureOf(code);
        // 354 was the server's go-ahead for the message itself: the link
        // broke while it went or before the server said whether it kept it.
        if (answer == 354 && (r.failure == MailFailure::Other || code == CURLE_OPERATION_TIMEDOUT))
            r.failure = MailFailure::Uncertain;
        // libcurl's own error buffer is preferred when it was filled, else the generic text for
        // the code. Either way the password is masked out.
        const QString detail =
            Masked(QString::fromLocal8Bit(errorText[0] ? errorText : curl_easy_strerror(code)),
                   account.password);
        switch (r.failure) {
        case MailFailure::Connect:
            // Connection and TLS failures all show the one fixed message that SendThroughDesktop
            // also uses.
            r.error = kTransportFailedMessage;
            break;
        case MailFailure::Login:
            r.error = QStringLiteral("The mail server did not accept the login of %1: check "
                                     "the account and its password file.")
                          .arg(account.user);
            break;
        case MailFailure::Refused:
            // The server's reply line, reduced to one line and masked, is preferred to libcurl's
            // text, e.g. "The mail server refused the message (550): 550 5.1.1 User unknown".
            r.error =
                QStringLiteral("The mail server refused the message (%1): %2")
                    .arg(answer)
                    .arg(serverReply.isEmpty()
                             ? detail
                             : Masked(OneLine(QString::fromUtf8(serverReply)), account.password));
            break;
        case MailFailure::Uncertain:
            r.error = QStringLiteral("The mail server's answer was lost (%1): the message may "
                                     "or may not have gone; check before sending it again.")
                          .arg(detail);
            break;
        default:
            r.error = QStringLiteral("The connection to the mail server broke (%1): the message "
                                     "was not sent.")
                          .arg(detail);
            break;
        }
        qCWarning(lcMail).noquote() << "Mail to" << message.to << "not sent:" << detail;
    }
    return r;
}

MailResult SendThroughDesktop(const MailMessage& message, const QString& program)
{
    MailResult r;
    if (!IsSingleAddress(message.to)) {
        r.failure = MailFailure::Refused;
        r.error = kInvalidRecipientMessage;
        return r;
    }
    // Each value is one argv entry and no shell is used. The subject is made one line; the body
    // goes as it is.
    QStringList args{QStringLiteral("--subject"), OneLine(message.subject),
                     QStringLiteral("--body"), message.text};
    for (const QString& file : message.attachments)
        args << QStringLiteral("--attach") << QFileInfo(file).absoluteFilePath();
    // The address comes last, after the options. IsSingleAddress already rejects a leading "-", so
    // it cannot be read as an option.
    args << message.to;
    QProcess process;
    process.start(program, args);
    // A program that cannot start within 10 seconds, or is not found, reports the Connect failure.
    if (!process.waitForStarted(10000)) {
        r.failure = MailFailure::Connect;
        r.error = kTransportFailedMessage;
        return r;
    }
    QElapsedTimer clock;
    clock.start();
    // Waits in 50 ms steps and, when an application exists, processes events for up to 20 ms, so
    // the window keeps painting while the mail program runs.
    while (!process.waitForFinished(50)) {
        if (process.state() == QProcess::NotRunning)
            break;
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // After 120 seconds the program is killed. The kill ends it with a crash exit status, so
        // the check below reports a failure.
        if (clock.elapsed() > 120000) {
            process.kill();
            process.waitForFinished(2000);
            break;
        }
    }
    // A crash or a non-zero exit code counts as not sent. sent only means the program exited with
    // 0, not that any mail left.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        r.failure = MailFailure::Connect;
        r.error = kTransportFailedMessage;
        return r;
    }
    r.sent = true;
    return r;
}

} // namespace zemlo::delivery
