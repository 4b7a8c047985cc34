/*
 * Starts socat so that a pseudo-terminal linked at ttyA0 in a temporary directory talks to
 * analyser.py, passing it the mode and the steps.log path. The directory is the channel to the
 * script: steps.log is read back, and empty "start" and "go" files are created. The constructor
 * waits up to 10 s for the process and then for the device link; Started is false when either does
 * not appear.
 */
#include "AnalyserPeer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace zemlo::test {

AnalyserPeer::AnalyserPeer(const QString& mode)
{
    const QDir d(m_dir.path());
    const QString script = QStringLiteral(ZEMLO_ANALYSER_TEST_DIR "/analyser.py");
    m_process.start(QStringLiteral("socat"),
                    {QStringLiteral("pty,raw,echo=0,link=%1").arg(Device()),
                     QStringLiteral("EXEC:\"/usr/bin/python3 -u %1 %2 %3\",pty,raw,echo=0")
                         .arg(script, mode, d.filePath(QStringLiteral("steps.log")))});
    if (!m_process.waitForStarted(10000))
        return;
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(Device()) && clock.elapsed() < 10000)
        QThread::msleep(20);
    m_started = QFile::exists(Device());
}

AnalyserPeer::~AnalyserPeer()
{
    // Asks the process to end, and kills it when it is still running after 3 s.
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

QString AnalyserPeer::Device() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("ttyA0"));
}

QString AnalyserPeer::Steps() const
{
    QFile f(QDir(m_dir.path()).filePath(QStringLiteral("steps.log")));
    // A log that is missing or unreadable gives an empty string.
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

void AnalyserPeer::Touch(const QString& name)
{
    QFile f(QDir(m_dir.path()).filePath(name));
    if (f.open(QIODevice::WriteOnly))
        f.close();
}

} // namespace zemlo::test
