/*
 * Reads the [Mail] section of the ini file into MailSettings, moves the old Report/Gmail.txt
 * account file into the ini and a password file, and reads and writes that password file. Load
 * resolves the default password file first and then runs the move, so the move's warning joins
 * those found in the ini. The move reads the ini again on its own, and AddMailUser edits the ini
 * as raw bytes. ReadMailPassword refuses a file that others can read or write, and turns off core
 * dumps before it reads. MailUser then picks the account from the settings, the owner's row or the
 * session.
 */
#include "MailSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QTextStream>

#include <sys/prctl.h>

namespace zemlo::delivery {

namespace {

QString DefaultPassFile(const PathValues& paths)
{
    return QDir(paths.ProgramFolder).filePath(QStringLiteral("MailAccount.pass"));
}

QString OldAccountFile(const PathValues& paths)
{
    return QDir(paths.ProgramFolder).filePath(QStringLiteral("Report/Gmail.txt"));
}

// Adds "User=<account>" to the [Mail] section of zemlo.ini as a line of
// its own: the operator's file keeps its comments, order and layout (a
// rewrite through QSettings would drop them). An account of other than
// plain address characters is not written (it would need quoting).
bool AddMailUser(const QString& iniPath, const QString& account)
{
    for (const QChar c : account)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && !QStringLiteral("@._+-").contains(c))
            return false;
    QFile in(iniPath);
    QByteArray text;
    // A missing ini is not a failure: text stays empty and a new [Mail] section is written.
    if (in.exists()) {
        if (!in.open(QIODevice::ReadOnly))
            return false;
        text = in.readAll();
        in.close();
    }
    // Line ends follow the file: a single CRLF anywhere in it makes the added lines CRLF too.
    const QByteArray eol = text.contains("\r\n") ? "\r\n" : "\n";
    const QByteArray line = "User=" + account.toUtf8() + eol;
    // `at` counts each line's bytes plus its '\n'. For "[A]\n[Mail]\nHost=h\n" it reaches 4+7=11
    // at the header, which is the start of "Host=h", so User becomes the section's first key.
    // trimmed() also matches "[Mail]\r" and indented headers.
    QList<QByteArray> lines = text.split('\n');
    qsizetype offset = -1;
    qsizetype at = 0;
    for (const QByteArray& l : lines) {
        at += l.size() + 1;
        if (l.trimmed() == "[Mail]") {
            offset = at;
            break;
        }
    }
    // With no section, a final line end is added if missing, then a new [Mail] section goes at the
    // end.
    if (offset < 0) {
        if (!text.isEmpty() && !text.endsWith('\n'))
            text += eol;
        text += "[Mail]" + eol + line;
    } else {
        // The clamp covers the '\n' that was counted for a last line that has none.
        text.insert(std::min(offset, text.size()), line);
    }
    // QSaveFile writes to a temporary file and only replaces the ini on commit, so a failed write
    // leaves the old file whole.
    QSaveFile out(iniPath);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(text);
    return out.commit();
}

} // namespace

MailSettings MailSettings::Load(const PathValues& paths)
{
    MailSettings s;
    // Set before the ini is read, so a PassFile key only overrides it.
    s.passFile = DefaultPassFile(paths);
    // Runs on every Load and returns nothing once the old file is gone.
    if (const auto moved = MoveOldMailAccountFile(paths))
        s.warnings << *moved;
    // Without an ini the defaults stand: empty host, ssl, port 465.
    if (paths.ConfigPath.isEmpty() || !QFile::exists(paths.ConfigPath))
        return s;
    QSettings ini(paths.ConfigPath, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Mail"));
    s.host = ini.value(QStringLiteral("Host")).toString().trimmed();
    const QString security = ini.value(QStringLiteral("Security")).toString().trimmed().toLower();
    // starttls sets 587 before Port is read, so an explicit Port still wins. Any value other than
    // ssl or starttls keeps the Ssl default and adds a warning.
    if (security == QLatin1String("starttls")) {
        s.security = MailSecurity::StartTls;
        s.port = 587;
    } else if (!security.isEmpty() && security != QLatin1String("ssl")) {
        s.warnings << QStringLiteral("[Mail] Security=%1 is not known: ssl is used.").arg(security);
    }
    bool ok = false;
    const int port = ini.value(QStringLiteral("Port")).toInt(&ok);
    // Port is taken only when it parses and lies in 1..65535. "abc" or 0 keeps the default.
    if (ok && port > 0 && port < 65536)
        s.port = port;
    s.user = ini.value(QStringLiteral("User")).toString().trimmed();
    const QString passFile = ini.value(QStringLiteral("PassFile")).toString().trimmed();
    // A relative path is taken from the program folder; an absolute path stays as given.
    if (!passFile.isEmpty())
        s.passFile = QDir(paths.ProgramFolder).absoluteFilePath(passFile);
    const QString caFile = ini.value(QStringLiteral("CAFile")).toString().trimmed();
    if (!caFile.isEmpty())
        s.caFile = QDir(paths.ProgramFolder).absoluteFilePath(caFile);
    // Only the key's presence is checked. Its value is never read, so it cannot reach the
    // warnings.
    if (ini.contains(QStringLiteral("Password")))
        s.warnings << QStringLiteral("The Password key of [Mail] in %1 is ignored: put the "
                                     "password in the file PassFile names (readable by its "
                                     "owner only) and remove the key.")
                          .arg(paths.ConfigPath);
    return s;
}

std::optional<QString> MoveOldMailAccountFile(const PathValues& paths)
{
    const QString oldFile = OldAccountFile(paths);
    QFile file(oldFile);
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QString last;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (!line.trimmed().isEmpty())
            last = line;
    }
    file.close();
    const qsizetype colon = last.indexOf(QLatin1Char(':'));
    const QString account = (colon < 0 ? last : last.left(colon)).trimmed();
    const QString password = colon < 0 ? QString() : last.mid(colon + 1).trimmed();

    QString passFile = DefaultPassFile(paths);
    QString user;
    if (!paths.ConfigPath.isEmpty()) {
        QSettings ini(paths.ConfigPath, QSettings::IniFormat);
        const QString named = ini.value(QStringLiteral("Mail/PassFile")).toString().trimmed();
        if (!named.isEmpty())
            passFile = QDir(paths.ProgramFolder).absoluteFilePath(named);
        user = ini.value(QStringLiteral("Mail/User")).toString().trimmed();
        // User is written only when the ini has none. If that write fails, the function returns
        // before the password file is made or the old file removed, so the next Load tries again.
        if (user.isEmpty() && !account.isEmpty() && !AddMailUser(paths.ConfigPath, account))
            return QStringLiteral("%1 could not be moved: %2 cannot be written.")
                .arg(oldFile, paths.ConfigPath);
    }
    // An existing password file is kept, never overwritten.
    if (!password.isEmpty() && !QFile::exists(passFile) && !WriteMailPassword(passFile, password))
        return QStringLiteral("%1 could not be moved: the password file %2 cannot be written.")
            .arg(oldFile, passFile);
    // The old file is removed only after the account and password have both been placed.
    if (!QFile::remove(oldFile))
        return QStringLiteral("%1 holds a mail password in plain text and cannot be removed: "
                              "remove it by hand.")
            .arg(oldFile);
    return QStringLiteral("The mail account of %1 was moved to the [Mail] section of zemlo.ini "
                          "and its password to %2; the old file was removed.")
        .arg(oldFile, passFile);
}

void KeepOutOfCoreDumps()
{
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

std::optional<QString> ReadMailPassword(const MailSettings& settings, QString* problem)
{
    problem->clear();
    QFile file(settings.passFile);
    if (settings.passFile.isEmpty() || !file.exists())
        return std::nullopt;
    // Any group or other read or write bit rejects the file, e.g. mode 640 or 602. Execute bits
    // are not checked.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther;
    if (file.permissions() & others) {
        *problem = QStringLiteral("The mail password file %1 can be read by other users: "
                                  "make it its owner's alone (chmod 600 %1).")
                       .arg(settings.passFile);
        return std::nullopt;
    }
    // Called before any password byte is read into memory.
    KeepOutOfCoreDumps();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Blanks are part of a password: only the line's end is cut.
    QString password = QString::fromUtf8(file.readLine(4096));
    // "\n" is chopped first and then "\r", so a file with Windows line ends gives the same
    // password.
    if (password.endsWith(QLatin1Char('\n')))
        password.chop(1);
    if (password.endsWith(QLatin1Char('\r')))
        password.chop(1);
    // An empty first line counts as no password, the same as a missing file.
    if (password.isEmpty())
        return std::nullopt;
    return password;
}

bool WriteMailPassword(const QString& path, const QString& password)
{
    // The result is not checked: if the folder cannot be made, open fails below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // NewOnly refuses an existing file, so the old one is removed first; the new file then gets
    // only the owner's permissions.
    QFile::remove(path);
    // Created owner-only: the password is never readable by others, not
    // even for a moment.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    const QByteArray line = password.toUtf8() + '\n';
    // Success needs every byte written and flushed; the file closes when it leaves scope.
    return file.write(line) == line.size() && file.flush();
}

QString MailUser(const MailSettings& settings, const QString& ownerAccount,
                 const QString& sessionAccount)
{
    // Load already trimmed the user; the other two sources are trimmed here.
    if (!settings.user.isEmpty())
        return settings.user;
    if (!ownerAccount.trimmed().isEmpty())
        return ownerAccount.trimmed();
    return sessionAccount.trimmed();
}

} // namespace zemlo::delivery
