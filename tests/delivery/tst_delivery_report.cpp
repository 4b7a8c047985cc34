// A visit's report by e-mail on a real laboratory (both engines): booked
// and given results with `zemlo book` and `zemlo results import`, exported
// with the centre's template, mailed to the loopback server and read back
// with pdftotext; the file names a patient's name gives; `zemlo mail`.
#include "DataAccess.h"
#include "Frm_InternetReport.h"
#include "Frm_SendMail.h"
#include "InstallationConfig.h"
#include "InternetReport.h"
#include "MailPeer.h"
#include "NewDatabase.h"
#include "ProgramSettings.h"
#include "Prompter.h"
#include "ReportMail.h"
#include "TestDatabase.h"
#include "VisitReportMail.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::delivery;
using namespace zemlo::test;

namespace {

// Login name the loopback server is started with; the same string is written as Mail/User, so the
// client's login matches, and it is the sender address the first test expects back.
const QString kUser = QStringLiteral("reports@lab.example");
// Password given both to the loopback server and to the password file; TheMailCommand checks that
// it never shows up on the CLI's stderr.
const QString kPassword = QStringLiteral("m41l-Secret");

// Result of one CLI run; exitCode keeps -1 unless the process ended normally, so a crash never
// reads as success.
struct CliRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the built CLI with the given arguments, writes input to its stdin and closes it so a
// command reading lines sees end of input, then waits up to 30 s to start and 180 s to finish.
CliRun Zemlo(const QStringList& args, const QByteArray& input = QByteArray())
{
    QProcess p;
    p.start(QStringLiteral(ZEMLO_CLI), args);
    EXPECT_TRUE(p.waitForStarted(30000));
    p.write(input);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(180000)) << args.join(' ').toStdString();
    // The exit code counts only on a normal exit; a crashed or killed process reports -1.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// Each test gets a fresh installation in its own temporary home, once per engine; the Postgres run
// also gets a database of its own, dropped in TearDown.
class ReportMailTest : public testing::TestWithParam<Engine>
{
protected:
    // The order matters: the installation must exist before `demo` fills it (one visit, data up to
    // 2024-01-31), and the test opens the database from the installation config so it sees what
    // the CLI writes.
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        QString url;
        // Only the Postgres run passes a database URL; the other engine initialises with an empty
        // one.
        if (GetParam() == Engine::Postgres) {
            m_pg = CreatePgDatabase();
            url = m_pg.Describe();
        }
        db::NewDatabaseOptions options;
        options.adminPassword = QStringLiteral("pw");
        QString error;
        ASSERT_TRUE(db::InitInstallation(m_home.path(), url, options, &error))
            << error.toStdString();
        const CliRun demo =
            Zemlo({QStringLiteral("demo"), QStringLiteral("--home"), m_home.path(),
                   QStringLiteral("--visits"), QStringLiteral("1"), QStringLiteral("--until"),
                   QStringLiteral("2024-01-31"), QStringLiteral("--quiet")});
        ASSERT_EQ(demo.exitCode, 0) << demo.err.toStdString();
        m_paths = ResolvePaths(m_home.path());
        m_db = Database::Open(LoadInstallationConfig(m_paths).database, &error);
        ASSERT_TRUE(m_db) << error.toStdString();
        // Takes the smallest non-empty doctor code, so every booking uses the same, repeatable
        // doctor.
        m_doctorCode = LookupText(
            *m_db, QStringLiteral("SELECT MIN(DoctorCode) FROM Doctor WHERE DoctorCode <> ''"));
        m_session.UserCode = QStringLiteral("Admin");
        LoadSettings(*m_db, m_session);
        // Set on the session after LoadSettings, so it overrides the loaded value for this session
        // only.
        m_session.Settings.Set(QStringLiteral("SEND MAIL SMTP"), 1);
    }
    // The connection is released before the database is dropped; the drop is called for both
    // engines with whatever name m_pg holds.
    void TearDown() override
    {
        m_db.reset();
        DropPgDatabase(m_pg.name);
    }

    // A visit of today at the laboratory, its doctor "A SHARMA", with a
    // haemoglobin result; answers its BookingID.
    qint64 Visit(const QString& patient)
    {
        // One JSON line for `book`: a patient with one HB test at centre LAB; the name RAVI is
        // replaced by the caller's name after the result import.
        const QByteArray line =
            QStringLiteral("{\"centre\":\"LAB\",\"prefix\":\"Mr.\",\"patient\":\"RAVI\","
                           "\"sex\":\"M\",\"age_years\":40,\"doctor\":\"%1\",\"tests\":[\"HB\"],"
                           "\"sample\":\"Blood\"}\n")
                .arg(m_doctorCode)
                .toUtf8();
        // `book` reads the line from stdin; its stdout is tab-separated with the BookingID as the
        // second field.
        const CliRun run =
            Zemlo({QStringLiteral("book"), QStringLiteral("--home"), m_home.path()}, line);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // If the output lacks a second field, value(1) is empty and the id becomes 0, so later
        // steps fail visibly.
        const qint64 id = run.out.split('\t').value(1).toLongLong();
        // The CSV is truncated on every call, so each import carries only this visit's result.
        const QString csv = QDir(m_home.path()).filePath(QStringLiteral("results.csv"));
        QFile f(csv);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Haemoglobin 10.2 is the value the PDF checks look for in the exported report.
        f.write(QStringLiteral("booking_id,test_code,parameter,value\n%1,HB,Haemoglobin,10.2\n")
                    .arg(id)
                    .toUtf8());
        f.close();
        // Imports through the CLI, so the result goes through the same path as a real import.
        EXPECT_EQ(Zemlo({QStringLiteral("results"), QStringLiteral("import"),
                         QStringLiteral("--home"), m_home.path(), csv})
                      .exitCode,
                  0);
        // A name no form would take: written straight into the visit.
        m_db->Execute(QStringLiteral("UPDATE Booking SET Patient = ?, Doctor = 'A SHARMA' "
                                     "WHERE BookingID = ?"),
                      {patient, id});
        // The visit now has its result and the caller's patient name, with doctor "A SHARMA".
        return id;
    }

    // Writes the password to a file, then points the installation's Mail section at the loopback
    // server: host, the peer's port, ssl, user, password file and the CA file that makes the
    // peer's certificate accepted.
    void WriteMailSection(int port)
    {
        const QString passFile = QDir(m_home.path()).filePath(QStringLiteral("mail.pass"));
        ASSERT_TRUE(WriteMailPassword(passFile, kPassword));
        // QSettings writes its changes when destroyed, so the values reach the file when this
        // function returns, before any send reads them; a later call with a new port overwrites
        // them.
        QSettings ini(m_paths.ConfigPath, QSettings::IniFormat);
        ini.setValue(QStringLiteral("Mail/Host"), QStringLiteral("127.0.0.1"));
        ini.setValue(QStringLiteral("Mail/Port"), port);
        ini.setValue(QStringLiteral("Mail/Security"), QStringLiteral("ssl"));
        ini.setValue(QStringLiteral("Mail/User"), kUser);
        ini.setValue(QStringLiteral("Mail/PassFile"), passFile);
        ini.setValue(QStringLiteral("Mail/CAFile"), MailCertificates::Get().caFile);
    }

    // Counts the visit's items marked printed, with NULL counted as 0; the count comes back as
    // text, "0" when none.
    QString PrintedItems(qint64 visit)
    {
        return LookupText(*m_db,
                          QStringLiteral("SELECT COUNT(*) FROM BookingItem WHERE BookingID = ? "
                                         "AND COALESCE(IsPrinted, 0) = 1"),
                          {visit});
    }

    // Sends one visit the way "&Send Report" does: the account is loaded on every call, so it uses
    // the latest mail section; subject and text come from the visit's facts and the template from
    // its centre.
    SendOutcome Send(qint64 visit, const QString& to)
    {
        QStringList warnings;
        const MailAccount account = LoadMailAccount(*m_db, m_session, m_paths, &warnings);
        // Dereferences the loaded visit without a check; the visit must exist.
        const MailVisit v = *LoadMailVisit(*m_db, visit);
        const ReportMailFacts facts = FactsOf(v);
        return SendVisitReport(
            *m_db, m_session, m_paths, account, v, v.bookingCode,
            CentreTemplate(*m_db, v.centreCode),
            {to, ReportMailSubject(facts), ReportMailText(facts, MailTextKind::Single), {}});
    }

    // Removed with its contents when the test ends, taking the config, password file and report
    // folder with it.
    QTemporaryDir m_home;
    // Filled only on the Postgres run.
    DatabaseConfig m_pg;
    PathValues m_paths;
    std::unique_ptr<Database> m_db;
    Session m_session;
    QString m_doctorCode;
};

} // namespace

// "&Send Report" of one visit: one message with the composed subject and
// text and the report as PDF, the lines the printed report shows; the
// visit is not marked printed by a mail.
TEST_P(ReportMailTest, SendsTheVisitsReportAsPdf)
{
    // A loopback server over ssl that accepts only these credentials.
    MailPeer peer(QStringLiteral("ssl"), kUser, kPassword);
    ASSERT_TRUE(peer.Started());
    // Must come before sending, since the account is read from the config at send time.
    WriteMailSection(peer.Port());
    const qint64 visit = Visit(QStringLiteral("RAVI KUMAR"));
    const SendOutcome sent = Send(visit, QStringLiteral("ravi@example.com"));
    ASSERT_TRUE(sent.sent) << sent.error.toStdString();
    // The PDF is saved in the installation's report folder before being attached.
    EXPECT_EQ(QFileInfo(sent.file).absolutePath(), QDir(m_paths.NetReportFolder).absolutePath());

    const QList<ReceivedMail> mails = peer.Messages();
    ASSERT_EQ(mails.size(), 1);
    const ReceivedMail& m = mails[0];
    EXPECT_EQ(m.parsed.value(QStringLiteral("from")).toString(), kUser);
    EXPECT_EQ(m.recipients, QStringList{QStringLiteral("ravi@example.com")});
    // The subject is the patient, "Dr." and the doctor, with single spaces between them.
    EXPECT_EQ(m.parsed.value(QStringLiteral("subject")).toString(),
              QStringLiteral("RAVI KUMAR Dr. A SHARMA"));
    // Reloaded for the booking date and test list that the body text repeats.
    const MailVisit v = *LoadMailVisit(*m_db, visit);
    // The date is written as two-digit day, short month name and four-digit year, followed by the
    // fixed labels with their double and triple spaces.
    EXPECT_EQ(m.parsed.value(QStringLiteral("text")).toString().trimmed(),
              QStringLiteral("Booking Date : %1  Patient Name : RAVI KUMAR Doctor Name : A SHARMA"
                             "   Tests : %2")
                  .arg(v.dated.toString(QStringLiteral("dd/MMM/yyyy")), v.tests));
    const QJsonArray parts = m.parsed.value(QStringLiteral("attachments")).toArray();
    ASSERT_EQ(parts.size(), 1);
    // The attachment is named patient, a hyphen, then the booking code.
    EXPECT_EQ(parts[0].toObject().value(QStringLiteral("filename")).toString(),
              QStringLiteral("RAVI KUMAR-%1.pdf").arg(v.bookingCode));
    // Reads the received attachment's text back to check the name, the parameter and the imported
    // value.
    const QString text = PdfText(parts[0].toObject().value(QStringLiteral("path")).toString());
    EXPECT_TRUE(text.contains(QLatin1String("RAVI KUMAR"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Haemoglobin"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("10.2"))) << text.toStdString();
    // Mailing leaves every item of the visit unprinted.
    EXPECT_EQ(PrintedItems(visit), QStringLiteral("0"));
}

// A patient's name with a line break and a header, or with "/" and ";":
// one recipient, no Bcc, and the PDF inside the report folder; a name
// already taken there gets the BookingID.
TEST_P(ReportMailTest, NamesStayNames)
{
    MailPeer peer(QStringLiteral("ssl"), kUser, kPassword);
    ASSERT_TRUE(peer.Started());
    WriteMailSection(peer.Port());
    // A name holding CR LF and a header line, stored straight into the booking.
    const qint64 evil = Visit(QStringLiteral("X\r\nBcc: evil@x"));
    ASSERT_TRUE(Send(evil, QStringLiteral("ravi@example.com")).sent);
    const qint64 slash = Visit(QStringLiteral("A/B; rm -rf ~"));
    const SendOutcome first = Send(slash, QStringLiteral("ravi@example.com"));
    const SendOutcome again = Send(slash, QStringLiteral("ravi@example.com"));
    ASSERT_TRUE(first.sent && again.sent);
    const QList<ReceivedMail> mails = peer.Messages();
    ASSERT_EQ(mails.size(), 3);
    // Only the given address receives the message; the name's "Bcc:" line adds none.
    EXPECT_EQ(mails[0].recipients, QStringList{QStringLiteral("ravi@example.com")});
    EXPECT_EQ(mails[0].HeaderCount(QStringLiteral("Bcc")), 0);
    // Checks the raw message too, so no Bcc line starts anywhere in it, not just in the parsed
    // headers.
    EXPECT_FALSE(mails[0].raw.contains("\nBcc:"));

    const QString folder = QDir(m_paths.NetReportFolder).absolutePath();
    const QString code = LoadMailVisit(*m_db, slash)->bookingCode;
    // "/", ";" and "~" become "_" and spaces stay: "A/B; rm -rf ~" gives "A_B_ rm -rf _", then "-"
    // and the booking code.
    EXPECT_EQ(first.file, QDir(folder).filePath(QStringLiteral("A_B_ rm -rf _-%1.pdf").arg(code)));
    // The second send finds that file taken, so "-B" and the BookingID are added before ".pdf".
    EXPECT_EQ(again.file, QDir(folder).filePath(
                              QStringLiteral("A_B_ rm -rf _-%1-B%2.pdf").arg(code).arg(slash)));
    EXPECT_TRUE(QFile::exists(first.file) && QFile::exists(again.file));

    // Two visits of a name too long for a file name: each its own PDF.
    const QString longName = QStringLiteral("Ramakrishna Venkatanarayana Subramaniam Iyer "
                                            "Chandrasekhara Balasubramanian Krishnamurthy");
    // Each Visit call books a new visit, so the two PDFs share a patient name but not a visit.
    const SendOutcome one = Send(Visit(longName), QStringLiteral("ravi@example.com"));
    const SendOutcome two = Send(Visit(longName), QStringLiteral("ravi@example.com"));
    ASSERT_TRUE(one.sent && two.sent);
    EXPECT_NE(one.file, two.file);
    EXPECT_TRUE(QFile::exists(one.file) && QFile::exists(two.file));
}

// `zemlo mail`: exit 0 only when the server took the message; a recipient
// of two addresses and a refusing server exit 1 with nothing delivered.
TEST_P(ReportMailTest, TheMailCommand)
{
    // In the runs shown, the first message this server receives is taken and the second refused.
    MailPeer peer(QStringLiteral("ssl"), kUser, kPassword, /*refuse=*/2);
    ASSERT_TRUE(peer.Started());
    WriteMailSection(peer.Port());
    const qint64 visit = Visit(QStringLiteral("RAVI KUMAR"));
    // Runs `zemlo mail` for the visit to the given recipient string.
    const auto mail = [&](const QString& to) {
        return Zemlo({QStringLiteral("mail"), QStringLiteral("--home"), m_home.path(),
                      QStringLiteral("--visit"), QString::number(visit), QStringLiteral("--to"),
                      to});
    };
    CliRun run = mail(QStringLiteral("ravi@example.com"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Stdout starts with the visit id and the recipient, each followed by a tab.
    EXPECT_TRUE(run.out.startsWith(QByteArray::number(visit) + "\travi@example.com\t"));
    ASSERT_EQ(peer.Messages().size(), 1);
    EXPECT_EQ(peer.Messages()[0].parsed.value(QStringLiteral("subject")).toString(),
              QStringLiteral("RAVI KUMAR Dr. A SHARMA"));

    // Two comma-separated addresses are rejected before anything reaches the server.
    run = mail(QStringLiteral("ravi@example.com,evil@x.org"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("Reciepients Email Address Is Invalid")) << run.err.toStdString();

    // This is the second message to reach the server, so it is refused: exit 1, and the count
    // stays at one.
    run = mail(QStringLiteral("ravi@example.com"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("refused")) << run.err.toStdString();
    EXPECT_EQ(peer.Messages().size(), 1);
    // The error text must not carry the password.
    EXPECT_FALSE(run.err.contains(kPassword.toUtf8()));

    // The server took the message and its answer was lost: exit 3.
    MailPeer dropping(QStringLiteral("ssl"), kUser, kPassword, /*refuse=*/0, /*drop=*/1);
    ASSERT_TRUE(dropping.Started());
    // Repoints the config at the new server's port; the earlier peer stays running.
    WriteMailSection(dropping.Port());
    run = mail(QStringLiteral("ravi@example.com"));
    EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
    EXPECT_EQ(dropping.Messages().size(), 1);
}

// "&Multi Report" of three visits: one message each; a server refusing
// the second leaves the first sent and names the other two as not sent;
// to the centre, one message carrying the three PDFs in grid order.
TEST_P(ReportMailTest, MultiReportSaysWhatWentAndWhatDidNot)
{
    std::vector<MailVisit> chosen;
    for (const QString& name :
         {QStringLiteral("ONE"), QStringLiteral("TWO"), QStringLiteral("THREE")}) {
        const qint64 id = Visit(name);
        m_db->Execute(QStringLiteral("UPDATE Booking SET Email = ? WHERE BookingID = ?"),
                      {name.toLower() + QStringLiteral("@example.com"), id});
        chosen.push_back(*LoadMailVisit(*m_db, id));
    }
    // The centre's address is used only when "SEND MAIL TO CENTRE" is on.
    m_db->Execute(QStringLiteral("UPDATE Centre SET Email = 'lab-centre@example.com' WHERE "
                                 "CentreCode = 'LAB'"));
    // The screen's logic without its widgets, shared by the three blocks below.
    InternetReport screen(*m_db, m_session, m_paths);
    const QString templateName = CentreTemplate(*m_db, QStringLiteral("LAB"));
    // Loaded anew for each run, because each block rewrites the mail section with its own server's
    // port.
    const auto account = [&] { return LoadMailAccount(*m_db, m_session, m_paths, nullptr); };
    {
        MailPeer refusing(QStringLiteral("ssl"), kUser, kPassword, /*refuse=*/2);
        ASSERT_TRUE(refusing.Started());
        WriteMailSection(refusing.Port());
        // The refusal of the second message ends the run: the server holds one message, so the
        // third is never tried.
        const MultiReportResult r = screen.MultiReport(chosen, templateName, account(), {});
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.sent, QList<qint64>{chosen[0].bookingId});
        EXPECT_EQ(r.notSent, (QList<qint64>{chosen[1].bookingId, chosen[2].bookingId}));
        // Each visit named with its registration number as well.
        const auto label = [&](int i) {
            return QStringLiteral("%1 (%2, RegNo %3)")
                .arg(chosen[i].patient, chosen[i].bookingCode, chosen[i].regNo);
        };
        EXPECT_FALSE(chosen[0].regNo.isEmpty());
        EXPECT_TRUE(r.message.contains(QStringLiteral("Sent: ") + label(0)))
            << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(QStringLiteral("Not sent: %1, %2").arg(label(1), label(2))))
            << r.message.toStdString();
        ASSERT_EQ(refusing.Messages().size(), 1);
        EXPECT_EQ(refusing.Messages()[0].recipients,
                  QStringList{QStringLiteral("one@example.com")});
    }
    {
        // The second message's answer is lost: it may have gone, and is
        // named so, not among those not sent.
        MailPeer dropping(QStringLiteral("ssl"), kUser, kPassword, /*refuse=*/0, /*drop=*/2);
        ASSERT_TRUE(dropping.Started());
        WriteMailSection(dropping.Port());
        // With the second answer lost, the run stops there: two messages arrive, and the third
        // visit counts as not sent.
        const MultiReportResult r = screen.MultiReport(chosen, templateName, account(), {});
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.sent, QList<qint64>{chosen[0].bookingId});
        EXPECT_EQ(r.maybeSent, QList<qint64>{chosen[1].bookingId});
        EXPECT_EQ(r.notSent, QList<qint64>{chosen[2].bookingId});
        EXPECT_TRUE(r.message.contains(QStringLiteral("May have been sent: TWO")))
            << r.message.toStdString();
        EXPECT_EQ(dropping.Messages().size(), 2);
    }
    {
        MailPeer peer(QStringLiteral("ssl"), kUser, kPassword);
        ASSERT_TRUE(peer.Started());
        WriteMailSection(peer.Port());
        // Every message is taken: one per visit, each to its own address with one PDF.
        MultiReportResult r = screen.MultiReport(chosen, templateName, account(), {});
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(r.message, QStringLiteral("An Email Has been send"));
        QList<ReceivedMail> mails = peer.Messages();
        ASSERT_EQ(mails.size(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(mails[i].recipients, QStringList{chosen[i].email});
            EXPECT_EQ(mails[i].parsed.value(QStringLiteral("attachments")).toArray().size(), 1);
        }

        // Now one message to the centre, carrying all three PDFs in the order of the list.
        m_session.Settings.Set(QStringLiteral("SEND MAIL TO CENTRE"), 1);
        r = screen.MultiReport(chosen, templateName, account(), {});
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        mails = peer.Messages();
        ASSERT_EQ(mails.size(), 4);
        EXPECT_EQ(mails[3].recipients, QStringList{QStringLiteral("lab-centre@example.com")});
        const QJsonArray parts = mails[3].parsed.value(QStringLiteral("attachments")).toArray();
        ASSERT_EQ(parts.size(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(parts[i]
                            .toObject()
                            .value(QStringLiteral("filename"))
                            .toString()
                            .startsWith(chosen[i].patient + QLatin1Char('-')))
                << i;
        // The centre message's subject joins the three single subjects with no separator.
        EXPECT_EQ(mails[3].parsed.value(QStringLiteral("subject")).toString(),
                  QStringLiteral("ONE Dr. A SHARMATWO Dr. A SHARMATHREE Dr. A SHARMA"));

        // A visit without an address of its own stops the run; its
        // centre's address is not used in its place.
        m_session.Settings.Set(QStringLiteral("SEND MAIL TO CENTRE"), 0);
        // Clears the second visit's address in the database.
        m_db->Execute(QStringLiteral("UPDATE Booking SET Email = '' WHERE BookingID = ?"),
                      {chosen[1].bookingId});
        // MailVisit is a loaded copy, so it must be reloaded to see the cleared address.
        chosen[1] = *LoadMailVisit(*m_db, chosen[1].bookingId);
        // The check happens before any send: the first visit has an address, yet the server's
        // count stays at four.
        r = screen.MultiReport(chosen, templateName, account(), {});
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, QStringLiteral("Receipents Email Address Is Invalid"));
        EXPECT_EQ(peer.Messages().size(), 4);
    }
}

// The screen: the day's visit listed, a template not in the list and an
// e-mail screen left by E&xit send nothing and leave the button enabled;
// confirmed, the message goes; "Multiple Selection" turns "&Send Report"
// off.
TEST_P(ReportMailTest, TheInternetReportingScreen)
{
    MailPeer peer(QStringLiteral("ssl"), kUser, kPassword);
    ASSERT_TRUE(peer.Started());
    WriteMailSection(peer.Port());
    const qint64 visit = Visit(QStringLiteral("RAVI KUMAR"));
    const MailVisit v = *LoadMailVisit(*m_db, visit);
    // Records messages instead of showing dialogs; ScopedPrompter installs it for this scope.
    ScriptedPrompter prompter;
    ScopedPrompter installed(prompter);
    Frm_InternetReport screen(*m_db, m_session, m_paths);
    // The screen's "today" is the visit's date, so the day's list holds the visit even if the test
    // runs past midnight.
    screen.SetClock([&] { return v.dated; });
    // Column 5 shows the patient; after ChooseRow(1) the first row's column 9 reads "YES", so the
    // row number is 1-based.
    auto* grid = screen.findChild<QTableWidget*>(QStringLiteral("Grd_Booking"));
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 5)->text(), QStringLiteral("RAVI KUMAR"));
    screen.ChooseRow(1);
    EXPECT_EQ(grid->item(0, 9)->text(), QStringLiteral("YES"));
    EXPECT_EQ(screen.findChild<QLineEdit*>(QStringLiteral("Txt_Patient"))->text(),
              QStringLiteral("RAVI KUMAR"));
    auto* send = screen.findChild<QPushButton*>(QStringLiteral("Cmd_Send"));
    auto* templates = screen.findChild<QComboBox*>(QStringLiteral("Cmb_Template"));
    const auto lastMessage = [&] {
        return prompter.messages().empty() ? QString() : prompter.messages().back().text;
    };

    // A name missing from the template list stops the send with a message and leaves the button
    // enabled.
    templates->setCurrentText(QStringLiteral("NoSuchReport.rpt"));
    send->click();
    EXPECT_EQ(lastMessage(), QStringLiteral("Please Select A Valid File"));
    EXPECT_TRUE(send->isEnabled());

    // The centre's template plus ".rpt" is a listed entry.
    templates->setCurrentText(CentreTemplate(*m_db, QStringLiteral("LAB")) +
                              QStringLiteral(".rpt"));
    // A static hook stands in for the e-mail screen; returning false acts like leaving it by
    // E&xit.
    Frm_SendMail::answer = [](Frm_SendMail&) { return false; };
    send->click();
    EXPECT_EQ(lastMessage(), QStringLiteral("Reciepients Email Address Is Invalid"));
    EXPECT_TRUE(send->isEnabled());
    EXPECT_TRUE(peer.Messages().isEmpty());

    // While the send runs the screen takes no other command and stays open.
    bool lockedWhileSending = false;
    // The hook changes the address, which the sent message must use, and records whether the
    // screen was locked during the send.
    Frm_SendMail::answer = [&](Frm_SendMail& mail) {
        mail.findChild<QLineEdit*>(QStringLiteral("Txt_Email"))
            ->setText(QStringLiteral("changed@example.com"));
        lockedWhileSending = screen.Sending();
        for (const char* name :
             {"Cmd_Multi", "Cmd_Send", "Cmd_Delete", "Cmd_Refresh", "Cmd_Exit", "Cmd_SelectAll"})
            lockedWhileSending = lockedWhileSending &&
                                 !screen.findChild<QPushButton*>(QLatin1String(name))->isEnabled();
        // close() returning false means the screen refused to close while sending.
        lockedWhileSending = lockedWhileSending && !grid->isEnabled() && !screen.close();
        return true;
    };
    send->click();
    EXPECT_TRUE(lockedWhileSending);
    EXPECT_FALSE(screen.Sending());
    EXPECT_TRUE(screen.findChild<QPushButton*>(QStringLiteral("Cmd_Multi"))->isEnabled());
    // Reset so the static hook does not carry into later tests.
    Frm_SendMail::answer = nullptr;
    EXPECT_EQ(lastMessage(), QStringLiteral("An Email Has been send"));
    ASSERT_EQ(peer.Messages().size(), 1);
    EXPECT_EQ(peer.Messages()[0].recipients, QStringList{QStringLiteral("changed@example.com")});
    EXPECT_TRUE(send->isEnabled());

    // Choosing multiple selection disables the single send.
    screen.findChild<QCheckBox*>(QStringLiteral("Chk_Multiple"))->setChecked(true);
    EXPECT_FALSE(send->isEnabled());

    // Pictures of the screens for a person to look at.
    const QString shots = qEnvironmentVariable("ZEMLO_SHOT_DIR");
    // Pictures are taken only when a folder is given, and only on the Sqlite run, so there is one
    // set.
    if (!shots.isEmpty() && GetParam() == Engine::Sqlite) {
        screen.show();
        screen.grab().save(QDir(shots).filePath(QStringLiteral("internet-reporting.png")));
        Frm_SendMail mail;
        mail.Fill({v.email,
                   ReportMailSubject(FactsOf(v)),
                   ReportMailText(FactsOf(v), MailTextKind::Single),
                   {}});
        mail.show();
        mail.grab().save(QDir(shots).filePath(QStringLiteral("send-mail.png")));
    }
}

// The work summary's "E-&Mail": the visit's whole report after the e-mail
// screen, from the mail account.
TEST_P(ReportMailTest, MailsOneVisitsReportAfterTheMailScreen)
{
    MailPeer peer(QStringLiteral("ssl"), kUser, kPassword);
    ASSERT_TRUE(peer.Started());
    WriteMailSection(peer.Port());
    const qint64 visit = Visit(QStringLiteral("RAVI KUMAR"));
    ScriptedPrompter prompter;
    ScopedPrompter installed(prompter);
    // The hook fills in the doctor's address and confirms.
    Frm_SendMail::answer = [](Frm_SendMail& mail) {
        mail.findChild<QLineEdit*>(QStringLiteral("Txt_Email"))
            ->setText(QStringLiteral("doc@example.com"));
        return true;
    };
    // Runs with no parent widget; the prompts go to the scripted prompter.
    const bool sent = MailVisitReport(*m_db, m_session, m_paths, visit, nullptr);
    // Reset before the assertions, because a failing ASSERT returns at once and would leave the
    // hook set for later tests.
    Frm_SendMail::answer = nullptr;
    ASSERT_TRUE(sent);
    ASSERT_FALSE(prompter.messages().empty());
    EXPECT_EQ(prompter.messages().back().text, QStringLiteral("An Email Has been send"));
    const QList<ReceivedMail> mails = peer.Messages();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].recipients, QStringList{QStringLiteral("doc@example.com")});
    EXPECT_EQ(mails[0].parsed.value(QStringLiteral("subject")).toString(),
              QStringLiteral("RAVI KUMAR Dr. A SHARMA"));
    const QJsonArray parts = mails[0].parsed.value(QStringLiteral("attachments")).toArray();
    ASSERT_EQ(parts.size(), 1);
    EXPECT_TRUE(PdfText(parts[0].toObject().value(QStringLiteral("path")).toString())
                    .contains(QLatin1String("Haemoglobin")));

    // Left by E&xit: nothing sent.
    Frm_SendMail::answer = [](Frm_SendMail&) { return false; };
    EXPECT_FALSE(MailVisitReport(*m_db, m_session, m_paths, visit, nullptr));
    Frm_SendMail::answer = nullptr;
    EXPECT_EQ(prompter.messages().back().text,
              QStringLiteral("Reciepients Email Address Is Invalid"));
    EXPECT_EQ(peer.Messages().size(), 1);
}

// "&Delete" asks for each chosen visit in turn; No at the second ends the
// deleting, and the first goes through the visit-deletion rule (its
// result lines with it).
TEST_P(ReportMailTest, DeleteAsksForEachVisitAndStopsAtNo)
{
    const qint64 first = Visit(QStringLiteral("ONE"));
    const qint64 second = Visit(QStringLiteral("TWO"));
    ScriptedPrompter prompter;
    ScopedPrompter installed(prompter);
    // Queued answers: Ok for the first visit's question, Cancel for the second.
    prompter.answerNext(Answer::Ok);
    prompter.answerNext(Answer::Cancel);
    InternetReport screen(*m_db, m_session, m_paths);
    // Delete returns the ids it removed, in the order asked.
    const std::vector<qint64> gone =
        screen.Delete({*LoadMailVisit(*m_db, first), *LoadMailVisit(*m_db, second)});
    EXPECT_EQ(gone, std::vector<qint64>{first});
    // One question per visit reached: the second was asked and answered No.
    EXPECT_EQ(prompter.messages().size(), 2u);
    // Counts a table's rows for a booking; the table name is spliced into the SQL text.
    const auto count = [&](const QString& table, qint64 id) {
        return LookupText(
            *m_db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BookingID = ?").arg(table), {id});
    };
    EXPECT_EQ(count(QStringLiteral("Booking"), first), QStringLiteral("0"));
    // The first visit's result lines go with it.
    EXPECT_EQ(count(QStringLiteral("TestResult"), first), QStringLiteral("0"));
    EXPECT_EQ(count(QStringLiteral("Booking"), second), QStringLiteral("1"));
    EXPECT_EQ(count(QStringLiteral("TestResult"), second), QStringLiteral("1"));
}

// One instance of every test per engine from TestEngines(), named by EngineParamName.
INSTANTIATE_TEST_SUITE_P(Engines, ReportMailTest, testing::ValuesIn(TestEngines()),
                         EngineParamName);
