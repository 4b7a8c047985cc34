// The commands of `zemlo` refuse what they must not work on, each with its
// own name on standard error.
#include "AccessWords.h"
#include "AuditFile.h"
#include "AuditKey.h"
#include "AuditTrail.h"
#include "DataAccess.h"
#include "InstallationConfig.h"
#include "NewDatabase.h"
#include "Schema.h"
#include "SqlText.h"
#include "TestDatabase.h"
#include "Zemlo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace zemlo;
using test::Zemlo;

namespace {

// An unreadable file reads as "<missing>", so a file that vanished shows up as a change when
// contents are compared.
QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Only the Admin password is set; every other option keeps its default.
db::NewDatabaseOptions Options()
{
    db::NewDatabaseOptions o;
    o.adminPassword = QStringLiteral("pw");
    return o;
}

} // namespace

TEST(ZemloCommands, UsageErrorsGoToStandardErrorUnderTheCommandsName)
{
    // An empty home: no case may get as far as opening a database.
    QTemporaryDir home;
    const QString h = home.path();
    // An `out` of "" means standard output must stay empty. `err` is matched with contains, so ""
    // matches any error output. Success cases also get an empty-error check below. 4294967297 is
    // 2^32 + 1, past a 32-bit number.
    const struct
    {
        QStringList args;
        int exitCode;
        const char* out; // in standard output ("" when nothing may be there)
        const char* err; // in standard error
    } cases[] = {
        {{"--help"}, 0, "  access-word  set an access word", ""},
        {{"counter", "--help"}, 0, "zemlo counter [--home DIR] NAME", ""},
        {{"access-word", "--help"}, 0, "zemlo access-word [--home DIR] NAME", ""},
        {{"counter", "--home", h}, 2, "", "zemlo counter: name one counter"},
        {{"access-word", "--home", h}, 2, "", "zemlo access-word: name one access word"},
        {{"counter", "--home", h, "BookingID", "--draw", "4294967297"},
         2,
         "",
         "zemlo counter: --draw needs a whole number from 1 to"},
        {{"demo", "--home", h, "--visits", "4294967297"},
         2,
         "",
         "zemlo demo: --visits needs a whole number from 0 to"},
        {{"demo", "--home", h, "--visits", "-1"}, 2, "", "zemlo demo: --visits"},
        {{"demo", "--home", h, "--years", "100000"},
         2,
         "",
         "zemlo demo: --years needs a whole number from 1 to"},
        {{"demo", "--home", h, "--seed", "x"}, 2, "", "zemlo demo: --seed"},
        {{"demo", "--home", h, "lab"}, 2, "", "zemlo demo: unexpected arguments"},
        {{"init", "--home", h, "lab", "--admin-password-file", "-"},
         2,
         "",
         "zemlo init: unexpected arguments"},
        {{"init", "--home", h}, 2, "", "zemlo init: the Admin password is required"},
        {{"upgrade", "--home", h, "now"}, 2, "", "zemlo upgrade: unexpected arguments"},
        {{"paths", "--home", h, "now"}, 2, "", "zemlo paths: unexpected arguments"},
        {{"paths", "--bogus"}, 2, "", "zemlo paths: unknown option --bogus"},
    };
    // Each case runs on its own, with no standard input.
    for (const auto& c : cases) {
        const std::string name = c.args.join(' ').toStdString();
        const auto run = Zemlo(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << name << "\n" << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.err)) << name << "\n" << run.err.toStdString();
        if (*c.out) {
            EXPECT_TRUE(run.out.contains(c.out)) << name << "\n" << run.out.toStdString();
        } else {
            EXPECT_TRUE(run.out.isEmpty()) << name << "\n" << run.out.toStdString();
        }
        // A command that succeeds, such as asking for help, writes nothing to standard error.
        if (c.exitCode == 0) {
            EXPECT_TRUE(run.err.isEmpty()) << name << "\n" << run.err.toStdString();
        }
    }
    // The home is still empty, so no case created a file or folder.
    EXPECT_TRUE(QDir(h).isEmpty());
}

TEST(ZemloCommands, UpgradeLeavesFilesThatAreNoLaboratoryAsTheyAre)
{
    // A case with no statements gets a zero-length file. The others build a SQLite file that is
    // not a laboratory, including a SchemaVersion of text and one past 2^32.
    const struct
    {
        const char* name;
        QStringList statements; // none: an empty file
    } cases[] = {
        {"empty file", {}},
        {"another program's database",
         {"CREATE TABLE Customers (Id INTEGER, Name TEXT)",
          "INSERT INTO Customers VALUES (1, 'A')"}},
        {"version that is no number",
         {"CREATE TABLE SchemaVersion (Version TEXT)", "INSERT INTO SchemaVersion VALUES ('two')"}},
        {"version beyond an int",
         {"CREATE TABLE SchemaVersion (Version INTEGER)",
          "INSERT INTO SchemaVersion VALUES (4294967297)"}},
    };
    for (const auto& c : cases) {
        QTemporaryDir home;
        // Data.db is the file name the installation's database uses in the home.
        const QString file = home.filePath(QStringLiteral("Data.db"));
        if (c.statements.isEmpty()) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        } else {
            DatabaseConfig config;
            config.sqlitePath = file;
            QString why;
            auto db = Database::Open(config, &why, /*create=*/true);
            ASSERT_TRUE(db) << why.toStdString();
            // With the DELETE journal no write-ahead log files stay beside the database, so the
            // folder check below can expect Data.db alone.
            db->Execute(QStringLiteral("PRAGMA journal_mode=DELETE"));
            db->ExecScript(c.statements);
        }
        // Byte snapshot taken before the upgrade, compared after it.
        const QByteArray before = Read(file);
        const auto run = Zemlo({QStringLiteral("upgrade"), QStringLiteral("--home"), home.path()});
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_TRUE(run.err.startsWith("zemlo upgrade: ")) << c.name;
        // A version too large for an int may be reported as newer rather than as not a laboratory,
        // so either message is accepted.
        EXPECT_TRUE(run.err.contains(" is not a laboratory database") ||
                    run.err.contains("newer version"))
            << c.name << ": " << run.err.toStdString();
        EXPECT_EQ(Read(file), before) << c.name;
        // Only Data.db is left: the refused upgrade left behind no backup, lock or journal.
        EXPECT_EQ(
            QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"Data.db"})
            << c.name;
    }
}

// The SQL window's word has no default, so the command is the only way in.
TEST(ZemloCommands, AccessWordSetsTheSqlWindowsWord)
{
    QTemporaryDir home;
    QString error;
    ASSERT_TRUE(db::InitInstallation(home.path(), QString(), Options(), &error))
        << error.toStdString();
    const QString h = home.path();
    // The new word is read from standard input, one line ended by a newline.
    const auto set = Zemlo({"access-word", "--home", h, "SQL TOOL ACCESS WORD"}, "Look-Only-7\n");
    EXPECT_EQ(set.exitCode, 0) << set.err.toStdString();
    const auto unknown = Zemlo({"access-word", "--home", h, "NO SUCH WORD"}, "x\n");
    // An unknown name is a usage error, exit status 2, and sets nothing.
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.err.contains("unknown access word")) << unknown.err.toStdString();

    DatabaseConfig config;
    config.sqlitePath = QDir(h).filePath(QStringLiteral("Data.db"));
    auto db = Database::Open(config, &error);
    ASSERT_TRUE(db) << error.toStdString();
    // The stored word is checked through the library, not by reading the row.
    EXPECT_TRUE(AccessWordMatches(*db, kSqlToolAccessWord, QStringLiteral("Look-Only-7")));
}

// Runs on each engine; m_pg is filled only for PostgreSQL and is dropped after the test.
class NewerDatabase : public testing::TestWithParam<Engine>
{
protected:
    void TearDown() override { test::DropPgDatabase(m_pg.name); }
    DatabaseConfig m_pg;
};

TEST_P(NewerDatabase, CommandsRefuseADatabaseOfANewerVersion)
{
    QTemporaryDir home;
    QString url, error;
    if (GetParam() == Engine::Postgres) {
        m_pg = test::CreatePgDatabase();
        url = m_pg.Describe();
    }
    ASSERT_TRUE(db::InitInstallation(home.path(), url, Options(), &error)) << error.toStdString();
    const DatabaseConfig config = LoadInstallationConfig(ResolvePaths(home.path())).database;
    // One past the latest version this build knows.
    const qint64 newer = db::LatestSchemaVersion() + 1;
    {
        auto db = Database::Open(config, &error);
        ASSERT_TRUE(db) << error.toStdString();
        db->Execute(QStringLiteral("UPDATE SchemaVersion SET Version = ?"), {newer});
    }
    // The home options go after each command's own arguments.
    const QStringList h = {QStringLiteral("--home"), home.path()};
    const struct
    {
        QStringList args;
        QByteArray input;
    } cases[] = {
        {QStringList{"upgrade"} + h, {}},
        {QStringList{"counter", "BookingID", "--draw", "1"} + h, {}},
        {QStringList{"access-word", "AUDIT ACCESS WORD"} + h, "NEW-WORD\n"},
    };
    // Each command refuses with status 1, its own name on standard error and nothing on standard
    // output.
    for (const auto& c : cases) {
        const auto run = Zemlo(c.args, c.input);
        EXPECT_EQ(run.exitCode, 1) << c.args.first().toStdString();
        EXPECT_TRUE(run.err.startsWith("zemlo " + c.args.first().toUtf8() + ": "));
        EXPECT_TRUE(run.err.contains("newer version")) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
    auto db = Database::Open(config, &error);
    ASSERT_TRUE(db) << error.toStdString();
    EXPECT_EQ(db::SchemaVersion(*db), newer);
    // The counter still holds the value the new database gave it, so the draw of 1 never ran.
    EXPECT_EQ(LookupText(*db, QStringLiteral("SELECT CounterValue FROM CounterProfile "
                                             "WHERE CounterName = 'BookingID'")),
              "1");
    // No row for the audit word, so the access-word command wrote nothing.
    EXPECT_EQ(LookupText(*db, QStringLiteral("SELECT COUNT(*) FROM MasterList "
                                             "WHERE UPPER(FldName) = 'AUDIT ACCESS WORD'")),
              "0");
}

INSTANTIATE_TEST_SUITE_P(Engines, NewerDatabase, testing::ValuesIn(test::TestEngines()),
                         test::EngineParamName);

// `zemlo audit verify` over the rows the recorder wrote: whole at first,
// then a row changed, a row removed and a row slipped in with a forged hash
// by plain SQL are each named with exit status 1.
class AuditVerify : public testing::TestWithParam<Engine>
{
protected:
    void TearDown() override { test::DropPgDatabase(m_pg.name); }
    DatabaseConfig m_pg;
};

TEST_P(AuditVerify, NamesTheFirstRowTamperedWithBehindTheProgramsBack)
{
    QTemporaryDir home;
    QString url, error;
    if (GetParam() == Engine::Postgres) {
        m_pg = test::CreatePgDatabase();
        url = m_pg.Describe();
    }
    ASSERT_TRUE(db::InitInstallation(home.path(), url, Options(), &error)) << error.toStdString();
    auto db = Database::Open(LoadInstallationConfig(ResolvePaths(home.path())).database, &error);
    ASSERT_TRUE(db) << error.toStdString();
    // The key is made in the home at the first recorded change, the head
    // beside the audit files.
    QTemporaryDir auditRoot;
    // The booking row the recorded deletions refer to.
    db->Execute(QStringLiteral("INSERT INTO Booking (BookingID, RegNo, Patient) "
                               "VALUES (3, 3, 'ASHA')"));
    AuditVisit visit;
    visit.bookingId = 3;
    visit.userCode = QStringLiteral("Admin");
    // Three recorded deletions, each committed in its own transaction and then copied outside into
    // auditRoot. An empty result means the copy succeeded.
    for (int i = 0; i < 3; ++i) {
        Transaction tx(*db);
        const AuditResult r = RecordDeletion(*db, home.path(), visit);
        tx.Commit();
        ASSERT_EQ(RecordAuditOutside(auditRoot.path(), r), QString());
    }
    const QStringList args = {QStringLiteral("audit"),        QStringLiteral("verify"),
                              QStringLiteral("--home"),       home.path(),
                              QStringLiteral("--audit-root"), auditRoot.path()};
    // The first run must find all three rows chained.
    auto run = Zemlo(args);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith("The audit chain is whole: 3 chained rows"))
        << run.out.toStdString();

    // Each way of tampering on its own, the rows put back after it.
    const QString columns = QStringLiteral("LogID, Dated, BookingID, RegNo, LogUser, Tracking, "
                                           "TestList, ChainHash");
    std::vector<QVariantList> saved;
    // All eight columns are saved so each tampering can be undone exactly.
    for (QSqlQuery q = db->Exec(QStringLiteral("SELECT %1 FROM Log ORDER BY LogID").arg(columns));
         q.next();) {
        QVariantList row;
        for (int c = 0; c < 8; ++c)
            row << q.value(c);
        saved.push_back(row);
    }
    ASSERT_EQ(saved.size(), 3u);
    // LogIDs used to name the tampered row: the second is changed or removed, and the third is the
    // row after the gap.
    const QString second = saved[1][0].toString();
    const QString third = saved[2][0].toString();
    const struct
    {
        const char* name;
        const char* sql;
        QVariantList params;
        QString brokenAt;
    } cases[] = {
        {"changed", "UPDATE Log SET LogUser = 'Ravi' WHERE LogID = ?", {second}, second},
        {"removed", "DELETE FROM Log WHERE LogID = ?", {second}, third},
        {"hash emptied", "UPDATE Log SET ChainHash = NULL WHERE LogID = ?", {second}, second},
        {"inserted with a forged hash",
         "INSERT INTO Log (LogID, BookingID, RegNo, LogUser, ChainHash) VALUES (900, 3, 3, "
         "'Admin', ?)",
         {QString(64, QLatin1Char('a'))},
         "900"},
    };
    // A removed row is reported at the row after it, whose link no longer matches. The row
    // inserted with 64 'a's is reported under its own id, 900.
    for (const auto& c : cases) {
        db->Execute(QString::fromLatin1(c.sql), c.params);
        run = Zemlo(args);
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_TRUE(run.out.startsWith(QStringLiteral("Log row %1 ").arg(c.brokenAt).toUtf8()))
            << c.name << ": " << run.out.toStdString();
        // The table is emptied and rebuilt from the saved rows, so each case starts from the whole
        // chain.
        db->Execute(QStringLiteral("DELETE FROM Log"));
        for (const QVariantList& row : saved)
            db->Execute(
                QStringLiteral("INSERT INTO Log (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?)").arg(columns),
                row);
    }
    // The rebuilt table verifies again, so the restore above put every row back as it was.
    EXPECT_EQ(Zemlo(args).exitCode, 0);

    // The last row cut off leaves a whole chain in the table; the head kept
    // on the workstation names what is missing.
    db->Execute(QStringLiteral("DELETE FROM Log WHERE LogID = ?"), {third});
    run = Zemlo(args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.startsWith(
        QStringLiteral("Log row %1, the last row this workstation recorded, is gone")
            .arg(third)
            .toUtf8()))
        << run.out.toStdString();

    // Without the key there is nothing to check with.
    QFile::remove(AuditKeyPath(home.path()));
    run = Zemlo(args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith("zemlo audit: There is no audit key")) << run.err.toStdString();

    // `audit` with no action is a usage error, exit status 2.
    run = Zemlo({QStringLiteral("audit"), QStringLiteral("--home"), home.path()});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.startsWith("zemlo audit: name the action: verify"));
}

INSTANTIATE_TEST_SUITE_P(Engines, AuditVerify, testing::ValuesIn(test::TestEngines()),
                         test::EngineParamName);
