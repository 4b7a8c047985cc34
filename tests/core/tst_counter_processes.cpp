// Two workstations drawing the same counter, or the next number of the
// same column, never get the same number.
#include "DataAccess.h"
#include "InstallationConfig.h"
#include "NewDatabase.h"
#include "SqlText.h"
#include "TestDatabase.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zemlo;

class CounterProcesses : public testing::TestWithParam<Engine>
{
protected:
    void TearDown() override { test::DropPgDatabase(m_pg.name); }
    // A new laboratory in `home` on the engine under test.
    bool MakeInstallation(const QString& home, QString* error)
    {
        QString url;
        if (GetParam() == Engine::Postgres) {
            m_pg = test::CreatePgDatabase();
            url = m_pg.Describe();
        }
        db::NewDatabaseOptions options;
        options.adminPassword = QStringLiteral("pw");
        return db::InitInstallation(home, url, options, error);
    }
    DatabaseConfig m_pg;
};

TEST_P(CounterProcesses, TwoProcessesDrawDistinctNumbers)
{
    QTemporaryDir home;
    QString error;
    ASSERT_TRUE(MakeInstallation(home.path(), &error)) << error.toStdString();

    constexpr int kDraws = 1000;
    QProcess a, b;
    const QStringList args = {
        QStringLiteral("counter"),   QStringLiteral("--home"), home.path(),
        QStringLiteral("BookingID"), QStringLiteral("--draw"), QString::number(kDraws)};
    a.start(QStringLiteral(ZEMLO_CLI), args);
    b.start(QStringLiteral(ZEMLO_CLI), args);
    ASSERT_TRUE(a.waitForFinished(300000));
    ASSERT_TRUE(b.waitForFinished(300000));
    ASSERT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    ASSERT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();

    QSet<QString> numbers;
    int lines = 0;
    for (QProcess* p : {&a, &b}) {
        for (const QByteArray& line : p->readAllStandardOutput().split('\n')) {
            if (line.isEmpty())
                continue;
            ++lines;
            numbers.insert(QString::fromLatin1(line));
        }
    }
    EXPECT_EQ(lines, 2 * kDraws);
    EXPECT_EQ(numbers.size(), 2 * kDraws);
}

// A draw that is killed has printed every number it committed (at most
// the one being committed at that moment is not shown), so an operator who
// used the printed numbers never meets one twice.
TEST_P(CounterProcesses, AKilledDrawHasPrintedTheNumbersItTook)
{
    QTemporaryDir home;
    QString error;
    ASSERT_TRUE(MakeInstallation(home.path(), &error)) << error.toStdString();

    QProcess draw;
    draw.start(QStringLiteral(ZEMLO_CLI),
               {QStringLiteral("counter"), QStringLiteral("--home"), home.path(),
                QStringLiteral("BookingID"), QStringLiteral("--draw"), QStringLiteral("1000000")});
    QByteArray printed;
    while (printed.count('\n') < 20 && draw.waitForReadyRead(60000))
        printed += draw.readAllStandardOutput();
    ASSERT_GE(printed.count('\n'), 20) << draw.readAllStandardError().toStdString();
    // Let it take more numbers, then stop it mid-run.
    ASSERT_FALSE(draw.waitForFinished(500));
    draw.kill();
    ASSERT_TRUE(draw.waitForFinished(60000));
    printed += draw.readAllStandardOutput();

    QList<QByteArray> lines = printed.split('\n');
    lines.removeAll(QByteArray());
    for (int i = 0; i < lines.size(); ++i)
        ASSERT_EQ(lines[i].toInt(), i + 1) << "line " << i + 1;
    auto db = Database::Open(LoadInstallationConfig(ResolvePaths(home.path())).database, &error);
    ASSERT_TRUE(db) << error.toStdString();
    const auto next = static_cast<qsizetype>(NzNumber(LookupText(
        *db, QStringLiteral(
                 "SELECT CounterValue FROM CounterProfile WHERE CounterName = 'BookingID'"))));
    // The counter holds the next number: next - 1 numbers were taken.
    EXPECT_GE(lines.size(), next - 2);
    EXPECT_LE(lines.size(), next - 1);
}

// Two processes each write receipts numbered with NextNumber (max + 1 of
// Receipt.ReceiptNo), one transaction per receipt: without the lock both
// would read the same maximum and write the same number.
TEST_P(CounterProcesses, TwoProcessesNumberingOneColumnGetDistinctNumbers)
{
    test::TestDatabase lab(GetParam());
    db::NewDatabaseOptions options;
    options.adminPassword = QStringLiteral("pw");
    db::CreateNewDatabase(lab.db(), options);

    constexpr int kDraws = 300;
    QProcess a, b;
    const QStringList args = {lab.url(), QString::number(kDraws)};
    a.start(QStringLiteral(ZEMLO_DRAW_NUMBERS), args);
    b.start(QStringLiteral(ZEMLO_DRAW_NUMBERS), args);
    ASSERT_TRUE(a.waitForFinished(300000));
    ASSERT_TRUE(b.waitForFinished(300000));
    ASSERT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    ASSERT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();

    QSet<int> printed;
    for (QProcess* p : {&a, &b})
        for (const QByteArray& line : p->readAllStandardOutput().split('\n'))
            if (!line.isEmpty())
                printed.insert(line.toInt());
    EXPECT_EQ(printed.size(), 2 * kDraws);
    EXPECT_EQ(LookupText(lab.db(), QStringLiteral("SELECT COUNT(DISTINCT ReceiptNo) FROM Receipt")),
              QString::number(2 * kDraws));
    EXPECT_EQ(LookupText(lab.db(), QStringLiteral("SELECT MAX(ReceiptNo) FROM Receipt")),
              QString::number(2 * kDraws));
}

INSTANTIATE_TEST_SUITE_P(Engines, CounterProcesses, testing::ValuesIn(zemlo::test::TestEngines()),
                         zemlo::test::EngineParamName);
