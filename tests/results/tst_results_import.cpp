// `zemlo results import`: a file with a bad row saves the others, names
// the bad one with its line, and exits with 1; values are marked and
// calculated lines worked out as result entry would.
#include "InstallationConfig.h"
#include "NewDatabase.h"
#include "NewLab.h"
#include "Paths.h"
#include "ResultsFixture.h"
#include "Zemlo.h"

#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>

using namespace zemlo;
using test::Table;
using test::Zemlo;

namespace {

class ResultsImport : public testing::TestWithParam<Engine>
{
protected:
    void TearDown() override { test::DropPgDatabase(m_pg.name); }
    DatabaseConfig m_pg;
};

QString WriteFile(const QTemporaryDir& dir, const char* name, const char* text)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path;
}

Table Rows(Database& db, const QString& sql)
{
    Table rows;
    for (QSqlQuery q = db.Exec(sql); q.next();) {
        QStringList row;
        for (int c = 0; c < q.record().count(); ++c)
            row << q.value(c).toString();
        rows.push_back(row);
    }
    return rows;
}

TEST_P(ResultsImport, SavesTheGoodRowsAndNamesTheBadOnes)
{
    QTemporaryDir home;
    QString url, error;
    if (GetParam() == Engine::Postgres) {
        m_pg = test::CreatePgDatabase();
        url = m_pg.Describe();
    }
    db::NewDatabaseOptions options;
    options.adminPassword = QStringLiteral("pw");
    ASSERT_TRUE(db::InitInstallation(home.path(), url, options, &error)) << error.toStdString();
    auto db = Database::Open(LoadInstallationConfig(ResolvePaths(home.path())).database, &error);
    ASSERT_TRUE(db) << error.toStdString();
    test::MakeResultsLab(*db);

    const QString results = WriteFile(home, "results.csv",
                                      "booking_id,test_code,parameter,value\n"
                                      "1,CBC,Haemoglobin,18.5\n"
                                      "1,cbc,tlc,9000\n"
                                      "1,LIPID,TC,250\n"
                                      "1,LIPID,HDL,\"50\"\n"
                                      "1,CBC,Nonsense,5\n"
                                      "9,CBC,Haemoglobin,12\n"
                                      "1,TSH,TSH,3\n");
    const QStringList args = {QStringLiteral("results"), QStringLiteral("import"),
                              QStringLiteral("--home"), home.path(), results};
    auto run = Zemlo(args);
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_EQ(run.out, "4 results saved for 1 visits; 3 rows failed\n");
    const QString err = QString::fromUtf8(run.err);
    EXPECT_TRUE(err.contains(results + QStringLiteral(":6: test has no parameter \"Nonsense\"")))
        << err.toStdString();
    EXPECT_TRUE(err.contains(results + QStringLiteral(":7: no visit with booking_id 9")))
        << err.toStdString();
    EXPECT_TRUE(err.contains(results + QStringLiteral(":8: test \"TSH\" is not booked on visit 1")))
        << err.toStdString();

    // Marked against the patient's range, the ratio worked out, the tests
    // that received values completed.
    const QString values = QStringLiteral(
        "SELECT Item, TestValue FROM TestResult WHERE BookingID = 1 AND TestValue IS NOT NULL "
        "ORDER BY ItemOrder");
    const Table expected = {{"Haemoglobin", "*18.5"},
                            {"TLC", "9000"},
                            {"Platelets", "Adequate"},
                            {"Sugar", "Nil"},
                            {"", "(Comment)"},
                            {"Total Cholesterol", "*250"},
                            {"HDL", "50"},
                            {"TC:HDL Ratio", "5"}};
    EXPECT_EQ(Rows(*db, values), expected);
    EXPECT_EQ(Rows(*db, QStringLiteral("SELECT TestID, IsOk FROM BookingItem ORDER BY TestID")),
              (Table{{"10", "1"}, {"20", "0"}, {"30", "1"}, {"40", "1"}}));
    EXPECT_EQ(Rows(*db, QStringLiteral("SELECT TestResult FROM Work")), (Table{{"import"}}));

    // The same file again leaves one copy; a visit by date and number.
    EXPECT_EQ(Zemlo(args).exitCode, 1);
    EXPECT_EQ(Rows(*db, values), expected);
    const QString byDate = WriteFile(home, "bydate.csv",
                                     "date,reg_no,test_code,parameter,value\r\n"
                                     "2026-12-01,1,URINE,Sugar,Trace\r\n"
                                     "2026-12-02,1,URINE,Sugar,Nil\r\n");
    run = Zemlo({QStringLiteral("results"), QStringLiteral("import"), QStringLiteral("--home"),
                 home.path(), byDate});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(":3: no visit with reg_no 1 on 2026-12-02"))
        << run.err.toStdString();
    EXPECT_EQ(Rows(*db, QStringLiteral("SELECT TestValue FROM TestResult WHERE Item = 'Sugar'")),
              (Table{{"Trace"}}));

    // A file that cannot be read.
    run = Zemlo({QStringLiteral("results"), QStringLiteral("import"), QStringLiteral("--home"),
                 home.path(), QStringLiteral("missing.csv")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith("zemlo results: cannot read missing.csv"))
        << run.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, ResultsImport, testing::ValuesIn(test::TestEngines()),
                         test::EngineParamName);

} // namespace
