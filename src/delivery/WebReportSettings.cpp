/*
 * Reads the [WebReport] section of the configuration file into WebReportSettings. It also reads
 * and writes the password files that stand apart from that file, and builds from the settings the
 * FTP server and service database descriptions the publishing run uses. Password file paths
 * default to names in the program folder, and an entry in the configuration file replaces a
 * default only when the entry is not blank. A password file is refused when group or other users
 * may read or write it, and a new one is written owner-only and then moved into place whole.
 */
#include "WebReportSettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <filesystem>

namespace zemlo::delivery {

namespace {

QString Text(const QSettings& ini, const char* key)
{
    // A missing key gives an empty text after trimming.
    return ini.value(QLatin1String(key)).toString().trimmed();
}

} // namespace

WebReportSettings WebReportSettings::Load(const PathValues& paths)
{
    WebReportSettings s;
    const QDir home(paths.ProgramFolder);
    // The defaults are set before the configuration file is checked, so even without one the
    // password files have paths.
    s.serviceFtpPasswordFile = home.filePath(QStringLiteral("WebReportFtp.pass"));
    s.serviceDbPasswordFile = home.filePath(QStringLiteral("WebReportDb.pass"));
    s.ownFtpPasswordFile = home.filePath(QStringLiteral("WebReportOwnFtp.pass"));
    // Without a configuration file, every other field keeps its default: empty texts, the default
    // port and no TLS requirement.
    if (paths.ConfigPath.isEmpty() || !QFile::exists(paths.ConfigPath))
        return s;
    const QSettings ini(paths.ConfigPath, QSettings::IniFormat);
    s.serviceFtp = Text(ini, "WebReport/ServiceFtp");
    s.serviceFtpUser = Text(ini, "WebReport/ServiceFtpUser");
    if (const QString f = Text(ini, "WebReport/ServiceFtpPasswordFile"); !f.isEmpty())
        s.serviceFtpPasswordFile = f;
    if (const QString f = Text(ini, "WebReport/RemoteFolder"); !f.isEmpty())
        s.remoteFolder = f;
    s.serviceDbHost = Text(ini, "WebReport/ServiceDbHost");
    bool ok = false;
    const int port = Text(ini, "WebReport/ServiceDbPort").toInt(&ok);
    // A text that is not a number, or lies outside 1 to 65535, keeps the default; "70000" is
    // ignored, for example.
    if (ok && port > 0 && port < 65536)
        s.serviceDbPort = port;
    s.serviceDbName = Text(ini, "WebReport/ServiceDbName");
    s.serviceDbUser = Text(ini, "WebReport/ServiceDbUser");
    if (const QString f = Text(ini, "WebReport/ServiceDbPasswordFile"); !f.isEmpty())
        s.serviceDbPasswordFile = f;
    if (const QString f = Text(ini, "WebReport/OwnFtpPasswordFile"); !f.isEmpty())
        s.ownFtpPasswordFile = f;
    // A missing key converts to false, so TLS is required only when the file says so.
    s.serviceDbRequireTls = ini.value(QStringLiteral("WebReport/ServiceDbRequireTls")).toBool();
    s.caFile = Text(ini, "WebReport/CaFile");
    // A list of one value comes back as a text, of several as a list.
    const QVariant hosts = ini.value(QStringLiteral("WebReport/PlainFtpHosts"));
    // "hostA,hostB" arrives as a list and "hostA" as a text, so both forms end up as a list. Each
    // name is trimmed, and empty entries are dropped.
    const QStringList parts = hosts.typeId() == QMetaType::QStringList
                                  ? hosts.toStringList()
                                  : hosts.toString().split(QLatin1Char(','));
    for (const QString& h : parts)
        if (!h.trimmed().isEmpty())
            s.plainFtpHosts << h.trimmed();
    return s;
}

bool WebReportSettings::AllowsPlainFtp(const QString& host) const
{
    // The host is trimmed and matched regardless of case, so "HostA " matches a listed "hosta".
    return plainFtpHosts.contains(host.trimmed(), Qt::CaseInsensitive);
}

std::optional<QString> ReadPasswordFile(const QString& path, QString* problem)
{
    // Only the permissions case sets `problem`; a missing or empty path, a file that cannot be
    // opened or an empty first line returns nothing with `problem` empty. This lets callers tell a
    // file that is too open from one that is absent.
    problem->clear();
    QFile file(path);
    if (path.isEmpty() || !file.exists())
        return std::nullopt;
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther;
    // Any read or write bit for group or others refuses the file.
    if (file.permissions() & others) {
        *problem = QStringLiteral("The password file %1 can be read by other users: make it its "
                                  "owner's alone (chmod 600 %1).")
                       .arg(path);
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Only the first line is read, up to 4096 bytes.
    QByteArray line = file.readLine(4096);
    // Both LF and CR LF endings are stripped.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(line);
}

bool WritePasswordFile(const QString& path, const QString& password, QString* error)
{
    // Made owner-only from its first byte, then put in place whole.
    const QString next = path + QStringLiteral(".new");
    // A leftover .new file from an earlier failed write is removed first, because NewOnly refuses
    // to open a file that already exists.
    QFile::remove(next);
    QFile file(next);
    // The permissions are given at creation, so the file is owner-only before any byte of the
    // password is in it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(password.toUtf8() + '\n') < 0 || !file.flush()) {
        *error = QStringLiteral("The password file %1 cannot be written: %2")
                     .arg(path, file.errorString());
        file.close();
        QFile::remove(next);
        return false;
    }
    file.close();
    std::error_code failure;
    // std::filesystem::rename replaces an existing target, so the password file is swapped for the
    // new one in a single step. The .new file is removed if the rename fails.
    std::filesystem::rename(QFile::encodeName(next).toStdString(),
                            QFile::encodeName(path).toStdString(), failure);
    if (failure) {
        *error = QStringLiteral("The password file %1 cannot be written: %2")
                     .arg(path, QString::fromStdString(failure.message()));
        QFile::remove(next);
        return false;
    }
    return true;
}

std::optional<FtpServer> ServiceFtpServer(const WebReportSettings& settings, QString* error)
{
    std::optional<FtpServer> server = FtpServerOf(settings.serviceFtp, error);
    // The message from FtpServerOf is kept, prefixed with which server it concerns.
    if (!server) {
        *error = QStringLiteral("The web reporting service's FTP server: %1").arg(*error);
        return std::nullopt;
    }
    QString problem;
    const std::optional<QString> password =
        ReadPasswordFile(settings.serviceFtpPasswordFile, &problem);
    if (!password) {
        *error = problem.isEmpty()
                     ? QStringLiteral("The web reporting service's FTP password file %1 is "
                                      "missing or empty.")
                           .arg(settings.serviceFtpPasswordFile)
                     : problem;
        return std::nullopt;
    }
    server->user = settings.serviceFtpUser;
    server->password = *password;
    server->caFile = settings.caFile;
    server->plainAllowed = settings.AllowsPlainFtp(server->host);
    return server;
}

std::optional<ServiceDatabase> ServiceDatabaseOf(const WebReportSettings& settings, QString* error)
{
    QString problem;
    const std::optional<QString> password =
        ReadPasswordFile(settings.serviceDbPasswordFile, &problem);
    // Only a password file that is too open stops here. A missing or empty file leaves the
    // password empty, and the connection is still described.
    if (!problem.isEmpty()) {
        *error = problem;
        return std::nullopt;
    }
    ServiceDatabase db;
    db.host = settings.serviceDbHost;
    db.port = settings.serviceDbPort;
    db.name = settings.serviceDbName;
    db.user = settings.serviceDbUser;
    db.password = password.value_or(QString());
    db.caFile = settings.caFile;
    db.requireTls = settings.serviceDbRequireTls;
    return db;
}

} // namespace zemlo::delivery
