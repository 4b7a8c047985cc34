#pragma once
// The outside peers of the SMS tests, real programs on loopback started
// here and stopped by their process: a stand-in gateway (python's https
// server with a certificate of a test CA made with openssl), and a GSM
// modem (a python script behind a socat pseudo-terminal).

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace zemlo::test {

// The test CA and the server's certificate for 127.0.0.1, made once.
struct TestCertificates
{
    QString caFile;
    QString serverCert;
    QString serverKey;
    static const TestCertificates& Get();
};

class GatewayPeer
{
public:
    // `answers`: one "status<TAB>body" line per request, the last for all
    // later ones.
    explicit GatewayPeer(const QString& answers);
    ~GatewayPeer();
    QString BaseUrl() const { return QStringLiteral("https://127.0.0.1:%1").arg(m_port); }
    // The requests' paths and queries, one a line.
    QStringList Requests() const;
    bool Started() const { return m_port > 0; }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};

class ModemPeer
{
public:
    // `mode`: "ok", "cms500", "silent" or "dead" (see modem.py).
    explicit ModemPeer(const QString& mode);
    ~ModemPeer();
    QString Device() const;
    // Every byte the modem received.
    QByteArray Received() const;
    bool Started() const { return m_started; }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    bool m_started = false;
};

} // namespace zemlo::test
