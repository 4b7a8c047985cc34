#include "SmsPeers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace zemlo::test {

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");

// Reports success only for a normal exit with code 0 within 30 seconds; a timeout, a crash or a
// non-zero code gives false.
bool Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Polls every 20 ms until the file exists or ms milliseconds have passed. It answers the path when
// the file is found and an empty string on timeout, which callers test with isEmpty.
QString WaitForFile(const QString& path, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        if (QFile::exists(path))
            return path;
        QThread::msleep(20);
    }
    return QString();
}

} // namespace

const TestCertificates& TestCertificates::Get()
{
    // These are function-local statics, so the certificates are made on the first call only. The
    // directory, with the CA key in it, stays until the process ends, so every later peer and test
    // shares one CA.
    static QTemporaryDir dir;
    static TestCertificates certs = [] {
        const QDir d(dir.path());
        TestCertificates c;
        c.caFile = d.filePath(QStringLiteral("ca.pem"));
        c.serverCert = d.filePath(QStringLiteral("server.pem"));
        c.serverKey = d.filePath(QStringLiteral("server.key"));
        const QString caKey = d.filePath(QStringLiteral("ca.key"));
        const QString csr = d.filePath(QStringLiteral("server.csr"));
        const QString ext = d.filePath(QStringLiteral("ext.cnf"));
        QFile e(ext);
        if (e.open(QIODevice::WriteOnly))
            e.write("subjectAltName=IP:127.0.0.1\n");
        e.close();
        const QString openssl = QStringLiteral("openssl");
        // The order matters because each step reads files the earlier one wrote: first the
        // self-signed CA, then the server key and signing request, then the CA signs that request
        // into server.pem. -nodes leaves the keys unencrypted, so the server can load them without
        // a passphrase.
        Run(openssl,
            {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
             "-keyout", caKey, "-out", c.caFile, "-days", "2", "-subj", "/CN=Zemlo Test CA"});
        Run(openssl, {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                      "-keyout", c.serverKey, "-out", csr, "-subj", "/CN=127.0.0.1"});
        Run(openssl, {"x509", "-req", "-in", csr, "-CA", c.caFile, "-CAkey", caKey,
                      "-CAcreateserial", "-out", c.serverCert, "-days", "2", "-extfile", ext});
        return c;
    }();
    return certs;
}

GatewayPeer::GatewayPeer(const QString& answers)
{
    const QDir d(m_dir.path());
    QFile a(d.filePath(QStringLiteral("answers.txt")));
    if (a.open(QIODevice::WriteOnly))
        a.write(answers.toUtf8());
    a.close();
    const TestCertificates& certs = TestCertificates::Get();
    const QString portFile = d.filePath(QStringLiteral("port"));
    // The script is given, in this order: the port file, the certificate, the key, the request log
    // and the answers file.
    m_process.start(kPython, {QStringLiteral(ZEMLO_SMS_TEST_DIR "/gateway_server.py"), portFile,
                              certs.serverCert, certs.serverKey,
                              d.filePath(QStringLiteral("requests.log")), a.fileName()});
    // If the process does not start, or the port file does not appear within 10 seconds, m_port
    // stays 0 and Started() reports false.
    if (!m_process.waitForStarted(10000) || WaitForFile(portFile, 10000).isEmpty())
        return;
    QFile p(portFile);
    if (p.open(QIODevice::ReadOnly))
        m_port = p.readAll().trimmed().toInt();
}

GatewayPeer::~GatewayPeer()
{
    // The wait lets the child exit before the members are destroyed, including the temporary
    // directory it writes into.
    m_process.kill();
    m_process.waitForFinished(5000);
}

QStringList GatewayPeer::Requests() const
{
    QFile f(QDir(m_dir.path()).filePath(QStringLiteral("requests.log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Gives one entry per logged line and drops empty lines; a log that cannot be opened gives an
    // empty list.
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

ModemPeer::ModemPeer(const QString& mode)
{
    const QDir d(m_dir.path());
    const QString script = QStringLiteral(ZEMLO_SMS_TEST_DIR "/modem.py");
    // socat's first address is a pseudo-terminal linked at Device(). The second address runs the
    // script unbuffered (-u) on a pseudo-terminal of its own, passing the mode and the log path.
    m_process.start(QStringLiteral("socat"),
                    {QStringLiteral("pty,raw,echo=0,link=%1").arg(Device()),
                     QStringLiteral("EXEC:\"%1 -u %2 %3 %4\",pty,raw,echo=0")
                         .arg(kPython, script, mode, d.filePath(QStringLiteral("modem.log")))});
    // Started is true only if socat launched and the link at Device() appeared within 10 seconds.
    m_started = m_process.waitForStarted(10000) && !WaitForFile(Device(), 10000).isEmpty();
    // socat makes the link before the script runs; give it its moment.
    QThread::msleep(150);
}

ModemPeer::~ModemPeer()
{
    // terminate is tried first; kill follows only if the process has not exited within 3 seconds.
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

QString ModemPeer::Device() const
{
    // The link lives in the peer's own temporary directory, so several ModemPeers alive at once
    // get distinct devices.
    return QDir(m_dir.path()).filePath(QStringLiteral("ttyV0"));
}

QByteArray ModemPeer::Received() const
{
    QFile f(QDir(m_dir.path()).filePath(QStringLiteral("modem.log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace zemlo::test
