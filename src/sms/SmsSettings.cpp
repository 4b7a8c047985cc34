#include "SmsSettings.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSettings>

namespace zemlo::sms {

SmsSettings SmsSettings::Load(const PathValues& paths)
{
    SmsSettings s;
    if (paths.ConfigPath.isEmpty() || !QFile::exists(paths.ConfigPath))
        return s;
    QSettings ini(paths.ConfigPath, QSettings::IniFormat);
    s.gatewayUrl = ini.value(QStringLiteral("Sms/GatewayUrl")).toString().trimmed();
    s.caFile = ini.value(QStringLiteral("Sms/CaFile")).toString().trimmed();
    const QString code = ini.value(QStringLiteral("Sms/CountryCode")).toString().trimmed();
    if (!code.isEmpty())
        s.countryCode = code;
    s.cellCounterPort = ini.value(QStringLiteral("CellCounter/Port")).toString().trimmed();
    return s;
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
    QSaveFile file(PortFilePath(paths));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    file.write(device.trimmed().toUtf8() + '\n');
    return file.commit();
}

} // namespace zemlo::sms
