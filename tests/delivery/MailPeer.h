#pragma once
// The mail server of the delivery tests: smtp_server.py (aiosmtpd) on a
// loopback port the system picks, with a certificate of a throwaway CA
// (tests/support/make-test-ca), stopped by its process when the test ends.
// Messages it accepted are read back through read_mail.py.

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace zemlo::test {

struct MailCertificates
{
    QString caFile;      // trusted
    QString otherCaFile; // a CA nobody trusts
    QString serverCert;
    QString serverKey;
    static const MailCertificates& Get();
};

struct ReceivedMail
{
    QString mailFrom;
    QStringList recipients; // the envelope's
    QByteArray raw;
    QJsonObject parsed;                        // read_mail.py's answer
    QString Header(const QString& name) const; // raw value; "" when absent
    int HeaderCount(const QString& name) const;
};

class MailPeer
{
public:
    // `mode` "ssl" or "starttls"; message number `refuse` (from 1) is
    // refused; message number `drop` is taken and the link then closed
    // without the final answer.
    MailPeer(const QString& mode, const QString& user, const QString& password, int refuse = 0,
             int drop = 0);
    ~MailPeer();
    bool Started() const { return m_port > 0; }
    int Port() const { return m_port; }
    // The accepted messages in the order they came.
    QList<ReceivedMail> Messages() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};

// A port nothing listens on.
int ClosedPort();

// The text pdftotext reads from a PDF.
QString PdfText(const QString& pdf);

} // namespace zemlo::test
