/*
 * Runs the delivery tests' SMTP peer as a Python child process and reads back what it stored.
 * MailCertificates::Get makes one throwaway CA per test process and gives its file paths to every
 * peer. The MailPeer constructor starts smtp_server.py in its own temporary folder and waits for
 * the script to write the port it chose into a file. Messages then walks the numbered .eml/.env
 * pairs in out/ and has read_mail.py turn each one into JSON.
 */
#include "MailPeer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QThread>

namespace zemlo::test {

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");

QString Script(const char* name)
{
    return QStringLiteral(ZEMLO_DELIVERY_TEST_DIR "/") + QLatin1String(name);
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

const MailCertificates& MailCertificates::Get()
{
    // Both statics are built once, on the first call. The folder is declared first, so it exists
    // before the lambda writes into it. The script's exit status is not checked, so the paths are
    // returned either way.
    static QTemporaryDir dir;
    static MailCertificates certs = [] {
        QProcess p;
        p.start(QStringLiteral(ZEMLO_SOURCE_DIR "/tests/support/make-test-ca"), {dir.path()});
        p.waitForFinished(60000);
        const QDir d(dir.path());
        return MailCertificates{
            d.filePath(QStringLiteral("ca.pem")), d.filePath(QStringLiteral("other-ca.pem")),
            d.filePath(QStringLiteral("server.pem")), d.filePath(QStringLiteral("server.key"))};
    }();
    return certs;
}

QString ReceivedMail::Header(const QString& name) const
{
    // Each entry of "headers" is a [name, value] pair. The first name that matches ignoring case
    // wins, so repeated headers need HeaderCount.
    for (const QJsonValue& h : parsed.value(QStringLiteral("headers")).toArray())
        if (h.toArray().at(0).toString().compare(name, Qt::CaseInsensitive) == 0)
            return h.toArray().at(1).toString();
    return QString();
}

int ReceivedMail::HeaderCount(const QString& name) const
{
    int n = 0;
    for (const QJsonValue& h : parsed.value(QStringLiteral("headers")).toArray())
        if (h.toArray().at(0).toString().compare(name, Qt::CaseInsensitive) == 0)
            ++n;
    return n;
}

MailPeer::MailPeer(const QString& mode, const QString& user, const QString& password, int refuse,
                   int drop)
{
    const QDir d(m_dir.path());
    d.mkpath(QStringLiteral("out"));
    const MailCertificates& certs = MailCertificates::Get();
    const QString portFile = d.filePath(QStringLiteral("port"));
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(kPython, {Script("smtp_server.py"), portFile, d.filePath(QStringLiteral("out")),
                              certs.serverCert, certs.serverKey, mode, user, password,
                              QString::number(refuse), QString::number(drop)});
    if (!m_process.waitForStarted(10000))
        return;
    QElapsedTimer clock;
    clock.start();
    // Polls every 20 ms for up to 15 s. If the file never appears, or the start above failed,
    // m_port stays 0 and Started() is false.
    while (clock.elapsed() < 15000 && !QFile::exists(portFile))
        QThread::msleep(20);
    m_port = ReadAll(portFile).trimmed().toInt();
}

MailPeer::~MailPeer()
{
    // The body runs before the members are destroyed, so the server has exited before m_dir, the
    // folder it writes into, is removed.
    m_process.kill();
    m_process.waitForFinished(5000);
}

QList<ReceivedMail> MailPeer::Messages() const
{
    QList<ReceivedMail> mails;
    const QDir out(QDir(m_dir.path()).filePath(QStringLiteral("out")));
    for (int n = 1;; ++n) {
        const QString eml = out.filePath(QStringLiteral("%1.eml").arg(n));
        const QString env = out.filePath(QStringLiteral("%1.env").arg(n));
        // A missing number is skipped only when the next one exists, so 1, 3, 4 yields three
        // mails, while a gap of two numbers ends the walk.
        if (!QFile::exists(eml)) {
            // A refused number leaves a gap; look one further.
            if (QFile::exists(out.filePath(QStringLiteral("%1.eml").arg(n + 1))))
                continue;
            break;
        }
        ReceivedMail m;
        const QStringList envelope =
            QString::fromUtf8(ReadAll(env)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        m.mailFrom = envelope.value(0);
        m.recipients = envelope.mid(1);
        m.raw = ReadAll(eml);
        const QString parts = out.filePath(QStringLiteral("parts-%1").arg(n));
        QDir().mkpath(parts);
        QProcess p;
        p.start(kPython, {Script("read_mail.py"), eml, parts});
        p.waitForFinished(30000);
        m.parsed = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        mails << m;
    }
    return mails;
}

int ClosedPort()
{
    QTcpServer server;
    // Port 0 lets the system pick a free loopback port. The listener closes on return, which
    // leaves a port nothing answers on.
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort(); // closed again when `server` goes
}

QString PdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace zemlo::test
