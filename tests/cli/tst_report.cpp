// `zemlo report`: a demo laboratory's visit booked and given results with
// `zemlo book` and `zemlo results import`, its report written as PDF and
// read back with pdftotext; the marks it leaves, the visits it refuses,
// special groups on their own template, and a day's batch.
#include "BarcodeReader.h"
#include "DataAccess.h"
#include "InstallationConfig.h"
#include "NewDatabase.h"
#include "RendererFixture.h"
#include "ReportCode.h"
#include "ReportSigning.h"
#include "TestDatabase.h"
#include "Zemlo.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace zemlo;
using namespace zemlo::test;

namespace {

class ReportCommand : public testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        QString url;
        if (GetParam() == Engine::Postgres) {
            m_pg = CreatePgDatabase();
            url = m_pg.Describe();
        }
        db::NewDatabaseOptions options;
        options.adminPassword = QStringLiteral("pw");
        QString error;
        ASSERT_TRUE(db::InitInstallation(m_home.path(), url, options, &error))
            << error.toStdString();
        const ZemloRun demo =
            Zemlo({QStringLiteral("demo"), QStringLiteral("--home"), m_home.path(),
                   QStringLiteral("--visits"), QStringLiteral("1"), QStringLiteral("--until"),
                   QStringLiteral("2024-01-31"), QStringLiteral("--quiet")});
        ASSERT_EQ(demo.exitCode, 0) << demo.err.toStdString();
        // The report-signing key, as `zemlo init` makes it.
        ASSERT_EQ(Zemlo({QStringLiteral("keys"), QStringLiteral("--home"), m_home.path()}).exitCode,
                  0);
        m_db = Database::Open(LoadInstallationConfig(ResolvePaths(m_home.path())).database, &error);
        ASSERT_TRUE(m_db) << error.toStdString();
        QSqlQuery q =
            m_db->Exec(QStringLiteral("SELECT DoctorCode, Doctor FROM Doctor ORDER BY DoctorID"));
        ASSERT_TRUE(q.next());
        m_doctorCode = q.value(0).toString();
        m_doctor = q.value(1).toString();
    }
    void TearDown() override
    {
        m_db.reset();
        DropPgDatabase(m_pg.name);
    }

    // Books a visit of today at the laboratory and answers its BookingID.
    qint64 Book(const QString& patient, const QStringList& tests)
    {
        const QByteArray line =
            QStringLiteral("{\"centre\":\"LAB\",\"prefix\":\"Mrs.\",\"patient\":\"%1\","
                           "\"sex\":\"F\",\"age_years\":32,\"doctor\":\"%2\",\"tests\":[\"%3\"],"
                           "\"sample\":\"Blood\"}\n")
                .arg(patient, m_doctorCode, tests.join(QStringLiteral("\",\"")))
                .toUtf8();
        const ZemloRun run =
            Zemlo({QStringLiteral("book"), QStringLiteral("--home"), m_home.path()}, line);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return run.out.split('\t').value(1).toLongLong();
    }

    // Saves results: rows of "test_code,parameter,value".
    void Results(qint64 visit, const QStringList& rows)
    {
        const QString path = QDir(m_home.path()).filePath(QStringLiteral("results.csv"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("booking_id,test_code,parameter,value\n");
        for (const QString& r : rows)
            f.write(QStringLiteral("%1,%2\n").arg(visit).arg(r).toUtf8());
        f.close();
        const ZemloRun run = Zemlo({QStringLiteral("results"), QStringLiteral("import"),
                                    QStringLiteral("--home"), m_home.path(), path});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }

    ZemloRun Report(const QStringList& args)
    {
        return Zemlo(
            QStringList{QStringLiteral("report"), QStringLiteral("--home"), m_home.path()} + args);
    }

    // The visit's print marks: items printed, items in all, Work rows and
    // who printed.
    QString Marks(qint64 visit)
    {
        const auto count = [&](const QString& sql) { return LookupText(*m_db, sql, {visit}); };
        const QString who = LookupText(
            *m_db, QStringLiteral("SELECT MAX(Printing) FROM Work WHERE BookingID = ?"), {visit});
        return QStringLiteral("%1/%2 work %3 %4")
            .arg(count(QStringLiteral("SELECT COUNT(*) FROM BookingItem WHERE BookingID = ? AND "
                                      "COALESCE(IsPrinted, 0) = 1")),
                 count(QStringLiteral("SELECT COUNT(*) FROM BookingItem WHERE BookingID = ?")),
                 count(QStringLiteral("SELECT COUNT(*) FROM Work WHERE BookingID = ?")),
                 who.isEmpty() ? QStringLiteral("-") : who);
    }

    // Each text on a line of its own, in order.
    static void ExpectInOrder(const QStringList& lines, const QStringList& texts)
    {
        int at = -1;
        for (const QString& t : texts) {
            const int found = LineOf(lines, t, at + 1);
            EXPECT_GT(found, at) << "\"" << t.toStdString() << "\" missing or out of order in:\n"
                                 << lines.join(QLatin1Char('\n')).toStdString();
            if (found > at)
                at = found;
        }
    }

    QTemporaryDir m_home;
    DatabaseConfig m_pg;
    std::unique_ptr<Database> m_db;
    QString m_doctorCode;
    QString m_doctor;
};

} // namespace

// The report of a visit with one low and one high value reads like the
// laboratory's report: patient, doctor, each parameter with its value,
// unit and this patient's range (a woman's), the abnormal values flagged,
// page n of m; the visit is marked printed and keeps its one Work row.
TEST_P(ReportCommand, WritesTheVisitsReportAndMarksItPrinted)
{
    const qint64 visit =
        Book(QStringLiteral("ANITA DESAI"), {QStringLiteral("HB"), QStringLiteral("CHOL"),
                                             QStringLiteral("HDL"), QStringLiteral("FBS")});
    ASSERT_GT(visit, 0);
    Results(visit,
            {QStringLiteral("HB,Haemoglobin,10.2"), QStringLiteral("CHOL,Total Cholesterol,245"),
             QStringLiteral("HDL,HDL Cholesterol,58"), QStringLiteral("FBS,FBS,92")});
    EXPECT_EQ(Marks(visit), QStringLiteral("0/4 work 1 -"));

    const QString pdf = QDir(m_home.path()).filePath(QStringLiteral("out/anita.pdf"));
    const ZemloRun run =
        Report({QStringLiteral("--visit"), QString::number(visit), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.trimmed(), pdf.toUtf8());

    const QStringList pages = PdfPages(pdf);
    ASSERT_GE(pages.size(), 1);
    const QStringList lines = Lines(pages[0]);
    ExpectInOrder(
        lines,
        {QStringLiteral("LABORATORY REPORT"), QStringLiteral("Patient Mrs. ANITA DESAI"),
         QStringLiteral("Age / Sex 32 Yrs / Female"), QStringLiteral("Referred by ") + m_doctor,
         QStringLiteral("Investigation Result Flag Unit Reference Range"),
         QStringLiteral("Haemoglobin 10.2 L g/dL 12.0-15.5"),
         QStringLiteral("Total Cholesterol 245 H mg/dL < 200"),
         QStringLiteral("HDL Cholesterol 58 mg/dL > 50"), QStringLiteral("*** End of Report ***"),
         QStringLiteral("Page 1 of %1").arg(pages.size())});
    EXPECT_GE(LineOf(lines, QStringLiteral("Glucose Fasting 92 mg/dL 70-100")), 0);
    EXPECT_EQ(Marks(visit), QStringLiteral("4/4 work 1 Admin"));

    // Printed again: the same one Work row.
    ASSERT_EQ(
        Report({QStringLiteral("--visit"), QString::number(visit), QStringLiteral("--pdf"), pdf})
            .exitCode,
        0);
    EXPECT_EQ(Marks(visit), QStringLiteral("4/4 work 1 Admin"));
}

// The report carries a QR code with its values, signed by the laboratory:
// read back from the PDF at 150 dpi it says what the report says, `zemlo
// verify` calls it genuine, a value changed in the code is refused by its
// name, and a result changed in the laboratory gives a new signature.
TEST_P(ReportCommand, TheReportsQrCodeIsSignedAndVerifies)
{
    const qint64 visit =
        Book(QStringLiteral("ANITA DESAI"), {QStringLiteral("HB"), QStringLiteral("FBS")});
    Results(visit, {QStringLiteral("HB,Haemoglobin,10.2"), QStringLiteral("FBS,FBS,92")});
    const QString pdf = QDir(m_home.path()).filePath(QStringLiteral("signed.pdf"));
    ASSERT_EQ(
        Report({QStringLiteral("--visit"), QString::number(visit), QStringLiteral("--pdf"), pdf})
            .exitCode,
        0);
    // The private half of the key is its owner's alone.
    const QFileInfo key(QDir(m_home.path()).filePath(QStringLiteral("Keys/ReportSigning.key")));
    ASSERT_TRUE(key.isFile());
    EXPECT_EQ(key.permissions() & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
    const report::ScanResult scan = report::ScanPdfBarcodes(pdf, 150);
    ASSERT_TRUE(scan.error.isEmpty()) << scan.error.toStdString();
    ASSERT_EQ(scan.codes.size(), 1u);
    EXPECT_EQ(scan.codes[0].type, QStringLiteral("QR-Code"));
    const QString code = scan.codes[0].data;
    const QString regNo =
        LookupText(*m_db, QStringLiteral("SELECT RegNo FROM Booking WHERE BookingID = ?"), {visit});
    const QString day = QLocale::c().toString(
        AsDate(
            m_db->FirstRow(QStringLiteral("SELECT Dated FROM Booking WHERE BookingID = ?"), {visit})
                .value(0)),
        QStringLiteral("dd/MMM/yyyy"));
    const QStringList lines = code.split(QLatin1Char('\n'));
    // What the report prints on each line: value, flag, unit and range,
    // under its test; the patient with age and sex.
    ASSERT_EQ(lines.size(), 8) << code.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("Lab: "))) << code.toStdString();
    EXPECT_EQ(lines.mid(1, 6),
              (QStringList{QStringLiteral("Visit: %1 %2").arg(regNo, day),
                           QStringLiteral("Patient: Mrs. ANITA DESAI, 32 Yrs / Female"),
                           QStringLiteral("Test: Haemoglobin"),
                           QStringLiteral("Haemoglobin: 10.2 L g/dL (12.0-15.5)"),
                           QStringLiteral("Test: Blood Sugar Fasting"),
                           QStringLiteral("Glucose Fasting: 92 mg/dL (70-100)")}));
    EXPECT_TRUE(lines[7].startsWith(QLatin1String("Sig: ")));

    const QStringList verify{QStringLiteral("verify"), QStringLiteral("--home"), m_home.path()};
    ZemloRun run = Zemlo(verify + QStringList{QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(run.out, QByteArray("genuine\n"));
    run = Zemlo(verify + QStringList{QStringLiteral("--qr"), code});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();

    // A forged code: one value, a range, the patient's age changed, the
    // signature kept.
    const struct
    {
        const char* from;
        const char* to;
        const char* out;
    } forgeries[] = {
        {"Haemoglobin: 10.2", "Haemoglobin: 13.2",
         "not genuine: Haemoglobin: the code says 13.2 L g/dL (12.0-15.5), the laboratory's "
         "record 10.2 L g/dL (12.0-15.5)\n"},
        {"(12.0-15.5)", "(9.0-15.5)",
         "not genuine: Haemoglobin: the code says 10.2 L g/dL (9.0-15.5), the laboratory's "
         "record 10.2 L g/dL (12.0-15.5)\n"},
        {"32 Yrs", "62 Yrs",
         "not genuine: Patient: the code says Mrs. ANITA DESAI, 62 Yrs / Female, the "
         "laboratory's record Mrs. ANITA DESAI, 32 Yrs / Female\n"},
    };
    for (const auto& f : forgeries) {
        QString forged = code;
        forged.replace(QLatin1String(f.from), QLatin1String(f.to));
        run = Zemlo(verify + QStringList{QStringLiteral("--qr"), forged});
        EXPECT_EQ(run.exitCode, 1) << f.to;
        EXPECT_EQ(run.out,
                  QByteArray("not genuine: the signature does not match the text\n") + f.out);
    }

    // A code naming another laboratory is said to be that laboratory's, not
    // compared with this laboratory's visit of the same number.
    QString otherLab = code;
    otherLab.replace(lines[0], QStringLiteral("Lab: OTHERLAB-1A2B3C"));
    run = Zemlo(verify + QStringList{QStringLiteral("--qr"), otherLab});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, QByteArray("not genuine: the signature does not match the text\n"
                                  "not genuine: the code names the laboratory OTHERLAB-1A2B3C, "
                                  "not this one (") +
                           lines[0].mid(5).toUtf8() +
                           "): it was not signed with this laboratory's key\n");

    // Another laboratory's key does not verify this one's report.
    QTemporaryDir other;
    ASSERT_EQ(Zemlo({QStringLiteral("keys"), QStringLiteral("--home"), other.path()}).exitCode, 0);
    QFile::remove(QDir(m_home.path()).filePath(QStringLiteral("Keys/ReportSigning.pub")));
    ASSERT_TRUE(
        QFile::copy(QDir(other.path()).filePath(QStringLiteral("Keys/ReportSigning.pub")),
                    QDir(m_home.path()).filePath(QStringLiteral("Keys/ReportSigning.pub"))));
    EXPECT_EQ(Zemlo(verify + QStringList{QStringLiteral("--qr"), code}).exitCode, 1);
    // The laboratory's own public half is made again from its private key.
    QFile::remove(QDir(m_home.path()).filePath(QStringLiteral("Keys/ReportSigning.pub")));
    ASSERT_EQ(Zemlo({QStringLiteral("keys"), QStringLiteral("--home"), m_home.path()}).exitCode, 0);

    // The stored result changed: the reprint is signed anew, and the old
    // report is still the laboratory's own, with the change noted.
    Results(visit, {QStringLiteral("HB,Haemoglobin,11.0")});
    ASSERT_EQ(
        Report({QStringLiteral("--visit"), QString::number(visit), QStringLiteral("--pdf"), pdf})
            .exitCode,
        0);
    const report::ScanResult again = report::ScanPdfBarcodes(pdf, 150);
    ASSERT_EQ(again.codes.size(), 1u);
    EXPECT_TRUE(again.codes[0].data.contains(QLatin1String("Haemoglobin: 11.0 L g/dL")));
    EXPECT_NE(again.codes[0].data.section(QStringLiteral("Sig: "), 1),
              code.section(QStringLiteral("Sig: "), 1));
    run = Zemlo(verify + QStringList{QStringLiteral("--qr"), code});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QByteArray("genuine\nnote: the laboratory's record has changed since: "
                                  "Haemoglobin: the code says 10.2 L g/dL (12.0-15.5), the "
                                  "laboratory's record 11.0 L g/dL (12.0-15.5)\n"));
}

// Urine and stool both report a "Colour": each is checked against its own
// test's, so an untouched report verifies without a note and a forged stool
// colour is named as the stool's.
TEST_P(ReportCommand, VerifyMatchesItemsByTheirTest)
{
    const qint64 visit =
        Book(QStringLiteral("ANITA DESAI"), {QStringLiteral("URM"), QStringLiteral("SRM")});
    Results(visit, {QStringLiteral("URM,Colour,Pale Yellow"), QStringLiteral("SRM,Colour,Brown")});
    const QString pdf = QDir(m_home.path()).filePath(QStringLiteral("twins.pdf"));
    ASSERT_EQ(
        Report({QStringLiteral("--visit"), QString::number(visit), QStringLiteral("--pdf"), pdf})
            .exitCode,
        0);
    const report::ScanResult scan = report::ScanPdfBarcodes(pdf, 150);
    ASSERT_EQ(scan.codes.size(), 1u) << scan.error.toStdString();
    const QString code = scan.codes[0].data;
    const QStringList verify{QStringLiteral("verify"), QStringLiteral("--home"), m_home.path(),
                             QStringLiteral("--qr")};
    ZemloRun run = Zemlo(verify + QStringList{code});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_EQ(run.out, QByteArray("genuine\n"));

    QString forged = code;
    forged.replace(QStringLiteral("Colour: Brown ("), QStringLiteral("Colour: Pale Yellow ("));
    ASSERT_NE(forged, code);
    run = Zemlo(verify + QStringList{forged});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, QByteArray("not genuine: the signature does not match the text\n"
                                  "not genuine: Stool Routine & Microscopy / Colour: the code says "
                                  "Pale Yellow (Brown), the laboratory's record Brown (Brown)\n"))
        << run.out.toStdString() << code.toStdString();
}

// A report with more values than a code can carry and still scan at 150
// dpi gets the digest form: it scans, verifies, its caption says what it
// carries, and a result changed since shows in the digest.
TEST_P(ReportCommand, ALongReportSignsADigestThatStillScans)
{
    const qint64 visit = Book(QStringLiteral("ANITA DESAI"), {QStringLiteral("CBC")});
    Results(visit,
            {QStringLiteral("CBC,Haemoglobin,10.2"),
             QStringLiteral("CBC,Total Leucocyte Count,7400"),
             QStringLiteral("CBC,Total RBC Count,4.21"),
             QStringLiteral("CBC,Haematocrit (PCV),36.2"), QStringLiteral("CBC,MCV,86.0"),
             QStringLiteral("CBC,MCH,24.2"), QStringLiteral("CBC,MCHC,28.2"),
             QStringLiteral("CBC,RDW-CV,13.1"), QStringLiteral("CBC,Platelet Count,250000")});
    const QString pdf = QDir(m_home.path()).filePath(QStringLiteral("long.pdf"));
    ASSERT_EQ(
        Report({QStringLiteral("--visit"), QString::number(visit), QStringLiteral("--pdf"), pdf})
            .exitCode,
        0);
    const report::ScanResult scan = report::ScanPdfBarcodes(pdf, 150);
    ASSERT_EQ(scan.codes.size(), 1u) << scan.error.toStdString();
    const QString code = scan.codes[0].data;
    EXPECT_LE(code.toUtf8().size(), report::kMaxReportCodeBytes);
    const QStringList lines = code.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 5) << code.toStdString();
    EXPECT_EQ(lines[2], QStringLiteral("Patient: Mrs. ANITA DESAI, 32 Yrs / Female"));
    EXPECT_TRUE(lines[3].startsWith(QLatin1String("Results: 9 results, SHA-256 ")))
        << code.toStdString();
    EXPECT_TRUE(
        PdfPages(pdf)
            .join(QLatin1Char(' '))
            .simplified()
            .contains(QLatin1String("it carries the visit and a digest of the results above")));

    const QStringList verify{QStringLiteral("verify"), QStringLiteral("--home"), m_home.path()};
    ZemloRun run = Zemlo(verify + QStringList{QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(run.out, QByteArray("genuine\n"));

    Results(visit, {QStringLiteral("CBC,MCV,96.0")});
    run = Zemlo(verify + QStringList{QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.startsWith("genuine\nnote: the laboratory's record has changed since: "
                                   "Results: the code says 9 results, SHA-256 "))
        << run.out.toStdString();
}

// A name in accents and Indian script comes back from the PDF's code byte
// for byte, so the laboratory's own report is genuine.
TEST_P(ReportCommand, AReportWithANonAsciiNameVerifiesFromThePdf)
{
    const qint64 visit = Book(QStringLiteral("ZOË D'SOUZA राम"), {QStringLiteral("HB")});
    Results(visit, {QStringLiteral("HB,Haemoglobin,10.2")});
    const QString pdf = QDir(m_home.path()).filePath(QStringLiteral("unicode.pdf"));
    ASSERT_EQ(
        Report({QStringLiteral("--visit"), QString::number(visit), QStringLiteral("--pdf"), pdf})
            .exitCode,
        0);
    const report::ScanResult scan = report::ScanPdfBarcodes(pdf, 150);
    ASSERT_EQ(scan.codes.size(), 1u) << scan.error.toStdString();
    EXPECT_TRUE(scan.codes[0].data.contains(QStringLiteral("ZOË D'SOUZA राम")))
        << scan.codes[0].data.toStdString();
    const ZemloRun run = Zemlo({QStringLiteral("verify"), QStringLiteral("--home"), m_home.path(),
                                QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_EQ(run.out, QByteArray("genuine\n"));
}

// A lost private key (a home copied without it) is never replaced behind
// the laboratory's back: the report is printed without its code, the
// operator is told which file is missing, and the published public key
// stays as it was, also through `zemlo keys`.
TEST_P(ReportCommand, AMissingPrivateKeyLeavesTheCodeOutAndKeepsThePublicKey)
{
    const qint64 visit = Book(QStringLiteral("ANITA DESAI"), {QStringLiteral("HB")});
    Results(visit, {QStringLiteral("HB,Haemoglobin,10.2")});
    const SigningKeyFiles files = SigningKeyFilesOf(m_home.path());
    QFile pub(files.publicKey);
    ASSERT_TRUE(pub.open(QIODevice::ReadOnly));
    const QByteArray published = pub.readAll();
    pub.close();
    ASSERT_TRUE(QFile::remove(files.privateKey));

    const QString pdf = QDir(m_home.path()).filePath(QStringLiteral("unsigned.pdf"));
    const ZemloRun run =
        Report({QStringLiteral("--visit"), QString::number(visit), QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("printed without its QR code")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(files.privateKey.toUtf8())) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("zemlo keys")) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(files.privateKey));
    const report::ScanResult scan = report::ScanPdfBarcodes(pdf, 150);
    EXPECT_TRUE(scan.error.isEmpty()) << scan.error.toStdString();
    EXPECT_TRUE(scan.codes.empty());
    const QStringList pages = PdfPages(pdf);
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_FALSE(pages.join(QString()).contains(QLatin1String("Scan the code")));

    const ZemloRun keys = Zemlo({QStringLiteral("keys"), QStringLiteral("--home"), m_home.path()});
    EXPECT_EQ(keys.exitCode, 1);
    EXPECT_TRUE(keys.err.contains("restore it from a backup")) << keys.err.toStdString();
    EXPECT_FALSE(QFile::exists(files.privateKey));
    ASSERT_TRUE(pub.open(QIODevice::ReadOnly));
    EXPECT_EQ(pub.readAll(), published);
}

// A visit without results, one whose centre names no template, one whose
// template cannot be read and one that does not exist are refused; nothing
// is written and nothing marked.
TEST_P(ReportCommand, RefusesWhatCannotBePrinted)
{
    const qint64 visit = Book(QStringLiteral("NO RESULTS"), {QStringLiteral("HB")});
    const QString pdf = QDir(m_home.path()).filePath(QStringLiteral("none.pdf"));
    ZemloRun run =
        Report({QStringLiteral("--visit"), QString::number(visit), QStringLiteral("--pdf"), pdf});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains("Report Not Ready to Print \n")) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(Marks(visit), QStringLiteral("0/1 work 1 -"));

    Results(visit, {QStringLiteral("HB,Haemoglobin,13.1")});
    m_db->Execute(
        QStringLiteral("UPDATE Centre SET ReportFileName = NULL WHERE CentreCode = 'LAB'"));
    run = Report({QStringLiteral("--visit"), QString::number(visit), QStringLiteral("--pdf"), pdf});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains("Centre Report File Not Found")) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(Marks(visit), QStringLiteral("0/1 work 1 -"));

    // A template the renderer cannot find: nothing written, nothing marked.
    m_db->Execute(QStringLiteral(
        "UPDATE Centre SET ReportFileName = 'NoSuchReport' WHERE CentreCode = 'LAB'"));
    run = Report({QStringLiteral("--visit"), QString::number(visit), QStringLiteral("--pdf"), pdf});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains("NoSuchReport.rpt")) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(Marks(visit), QStringLiteral("0/1 work 1 -"));

    run = Report({QStringLiteral("--visit"), QStringLiteral("999999")});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains("there is no visit 999999")) << run.err.toStdString();
}

// A group whose test has a special template prints to a file of its own
// and leaves the main report; the visit is marked once.
TEST_P(ReportCommand, SpecialGroupPrintsOnItsOwnTemplate)
{
    m_db->Execute(
        QStringLiteral("UPDATE Test SET SpecialReport = 'TestResult' WHERE TestCode = 'HB'"));
    const qint64 visit =
        Book(QStringLiteral("SPECIAL CASE"), {QStringLiteral("HB"), QStringLiteral("CHOL")});
    Results(visit,
            {QStringLiteral("HB,Haemoglobin,10.2"), QStringLiteral("CHOL,Total Cholesterol,150")});
    const QString pdf = QDir(m_home.path()).filePath(QStringLiteral("special.pdf"));
    const ZemloRun run =
        Report({QStringLiteral("--visit"), QString::number(visit), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString group = QDir(m_home.path()).filePath(QStringLiteral("special-HAEMOGRAM.pdf"));
    EXPECT_EQ(run.out, (pdf + QLatin1Char('\n') + group + QLatin1Char('\n')).toUtf8());

    const QString main = PdfPages(pdf).join(QLatin1Char('\n'));
    EXPECT_TRUE(main.contains(QStringLiteral("Total Cholesterol"))) << main.toStdString();
    EXPECT_FALSE(main.contains(QStringLiteral("Haemoglobin"))) << main.toStdString();
    const QString special = PdfPages(group).join(QLatin1Char('\n'));
    EXPECT_TRUE(special.contains(QStringLiteral("Haemoglobin"))) << special.toStdString();
    EXPECT_FALSE(special.contains(QStringLiteral("Total Cholesterol"))) << special.toStdString();
    EXPECT_EQ(Marks(visit), QStringLiteral("2/2 work 1 Admin"));

    // The laboratory's designed report leaves the group out as well.
    m_db->Execute(QStringLiteral("UPDATE MasterList SET FldValue = '1' "
                                 "WHERE UPPER(FldName) = 'CUSTOMIZE TEST RESULT'"));
    ASSERT_EQ(
        Report({QStringLiteral("--visit"), QString::number(visit), QStringLiteral("--pdf"), pdf})
            .exitCode,
        0);
    const QString designed = PdfPages(pdf).join(QLatin1Char('\n'));
    EXPECT_TRUE(designed.contains(QStringLiteral("Total Cholesterol"))) << designed.toStdString();
    EXPECT_FALSE(designed.contains(QStringLiteral("Haemoglobin"))) << designed.toStdString();
}

// A day's batch: one PDF per complete visit, a line for each visit, the
// incomplete and special ones skipped with their reason and left unmarked.
TEST_P(ReportCommand, DayBatchWritesEachCompleteVisit)
{
    const qint64 done = Book(QStringLiteral("FIRST"), {QStringLiteral("HB")});
    const qint64 waiting = Book(QStringLiteral("SECOND"), {QStringLiteral("HB")});
    const qint64 special = Book(QStringLiteral("THIRD"), {QStringLiteral("CHOL")});
    Results(done, {QStringLiteral("HB,Haemoglobin,16.2")});
    Results(special, {QStringLiteral("CHOL,Total Cholesterol,150")});
    m_db->Execute(
        QStringLiteral("UPDATE Test SET SpecialReport = 'TestResult' WHERE TestCode = 'CHOL'"));

    const QString folder = QDir(m_home.path()).filePath(QStringLiteral("day"));
    const ZemloRun run = Report(
        {QStringLiteral("--date"), QDate::currentDate().toString(Qt::ISODate),
         QStringLiteral("--centre"), QStringLiteral("lab"), QStringLiteral("--folder"), folder});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QList<QByteArray> lines = run.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 4) << run.out.toStdString();
    const QStringList files = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].endsWith(QStringLiteral("-B%1.pdf").arg(done))) << files[0].toStdString();
    EXPECT_TRUE(lines[0].startsWith(QByteArray::number(done) + '\t'));
    EXPECT_TRUE(lines[0].endsWith(files[0].toUtf8())) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QByteArray::number(waiting) + '\t'));
    EXPECT_TRUE(lines[1].endsWith("skipped: results not complete")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QByteArray::number(special) + '\t'));
    EXPECT_TRUE(lines[2].contains("skipped: a special report")) << lines[2].toStdString();
    EXPECT_EQ(lines[3], "1 reports written, 2 visits skipped");
    EXPECT_TRUE(PdfPages(QDir(folder).filePath(files[0]))
                    .join(QString())
                    .contains(QStringLiteral("FIRST")));
    EXPECT_EQ(Marks(done), QStringLiteral("1/1 work 1 Admin"));
    EXPECT_EQ(Marks(waiting), QStringLiteral("0/1 work 1 -"));
    EXPECT_EQ(Marks(special), QStringLiteral("0/1 work 1 -"));
}

// The marks of a day's visits share a commit: a visit whose marks the
// database refuses is reported failed and keeps no mark at all (its items
// were marked before its work row was refused), and the visits around it
// in the same commit keep theirs; on PostgreSQL the refusal must not
// abort the visits after it.
TEST_P(ReportCommand, DayBatchMarksTheOthersWhenOneVisitsMarksFail)
{
    const qint64 first = Book(QStringLiteral("FIRST"), {QStringLiteral("HB")});
    const qint64 refused = Book(QStringLiteral("SECOND"), {QStringLiteral("HB")});
    const qint64 third = Book(QStringLiteral("THIRD"), {QStringLiteral("HB")});
    for (const qint64 visit : {first, refused, third})
        Results(visit, {QStringLiteral("HB,Haemoglobin,14.2")});
    if (GetParam() == Engine::Sqlite) {
        m_db->Execute(QStringLiteral("CREATE TRIGGER refuse_mark BEFORE UPDATE ON Work WHEN "
                                     "NEW.BookingID = %1 BEGIN "
                                     "SELECT RAISE(ABORT, 'mark refused'); END")
                          .arg(refused));
    } else {
        m_db->Execute(QStringLiteral("CREATE FUNCTION refuse_mark() RETURNS trigger LANGUAGE "
                                     "plpgsql AS $$ BEGIN IF NEW.BookingID = %1 THEN "
                                     "RAISE EXCEPTION 'mark refused'; END IF; RETURN NEW; END $$")
                          .arg(refused));
        m_db->Execute(QStringLiteral("CREATE TRIGGER refuse_mark BEFORE UPDATE ON Work FOR EACH "
                                     "ROW EXECUTE FUNCTION refuse_mark()"));
    }

    const QString folder = QDir(m_home.path()).filePath(QStringLiteral("day"));
    const ZemloRun run =
        Report({QStringLiteral("--date"), QDate::currentDate().toString(Qt::ISODate),
                QStringLiteral("--folder"), folder});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    const QList<QByteArray> lines = run.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 4) << run.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QByteArray::number(first) + '\t')) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(".pdf")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QByteArray::number(refused) + '\t'));
    EXPECT_TRUE(lines[1].contains("failed: ") && lines[1].contains("mark refused"))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QByteArray::number(third) + '\t'));
    EXPECT_TRUE(lines[2].endsWith(".pdf")) << lines[2].toStdString();
    EXPECT_EQ(lines[3], "2 reports written, 0 visits skipped, 1 failed");
    EXPECT_EQ(Marks(first), QStringLiteral("1/1 work 1 Admin"));
    EXPECT_EQ(Marks(refused), QStringLiteral("0/1 work 1 -"));
    EXPECT_EQ(Marks(third), QStringLiteral("1/1 work 1 Admin"));
}

// A menu's management report by its caption, as a timer would run it.
TEST_P(ReportCommand, NamedReportWritesTheMenusReport)
{
    const ZemloRun list = Report({QStringLiteral("--list")});
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    EXPECT_TRUE(list.out.contains("Day Collection\tDayCollection\t")) << list.out.toStdString();
    EXPECT_EQ(list.out.count('\n'), 32);

    const QString pdf = QDir(m_home.path()).filePath(QStringLiteral("booked.pdf"));
    const ZemloRun run =
        Report({QStringLiteral("--name"), QStringLiteral(" datewise BOOKING "),
                QStringLiteral("--from"), QStringLiteral("2020-01-01"), QStringLiteral("--to"),
                QStringLiteral("2024-01-31"), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString text = PdfPages(pdf).join(QString());
    EXPECT_TRUE(text.contains(QStringLiteral("DATE WISE BOOKINGS")));
    EXPECT_TRUE(text.contains(QStringLiteral("From 01/01/2020 to 31/01/2024")));
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of")));

    // No rows: the report's message, no file, exit 1.
    const QString none = QDir(m_home.path()).filePath(QStringLiteral("none.pdf"));
    const ZemloRun empty = Report({QStringLiteral("--name"), QStringLiteral("Datewise Booking"),
                                   QStringLiteral("--from"), QStringLiteral("2000-01-01"),
                                   QStringLiteral("--pdf"), none});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_TRUE(empty.err.contains("No Record")) << empty.err.toStdString();
    EXPECT_FALSE(QFile::exists(none));

    const ZemloRun noPeriod = Report({QStringLiteral("--name"), QStringLiteral("Day Collection"),
                                      QStringLiteral("--pdf"), none});
    EXPECT_EQ(noPeriod.exitCode, 1);
    EXPECT_TRUE(noPeriod.err.contains("needs --from")) << noPeriod.err.toStdString();

    const ZemloRun unknown = Report(
        {QStringLiteral("--name"), QStringLiteral("Reports Chart"), QStringLiteral("--pdf"), none});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.err.contains("there is no report")) << unknown.err.toStdString();

    // Options that would quietly widen or change the report are refused
    // before anything is written.
    const struct
    {
        QStringList args;
        const char* says;
    } refused[] = {
        {{"--name", "Day Balance", "--centre", "NOSUCH"}, "has no \"NOSUCH\""},
        {{"--name", "Collection Summary", "--centre", "A", "--centre", "B"}, "takes one choice"},
        {{"--name", "Collection Summary", "--monthly", "--centre", "A"}, "leave out --centre"},
        {{"--name", "Day Report", "stray"}, "unexpected arguments"},
    };
    for (const auto& r : refused) {
        const ZemloRun run = Report(
            r.args + QStringList{"--from", "2020-01-01", "--to", "2024-01-31", "--pdf", none});
        EXPECT_EQ(run.exitCode, 2) << r.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(r.says)) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(none)) << r.args.join(' ').toStdString();
    }
    const ZemloRun toOnly =
        Report({QStringLiteral("--name"), QStringLiteral("Day Report"), QStringLiteral("--to"),
                QStringLiteral("2024-01-31"), QStringLiteral("--pdf"), none});
    EXPECT_EQ(toOnly.exitCode, 2);
    EXPECT_TRUE(toOnly.err.contains("--to needs --from")) << toOnly.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, ReportCommand, testing::ValuesIn(TestEngines()), EngineParamName);
