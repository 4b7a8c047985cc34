#pragma once
// The outside peers of the web reporting tests: an FTP(S) server on
// loopback (tests/delivery/ftps_server.py, certificates of a throwaway test
// CA) started here and stopped by its process, and a fresh database of the
// reporting service on the MariaDB server ./test starts (ZEMLO_TEST_MYSQL).

#include "Database.h"
#include "FtpUpload.h"
#include "Paths.h"
#include "ReportService.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <optional>

namespace zemlo::test {

// ca.pem, server.pem, server.key and other-ca.pem, made once.
QString TestCaFolder();

class FtpsPeer
{
public:
    static const QString kUser;
    static const QString kPassword;

    // `plain`: FTP without TLS; `full`: its disk fills after the first
    // 10000 bytes of a stored file.
    explicit FtpsPeer(bool plain = false, bool full = false);
    ~FtpsPeer();
    bool Started() const { return m_port > 0; }
    int Port() const { return m_port; }
    // The user's folder on disk.
    QString Root() const;
    // The account on this server, its certificate checked against `caFile`.
    delivery::FtpServer Server(const QString& caFile) const;
    // Makes a folder of the user's (made when missing) read-only.
    void MakeReadOnly(const QString& relative) const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};

// A database of its own on the test MariaDB server, with the service's
// tables FileInfo and RptHistory (one row for `clientCode`, NOR 10).
class ServicePeer
{
public:
    explicit ServicePeer(const QString& clientCode);
    ~ServicePeer();
    // Nothing when ZEMLO_TEST_MYSQL is not set.
    static std::optional<QString> ServerUrl();
    bool Ready() const { return m_ready; }
    delivery::ServiceDatabase Account() const { return m_account; }
    // NOR of the client; -1 when it has no row.
    int Nor(const QString& clientCode) const;
    // "BookingID|FileName|ClientCode|Patient|Doctor|Dated", by BookingID.
    QStringList FileInfo() const;
    bool Run(const QString& sql) const;

private:
    QString m_admin; // the connection's name
    QString m_database;
    delivery::ServiceDatabase m_account;
    bool m_ready = false;
};

// Three visits of 2024-12-05 with a finished result on the shipped
// templates: 101 "Asha Rao" (LAB1-241205-1), 102 "Neil D'Souza"
// (LAB1-241205-2) and 103 "Ravi Kumar" without a web report number.
bool AddWebVisits(Database& db, const PathValues& paths, QString* error);

} // namespace zemlo::test
