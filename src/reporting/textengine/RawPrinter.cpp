#include "RawPrinter.h"

#include "Prompter.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTimer>
#include <memory>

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
    // The bytes are read now: lp gets them on its standard input, so that a
    // page file written again for the next job cannot change this one.
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": ") + source.errorString();
        return false;
    }
    const QByteArray bytes = source.readAll();

    QStringList arguments;
    if (!m_setting.Queue.isEmpty())
        arguments << QStringLiteral("-d") << m_setting.Queue;
    arguments << QStringLiteral("-t") << QFileInfo(path).fileName() << QStringLiteral("-o")
              << QStringLiteral("raw");

    // Owned by the application, not by this printer: the job outlives the
    // screen that started it.
    auto* lp = new QProcess(QCoreApplication::instance());
    lp->setProcessChannelMode(QProcess::MergedChannels);
    const QString command = m_setting.LpCommand;
    auto timedOut = std::make_shared<bool>(false);
    QObject::connect(
        lp, &QProcess::finished, lp,
        [lp, command, timedOut](int exitCode, QProcess::ExitStatus status) {
            lp->deleteLater();
            if (*timedOut || (status == QProcess::NormalExit && exitCode == 0))
                return;
            const QString said = QString::fromLocal8Bit(lp->readAll()).trimmed();
            ShowError(said.isEmpty()
                          ? QStringLiteral("%1 failed (exit code %2)").arg(command).arg(exitCode)
                          : said);
        });
    QTimer::singleShot(LpTimeoutMs, lp, [lp, command, timedOut] {
        *timedOut = true;
        lp->kill();
        ShowError(
            QStringLiteral("%1 did not finish handing the job to the printer queue").arg(command));
    });
    lp->start(command, arguments);
    // Starting is quick (the program is found and run, or not); the job
    // itself is not waited for.
    if (!lp->waitForStarted()) {
        *error = QStringLiteral("Cannot start %1: %2").arg(command, lp->errorString());
        delete lp;
        return false;
    }
    lp->write(bytes);
    lp->closeWriteChannel();
    return true;
}

} // namespace zemlo::reporting
