#pragma once
// A scripted serial analyser (analyser.py behind socat on a pseudo-
// terminal), started here and stopped by its process.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace zemlo::test {

class AnalyserPeer
{
public:
    // `mode`: "good", "badsum" or "pause" (see analyser.py).
    explicit AnalyserPeer(const QString& mode);
    ~AnalyserPeer();
    QString Device() const;
    bool Started() const { return m_started; }
    bool Finished() const { return m_process.state() == QProcess::NotRunning; }
    // Waits for the analyser's end (without running the event loop).
    bool WaitFinished(int ms) { return m_process.waitForFinished(ms); }
    // What the analyser got back, step by step ("ENQ:ACK 1:ACK ...").
    QString Steps() const;
    // Lets the analyser begin (once the port is open), and a paused one go on.
    void Start() { Touch(QStringLiteral("start")); }
    void Go() { Touch(QStringLiteral("go")); }

private:
    void Touch(const QString& name);

    QTemporaryDir m_dir;
    QProcess m_process;
    bool m_started = false;
};

} // namespace zemlo::test
