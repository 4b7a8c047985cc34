// Backups taken while the laboratory works, and restoring one offline:
// `zemlo backup`, `zemlo restore` and the rules behind them, on both engines.
#include "DataAccess.h"
#include "DatabaseBackup.h"
#include "DatabaseRestore.h"
#include "InstallationConfig.h"
#include "LabLocks.h"
#include "NewDatabase.h"
#include "Schema.h"
#include "TestDatabase.h"
#include "Zemlo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

using namespace zemlo;
using test::Zemlo;

namespace {

QByteArray Checksum(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    return hash.result().toHex();
}

class Backups : public testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        QString url;
        if (GetParam() == Engine::Postgres) {
            m_pg = test::CreatePgDatabase();
            url = m_pg.Describe();
        }
        db::NewDatabaseOptions options;
        options.adminPassword = QStringLiteral("pw");
        QString error;
        ASSERT_TRUE(db::InitInstallation(m_home.path(), url, options, &error))
            << error.toStdString();
        auto lab = Open();
        lab->Execute(
            QStringLiteral("INSERT INTO Test (TestID, TestCode, TestName, TestInitial, Rate, "
                           "CompID, ReportDays, TestType, GroupID) VALUES "
                           "(1, 'CBC', 'Blood count', 'HB', 150, 1, 1, 1, 1)"));
    }
    void TearDown() override
    {
        for (const QString& name : m_dropAlso)
            test::DropPgDatabase(name);
        test::DropPgDatabase(m_pg.name);
    }

    PathValues Paths() const { return ResolvePaths(m_home.path()); }

    std::unique_ptr<Database> Open()
    {
        QString error;
        auto db = Database::Open(LoadInstallationConfig(Paths()).database, &error);
        EXPECT_TRUE(db) << error.toStdString();
        return db;
    }

    static void Book(Database& db, int id)
    {
        db.Execute(QStringLiteral("INSERT INTO Booking (BookingID, BookingCode, Patient, Dated) "
                                  "VALUES (?, ?, ?, ?)"),
                   {id, id, QStringLiteral("PATIENT %1").arg(id), QDate(2026, 12, 13)});
    }

    static qint64 Count(Database& db, const QString& sql)
    {
        return LookupText(db, sql).toLongLong();
    }

    // A backup opened for reading (PostgreSQL: restored into a scratch
    // database), checked whole.
    std::unique_ptr<Database> OpenBackup(const QString& file)
    {
        DatabaseConfig config;
        if (GetParam() == Engine::Sqlite) {
            config.sqlitePath = file;
            config.readOnly = true;
        } else {
            auto live = Open();
            const QString scratch = db::pg::NewDatabaseName(QStringLiteral("zemlo_test_count"));
            m_dropAlso << scratch;
            db::pg::RestoreInto(*live, file, scratch);
            config = db::pg::ConfigFor(live->config(), scratch);
        }
        QString error;
        auto copy = Database::Open(config, &error);
        EXPECT_TRUE(copy) << error.toStdString();
        if (copy && GetParam() == Engine::Sqlite) {
            EXPECT_EQ(LookupText(*copy, QStringLiteral("PRAGMA integrity_check")),
                      QStringLiteral("ok"));
        }
        return copy;
    }

    qint64 BackupBookings(const QString& file)
    {
        auto copy = OpenBackup(file);
        return copy ? Count(*copy, QStringLiteral("SELECT COUNT(*) FROM Booking")) : -1;
    }

    QString LiveFile() const { return LoadInstallationConfig(Paths()).database.sqlitePath; }

    QTemporaryDir m_home;
    DatabaseConfig m_pg;
    QStringList m_dropAlso;
};

// A backup taken while another process books visits and another
// connection holds a booking not yet committed: the file is whole, at the
// live schema version, and holds committed visits only, each complete.
TEST_P(Backups, TakenWhileOthersBookHoldsExactlyWhatWasCommitted)
{
    auto lab = Open();
    Book(*lab, 1);
    auto other = Open();
    Transaction pending(*other);
    Book(*other, 2);

    // Booking goes on in a process of its own while the backup runs.
    QString visits;
    for (int i = 0; i < 150; ++i)
        visits += QStringLiteral("{\"patient\":\"P %1\",\"tests\":[\"CBC\"]}\n").arg(i);
    QProcess booker;
    // SQLite has one writer at a time: the pending unit of work above would
    // hold the booker back until it ends, so it books only on PostgreSQL
    // before the backup; on SQLite it starts after, alongside the checks.
    const bool bookFirst = GetParam() == Engine::Postgres;
    auto startBooker = [&] {
        booker.start(QStringLiteral(ZEMLO_CLI),
                     {QStringLiteral("book"), QStringLiteral("--home"), m_home.path()});
        ASSERT_TRUE(booker.waitForStarted());
        booker.write(visits.toUtf8());
        booker.closeWriteChannel();
    };
    if (bookFirst)
        startBooker();
    const test::ZemloRun run =
        Zemlo({QStringLiteral("backup"), QStringLiteral("--home"), m_home.path()});
    pending.Commit();
    if (!bookFirst)
        startBooker();
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_TRUE(booker.waitForFinished(120000));
    EXPECT_EQ(booker.exitCode(), 0) << booker.readAllStandardError().toStdString();

    const QList<QByteArray> fields = run.out.trimmed().split('\t');
    ASSERT_EQ(fields.size(), 2) << run.out.toStdString();
    const QString file = QString::fromLocal8Bit(fields[0]);
    EXPECT_EQ(fields[1].toLongLong(), QFileInfo(file).size());
    EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(m_home.path()).filePath("Backup"));
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith("Data-"));
    // Owner-only: no bit for the group or others, on the file and its folder.
    constexpr int kGroupAndOthers = 0x0077;
    EXPECT_EQ(QFile::permissions(file) & kGroupAndOthers, 0);
    EXPECT_TRUE(QFile::permissions(file) & QFileDevice::ReadOwner);
    EXPECT_EQ(QFile::permissions(QFileInfo(file).absolutePath()) & kGroupAndOthers, 0);

    auto copy = OpenBackup(file);
    ASSERT_TRUE(copy);
    EXPECT_EQ(db::SchemaVersion(*copy), db::SchemaVersion(*lab));
    EXPECT_EQ(Count(*copy, QStringLiteral("SELECT COUNT(*) FROM Booking WHERE BookingID = 1")), 1);
    EXPECT_EQ(Count(*copy, QStringLiteral("SELECT COUNT(*) FROM Booking WHERE BookingID = 2")), 0)
        << "a visit not yet committed is in the backup";
    // What the booker had committed when the backup began, each visit whole:
    // visit 1, written directly, is the only one without items.
    EXPECT_EQ(Count(*copy, QStringLiteral("SELECT COUNT(*) FROM Booking b WHERE NOT EXISTS "
                                          "(SELECT 1 FROM BookingItem i WHERE i.BookingID = "
                                          "b.BookingID) OR NOT EXISTS (SELECT 1 FROM Work w "
                                          "WHERE w.BookingID = b.BookingID)")),
              1);
    if (!bookFirst) {
        EXPECT_EQ(Count(*copy, QStringLiteral("SELECT COUNT(*) FROM Booking")), 1);
    }
    EXPECT_EQ(Count(*lab, QStringLiteral("SELECT COUNT(*) FROM Booking WHERE BookingID = 2")), 1);
}

// An existing file is never overwritten, and the database in use is never
// a backup's target.
TEST_P(Backups, NeverOverwritesAFile)
{
    const QString existing = QDir(m_home.path()).filePath("earlier.db");
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("an earlier backup");
    }
    QStringList targets = {existing};
    if (GetParam() == Engine::Sqlite)
        targets << LiveFile();
    for (const QString& target : targets) {
        const QByteArray before = Checksum(target);
        const test::ZemloRun run = Zemlo({QStringLiteral("backup"), QStringLiteral("--home"),
                                          m_home.path(), QStringLiteral("--to"), target});
        EXPECT_EQ(run.exitCode, 1) << target.toStdString();
        EXPECT_EQ(Checksum(target), before) << target.toStdString();
    }
    EXPECT_TRUE(QDir(m_home.path()).entryList({".*part*"}, QDir::Files | QDir::Hidden).isEmpty());

    // The default names of the next seconds taken already (backups of the
    // same second): a checked backup gets a name of its own beside them.
    const PathValues paths = Paths();
    QDir().mkpath(db::BackupFolder(paths));
    const QDateTime now = QDateTime::currentDateTime();
    QStringList taken;
    for (int s = 0; s < 5; ++s) {
        taken << db::DefaultBackupPath(paths, GetParam(), now.addSecs(s));
        QFile f(taken.back());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("taken");
    }
    const test::ZemloRun checked = Zemlo({QStringLiteral("backup"), QStringLiteral("--home"),
                                          m_home.path(), QStringLiteral("--restore-check")});
    EXPECT_EQ(checked.exitCode, 0) << checked.err.toStdString();
    for (const QString& file : taken)
        EXPECT_EQ(Checksum(file), Checksum(taken.front()));
}

// Restore: refused while the laboratory is open and for a file that is no
// laboratory (nothing changed either time); a restore that dies before the
// swap leaves the old database; a finished one brings the backup back and
// keeps a backup of what it replaced.
TEST_P(Backups, RestoreIsOfflineCheckedAndAtomic)
{
    auto lab = Open();
    Book(*lab, 1);
    const QString backup =
        QDir(m_home.path())
            .filePath(GetParam() == Engine::Sqlite ? "one-visit.db" : "one-visit.dump");
    ASSERT_NO_THROW(db::TakeBackup(*lab, backup));
    Book(*lab, 2);
    lab.reset();

    auto bookings = [&] {
        auto db = Open();
        return db ? Count(*db, QStringLiteral("SELECT COUNT(*) FROM Booking")) : -1;
    };
    auto restore = [&](const QString& from) {
        return Zemlo({QStringLiteral("restore"), QStringLiteral("--home"), m_home.path(),
                      QStringLiteral("--from"), from});
    };
    const QString backupFolder = QDir(m_home.path()).filePath("Backup");

    {
        QString error;
        auto open = TakeWorkstationLock(Paths(), &error);
        ASSERT_TRUE(open) << error.toStdString();
        const test::ZemloRun run = restore(backup);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains("The laboratory is open")) << run.err.toStdString();
    }
    EXPECT_EQ(bookings(), 2);
    {
        // A batch command holds it open too: a booking waiting for its input
        // would otherwise write into the file the restore put aside.
        QProcess book;
        book.start(QStringLiteral(ZEMLO_CLI),
                   {QStringLiteral("book"), QStringLiteral("--home"), m_home.path()});
        ASSERT_TRUE(book.waitForStarted());
        for (int i = 0; i < 100 && OpenWorkstations(Paths()).isEmpty(); ++i)
            QThread::msleep(50);
        const test::ZemloRun run = restore(backup);
        book.closeWriteChannel();
        book.waitForFinished();
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains("The laboratory is open")) << run.err.toStdString();
    }
    EXPECT_EQ(bookings(), 2);

    const QString text = QDir(m_home.path()).filePath("notes.db");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("SQLite format 3? no, a note\n");
    }
    const QByteArray liveBefore = GetParam() == Engine::Sqlite ? Checksum(LiveFile()) : "";
    const test::ZemloRun refused = restore(text);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_FALSE(refused.err.isEmpty());
    EXPECT_EQ(bookings(), 2);
    if (GetParam() == Engine::Sqlite) {
        EXPECT_EQ(Checksum(LiveFile()), liveBefore);
        // A database holding a version table and nothing else would put an
        // empty laboratory in the live one's place.
        const QString bare = QDir(m_home.path()).filePath("bare.db");
        {
            DatabaseConfig config;
            config.sqlitePath = bare;
            QString error;
            auto db = Database::Open(config, &error, true);
            ASSERT_TRUE(db) << error.toStdString();
            db->ExecScript({QStringLiteral("CREATE TABLE SchemaVersion (Version INTEGER)"),
                            QStringLiteral("INSERT INTO SchemaVersion VALUES (1)")});
        }
        const test::ZemloRun empty = restore(bare);
        EXPECT_EQ(empty.exitCode, 1);
        EXPECT_TRUE(empty.err.contains("is not a laboratory database")) << empty.err.toStdString();
        EXPECT_EQ(Checksum(LiveFile()), liveBefore);
    }

    db::RestoreHooks killed;
    killed.beforeSwap = [] { throw DbError(QStringLiteral("killed")); };
    EXPECT_THROW(db::RestoreDatabase(Paths(), backup, killed), DbError);
    EXPECT_EQ(bookings(), 2);

    const test::ZemloRun run = restore(backup);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(bookings(), 1);
    for (const QByteArray& line : run.out.split('\n'))
        if (line.startsWith("Previous database kept as: "))
            m_dropAlso << QString::fromUtf8(line.mid(27));
    // The replaced database's backup (the last one written) holds both visits.
    QStringList saved = QDir(backupFolder).entryList({"Data-*"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_EQ(BackupBookings(QDir(backupFolder).filePath(saved.last())), 2);
    // Nothing half-written is left beside the database.
    EXPECT_TRUE(QDir(QFileInfo(LiveFile()).absolutePath())
                    .entryList({".*restore*"}, QDir::Files | QDir::Hidden)
                    .isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, Backups, testing::ValuesIn(test::TestEngines()),
                         test::EngineParamName);

} // namespace
