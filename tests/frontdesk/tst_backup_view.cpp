// Use Backup: a backup is looked at through the main connection, every save
// is refused with one clear message, nothing is ever written into the file,
// and closing it brings the configured database back.
#include "BackupView.h"
#include "DatabaseBackup.h"
#include "NewLab.h"
#include "Receipts.h"

#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::frontdesk;
using namespace zemlo::test;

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

class UseBackup : public NewLabTest
{
protected:
    void SetUp() override
    {
        NewLabTest::SetUp();
        session().financialSession = *LoadFinancialSession(db(), 0);
        m_year = session().financialSession;
        db().Execute(QStringLiteral("INSERT INTO Booking (BookingID, BookingCode, Dated, RegNo, "
                                    "Patient, Amount, PatientType, CentreCode) VALUES (1, 1, ?, "
                                    "1, 'Patient 1', 500, 'Referred', 'LAB')"),
                     {m_year.SDOFY});
        m_installation.paths = paths();
        m_installation.MainConnection = lab().testDatabase().openAnother();
    }

    void TearDown() override
    {
        db::CloseBackup(m_installation);
        m_installation.MainConnection.reset();
        NewLabTest::TearDown();
    }

    ReceiptEntry Entry(Database& db)
    {
        ReceiptEntry e;
        const VisitDues dues = *Receipts::Dues(db, 1);
        e.bookingId = 1;
        e.regNo = QString::number(dues.regNo);
        e.bookingDate = dues.dated;
        e.dated = m_year.SDOFY.addDays(5);
        e.total = dues.balance;
        e.paid = QStringLiteral("100");
        e.receiptNo = Receipts::ProposedNumber(db, m_year);
        e.receiptCode = ReceiptCodeOf(m_year.Tag, e.receiptNo);
        return e;
    }

    qint64 Receipts(Database& db)
    {
        return db.FirstRow(QStringLiteral("SELECT COUNT(*) FROM Receipt")).value(0).toLongLong();
    }

    FinancialSession m_year;
    Installation m_installation;
};

TEST_P(UseBackup, RefusesEverySaveWritesNothingIntoTheFileAndClosesBack)
{
    const QString file = QDir(paths().ProgramFolder).filePath(QStringLiteral("saved.backup"));
    ASSERT_NO_THROW(db::TakeBackup(db(), file));
    const QByteArray before = Checksum(file);

    Database& main = *m_installation.MainConnection;
    ASSERT_NO_THROW(db::UseBackup(m_installation, file));
    EXPECT_EQ(m_installation.BackupInUse, file);
    EXPECT_EQ(db::BackupCaption(m_installation.BackupInUse),
              QStringLiteral("Backup: %1 (read only)").arg(file));
    // The same object every screen holds now reads the backup.
    EXPECT_EQ(&main, m_installation.MainConnection.get());
    ASSERT_TRUE(Receipts::Dues(main, 1));

    const SaveResult result =
        Receipts::Save(main, prompter(), session(), Entry(main), nullptr, m_year.SDOFY.addDays(30));
    EXPECT_FALSE(result.saved);
    EXPECT_TRUE(prompter().texts().contains(db::kBackupReadOnlyReason))
        << prompter().texts().join('|').toStdString();
    // A statement outside any unit of work meets the same refusal.
    try {
        main.Execute(QStringLiteral("DELETE FROM Booking"));
        ADD_FAILURE() << "a delete ran on the backup";
    } catch (const DbError& e) {
        EXPECT_EQ(e.description(), db::kBackupReadOnlyReason);
    }
    EXPECT_EQ(Receipts(main), 0);

    db::CloseBackup(m_installation);
    EXPECT_TRUE(m_installation.BackupInUse.isEmpty());
    EXPECT_EQ(Checksum(file), before);
    // The configured database is back and takes the receipt.
    EXPECT_TRUE(
        Receipts::Save(main, prompter(), session(), Entry(main), nullptr, m_year.SDOFY.addDays(30))
            .saved);
    EXPECT_EQ(Receipts(db()), 1);
    EXPECT_EQ(Checksum(file), before);
}

TEST_P(UseBackup, RefusesAFileThatIsNoLaboratoryBackup)
{
    const QString file = QDir(paths().ProgramFolder).filePath(QStringLiteral("notes.db"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("a shopping list\n");
    f.close();
    Database& main = *m_installation.MainConnection;
    EXPECT_THROW(db::UseBackup(m_installation, file), DbError);
    EXPECT_TRUE(m_installation.BackupInUse.isEmpty());
    EXPECT_TRUE(
        Receipts::Save(main, prompter(), session(), Entry(main), nullptr, m_year.SDOFY.addDays(30))
            .saved);
}

ZEMLO_LAB_TEST(UseBackup);

} // namespace
