// Web reporting against real peers on loopback: the FTP(S) server of
// ftps_server.py and a database of the reporting service on the test
// MariaDB server (ZEMLO_TEST_MYSQL; those tests skip without it). Reports
// of a laboratory on either engine are exported, uploaded and registered;
// a failed upload is never registered or counted, names reach the service
// as values, and no password shows in a message.
#include "FtpUpload.h"
#include "FtpUploadAccount.h"
#include "NewLab.h"
#include "ReportService.h"
#include "WebReportExport.h"
#include "WebReportPeers.h"
#include "WebReportRun.h"
#include "WebReportSettings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::delivery;
using namespace zemlo::test;

namespace {

#define SKIP_WITHOUT_MYSQL()                                                                       \
    if (!ServicePeer::ServerUrl())                                                                 \
    GTEST_SKIP() << "ZEMLO_TEST_MYSQL is not set: start a server with "                            \
                    "scripts/mariadb-test-cluster (./test does)"

QString CaFile(const char* name)
{
    return QDir(TestCaFolder()).filePath(QLatin1String(name));
}

FtpServer ServerOf(const FtpsPeer& peer, const char* ca = "ca.pem")
{
    return peer.Server(CaFile(ca));
}

QString WriteFile(const QDir& dir, const QString& name, const QByteArray& data)
{
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(data);
    return f.fileName();
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(RemoteReportPath, OnlySafePartsMakeAName)
{
    const struct
    {
        const char* folder;
        const char* lab;
        const char* number;
        const char* expected; // nullptr: refused
    } cases[] = {
        {"httpdocs/en/TestResults/", "LAB1", "LAB1-241205-7",
         "httpdocs/en/TestResults/LAB1/LAB1-241205-7.pdf"},
        {"/srv/reports", "LAB1", "7", "/srv/reports/LAB1/7.pdf"},
        {"", "LAB1", "7", "LAB1/7.pdf"},
        {"reports/", "LAB1", "", nullptr},
        {"reports/", "LAB1", "../../etc/x", nullptr},
        {"reports/", "LAB1", "a b", nullptr},
        {"reports/", "LAB1", "7\r\nDELE x", nullptr},
        {"reports/", "", "7", nullptr},
        {"reports/", "..", "7", nullptr},
        {"reports/../other/", "LAB1", "7", nullptr},
        {"reports//x/", "LAB1", "7", nullptr},
    };
    for (const auto& c : cases) {
        QString error;
        const std::optional<QString> path = RemoteReportPath(
            QLatin1String(c.folder), QLatin1String(c.lab), QString::fromUtf8(c.number), &error);
        if (c.expected) {
            EXPECT_EQ(path.value_or(QStringLiteral("<refused>")), QLatin1String(c.expected))
                << c.folder << " " << c.number;
        } else {
            EXPECT_FALSE(path) << c.folder << " " << c.lab << " " << c.number;
            EXPECT_FALSE(error.isEmpty());
        }
    }
}

// A password typed into the address is refused and never quoted back.
TEST(FtpServerAddress, ALoginInTheAddressIsRefusedAndNeverQuoted)
{
    for (const char* address : {"ftp://bob:Hunter2@127.0.0.1:44811", "bob:Hunter2@ftp.lab.local",
                                "ftp://bob:Hunter2@ftp.lab.local/reports",
                                "sftp://bob:Hunter2@ftp.lab.local", "ftp://bob:Hunter2@@host:x"}) {
        QString error;
        EXPECT_FALSE(FtpServerOf(QLatin1String(address), &error)) << address;
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(error.contains(QStringLiteral("Hunter2"))) << error.toStdString();
        EXPECT_FALSE(
            AddressWithoutLogin(QLatin1String(address)).contains(QStringLiteral("Hunter2")))
            << address;
    }
    QString error;
    const std::optional<FtpServer> server =
        FtpServerOf(QStringLiteral("ftp.lab.local:2121"), &error);
    ASSERT_TRUE(server) << error.toStdString();
    EXPECT_EQ(server->port, 2121);
}

// The upload over TLS: folders made, the certificate checked, plain FTP
// only where allowed, a refused file reported, the password never shown.
class FtpsUpload : public testing::Test
{
protected:
    QTemporaryDir m_local;
};

TEST_F(FtpsUpload, StoresTheFileInFoldersItMakes)
{
    FtpsPeer peer;
    ASSERT_TRUE(peer.Started());
    const QString file = WriteFile(QDir(m_local.path()), QStringLiteral("r.pdf"), "%PDF-1.4 x");
    const UploadResult r =
        UploadFile(ServerOf(peer), file, QStringLiteral("httpdocs/en/TestResults/LAB1/N-1.pdf"));
    ASSERT_TRUE(r.uploaded) << r.error.toStdString();
    EXPECT_EQ(
        ReadAll(QDir(peer.Root()).filePath(QStringLiteral("httpdocs/en/TestResults/LAB1/N-1.pdf"))),
        QByteArray("%PDF-1.4 x"));
}

TEST_F(FtpsUpload, RefusesAnUntrustedCertificateAndAPlainServer)
{
    const QString file = WriteFile(QDir(m_local.path()), QStringLiteral("r.pdf"), "%PDF");
    {
        FtpsPeer peer;
        ASSERT_TRUE(peer.Started());
        const UploadResult r = UploadFile(ServerOf(peer, "other-ca.pem"), file, "LAB1/1.pdf");
        EXPECT_FALSE(r.uploaded);
        EXPECT_TRUE(r.error.contains(QStringLiteral("certificate"))) << r.error.toStdString();
        EXPECT_FALSE(r.error.contains(FtpsPeer::kPassword));
        EXPECT_FALSE(QFile::exists(QDir(peer.Root()).filePath(QStringLiteral("LAB1/1.pdf"))));
    }
    FtpsPeer plain(true);
    ASSERT_TRUE(plain.Started());
    FtpServer server = ServerOf(plain);
    const UploadResult refused = UploadFile(server, file, QStringLiteral("LAB1/1.pdf"));
    EXPECT_FALSE(refused.uploaded) << "no TLS without the setting";
    EXPECT_FALSE(QFile::exists(QDir(plain.Root()).filePath(QStringLiteral("LAB1/1.pdf"))));
    server.plainAllowed = true;
    const UploadResult allowed = UploadFile(server, file, QStringLiteral("LAB1/1.pdf"));
    EXPECT_TRUE(allowed.uploaded) << allowed.error.toStdString();

    // A server allowed without TLS that offers it (and requires it, as
    // this one does) is still spoken to over TLS.
    FtpsPeer tls;
    ASSERT_TRUE(tls.Started());
    FtpServer allowedTls = ServerOf(tls);
    allowedTls.plainAllowed = true;
    const UploadResult r = UploadFile(allowedTls, file, QStringLiteral("LAB1/1.pdf"));
    EXPECT_TRUE(r.uploaded) << r.error.toStdString();
}

TEST_F(FtpsUpload, AReadOnlyFolderIsAFailure)
{
    FtpsPeer peer;
    ASSERT_TRUE(peer.Started());
    peer.MakeReadOnly(QStringLiteral("LAB1"));
    const QString file = WriteFile(QDir(m_local.path()), QStringLiteral("r.pdf"), "%PDF");
    const UploadResult r = UploadFile(ServerOf(peer), file, QStringLiteral("LAB1/1.pdf"));
    EXPECT_FALSE(r.uploaded);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(r.error.contains(FtpsPeer::kPassword)) << r.error.toStdString();
}

// A transfer that breaks off leaves the report published before as it
// was, and a first upload shows nothing at the published name.
TEST_F(FtpsUpload, ABrokenTransferLeavesThePublishedFile)
{
    FtpsPeer peer(false, true);
    ASSERT_TRUE(peer.Started());
    const QDir local(m_local.path());
    const QString remote = QStringLiteral("LAB1/N-1.pdf");
    const QString published = QDir(peer.Root()).filePath(remote);
    FtpServer server = ServerOf(peer);
    server.timeoutSeconds = 5;

    const QByteArray good = "%PDF-1.4 small";
    ASSERT_TRUE(UploadFile(server, WriteFile(local, "good.pdf", good), remote).uploaded);
    const UploadResult r =
        UploadFile(server, WriteFile(local, "big.pdf", QByteArray(40000, 'x')), remote);
    EXPECT_FALSE(r.uploaded);
    EXPECT_EQ(ReadAll(published), good);
    EXPECT_FALSE(QFile::exists(published + QStringLiteral(".part"))) << "the leftover is removed";

    const UploadResult first =
        UploadFile(server, WriteFile(local, "big.pdf", QByteArray(40000, 'x')), "LAB1/N-2.pdf");
    EXPECT_FALSE(first.uploaded);
    EXPECT_FALSE(QFile::exists(QDir(peer.Root()).filePath(QStringLiteral("LAB1/N-2.pdf"))));
}

// The service's database: one transaction of bound values per report.
TEST(ReportServiceDatabase, RegistersNamesAsValuesAndCountsInTheDatabase)
{
    SKIP_WITHOUT_MYSQL();
    ServicePeer service(QStringLiteral("LAB1"));
    ASSERT_TRUE(service.Ready());
    ReportServiceConnection c;
    QString error;
    ASSERT_TRUE(c.Open(service.Account(), &error)) << error.toStdString();
    const QString crafted = QStringLiteral("x'); DELETE FROM RptHistory; --");
    const QDate day(2024, 12, 5);
    ASSERT_TRUE(c.Register({7, "LAB1-241205-7", "LAB1", "D'Souza", "Dr. O'Neil", day}, &error))
        << error.toStdString();
    ASSERT_TRUE(c.Register({8, "LAB1-241205-8", "LAB1", crafted, "", day}, &error));
    EXPECT_EQ(service.Nor(QStringLiteral("LAB1")), 12);
    // Sent again: the row is replaced and counted once more.
    ASSERT_TRUE(
        c.Register({7, "LAB1-241205-7", "LAB1", "D'Souza", "Dr. O'Neil", day.addDays(1)}, &error));
    EXPECT_EQ(service.Nor(QStringLiteral("LAB1")), 13);
    EXPECT_EQ(service.FileInfo(),
              QStringList({"7|LAB1-241205-7|LAB1|D'Souza|Dr. O'Neil|2024-12-06",
                           "8|LAB1-241205-8|LAB1|" + crafted + "||2024-12-05"}));
}

// A client without a count row is registered, not counted, and told so.
TEST(ReportServiceDatabase, AClientWithoutACountRowIsToldSo)
{
    SKIP_WITHOUT_MYSQL();
    ServicePeer service(QStringLiteral("LAB1"));
    ASSERT_TRUE(service.Ready());
    ReportServiceConnection c;
    QString error;
    ASSERT_TRUE(c.Open(service.Account(), &error)) << error.toStdString();
    bool counted = false;
    ASSERT_TRUE(c.Register({7, "N7", "LAB1", "Asha", "", QDate(2024, 12, 5)}, &error, &counted));
    EXPECT_TRUE(counted);
    ASSERT_TRUE(c.Register({9, "N9", "LAB2", "Ravi", "", QDate(2024, 12, 5)}, &error, &counted));
    EXPECT_FALSE(counted);
    EXPECT_EQ(service.Nor(QStringLiteral("LAB1")), 11);
    EXPECT_EQ(service.Nor(QStringLiteral("LAB2")), -1);

    PublishOutcome o;
    o.patient = QStringLiteral("Ravi");
    o.webReportNo = QStringLiteral("N9");
    o.state = PublishState::Published;
    o.counted = false;
    const QString summary = PublishSummary({o});
    EXPECT_TRUE(summary.contains(QStringLiteral("Registered but not counted (1)")))
        << summary.toStdString();
}

TEST(ReportServiceDatabase, AFailedStatementChangesNothing)
{
    SKIP_WITHOUT_MYSQL();
    ServicePeer service(QStringLiteral("LAB1"));
    ASSERT_TRUE(service.Ready());
    ReportServiceConnection c;
    QString error;
    ASSERT_TRUE(c.Open(service.Account(), &error)) << error.toStdString();
    ASSERT_TRUE(c.Register({7, "N7", "LAB1", "Asha", "", QDate(2024, 12, 5)}, &error));
    // The count cannot be raised: the row of the visit stays as it was.
    ASSERT_TRUE(service.Run(QStringLiteral("ALTER TABLE %1.RptHistory RENAME COLUMN NOR TO Counted")
                                .arg(service.Account().name)));
    EXPECT_FALSE(c.Register({7, "N7", "LAB1", "Changed", "", QDate(2024, 12, 6)}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("not registered"))) << error.toStdString();
    EXPECT_EQ(service.FileInfo(), QStringList{"7|N7|LAB1|Asha||2024-12-05"});
}

TEST(ReportServiceDatabase, AWrongPasswordIsNotRepeated)
{
    SKIP_WITHOUT_MYSQL();
    ServicePeer service(QStringLiteral("LAB1"));
    ASSERT_TRUE(service.Ready());
    ServiceDatabase account = service.Account();
    account.password = QStringLiteral("Wrong'Secret-77");
    ReportServiceConnection c;
    QString error;
    EXPECT_FALSE(c.Open(account, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(error.contains(account.password)) << error.toStdString();
}

TEST(WebReportSettingsFile, ReadsTheServiceAndRefusesASharedPasswordFile)
{
    QTemporaryDir home;
    PathValues paths;
    paths.ProgramFolder = home.path();
    paths.ConfigPath = QDir(home.path()).filePath(QStringLiteral("zemlo.ini"));
    {
        QSettings ini(paths.ConfigPath, QSettings::IniFormat);
        ini.setValue(QStringLiteral("WebReport/ServiceFtp"),
                     QStringLiteral("upload.example.net:2121"));
        ini.setValue(QStringLiteral("WebReport/ServiceFtpUser"), QStringLiteral("lab1"));
        ini.setValue(QStringLiteral("WebReport/PlainFtpHosts"), QStringLiteral("ftp.lab.local"));
    }
    WebReportSettings s = WebReportSettings::Load(paths);
    EXPECT_EQ(s.remoteFolder, QStringLiteral("httpdocs/en/TestResults/"));
    EXPECT_EQ(s.serviceDbPort, 3306);
    EXPECT_TRUE(s.AllowsPlainFtp(QStringLiteral("FTP.lab.local")));
    EXPECT_FALSE(s.AllowsPlainFtp(QStringLiteral("upload.example.net")));

    QString error;
    EXPECT_FALSE(ServiceFtpServer(s, &error)) << "no password file";
    QFile pass(s.serviceFtpPasswordFile);
    ASSERT_TRUE(pass.open(QIODevice::WriteOnly));
    pass.write("pa'ss word\n");
    pass.close();
    pass.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    EXPECT_FALSE(ServiceFtpServer(s, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("other users"))) << error.toStdString();
    pass.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const std::optional<FtpServer> server = ServiceFtpServer(s, &error);
    ASSERT_TRUE(server) << error.toStdString();
    EXPECT_EQ(server->host, QStringLiteral("upload.example.net"));
    EXPECT_EQ(server->port, 2121);
    EXPECT_EQ(server->password, QStringLiteral("pa'ss word"));
    EXPECT_FALSE(server->plainAllowed);
}

// A laboratory with two finished visits (one of them "D'Souza") and one
// without a web report number, published through both peers.
class WebPublishing : public NewLabTest
{
protected:
    void SetUp() override
    {
        NewLabTest::SetUp();
        QString error;
        ASSERT_TRUE(AddWebVisits(db(), paths(), &error)) << error.toStdString();
    }

    WebPublishTarget Target(const FtpsPeer& ftp, const ServiceDatabase& database)
    {
        WebPublishTarget t;
        t.ftp = ServerOf(ftp);
        t.remoteFolder = QStringLiteral("httpdocs/en/TestResults/");
        t.clientCode = QStringLiteral("LAB1");
        t.database = database;
        t.exportFolder = paths().NetReportFolder;
        t.today = QDate(2024, 12, 5);
        return t;
    }

    std::vector<WebReportRow> Chosen(const QList<qint64>& ids)
    {
        std::vector<WebReportRow> chosen;
        for (const WebReportRow& r : WebReportRows(db(), QDate(2024, 12, 5), QDate(2024, 12, 5)))
            if (ids.contains(r.bookingId))
                chosen.push_back(r);
        return chosen;
    }

    std::vector<PublishOutcome> Publish(const WebPublishTarget& target, const QList<qint64>& ids)
    {
        return PublishWebReports(
            target, Chosen(ids), [&](qint64 id, const QString& pdf, QString* error) {
                return ExportVisitLabReportPdf(db(), paths(), id, "TestResult.rpt", pdf, error);
            });
    }

    static QString PdfText(const QString& file)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    static QString Remote(const FtpsPeer& ftp, const QString& number)
    {
        return QDir(ftp.Root())
            .filePath(QStringLiteral("httpdocs/en/TestResults/LAB1/") + number +
                      QStringLiteral(".pdf"));
    }
};

TEST_P(WebPublishing, TwoVisitsAreUploadedRegisteredAndCountedOnce)
{
    SKIP_WITHOUT_MYSQL();
    FtpsPeer ftp;
    ServicePeer service(QStringLiteral("LAB1"));
    ASSERT_TRUE(ftp.Started());
    ASSERT_TRUE(service.Ready());
    const WebPublishTarget target = Target(ftp, service.Account());

    std::vector<PublishOutcome> out = Publish(target, {101, 102});
    ASSERT_EQ(out.size(), 2u);
    for (const PublishOutcome& o : out)
        EXPECT_EQ(o.state, PublishState::Published) << o.reason.toStdString();
    EXPECT_TRUE(PdfText(Remote(ftp, "LAB1-241205-1")).contains(QStringLiteral("Asha Rao")));
    EXPECT_TRUE(PdfText(Remote(ftp, "LAB1-241205-2")).contains(QStringLiteral("Neil D'Souza")));
    EXPECT_EQ(service.FileInfo(),
              QStringList({"101|LAB1-241205-1|LAB1|Asha Rao|Dr. Mehta|2024-12-05",
                           "102|LAB1-241205-2|LAB1|Neil D'Souza|Dr. Mehta|2024-12-05"}));
    EXPECT_EQ(service.Nor(QStringLiteral("LAB1")), 12);

    out = Publish(target, {102});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].state, PublishState::Published);
    EXPECT_EQ(service.FileInfo().size(), 2);
    EXPECT_EQ(service.Nor(QStringLiteral("LAB1")), 13);
    EXPECT_TRUE(PublishSummary(out).contains(QStringLiteral("Published (1): Neil D'Souza")));
    // The test server offers no TLS: the run says so, and a laboratory
    // that requires TLS registers nothing there.
    EXPECT_TRUE(PublishSummary(out).contains(QStringLiteral("Registered without encryption")));
    WebPublishTarget strict = target;
    strict.database.requireTls = true;
    out = Publish(strict, {101});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].state, PublishState::PublishedNotRegistered);
    EXPECT_TRUE(out[0].reason.contains(QStringLiteral("TLS"))) << out[0].reason.toStdString();
    EXPECT_EQ(service.Nor(QStringLiteral("LAB1")), 13);
}

TEST_P(WebPublishing, AFailedUploadIsNeitherRegisteredNorCounted)
{
    SKIP_WITHOUT_MYSQL();
    FtpsPeer ftp;
    ServicePeer service(QStringLiteral("LAB1"));
    ASSERT_TRUE(ftp.Started());
    ASSERT_TRUE(service.Ready());
    ftp.MakeReadOnly(QStringLiteral("httpdocs/en/TestResults/LAB1"));

    const std::vector<PublishOutcome> out = Publish(Target(ftp, service.Account()), {101, 103});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].state, PublishState::Failed);
    EXPECT_FALSE(out[0].reason.isEmpty());
    EXPECT_EQ(out[1].state, PublishState::Refused) << "a visit without a number";
    EXPECT_TRUE(service.FileInfo().isEmpty());
    EXPECT_EQ(service.Nor(QStringLiteral("LAB1")), 10);
    const QString summary = PublishSummary(out);
    EXPECT_TRUE(summary.contains(QStringLiteral("Not published (2)"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("Ravi Kumar (no number)")));
}

TEST_P(WebPublishing, AnUploadTheServiceCannotRegisterIsListed)
{
    FtpsPeer ftp;
    ASSERT_TRUE(ftp.Started());
    // Nothing listens on the database's port: the service is down.
    ServiceDatabase down;
    down.host = QStringLiteral("127.0.0.1");
    down.port = ftp.Port(); // an FTP server does not speak MySQL
    down.name = QStringLiteral("reports");
    down.user = QStringLiteral("lab1");
    down.password = QStringLiteral("Db-Secret-55");
    down.timeoutSeconds = 3;

    const std::vector<PublishOutcome> out = Publish(Target(ftp, down), {101});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].state, PublishState::PublishedNotRegistered);
    EXPECT_FALSE(out[0].reason.contains(down.password));
    EXPECT_TRUE(QFile::exists(Remote(ftp, "LAB1-241205-1"))) << "the upload is kept";
    EXPECT_TRUE(PublishSummary(out).contains(QStringLiteral("not registered")));
}

TEST_P(WebPublishing, TheOwnServerIsNeverRegistered)
{
    FtpsPeer ftp;
    ASSERT_TRUE(ftp.Started());
    WebPublishTarget target = Target(ftp, {});
    target.selfServer = true;
    target.remoteFolder.clear(); // the login folder
    const std::vector<PublishOutcome> out = Publish(target, {101});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].state, PublishState::Published) << out[0].reason.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(ftp.Root()).filePath(QStringLiteral("LAB1/LAB1-241205-1.pdf"))));
}

// "FTP Login Details": the row replaced in one transaction, the password
// as typed, a blank password keeping the stored one.
// The password lives in an owner-only file, not in the shared row; one
// an earlier version left in the row is moved there on first use.
TEST_P(WebPublishing, TheFtpAccountIsReplacedWhole)
{
    const QString file = WebReportSettings::Load(paths()).ownFtpPasswordFile;
    const QString all =
        QStringLiteral("SELECT FtpAddress, UserName, Password, Folderlocation FROM FtpDetails");
    QString problem;
    db().Execute(QStringLiteral("INSERT INTO FtpDetails (FtpAddress, UserName, Password, "
                                "Folderlocation) VALUES ('old.lab.local', 'lab', ?, 'r/')"),
                 {QStringLiteral("o'ld")});
    std::optional<FtpAccount> loaded = LoadFtpAccount(db(), file, &problem);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->password, QStringLiteral("o'ld"));
    EXPECT_EQ(Rows(all), (Table{{"old.lab.local", "lab", "", "r/"}})) << "moved out of the row";
    EXPECT_EQ(ReadPasswordFile(file, &problem), QStringLiteral("o'ld")) << problem.toStdString();

    SaveFtpAccount(db(), file, {"ftp.lab.local", "lab", "pa'ss", "reports/"});
    EXPECT_EQ(Rows(all), (Table{{"ftp.lab.local", "lab", "", "reports/"}}));
    EXPECT_EQ(ReadPasswordFile(file, &problem), QStringLiteral("pa'ss"));
    EXPECT_EQ(QFile(file).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
    SaveFtpAccount(db(), file, {"ftp2.lab.local", "lab2", "", "web/"});
    const Table saved = Rows(all);
    EXPECT_EQ(saved, (Table{{"ftp2.lab.local", "lab2", "", "web/"}}));
    EXPECT_EQ(LoadFtpAccount(db(), file, &problem)->password, QStringLiteral("pa'ss"))
        << "blank keeps";

    FailEachStatementInTurn(
        db(),
        [&] {
            SaveFtpAccount(db(), file, {"other", "x", "new", "y/"});
            return true;
        },
        [&](int n) {
            EXPECT_EQ(Rows(all), saved) << n;
            EXPECT_EQ(ReadPasswordFile(file, &problem), QStringLiteral("pa'ss")) << n;
        });
}

// Where a run goes: the laboratory's own account with "W R ON SELF
// SERVER", the service's settings otherwise; a laboratory code that could
// leave its folder stops the run before anything is sent.
TEST_P(WebPublishing, TheTargetComesFromTheLaboratorysSettings)
{
    if (Rows(QStringLiteral("SELECT COUNT(*) FROM Owner")) == Table{{"0"}})
        db().Execute(QStringLiteral("INSERT INTO Owner (FirmName) VALUES ('Lab')"));
    db().Execute(QStringLiteral("UPDATE Owner SET LabCode = ?"), {QStringLiteral("LAB1")});
    SaveFtpAccount(db(), WebReportSettings::Load(paths()).ownFtpPasswordFile,
                   {"ftp.lab.local:2121", "lab", "pa'ss", "reports/"});
    session().Settings.Set(QStringLiteral("W R ON SELF SERVER"), 1);
    QString error;
    std::optional<WebPublishTarget> t =
        WebPublishTargetOf(db(), session(), paths(), QDate(2024, 12, 5), &error);
    ASSERT_TRUE(t) << error.toStdString();
    EXPECT_TRUE(t->selfServer);
    EXPECT_EQ(t->clientCode, QStringLiteral("LAB1"));
    EXPECT_EQ(t->ftp.host, QStringLiteral("ftp.lab.local"));
    EXPECT_EQ(t->ftp.port, 2121);
    EXPECT_EQ(t->ftp.password, QStringLiteral("pa'ss"));
    EXPECT_FALSE(t->ftp.plainAllowed);
    EXPECT_EQ(t->remoteFolder, QStringLiteral("reports/"));

    session().Settings.Set(QStringLiteral("W R ON SELF SERVER"), 0);
    EXPECT_FALSE(WebPublishTargetOf(db(), session(), paths(), QDate(2024, 12, 5), &error))
        << "the service is not set up";
    EXPECT_TRUE(error.contains(QStringLiteral("service"))) << error.toStdString();

    db().Execute(QStringLiteral("UPDATE Owner SET LabCode = ?"), {QStringLiteral("../LAB1")});
    EXPECT_FALSE(WebPublishTargetOf(db(), session(), paths(), QDate(2024, 12, 5), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("laboratory code"))) << error.toStdString();
}

ZEMLO_LAB_TEST(WebPublishing);

} // namespace
