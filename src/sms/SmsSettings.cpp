/*
 * Reads the SMS settings from the installation's INI file and looks after two files in the program
 * folder: the gateway's password file and the modem's port file. Load starts from the struct's
 * defaults and returns them unchanged when the INI file is absent. ReadGatewayPassword refuses a
 * file that group or others may read or write before it reads anything. ReadPortFile and
 * WritePortFile both go through PortFilePath, so they work on the same file.
 */
#include "SmsSettings.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSettings>

namespace zemlo::sms {

SmsSettings SmsSettings::Load(const PathValues& paths)
{
    SmsSettings s;
    // The default is set before the INI is looked at, so it holds when there is no config file and
    // when PasswordFile is blank.
    s.passwordFile = QDir(paths.ProgramFolder).filePath(QStringLiteral("SmsGateway.pass"));
    if (paths.ConfigPath.isEmpty() || !QFile::exists(paths.ConfigPath))
        return s;
    QSettings ini(paths.ConfigPath, QSettings::IniFormat);
    s.gatewayUrl = ini.value(QStringLiteral("Sms/GatewayUrl")).toString().trimmed();
    s.caFile = ini.value(QStringLiteral("Sms/CaFile")).toString().trimmed();
    // A blank CountryCode keeps the "+91" default, whereas a blank GatewayUrl or CaFile is stored
    // as blank.
    const QString code = ini.value(QStringLiteral("Sms/CountryCode")).toString().trimmed();
    if (!code.isEmpty())
        s.countryCode = code;
    const QString passwordFile = ini.value(QStringLiteral("Sms/PasswordFile")).toString().trimmed();
    if (!passwordFile.isEmpty())
        s.passwordFile = passwordFile;
    s.cellCounterPort = ini.value(QStringLiteral("CellCounter/Port")).toString().trimmed();
    return s;
}

std::optional<QString> ReadGatewayPassword(const SmsSettings& settings, QString* problem)
{
    // The string is cleared first, so it is empty on every path but the permission refusal; the
    // pointer must not be null.
    problem->clear();
    QFile file(settings.passwordFile);
    if (settings.passwordFile.isEmpty() || !file.exists())
        return std::nullopt;
    // Any read or write bit for group or others refuses the file: mode 640 has ReadGroup and is
    // refused, while 600 passes.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther;
    if (file.permissions() & others) {
        *problem = QStringLiteral("The gateway's password file %1 can be read by other users: "
                                  "make it its owner's alone (chmod 600 %1).")
                       .arg(settings.passwordFile);
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Only the first line is read, bounded by 4096 bytes; trimming drops its newline and blanks,
    // so "secret\n" gives "secret".
    const QString password = QString::fromUtf8(file.readLine(4096)).trimmed();
    if (password.isEmpty())
        return std::nullopt;
    return password;
}

QString PortFilePath(const PathValues& paths)
{
    return QDir(paths.ProgramFolder).filePath(QStringLiteral("PortNumber.txt"));
}

std::optional<QString> ReadPortFile(const PathValues& paths)
{
    QFile file(PortFilePath(paths));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QString last;
    // Each non-blank line overwrites `last`, so the last non-blank line counts:
    // "5\n/dev/ttyUSB0\n\n" gives "/dev/ttyUSB0".
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            last = line.trimmed();
    // A device is a path; a bare number is a port of the old numbering.
    if (!last.startsWith(QLatin1Char('/')))
        return std::nullopt;
    return last;
}

bool WritePortFile(const PathValues& paths, const QString& device)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place.
    QSaveFile file(PortFilePath(paths));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    file.write(device.trimmed().toUtf8() + '\n');
    return file.commit();
}

} // namespace zemlo::sms
