// The mail layer against a mail server on loopback (aiosmtpd with a
// throwaway CA): what arrives, what never may (a second recipient, a
// header smuggled in a name, the password), and the failures the operator
// is told about; the [Mail] account and the old account file; the
// desktop's mail program.
#include "MailMessage.h"
#include "MailPeer.h"
#include "MailSettings.h"
#include "MailTransport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/prctl.h>

using namespace zemlo;
using namespace zemlo::delivery;
using namespace zemlo::test;

namespace {

// Serves as both the login and the sender; the tests expect it as the envelope sender and as From.
const QString kUser = QStringLiteral("reports@lab.example");
// Holds a ':' and a '%'. The old-account-file test writes it after "user:" and expects it back
// whole.
const QString kPassword = QStringLiteral("pa55:w%rd!");

// Points at the peer on loopback. The trusted test CA is the default, and the failure test passes
// other-ca.pem instead.
MailAccount AccountFor(const MailPeer& peer, MailSecurity security = MailSecurity::Ssl,
                       const QString& caFile = MailCertificates::Get().caFile)
{
    MailAccount a;
    a.server.host = QStringLiteral("127.0.0.1");
    a.server.port = peer.Port();
    a.server.security = security;
    a.server.caFile = caFile;
    a.user = kUser;
    a.password = kPassword;
    return a;
}

QString WriteFile(const QDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    // Only the open is checked; the path is returned even if the write fails.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return path;
}

// Every message Qt's logging is given while it lives.
class CapturedLog
{
public:
    CapturedLog()
    {
        // s_lines is static because a message handler must be a plain function pointer, so the
        // lambda cannot capture this object. Clearing it here means only one CapturedLog is
        // meaningful at a time.
        s_lines.clear();
        // Turns on every zemlo.mail category, debug included, so Text() sees all the mail code
        // logs. The rule is not reset afterwards.
        QLoggingCategory::setFilterRules(QStringLiteral("zemlo.mail.*=true"));
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& m) { s_lines << m; });
    }
    // Puts back the handler that was active before, so later tests log as usual.
    ~CapturedLog() { qInstallMessageHandler(m_previous); }
    QString Text() const { return s_lines.join(QLatin1Char('\n')); }

private:
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

TEST(MailRules, ARecipientIsExactlyOneAddress)
{
    struct Case
    {
        const char* address;
        bool ok;
    } cases[] = {
        {"ravi@example.com", true},
        {"a.b-c+d@mail.example.co.in", true},
        {"", false},
        {"ravi@example.com,evil@x", false},
        {"ravi@example.com evil@x", false},
        {"Ravi <ravi@example.com>", false},
        {"<>", false},
        {"-oProxyCommand=x@example.com", false},
        {"ravi@example.com\r\nBcc: evil@x", false},
        {"ravi@example.com;evil@x", false},
        {"ravi", false},
        {"ravi@@example.com", false},
        {"ravi@", false},
        {"r\xc3\xa4vi@example.com", false},
        {"ravi@example..com", false},
    };
    // Each refused case breaks one rule: a second address after a comma, blank or semicolon; a
    // display name; an empty or bracket-only address; a leading '-'; a line break carrying a
    // header; no '@' or no domain; a doubled '@'; non-ASCII bytes in the local part; or an empty
    // domain label.
    for (const Case& c : cases)
        EXPECT_EQ(IsSingleAddress(QString::fromUtf8(c.address)), c.ok) << c.address;
}

TEST(MailRules, FileNamesStayInTheFolderAndHeadersOnOneLine)
{
    struct Case
    {
        const char* name;
        const char* stem;
    } stems[] = {
        {"RAVI KUMAR-17", "RAVI KUMAR-17"},
        {"A/B; rm -rf ~-17", "A_B_ rm -rf _-17"},
        {"../../etc/passwd", "_._etc_passwd"},
        {"-x", "x"},
        {"", "report"},
        {"S\xc3\xa9verine\r\nX", "S\xc3\xa9verine__X"},
        // Devanagari with its vowel signs stays readable.
        {"\xe0\xa4\xb0\xe0\xa4\xbe\xe0\xa4\xae "
         "\xe0\xa4\xb6\xe0\xa4\xb0\xe0\xa5\x8d\xe0\xa4\xae\xe0\xa4\xbe-1",
         "\xe0\xa4\xb0\xe0\xa4\xbe\xe0\xa4\xae "
         "\xe0\xa4\xb6\xe0\xa4\xb0\xe0\xa5\x8d\xe0\xa4\xae\xe0\xa4\xbe-1"},
        {"\xe0\xa4\xb0/../x\x7f", "\xe0\xa4\xb0_._x_"},
    };
    // The expectations show that '/', ';', '~' and control characters become '_', a leading '-' is
    // dropped, "../../etc/passwd" keeps no '/' at all, and an empty name becomes "report".
    for (const Case& c : stems)
        EXPECT_EQ(SafeFileStem(QString::fromUtf8(c.name)), QString::fromUtf8(c.stem)) << c.name;

    // A name long enough to be cut keeps its booking suffix when taken.
    const QString longName = QString(89, QLatin1Char('R')) + QStringLiteral("-1");
    // The long name is 91 characters: 89 'R' plus "-1". With nothing taken, the free stem is the
    // plain safe stem. With that stem taken, number 8 adds "-B8" and the result still fits in 80
    // characters.
    const QString first = FreeFileStem(longName, 7, [](const QString&) { return false; });
    const QString second = FreeFileStem(longName, 8, [&](const QString& s) { return s == first; });
    EXPECT_EQ(first, SafeFileStem(longName));
    EXPECT_NE(second, first);
    EXPECT_TRUE(second.endsWith(QLatin1String("-B8"))) << second.toStdString();
    EXPECT_LE(second.size(), 80);

    EXPECT_EQ(EncodedHeader(QStringLiteral("RAVI KUMAR Dr. A SHARMA"), 7),
              QByteArray("RAVI KUMAR Dr. A SHARMA"));
    // The CR LF pair becomes a single blank, so the would-be Bcc line is only subject text.
    const QByteArray injected = EncodedHeader(QStringLiteral("X\r\nBcc: evil@x"), 7);
    EXPECT_EQ(injected, QByteArray("X Bcc: evil@x"));
    // Non-ASCII and long subjects: encoded words on folded lines, each
    // line short, no bare line break.
    const QByteArray longOne =
        EncodedHeader(QString(40, QChar(0x0930)) + QStringLiteral(" Dr. X"), 7);
    EXPECT_TRUE(longOne.startsWith("=?UTF-8?B?"));
    for (const QByteArray& line : longOne.split('\n')) {
        EXPECT_LE(line.size(), 78);
        EXPECT_FALSE(line.endsWith("\r") && line == longOne.split('\n').last());
    }
    // Every '\n' must belong to a CR LF followed by a blank, which is a fold. The loop above also
    // keeps the last line from ending in a bare CR.
    EXPECT_EQ(longOne.count('\n'), longOne.count("\r\n "));

    const ReportMailFacts facts{QStringLiteral("RAVI\nKUMAR"), QStringLiteral("A SHARMA"),
                                QStringLiteral("14/Dec/2026"), QStringLiteral("HB,CBC")};
    // The subject is the patient, " Dr. ", then the doctor, with the newline in the patient name
    // turned into a blank.
    EXPECT_EQ(ReportMailSubject(facts), QStringLiteral("RAVI KUMAR Dr. A SHARMA"));
    EXPECT_EQ(ReportMailText(facts, MailTextKind::Single),
              QStringLiteral("Booking Date : 14/Dec/2026  Patient Name : RAVI KUMAR Doctor Name : "
                             "A SHARMA   Tests : HB,CBC"));
    // The Multi text begins with four blanks before "Booking".
    EXPECT_TRUE(
        ReportMailText(facts, MailTextKind::Multi).startsWith(QLatin1String("    Booking")));
}

// One message over TLS from the start and one after STARTTLS: the login,
// From the account, To and the envelope the one recipient, the subject and
// text as composed, the PDF as an application/pdf part, Date and
// Message-ID.
TEST(MailSmtp, DeliversOneMessageToOneRecipient)
{
    QTemporaryDir dir;
    const QString pdf = WriteFile(QDir(dir.path()), QStringLiteral("RAVI KUMAR-17.pdf"),
                                  QByteArray("%PDF-1.4 test\n"));
    // Each mode gets a fresh peer, so Messages sees only that mode's one mail.
    for (const char* mode : {"ssl", "starttls"}) {
        MailPeer peer(QString::fromLatin1(mode), kUser, kPassword);
        ASSERT_TRUE(peer.Started());
        const MailAccount account = AccountFor(
            peer, qstrcmp(mode, "ssl") == 0 ? MailSecurity::Ssl : MailSecurity::StartTls);
        const MailResult r = SendSmtp(
            account, {QStringLiteral("ravi@example.com"),
                      QStringLiteral("RAVI KUMAR Dr. A SHARMA"),
                      QStringLiteral("Booking Date : 14/Dec/2026  Patient Name : RAVI KUMAR"),
                      {pdf}});
        ASSERT_TRUE(r.sent) << mode << ": " << r.error.toStdString();
        const QList<ReceivedMail> mails = peer.Messages();
        ASSERT_EQ(mails.size(), 1) << mode;
        const ReceivedMail& m = mails[0];
        EXPECT_EQ(m.mailFrom, kUser);
        EXPECT_EQ(m.recipients, QStringList{QStringLiteral("ravi@example.com")});
        EXPECT_EQ(m.parsed.value(QStringLiteral("from")).toString(), kUser);
        EXPECT_EQ(m.parsed.value(QStringLiteral("to")).toString(),
                  QStringLiteral("ravi@example.com"));
        EXPECT_EQ(m.parsed.value(QStringLiteral("subject")).toString(),
                  QStringLiteral("RAVI KUMAR Dr. A SHARMA"));
        EXPECT_EQ(m.parsed.value(QStringLiteral("text")).toString().trimmed(),
                  QStringLiteral("Booking Date : 14/Dec/2026  Patient Name : RAVI KUMAR"));
        EXPECT_EQ(m.HeaderCount(QStringLiteral("Date")), 1);
        EXPECT_EQ(m.HeaderCount(QStringLiteral("Message-ID")), 1);
        const QJsonArray parts = m.parsed.value(QStringLiteral("attachments")).toArray();
        ASSERT_EQ(parts.size(), 1);
        EXPECT_EQ(parts[0].toObject().value(QStringLiteral("type")).toString(),
                  QStringLiteral("application/pdf"));
        EXPECT_EQ(parts[0].toObject().value(QStringLiteral("filename")).toString(),
                  QStringLiteral("RAVI KUMAR-17.pdf"));
        QFile back(parts[0].toObject().value(QStringLiteral("path")).toString());
        ASSERT_TRUE(back.open(QIODevice::ReadOnly));
        EXPECT_EQ(back.readAll(), QByteArray("%PDF-1.4 test\n"));
        // The login happens only in the SMTP dialogue, so the stored message must not contain the
        // password.
        EXPECT_FALSE(m.raw.contains(kPassword.toUtf8()));
    }
}

// A name carrying a line break and a header of its own stays in the
// subject; a non-ASCII name arrives whole.
TEST(MailSmtp, NamesCannotAddHeadersOrRecipients)
{
    MailPeer peer(QStringLiteral("ssl"), kUser, kPassword);
    ASSERT_TRUE(peer.Started());
    const ReportMailFacts evil{QStringLiteral("X\r\nBcc: evil@x"), QStringLiteral("A\nTo: b@y"),
                               QStringLiteral("14/Dec/2026"), QStringLiteral("HB")};
    // ReportMailSubject flattens both names. As a result the server sees one To, no Bcc, and the
    // smuggled text only as subject words.
    ASSERT_TRUE(SendSmtp(AccountFor(peer), {QStringLiteral("ravi@example.com"),
                                            ReportMailSubject(evil),
                                            ReportMailText(evil, MailTextKind::Single),
                                            {}})
                    .sent);
    const QString hindi =
        QString::fromUtf8("\xe0\xa4\xb0\xe0\xa4\xb5\xe0\xa4\xbf") + QString(30, QLatin1Char('K'));
    QTemporaryDir dir;
    const QString pdf = WriteFile(QDir(dir.path()), hindi + QStringLiteral("-1.pdf"), "%PDF");
    ASSERT_TRUE(SendSmtp(AccountFor(peer), {QStringLiteral("ravi@example.com"),
                                            hindi + QStringLiteral(" Dr. ") + hindi,
                                            hindi,
                                            {pdf}})
                    .sent);
    // The second mail checks that the long non-ASCII name comes back unchanged in the subject, the
    // text and the attachment file name.
    const QList<ReceivedMail> mails = peer.Messages();
    ASSERT_EQ(mails.size(), 2);
    EXPECT_EQ(mails[0].recipients, QStringList{QStringLiteral("ravi@example.com")});
    EXPECT_EQ(mails[0].HeaderCount(QStringLiteral("Bcc")), 0);
    EXPECT_EQ(mails[0].HeaderCount(QStringLiteral("To")), 1);
    EXPECT_EQ(mails[0].parsed.value(QStringLiteral("subject")).toString(),
              QStringLiteral("X Bcc: evil@x Dr. A To: b@y"));
    EXPECT_EQ(mails[1].parsed.value(QStringLiteral("subject")).toString(),
              hindi + QStringLiteral(" Dr. ") + hindi);
    EXPECT_EQ(mails[1].parsed.value(QStringLiteral("text")).toString().trimmed(), hindi);
    // The attachment keeps the name in its own script.
    const QJsonArray parts = mails[1].parsed.value(QStringLiteral("attachments")).toArray();
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts[0].toObject().value(QStringLiteral("filename")).toString(),
              hindi + QStringLiteral("-1.pdf"));

    // A typed recipient of two addresses is refused before any connection.
    const MailResult two =
        SendSmtp(AccountFor(peer),
                 {QStringLiteral("a@x.org,b@y.org"), QStringLiteral("S"), QStringLiteral("T"), {}});
    EXPECT_FALSE(two.sent);
    EXPECT_EQ(two.error, kInvalidRecipientMessage);
    EXPECT_EQ(peer.Messages().size(), 2);
}

// An untrusted certificate and a port where nothing listens give the
// connection message; a wrong password says so; the password is in no
// message and no log line.
TEST(MailSmtp, FailuresAreToldAndThePasswordNeverShown)
{
    MailPeer peer(QStringLiteral("ssl"), kUser, kPassword);
    ASSERT_TRUE(peer.Started());
    // Capture starts here, so Text() holds what the three attempts below log.
    CapturedLog log;
    const MailMessage message{
        QStringLiteral("ravi@example.com"), QStringLiteral("S"), QStringLiteral("T"), {}};

    // other-ca.pem did not sign the server's certificate, so the TLS check fails. That counts as a
    // connection failure and gives the same message as a closed port.
    MailAccount untrusted =
        AccountFor(peer, MailSecurity::Ssl, MailCertificates::Get().otherCaFile);
    MailResult r = SendSmtp(untrusted, message);
    EXPECT_FALSE(r.sent);
    EXPECT_EQ(r.failure, MailFailure::Connect);
    EXPECT_EQ(r.error, kTransportFailedMessage);

    MailAccount closed = AccountFor(peer);
    closed.server.port = ClosedPort();
    r = SendSmtp(closed, message);
    EXPECT_EQ(r.error, kTransportFailedMessage);

    MailAccount wrong = AccountFor(peer);
    wrong.password = QStringLiteral("not-the-Pa55word");
    r = SendSmtp(wrong, message);
    EXPECT_FALSE(r.sent);
    EXPECT_EQ(r.failure, MailFailure::Login);
    EXPECT_TRUE(r.error.contains(QLatin1String("login"))) << r.error.toStdString();
    EXPECT_FALSE(r.error.contains(wrong.password));

    EXPECT_TRUE(peer.Messages().isEmpty());
    EXPECT_FALSE(log.Text().contains(kPassword));
    EXPECT_FALSE(log.Text().contains(wrong.password));
    // Proves that logging was on; an empty log would otherwise pass the password checks without
    // testing anything.
    EXPECT_TRUE(log.Text().contains(QLatin1String("ravi@example.com"))) << "nothing logged";
}

TEST(MailSmtp, TheServerRefusingAMessageIsAFailure)
{
    // refuse=1 makes the server reject the first message, which is the only one sent here.
    MailPeer peer(QStringLiteral("ssl"), kUser, kPassword, /*refuse=*/1);
    ASSERT_TRUE(peer.Started());
    const MailResult r = SendSmtp(
        AccountFor(peer),
        {QStringLiteral("ravi@example.com"), QStringLiteral("S"), QStringLiteral("T"), {}});
    EXPECT_FALSE(r.sent);
    EXPECT_EQ(r.failure, MailFailure::Refused);
    // The server's own words, not libcurl's summary.
    EXPECT_TRUE(r.error.contains(QLatin1String("5.7.1 Message refused"))) << r.error.toStdString();
    // A refused message leaves no file, so Messages finds none.
    EXPECT_TRUE(peer.Messages().isEmpty());
}

// A link that breaks after the server took the message is not "not
// sent": the caller must be able to tell, so nobody sends it twice.
TEST(MailSmtp, ALostFinalAnswerMayHaveSent)
{
    // drop=1 makes the server store the first message and then close the connection before its
    // final reply.
    MailPeer peer(QStringLiteral("ssl"), kUser, kPassword, /*refuse=*/0, /*drop=*/1);
    ASSERT_TRUE(peer.Started());
    const MailResult r = SendSmtp(
        AccountFor(peer),
        {QStringLiteral("ravi@example.com"), QStringLiteral("S"), QStringLiteral("T"), {}});
    EXPECT_FALSE(r.sent);
    EXPECT_EQ(r.failure, MailFailure::Uncertain);
    EXPECT_TRUE(r.error.contains(QLatin1String("may or may not"))) << r.error.toStdString();
    // The server did keep the message, which is why the result is Uncertain rather than a plain
    // failure.
    EXPECT_EQ(peer.Messages().size(), 1);
}

TEST(MailAccountFile, TheMailSectionAndItsPasswordFile)
{
    QTemporaryDir home;
    PathValues paths;
    paths.ProgramFolder = home.path();
    paths.ConfigPath = QDir(home.path()).filePath(QStringLiteral("zemlo.ini"));
    {
        QSettings ini(paths.ConfigPath, QSettings::IniFormat);
        ini.setValue(QStringLiteral("Mail/Host"), QStringLiteral("smtp.lab.example"));
        ini.setValue(QStringLiteral("Mail/Security"), QStringLiteral("starttls"));
        ini.setValue(QStringLiteral("Mail/User"), kUser);
        ini.setValue(QStringLiteral("Mail/PassFile"), QStringLiteral("secret/mail.pass"));
        // A clear-text Password key must produce a warning that names the key but never its value.
        ini.setValue(QStringLiteral("Mail/Password"), QStringLiteral("in-the-clear"));
    }
    MailSettings s = MailSettings::Load(paths);
    EXPECT_EQ(s.host, QStringLiteral("smtp.lab.example"));
    EXPECT_EQ(s.security, MailSecurity::StartTls);
    // With no Port key, starttls gives 587. The relative PassFile is resolved against the program
    // folder.
    EXPECT_EQ(s.port, 587);
    EXPECT_EQ(s.connectTimeoutSeconds, 100);
    EXPECT_EQ(s.passFile, QDir(home.path()).filePath(QStringLiteral("secret/mail.pass")));
    ASSERT_EQ(s.warnings.size(), 1);
    EXPECT_TRUE(s.warnings[0].contains(QLatin1String("Password key")));
    EXPECT_FALSE(s.warnings[0].contains(QLatin1String("in-the-clear")));

    QString problem;
    // The PassFile does not exist yet, so no password is read.
    EXPECT_FALSE(ReadMailPassword(s, &problem));
    // Without a password the operator is told which file was looked for.
    MailAccount none;
    none.server = s;
    none.user = kUser;
    EXPECT_TRUE(
        AccountProblem(none, QStringLiteral("Please Enter Your PassWord")).contains(s.passFile));
    // Blanks before, inside and after belong to the password.
    ASSERT_TRUE(WriteMailPassword(s.passFile, QStringLiteral(" pa ss ")));
    EXPECT_EQ(ReadMailPassword(s, &problem).value_or(QString()), QStringLiteral(" pa ss "));
    ASSERT_TRUE(WriteMailPassword(s.passFile, kPassword));
    // The written file must give no read to group or others and no write to others.
    EXPECT_EQ(QFile::permissions(s.passFile) &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    EXPECT_EQ(ReadMailPassword(s, &problem).value_or(QString()), kPassword);
    // Holding the password, the process writes no core file.
    EXPECT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
    // Adding read for others makes the file refused. The problem text suggests chmod 600 and does
    // not echo the password.
    QFile::setPermissions(s.passFile, QFile::permissions(s.passFile) | QFileDevice::ReadOther);
    EXPECT_FALSE(ReadMailPassword(s, &problem));
    EXPECT_TRUE(problem.contains(QLatin1String("chmod 600")));
    EXPECT_FALSE(problem.contains(kPassword));

    // The checks show the order: the configured user first, then the trimmed second value, then
    // the third.
    EXPECT_EQ(MailUser(s, QStringLiteral("owner@lab"), QString()), kUser);
    s.user.clear();
    EXPECT_EQ(MailUser(s, QStringLiteral(" owner@lab "), QStringLiteral("s@lab")),
              QStringLiteral("owner@lab"));
    EXPECT_EQ(MailUser(s, QString(), QStringLiteral("s@lab")), QStringLiteral("s@lab"));
}

// Report/Gmail.txt is moved once: the password into an owner-only
// PassFile, the account into [Mail] User, the old file removed.
TEST(MailAccountFile, TheOldAccountFileIsMovedOnce)
{
    QTemporaryDir home;
    PathValues paths;
    paths.ProgramFolder = home.path();
    paths.ConfigPath = QDir(home.path()).filePath(QStringLiteral("zemlo.ini"));
    QDir(home.path()).mkpath(QStringLiteral("Report"));
    // The old format is "user:password" on one line. Because the password holds a ':' itself, the
    // whole rest of the line must come back as the password.
    const QString old = WriteFile(QDir(home.path()), QStringLiteral("Report/Gmail.txt"),
                                  QStringLiteral("old@lab.example:%1\n").arg(kPassword).toUtf8());
    // The operator's own file: its comments and layout stay as they are.
    const QByteArray operatorIni = "; laboratory settings - keep this comment\n"
                                   "[Database]\nEngine=sqlite\n\n"
                                   "[Mail]\n"
                                   "Host=127.0.0.1          ; the mail server\n";
    WriteFile(QDir(home.path()), QStringLiteral("zemlo.ini"), operatorIni);

    // Load does the move: User goes into [Mail], the password into the PassFile, the old file is
    // deleted, and there is exactly one warning.
    const MailSettings s = MailSettings::Load(paths);
    EXPECT_FALSE(QFile::exists(old));
    ASSERT_EQ(s.warnings.size(), 1);
    EXPECT_TRUE(s.warnings[0].contains(QLatin1String("moved")));
    EXPECT_FALSE(s.warnings[0].contains(kPassword));
    EXPECT_EQ(s.user, QStringLiteral("old@lab.example"));
    QString problem;
    EXPECT_EQ(ReadMailPassword(s, &problem).value_or(QString()), kPassword)
        << problem.toStdString();
    EXPECT_EQ(s.host, QStringLiteral("127.0.0.1"));
    QFile ini(paths.ConfigPath);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray after = ini.readAll();
    EXPECT_FALSE(after.contains(kPassword.toUtf8()));
    // Only "User=..." is inserted after [Mail]. The comments, the blank line and the aligned Host
    // comment stay byte for byte.
    EXPECT_EQ(after, QByteArray(operatorIni).replace("[Mail]\n", "[Mail]\nUser=old@lab.example\n"));

    // Moved once: a later load warns no more.
    EXPECT_TRUE(MailSettings::Load(paths).warnings.isEmpty());
}

// The desktop path: the stub mail program records its arguments; a name
// with "/" and ";" stays one argument.
TEST(MailDesktop, HandsEachValueOverAsOneArgument)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    const QString log = d.filePath(QStringLiteral("args.log"));
    // The stub appends each argument it gets as its own line in args.log, so splitting the log
    // shows exactly how the arguments were passed.
    const QString stub = WriteFile(
        d, QStringLiteral("xdg-email"),
        QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '%1'; done\n")
            .arg(log)
            .toUtf8());
    QFile::setPermissions(stub,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The file name has a blank and a ';', and must still arrive as a single argument.
    const QString pdf = WriteFile(d, QStringLiteral("A_B_ rm -rf _-17.pdf"), "%PDF");
    const MailResult r = SendThroughDesktop({QStringLiteral("ravi@example.com"),
                                             QStringLiteral("A/B; rm -rf ~ Dr. X"),
                                             QStringLiteral("Patient Name : A/B; rm -rf ~"),
                                             {pdf}},
                                            stub);
    ASSERT_TRUE(r.sent) << r.error.toStdString();
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The expected order is subject, body and attachment as option pairs, with the recipient last.
    EXPECT_EQ(QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("--subject"), QStringLiteral("A/B; rm -rf ~ Dr. X"),
                           QStringLiteral("--body"), QStringLiteral("Patient Name : A/B; rm -rf ~"),
                           QStringLiteral("--attach"), pdf, QStringLiteral("ravi@example.com")}));

    // A program that exits with status 3 must yield the generic transport failure message.
    const QString failing =
        WriteFile(d, QStringLiteral("failing"), QByteArray("#!/bin/sh\nexit 3\n"));
    QFile::setPermissions(failing, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(SendThroughDesktop({QStringLiteral("ravi@example.com"), {}, {}, {}}, failing).error,
              kTransportFailedMessage);
}
