/*
 * Connects to the web reporting service's MySQL database on a Qt connection named for this object
 * alone, and registers uploaded reports there. Open must succeed before Register does anything: it
 * builds the connection, asks for TLS first, retries without TLS only when allowed and the server
 * turned TLS down, then asks the server whether a cipher is actually in use. Register replaces the
 * visit's FileInfo row and raises the laboratory's count inside one transaction. The password is
 * kept after Open so that both Open and Register can strip it from the driver's messages before
 * the operator sees them.
 */
#include "ReportService.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace zemlo::delivery {

namespace {

QString Masked(QString text, const QString& password)
{
    // An empty password is skipped, so a login without one leaves the message exactly as the
    // driver gave it.
    if (!password.isEmpty())
        text.replace(password, QStringLiteral("***"));
    return text;
}

// The authorities a TLS session to the service is checked against when no
// file is named.
QString SystemAuthorities()
{
    // A common location of the system's CA bundle; when it is absent the result is empty and Open
    // then adds no SSL_CA option.
    const QString bundle = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");
    return QFile::exists(bundle) ? bundle : QString();
}

// The client library's refusal when TLS was asked for and the server has
// none to offer.
bool ServerOffersNoTls(const QSqlError& error)
{
    // The driver's and the server's parts of the error are searched together, without regard to
    // case, since either one may carry the refusal.
    const QString text = error.databaseText() + QLatin1Char(' ') + error.driverText();
    return text.contains(QStringLiteral("doesn't support"), Qt::CaseInsensitive) ||
           text.contains(QStringLiteral("does not support"), Qt::CaseInsensitive) ||
           text.contains(QStringLiteral("not support SSL"), Qt::CaseInsensitive);
}

} // namespace

// The UUID in Id128 form (32 hex digits, no braces) gives each object its own entry in
// QSqlDatabase's list, so two of these objects in one process never close or replace each other's
// connection.
ReportServiceConnection::ReportServiceConnection()
    : m_name(QStringLiteral("zemlo-report-service-") + QUuid::createUuid().toString(QUuid::Id128))
{
}

ReportServiceConnection::~ReportServiceConnection()
{
    if (QSqlDatabase::contains(m_name)) {
        {
            // The handle lives in its own block so that it is gone before removeDatabase; Qt warns
            // and keeps the connection while a handle to it still exists.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
}

bool ReportServiceConnection::IsOpen() const
{
    // Passing false to database() means this check never opens the connection as a side effect.
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

bool ReportServiceConnection::Open(const ServiceDatabase& database, QString* error)
{
    // The password is kept before any check, so that even a failed Open leaves Register's masking
    // in place.
    m_password = database.password;
    if (database.host.trimmed().isEmpty() || database.name.trimmed().isEmpty()) {
        *error = QStringLiteral("The web reporting service's database is not set "
                                "(host and database name).");
        return false;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QMYSQL"))) {
        *error = QStringLiteral("Qt's MySQL driver is not installed (libqt6sql6-mysql).");
        return false;
    }
    // Each attempt first drops any earlier connection of this name, so the plain retry starts
    // fresh. One timeout sets connecting, reading and writing alike; for example, timeoutSeconds
    // 20 gives MYSQL_OPT_CONNECT_TIMEOUT=20 and the same for the other two. SSL_CA is added only
    // on a TLS attempt that has a CA file, so with no file at all even the first attempt carries
    // no SSL option.
    const auto attempt = [&](bool tls) {
        if (QSqlDatabase::contains(m_name)) {
            QSqlDatabase::database(m_name, false).close();
            QSqlDatabase::removeDatabase(m_name);
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_name);
        db.setHostName(database.host.trimmed());
        db.setPort(database.port);
        db.setDatabaseName(database.name.trimmed());
        db.setUserName(database.user);
        db.setPassword(database.password);
        QString options = QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%1;"
                                         "MYSQL_OPT_WRITE_TIMEOUT=%1")
                              .arg(database.timeoutSeconds);
        const QString ca = database.caFile.isEmpty() ? SystemAuthorities() : database.caFile;
        if (tls && !ca.isEmpty())
            options += QStringLiteral(";SSL_CA=") + ca;
        db.setConnectOptions(options);
        const bool opened = db.open();
        return std::make_pair(opened, db.lastError());
    };
    auto [opened, failure] = attempt(true);
    // At this point true only means that the TLS attempt opened; the cipher query below decides
    // whether the session is really encrypted.
    m_encrypted = opened;
    // Falls back only when TLS is not required and the failure reads as the server having no TLS.
    // Other failures, such as a wrong login or an unreachable host, are reported as they are and
    // are not retried in clear.
    if (!opened && !database.requireTls && ServerOffersNoTls(failure)) {
        std::tie(opened, failure) = attempt(false);
        m_encrypted = false;
    }
    if (!opened) {
        *error = Masked(QStringLiteral("The web reporting service's database cannot be opened: %1")
                            .arg(failure.text()),
                        database.password);
        return false;
    }
    if (m_encrypted) {
        // The session is encrypted only when the server agreed to it.
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        // The second column of the Ssl_cipher row holds the cipher name. It is empty when the
        // session runs in clear, and a failing query also counts as unencrypted.
        m_encrypted = q.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Ssl_cipher'")) && q.next() &&
                      !q.value(1).toString().isEmpty();
    }
    if (!m_encrypted && database.requireTls) {
        // The connection is closed but stays registered under m_name, so IsOpen reports false from
        // here on.
        QSqlDatabase::database(m_name, false).close();
        *error = QStringLiteral("The web reporting service's database offers no TLS, and the "
                                "settings require it (ServiceDbRequireTls): nothing was "
                                "registered.");
        return false;
    }
    return true;
}

bool ReportServiceConnection::Register(const PublishedReport& report, QString* error, bool* counted)
{
    if (!IsOpen()) {
        *error = QStringLiteral("The web reporting service's database is not open.");
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    // Every failing step goes through this lambda, so the error is masked and the transaction
    // rolled back, and no earlier statement of the registration is kept.
    const auto failed = [&](const QSqlError& e) {
        *error = Masked(QStringLiteral("The report was not registered with the web reporting "
                                       "service: %1")
                            .arg(e.text()),
                        m_password);
        db.rollback();
        return false;
    };
    if (!db.transaction())
        return failed(db.lastError());
    QSqlQuery q(db);
    // Deleting before inserting means a visit published again ends with one FileInfo row for this
    // client, not two.
    q.prepare(QStringLiteral("DELETE FROM FileInfo WHERE ClientCode = ? AND BookingID = ?"));
    q.addBindValue(report.clientCode);
    q.addBindValue(report.bookingId);
    if (!q.exec())
        return failed(q.lastError());
    q.prepare(QStringLiteral("INSERT INTO FileInfo (BookingID, FileName, ClientCode, Patient, "
                             "Doctor, Dated) VALUES (?, ?, ?, ?, ?, ?)"));
    q.addBindValue(report.bookingId);
    q.addBindValue(report.fileName);
    q.addBindValue(report.clientCode);
    q.addBindValue(report.patient);
    q.addBindValue(report.doctor);
    q.addBindValue(report.dated.toString(QStringLiteral("yyyy-MM-dd")));
    if (!q.exec())
        return failed(q.lastError());
    q.prepare(QStringLiteral("UPDATE RptHistory SET NOR = NOR + 1 WHERE ClientCode = ?"));
    q.addBindValue(report.clientCode);
    if (!q.exec())
        return failed(q.lastError());
    // Zero when the service has no RptHistory row for this client code; the registration is still
    // committed, and only `counted` tells the difference.
    const bool rowCounted = q.numRowsAffected() > 0;
    if (!db.commit())
        return failed(db.lastError());
    // `counted` is written only on success; after a failure the caller's value is left as it was.
    if (counted)
        *counted = rowCounted;
    return true;
}

} // namespace zemlo::delivery
