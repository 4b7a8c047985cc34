#pragma once
// The web reporting service's database: every report uploaded to the
// service is registered there, which is what patients look it up by and
// what the service counts (and bills) the laboratory for.
//
// Reached over the MySQL protocol through Qt's MySQL driver, on a
// connection of its own. TLS is asked for first; a server that does not
// offer it at all is spoken to without (and the run says so), unless the
// settings require TLS. The offer travels in clear, so only the setting
// protects against a peer on the way that strips it. A registration is one
// transaction with bound values: the visit's FileInfo row replaced and
// the laboratory's RptHistory.NOR raised by one in the database itself
// (never read, added to and written back, so two workstations publishing
// at once both count). Patients' and doctors' names go as values, never
// as SQL text.

#include <QDate>
#include <QString>

namespace zemlo::delivery {

struct ServiceDatabase
{
    QString host;
    int port = 3306;
    QString name;
    QString user;
    QString password;
    QString caFile;          // for the TLS session; empty: the system's authorities
    bool requireTls = false; // never a session without TLS
    int timeoutSeconds = 20;
};

struct PublishedReport
{
    qint64 bookingId = 0;
    QString fileName; // the web report number
    QString clientCode;
    QString patient;
    QString doctor;
    QDate dated; // the day it was published
};

class ReportServiceConnection
{
public:
    ReportServiceConnection();
    ~ReportServiceConnection();
    ReportServiceConnection(const ReportServiceConnection&) = delete;
    ReportServiceConnection& operator=(const ReportServiceConnection&) = delete;

    // False, with `error` for the operator (never the password), when the
    // database cannot be reached.
    bool Open(const ServiceDatabase& database, QString* error);
    bool IsOpen() const;
    // Whether the session runs over TLS (for the status line).
    bool Encrypted() const { return m_encrypted; }

    // Registers one uploaded report. False, with nothing changed and
    // `error` saying why, when any statement fails. `counted` tells
    // whether the service held a count row (RptHistory) for the client:
    // without one the report is registered but not counted. The row is
    // not made here: its other columns and the billing are the service's,
    // and two workstations making it at once would count twice after.
    bool Register(const PublishedReport& report, QString* error, bool* counted = nullptr);

private:
    QString m_name; // the connection's name in QSqlDatabase
    QString m_password;
    bool m_encrypted = false;
};

} // namespace zemlo::delivery
