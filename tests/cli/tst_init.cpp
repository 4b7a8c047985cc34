// Making a laboratory with `zemlo init`: a working, private home with its
// templates and, when asked, the starter catalogue; never over an existing
// laboratory; never half-made.
#include "DataAccess.h"
#include "InstallationConfig.h"
#include "NewDatabase.h"
#include "SqlText.h"
#include "TestDatabase.h"
#include "Users.h"
#include "Zemlo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <map>

using namespace zemlo;
using test::Zemlo;

namespace {

QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void Write(const QString& path, const QByteArray& content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

// Every entry below `folder` (hidden ones too) with its content.
std::map<QString, QByteArray> Snapshot(const QString& folder)
{
    std::map<QString, QByteArray> out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out[path.mid(folder.size())] = QFileInfo(path).isDir() ? QByteArray("<dir>") : Read(path);
    }
    return out;
}

// Anyone but the owner may read, write or enter it.
bool OpenToOthers(const QFileInfo& entry)
{
    return entry.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                  QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
}

double Number(const Database& db, const char* sql)
{
    return NzNumber(LookupText(db, QString::fromLatin1(sql)));
}

db::NewDatabaseOptions Options()
{
    db::NewDatabaseOptions o;
    o.adminPassword = QStringLiteral("pw");
    return o;
}

class NewLab : public testing::TestWithParam<Engine>
{
protected:
    void TearDown() override
    {
        for (const DatabaseConfig& pg : m_pg)
            test::DropPgDatabase(pg.name);
    }
    // "" for SQLite, else the address of a new empty PostgreSQL database.
    QString DatabaseUrl()
    {
        if (GetParam() != Engine::Postgres)
            return QString();
        m_pg.push_back(test::CreatePgDatabase());
        return m_pg.back().Describe();
    }
    std::unique_ptr<Database> OpenHome(const QString& home)
    {
        QString why;
        auto db = Database::Open(LoadInstallationConfig(ResolvePaths(home)).database, &why);
        EXPECT_TRUE(db) << why.toStdString();
        return db;
    }
    std::vector<DatabaseConfig> m_pg;
    QTemporaryDir m_parent;
};

} // namespace

TEST_P(NewLab, InitMakesAWorkingLaboratoryReadableByItsOwnerOnly)
{
    const QString home = m_parent.filePath(QStringLiteral("lab"));
    QStringList args = {QStringLiteral("init"),
                        QStringLiteral("--home"),
                        home,
                        QStringLiteral("--admin-password-file"),
                        QStringLiteral("-"),
                        QStringLiteral("--starter-catalogue")};
    const QString url = DatabaseUrl();
    if (!url.isEmpty())
        args << QStringLiteral("--database") << url;
    // Spaces belong to the password; only the line end is not.
    const auto run = Zemlo(args, " Open sesame \n");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();

    // The shipped templates, as they are in the sources, where the report
    // engines look for them.
    const QDir sources(QStringLiteral(ZEMLO_SOURCE_DIR "/Report"));
    const QStringList shipped =
        sources.entryList({QStringLiteral("*.txt"), QStringLiteral("*.rpt")}, QDir::Files);
    ASSERT_FALSE(shipped.isEmpty());
    for (const QString& name : shipped)
        EXPECT_EQ(Read(home + "/Report/" + name), Read(sources.filePath(name)))
            << name.toStdString();

    // The key of the audit chain is made with the laboratory (owner-only,
    // as every file below).
    EXPECT_TRUE(Read(home + "/AuditKey").startsWith("ZemloPath audit key 1\nsecret "));

    {
        auto db = OpenHome(home);
        ASSERT_TRUE(db);
        EXPECT_TRUE(CheckLogin(*db, QStringLiteral("Admin"), QStringLiteral(" Open sesame ")));
        EXPECT_FALSE(CheckLogin(*db, QStringLiteral("Admin"), QStringLiteral("Open sesame")));
        // The starter catalogue: something to book, nobody made up.
        EXPECT_GE(Number(*db, "SELECT COUNT(*) FROM Test WHERE TestType = 1"), 40);
        EXPECT_GE(Number(*db, "SELECT COUNT(*) FROM Test WHERE TestType = 0"), 3);
        EXPECT_GT(Number(*db, "SELECT COUNT(*) FROM TestProfile"), 0);
        EXPECT_GT(Number(*db, "SELECT COUNT(*) FROM TestItem WHERE NormalDefault IS NOT NULL"), 0);
        EXPECT_GT(Number(*db, "SELECT COUNT(*) FROM TestGroup"), 0);
        EXPECT_GT(Number(*db, "SELECT COUNT(*) FROM Sample"), 0);
        // Blood, urine and stool tests go into containers of their own, so
        // each gets its own label at booking.
        for (const auto& [test, container] : {std::pair{"CBC", "EDTA Whole Blood"},
                                              {"URM", "Urine"},
                                              {"SRM", "Stool"},
                                              {"UREA", "Serum"}})
            EXPECT_EQ(LookupText(*db,
                                 QStringLiteral("SELECT Container FROM Test WHERE TestCode = ?"),
                                 {QLatin1String(test)}),
                      QLatin1String(container))
                << test;
        // The laboratory's code in its signed reports: its name and its
        // own key's fingerprint, so no two laboratories share one.
        const QByteArray pub = Read(home + "/Keys/ReportSigning.pub").trimmed();
        EXPECT_EQ(LookupText(*db, QStringLiteral("SELECT LabCode FROM Owner")),
                  QStringLiteral("ZEMLO-") +
                      QString::fromLatin1(QCryptographicHash::hash(pub, QCryptographicHash::Sha256)
                                              .toHex()
                                              .left(6)
                                              .toUpper()));
        for (const char* none : {"SELECT COUNT(*) FROM Doctor", "SELECT COUNT(*) FROM Booking",
                                 "SELECT COUNT(*) FROM Receipt",
                                 "SELECT COUNT(*) FROM Centre WHERE CentreCode <> 'LAB'"})
            EXPECT_EQ(Number(*db, none), 0) << none;
        // The next test saved gets a number of its own.
        EXPECT_GT(
            Number(*db, "SELECT CounterValue FROM CounterProfile WHERE CounterName = 'TestID'"),
            Number(*db, "SELECT MAX(TestID) FROM Test"));
        db->Execute(QStringLiteral("UPDATE Owner SET FirmName = FirmName"));

        // Every file of the home, the database's write-ahead files included
        // (they exist while it is open), is its owner's alone.
        EXPECT_FALSE(OpenToOthers(QFileInfo(home)));
        int files = 0;
        QDirIterator it(home, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo entry(it.next());
            ++files;
            EXPECT_FALSE(OpenToOthers(entry)) << entry.filePath().toStdString();
        }
        EXPECT_GT(files, 10);
        if (GetParam() == Engine::Sqlite) {
            EXPECT_TRUE(QFileInfo::exists(home + "/Data.db-wal"));
        }
    }
    EXPECT_FALSE(Read(home + "/zemlo.ini").contains("Password"));
}

TEST_P(NewLab, InitRefusesAHomeThatHoldsALaboratory)
{
    const QString home = m_parent.filePath(QStringLiteral("lab"));
    QString error;
    ASSERT_TRUE(db::InitInstallation(home, DatabaseUrl(), Options(), &error))
        << error.toStdString();
    {
        auto db = OpenHome(home);
        ASSERT_TRUE(db);
        db->Execute(QStringLiteral("INSERT INTO Doctor (DoctorID, Doctor) VALUES (1, 'Kept')"));
    }
    // A folder with only a zemlo.ini is somebody's configuration too.
    const QString iniOnly = m_parent.filePath(QStringLiteral("configured"));
    ASSERT_TRUE(QDir().mkpath(iniOnly));
    Write(iniOnly + "/zemlo.ini", "[Database]\nEngine=sqlite\n");

    for (const QString& folder : {home, iniOnly}) {
        const auto before = Snapshot(folder);
        QStringList urls = {QString()};
        if (test::TestPgServer()) {
            m_pg.push_back(test::CreatePgDatabase());
            urls << m_pg.back().Describe();
        }
        for (const QString& url : urls) {
            EXPECT_FALSE(db::InitInstallation(folder, url, Options(), &error))
                << folder.toStdString() << " " << url.toStdString();
            EXPECT_TRUE(error.contains("already holds a laboratory")) << error.toStdString();
            EXPECT_TRUE(Snapshot(folder) == before) << folder.toStdString();
            if (!url.isEmpty()) {
                auto other = Database::Open(m_pg.back(), &error);
                ASSERT_TRUE(other);
                EXPECT_TRUE(other->Tables().isEmpty());
            }
        }
    }
    auto db = OpenHome(home);
    ASSERT_TRUE(db);
    EXPECT_EQ(LookupText(*db, QStringLiteral("SELECT Doctor FROM Doctor")), "Kept");
}

TEST_P(NewLab, AFailedInitLeavesNothingThatStopsTheNextOne)
{
    // A new home, and an existing folder that holds something of its own.
    const QString fresh = m_parent.filePath(QStringLiteral("fresh"));
    const QString existing = m_parent.filePath(QStringLiteral("existing"));
    ASSERT_TRUE(QDir().mkpath(existing + "/Images"));
    Write(existing + "/Images/Logo.bmp", "logo");

    for (const QString& home : {fresh, existing}) {
        const auto parentBefore = QDir(m_parent.path()).entryList(QDir::AllEntries | QDir::Hidden);
        const auto before = Snapshot(home);
        const QString url = DatabaseUrl();
        db::NewDatabaseOptions failing = Options();
        failing.catalogue = [](Database& db) {
            db.Execute(QStringLiteral("INSERT INTO TestGroup (GroupName) VALUES ('HALF')"));
            throw DbError(QStringLiteral("disk full"));
        };
        QString error;
        EXPECT_FALSE(db::InitInstallation(home, url, failing, &error));
        EXPECT_EQ(error, "disk full");
        EXPECT_TRUE(Snapshot(home) == before) << home.toStdString();
        EXPECT_EQ(QDir(m_parent.path()).entryList(QDir::AllEntries | QDir::Hidden), parentBefore);
        if (!url.isEmpty()) {
            auto pg = Database::Open(m_pg.back(), &error);
            ASSERT_TRUE(pg);
            EXPECT_TRUE(pg->Tables().isEmpty());
        }

        ASSERT_TRUE(db::InitInstallation(home, url, Options(), &error)) << error.toStdString();
        auto db = OpenHome(home);
        ASSERT_TRUE(db);
        EXPECT_EQ(Number(*db, "SELECT COUNT(*) FROM TestGroup"), 0);
    }
    EXPECT_EQ(Read(existing + "/Images/Logo.bmp"), "logo");
}

INSTANTIATE_TEST_SUITE_P(Engines, NewLab, testing::ValuesIn(test::TestEngines()),
                         test::EngineParamName);

TEST(UpgradeCommand, AddsMissingTemplatesAndKeepsTheOnesTheLaboratoryChanged)
{
    QTemporaryDir home;
    QString error;
    ASSERT_TRUE(db::InitInstallation(home.path(), QString(), Options(), &error))
        << error.toStdString();
    const QDir report(home.filePath(QStringLiteral("Report")));
    const QDir sources(QStringLiteral(ZEMLO_SOURCE_DIR "/Report"));
    // A template lost, one the laboratory wrote its own way, and one left as
    // an earlier version shipped it.
    ASSERT_TRUE(QFile::remove(report.filePath("LHead.txt")));
    Write(report.filePath("RECEIPT.txt"), "our own receipt");
    const QByteArray older = "an earlier version's skin";
    Write(report.filePath("TestSkin.rpt"), older);
    QByteArray manifest = Read(report.filePath(".shipped"));
    const QByteArray shippedHash =
        QCryptographicHash::hash(Read(sources.filePath("TestSkin.rpt")), QCryptographicHash::Sha256)
            .toHex();
    ASSERT_TRUE(manifest.contains(shippedHash));
    manifest.replace(shippedHash,
                     QCryptographicHash::hash(older, QCryptographicHash::Sha256).toHex());
    Write(report.filePath(".shipped"), manifest);

    const auto run = Zemlo({QStringLiteral("upgrade"), QStringLiteral("--home"), home.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(Read(report.filePath("LHead.txt")), Read(sources.filePath("LHead.txt")));
    EXPECT_EQ(Read(report.filePath("RECEIPT.txt")), "our own receipt");
    EXPECT_EQ(Read(report.filePath("TestSkin.rpt")), Read(sources.filePath("TestSkin.rpt")));
    EXPECT_TRUE(run.out.contains("Templates added: LHead.txt")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("RECEIPT.txt")) << run.out.toStdString();

    // The laboratory's own text survives the next upgrade too.
    ASSERT_EQ(Zemlo({QStringLiteral("upgrade"), QStringLiteral("--home"), home.path()}).exitCode,
              0);
    EXPECT_EQ(Read(report.filePath("RECEIPT.txt")), "our own receipt");
}
