#include "RawPrinter.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSettings>

namespace zemlo::reporting {

namespace {

const QString QueueKey = QStringLiteral("TextPrinterQueue");
const QString DeviceKey = QStringLiteral("TextPrinterDevice");

// lp only hands the job to the spooler; anything longer means it hangs.
constexpr int LpTimeoutMs = 30000;

} // namespace

RawPrinterSetting RawPrinterSetting::Load(QSettings& settings)
{
    RawPrinterSetting s;
    s.Queue = settings.value(QueueKey).toString().trimmed();
    s.Device = settings.value(DeviceKey).toString().trimmed();
    return s;
}

void RawPrinterSetting::Save(QSettings& settings) const
{
    settings.setValue(QueueKey, Queue);
    settings.setValue(DeviceKey, Device);
}

RawPrinterSetting RawPrinterSetting::FromUserSettings()
{
    QSettings settings(QStringLiteral("ROre"), QCoreApplication::applicationName());
    settings.beginGroup(QStringLiteral("Dezar"));
    return Load(settings);
}

bool RawPrinter::PrintFile(const QString& path, QString* error) const
{
    return m_setting.UsesDevice() ? ToDevice(path, error) : ToQueue(path, error);
}

bool RawPrinter::ToDevice(const QString& path, QString* error) const
{
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": ") + source.errorString();
        return false;
    }
    const QByteArray bytes = source.readAll();
    // Append: a device ignores it, and a file standing in for one keeps
    // every job.
    QFile device(m_setting.Device);
    if (!device.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        *error = m_setting.Device + QStringLiteral(": ") + device.errorString();
        return false;
    }
    if (device.write(bytes) != bytes.size()) {
        *error = m_setting.Device + QStringLiteral(": ") + device.errorString();
        return false;
    }
    device.close();
    return true;
}

bool RawPrinter::ToQueue(const QString& path, QString* error) const
{
    QStringList arguments;
    if (!m_setting.Queue.isEmpty())
        arguments << QStringLiteral("-d") << m_setting.Queue;
    arguments << QStringLiteral("-o") << QStringLiteral("raw") << path;

    QProcess lp;
    lp.setProcessChannelMode(QProcess::MergedChannels);
    lp.start(m_setting.LpCommand, arguments);
    if (!lp.waitForStarted()) {
        *error = QStringLiteral("Cannot start %1: %2").arg(m_setting.LpCommand, lp.errorString());
        return false;
    }
    if (!lp.waitForFinished(LpTimeoutMs)) {
        lp.kill();
        lp.waitForFinished();
        *error = QStringLiteral("%1 did not finish handing the job to the printer queue")
                     .arg(m_setting.LpCommand);
        return false;
    }
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(lp.readAll()).trimmed();
        *error = said.isEmpty() ? QStringLiteral("%1 failed (exit code %2)")
                                      .arg(m_setting.LpCommand)
                                      .arg(lp.exitCode())
                                : said;
        return false;
    }
    return true;
}

} // namespace zemlo::reporting
