/*
 * Provides the outside peers of the web-report tests. TestCaFolder makes one throwaway CA per
 * process, and FtpsPeer starts ftps_server.py with it as a child process, reads its port from a
 * file and kills it in its destructor. ServicePeer acts only when ZEMLO_TEST_MYSQL names a server:
 * it opens an admin connection, builds a private database and account holding the service's two
 * tables, and drops both when it is destroyed. AddWebVisits fills the application's own database
 * with the shipped templates and three visits that carry results.
 */
#include "WebReportPeers.h"

#include "ShippedTemplates.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>
#include <QUuid>

namespace zemlo::test {

const QString FtpsPeer::kUser = QStringLiteral("lab");
const QString FtpsPeer::kPassword = QStringLiteral("Ftp'pa ss-91");

QString TestCaFolder()
{
    // Built once, on the first call. The CA goes into a "ca" subfolder of a temporary folder that
    // lives until the process ends. The script's result is not checked.
    static QTemporaryDir dir;
    static const QString folder = [] {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("ca"));
        QProcess p;
        p.start(QStringLiteral(ZEMLO_SOURCE_DIR "/tests/support/make-test-ca"), {path});
        p.waitForFinished(60000);
        return path;
    }();
    return folder;
}

FtpsPeer::FtpsPeer(bool plain, bool full)
{
    const QDir d(m_dir.path());
    d.mkpath(QStringLiteral("root"));
    const QString ca = TestCaFolder();
    const QString portFile = d.filePath(QStringLiteral("port"));
    // The fixed arguments come first, in the order the script reads them. The optional "plain" and
    // "full" words follow them.
    QStringList args{QStringLiteral(ZEMLO_DELIVERY_TEST_DIR "/ftps_server.py"),
                     portFile,
                     QDir(ca).filePath(QStringLiteral("server.pem")),
                     QDir(ca).filePath(QStringLiteral("server.key")),
                     Root(),
                     kUser,
                     kPassword};
    if (plain)
        args << QStringLiteral("plain");
    if (full)
        args << QStringLiteral("full");
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("/usr/bin/python3"), args);
    if (!m_process.waitForStarted(10000))
        return;
    QElapsedTimer clock;
    clock.start();
    // Polls every 20 ms for up to 15 s. A missing or unreadable file leaves m_port at 0, so
    // Started() is false.
    while (clock.elapsed() < 15000 && !QFile::exists(portFile))
        QThread::msleep(20);
    QFile f(portFile);
    if (f.open(QIODevice::ReadOnly))
        m_port = f.readAll().trimmed().toInt();
}

FtpsPeer::~FtpsPeer()
{
    // Only a running server is killed; a start that failed leaves nothing to stop. The chmod after
    // it runs before m_dir is destroyed, so the read-only folders made by MakeReadOnly can be
    // removed.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    // Let the temporary folder go even where a test made it read-only.
    QProcess::execute(QStringLiteral("chmod"),
                      {QStringLiteral("-R"), QStringLiteral("u+w"), Root()});
}

QString FtpsPeer::Root() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("root"));
}

delivery::FtpServer FtpsPeer::Server(const QString& caFile) const
{
    delivery::FtpServer s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = m_port;
    s.user = kUser;
    s.password = kPassword;
    s.caFile = caFile;
    // caFile is passed on as given, so a test can hand in either ca.pem or other-ca.pem from
    // TestCaFolder.
    s.timeoutSeconds = 30;
    return s;
}

void FtpsPeer::MakeReadOnly(const QString& relative) const
{
    const QString path = QDir(Root()).filePath(relative);
    // mkpath also makes any missing parents. Owner and group keep read and execute, so the folder
    // can still be listed and entered, but nobody may write to it.
    QDir().mkpath(path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ExeGroup);
}

std::optional<QString> ServicePeer::ServerUrl()
{
    const QString url = qEnvironmentVariable("ZEMLO_TEST_MYSQL");
    // An unset variable and an empty one both count as absent.
    if (url.isEmpty())
        return std::nullopt;
    return url;
}

ServicePeer::ServicePeer(const QString& clientCode)
{
    const std::optional<QString> url = ServerUrl();
    if (!url)
        return;
    const QUrl u(*url);
    // Id128 gives 32 hex digits with no braces or hyphens. The first 12 make the connection,
    // database and user names unique to this peer, e.g. "wr_" plus 12 hex digits.
    const QString id = QUuid::createUuid().toString(QUuid::Id128).left(12);
    m_admin = QStringLiteral("service-admin-") + id;
    m_database = QStringLiteral("wr_") + id;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_admin);
        db.setHostName(u.host());
        db.setPort(u.port(3306));
        db.setUserName(u.userName());
        db.setPassword(u.password());
        db.setDatabaseName(u.path().mid(1));
        // m_ready stays false here. m_admin is already set, so the destructor still removes the
        // connection.
        if (!db.open())
            return;
    }
    const QString user = QStringLiteral("svc_") + id;
    // The SQL literal below doubles the quote ('Db''pw-'), so the password the server stores
    // equals this string, quote included.
    const QString password = QStringLiteral("Db'pw-") + id;
    // The service's account may only use its own database.
    if (!Run(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(m_database)) ||
        !Run(QStringLiteral("CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY 'Db''pw-%2'")
                 .arg(user, id)) ||
        !Run(QStringLiteral("GRANT ALL ON %1.* TO '%2'@'127.0.0.1'").arg(m_database, user)) ||
        !Run(QStringLiteral("CREATE TABLE %1.FileInfo (BookingID INT, FileName VARCHAR(50), "
                            "ClientCode VARCHAR(30), Patient VARCHAR(100), Doctor VARCHAR(100), "
                            "Dated VARCHAR(10)) ENGINE=InnoDB")
                 .arg(m_database)) ||
        !Run(QStringLiteral("CREATE TABLE %1.RptHistory (ClientCode VARCHAR(30), NOR INT) "
                            "ENGINE=InnoDB")
                 .arg(m_database)) ||
        !Run(QStringLiteral("INSERT INTO %1.RptHistory VALUES ('%2', 10)")
                 .arg(m_database, clientCode)))
        return;
    // Reached only when every statement succeeded. The || chain stops at the first failure, which
    // Run has already logged.
    m_account.host = u.host();
    m_account.port = u.port(3306);
    m_account.name = m_database;
    m_account.user = user;
    m_account.password = password;
    m_ready = true;
}

ServicePeer::~ServicePeer()
{
    // Empty only when no server was configured, so there is nothing to drop or remove.
    if (m_admin.isEmpty())
        return;
    // The false argument fetches the connection without opening it, so the drops are tried only
    // when the admin login worked.
    if (QSqlDatabase::database(m_admin, false).isOpen()) {
        Run(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_database));
        Run(QStringLiteral("DROP USER IF EXISTS '%1'@'127.0.0.1'").arg(m_account.user));
    }
    QSqlDatabase::database(m_admin, false).close();
    QSqlDatabase::removeDatabase(m_admin);
}

bool ServicePeer::Run(const QString& sql) const
{
    QSqlQuery q(QSqlDatabase::database(m_admin, false));
    if (!q.exec(sql)) {
        // The failing statement and the server's error go to the log; callers see only false.
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

int ServicePeer::Nor(const QString& clientCode) const
{
    QSqlQuery q(QSqlDatabase::database(m_admin, false));
    q.prepare(QStringLiteral("SELECT NOR FROM %1.RptHistory WHERE ClientCode = ?").arg(m_database));
    q.addBindValue(clientCode);
    // The client code is bound rather than pasted in. No row, or a failed query, yields -1.
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

QStringList ServicePeer::FileInfo() const
{
    QStringList rows;
    QSqlQuery q(QSqlDatabase::database(m_admin, false));
    q.exec(QStringLiteral("SELECT BookingID, FileName, ClientCode, Patient, Doctor, Dated FROM "
                          "%1.FileInfo ORDER BY BookingID")
               .arg(m_database));
    while (q.next()) {
        QStringList row;
        // Six columns, each turned into text and joined by '|' in the order the header documents.
        for (int c = 0; c < 6; ++c)
            row << q.value(c).toString();
        rows << row.join(QLatin1Char('|'));
    }
    return rows;
}

namespace {

void Insert(Database& db, const char* table,
            const std::vector<std::pair<const char*, QVariant>>& row)
{
    QStringList names;
    QStringList marks;
    QVariantList values;
    // Each pair adds its column, a '?' and its value at the same position. For the Centre row this
    // gives "INSERT INTO Centre (CentreCode,CentreName,ReportFileName) VALUES (?,?,?)" with three
    // bound values. Execute's outcome is not checked.
    for (const auto& [name, value] : row) {
        names << QLatin1String(name);
        marks << QStringLiteral("?");
        values << value;
    }
    db.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(QLatin1String(table), names.join(','), marks.join(',')),
               values);
}

} // namespace

bool AddWebVisits(Database& db, const PathValues& paths, QString* error)
{
    // The templates go in first. Their failure is the only one this function reports through
    // `error`; the inserts below always lead to true.
    if (!db::InstallShippedTemplates(paths, nullptr, error))
        return false;
    Insert(db, "Centre",
           {{"CentreCode", "WEB"}, {"CentreName", "Web Centre"}, {"ReportFileName", "TestResult"}});
    Insert(db, "TestGroup", {{"GroupID", 901}, {"GroupName", "BIOCHEMISTRY"}, {"GroupSNo", 1}});
    Insert(db, "Test",
           {{"TestID", 911},
            {"TestCode", "WUREA"},
            {"TestName", "Blood Urea"},
            {"GroupID", 901},
            {"TestSno", 1}});
    const struct
    {
        int id;
        const char* patient;
        const char* number;
    } visits[] = {{101, "Asha Rao", "LAB1-241205-1"},
                  {102, "Neil D'Souza", "LAB1-241205-2"},
                  {103, "Ravi Kumar", ""}};
    // BookingCode and RegNo are id - 100, so visits 101, 102 and 103 get 1, 2 and 3. Each visit
    // gets one Blood Urea item with the value 32, marked filled.
    for (const auto& v : visits) {
        Insert(db, "Booking",
               {{"BookingID", v.id},
                {"BookingCode", v.id - 100},
                {"RegNo", v.id - 100},
                {"Dated", QDate(2024, 12, 5)},
                {"Patient", QString::fromUtf8(v.patient)},
                {"Doctor", "Dr. Mehta"},
                {"WebReportNo", v.number},
                {"CentreCode", "WEB"}});
        Insert(db, "BookingItem",
               {{"BookingID", v.id}, {"ItemOrder", 1}, {"TestID", 911}, {"IsOk", 1}});
        Insert(db, "TestResult",
               {{"BookingID", v.id},
                {"TestID", 911},
                {"ItemOrder", 1},
                {"Item", "Urea"},
                {"TestValue", "32"},
                {"Isfill", 1}});
    }
    return true;
}

} // namespace zemlo::test
