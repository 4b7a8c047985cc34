/*
 * Talks to a serial device: it writes commands and then runs the event loop until a reply judge
 * decides. ReplyLines splits the buffered bytes into complete trimmed lines, and LineReply and
 * PromptReply build judges over them. SerialDialogue keeps m_pending, the bytes received since the
 * last decision, across Await calls, and m_written, a log of every byte it wrote. Failed treats a
 * closed device or a lost serial resource as gone; Write and Await both check it before and during
 * their waits. OpenSerialPort prepares a port in the line settings these exchanges use.
 */
#include "SerialDialogue.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QIODevice>
#include <QSerialPort>
#include <QTimer>

namespace zemlo {

QList<QByteArray> ReplyLines(const QByteArray& received)
{
    QList<QByteArray> lines;
    QByteArray line;
    for (char c : received) {
        // CR and LF each end a line, so CRLF yields one line plus an empty one that is dropped.
        // For example, "\r\nOK\r\n+CM" gives {"OK"}, while "+CM" waits for its end.
        if (c == '\r' || c == '\n') {
            const QByteArray trimmed = line.trimmed();
            if (!trimmed.isEmpty())
                lines << trimmed;
            line.clear();
        } else {
            line += c;
        }
    }
    return lines; // an unfinished last line is not a line yet
}

namespace {

bool BeginsWithAny(const QByteArray& line, const QList<QByteArray>& prefixes)
{
    for (const QByteArray& p : prefixes)
        if (line.startsWith(p))
            return true;
    return false;
}

} // namespace

ReplyJudge LineReply(const QList<QByteArray>& accept, const QList<QByteArray>& refuse)
{
    return [accept, refuse](const QByteArray& received) {
        // The lines are tried in arrival order. Accept needs an exact match after trimming, while
        // refuse needs only a prefix, so "ERROR 5" is refused by "ERROR".
        for (const QByteArray& line : ReplyLines(received)) {
            if (accept.contains(line))
                return Verdict::Accept;
            if (BeginsWithAny(line, refuse))
                return Verdict::Refuse;
        }
        return Verdict::Pending;
    };
}

ReplyJudge PromptReply(const QByteArray& prompt, const QList<QByteArray>& refuse)
{
    return [prompt, refuse](const QByteArray& received) {
        for (const QByteArray& line : ReplyLines(received))
            if (BeginsWithAny(line, refuse))
                return Verdict::Refuse;
        // Refusal lines are checked before the prompt, and the prompt is searched in the raw
        // bytes, so it counts even on an unfinished line.
        return received.contains(prompt) ? Verdict::Accept : Verdict::Pending;
    };
}

std::unique_ptr<QSerialPort> OpenSerialPort(const QString& device, qint32 baud, QString* error)
{
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(device);
    if (!port->open(QIODevice::ReadWrite)) {
        if (error)
            *error = port->errorString();
        return nullptr;
    }
    // On any failed setting, the port is destroyed when the unique_ptr returns, and the caller
    // gets only the error text.
    if (!port->setBaudRate(baud) || !port->setDataBits(QSerialPort::Data8) ||
        !port->setParity(QSerialPort::NoParity) || !port->setStopBits(QSerialPort::OneStop) ||
        !port->setFlowControl(QSerialPort::NoFlowControl)) {
        if (error)
            *error = port->errorString();
        return nullptr;
    }
    // Bytes left in either direction from before opening are discarded.
    port->clear();
    return port;
}

bool SerialDialogue::Failed() const
{
    if (!m_device.isOpen())
        return true;
    // Only a resource error counts as failure here, so errors such as a read timeout leave the
    // dialogue usable.
    if (const auto* port = qobject_cast<const QSerialPort*>(&m_device))
        return port->error() == QSerialPort::ResourceError;
    return false;
}

bool SerialDialogue::Write(const QByteArray& bytes, int timeoutMs)
{
    if (Failed() || !m_device.isWritable())
        return false;
    qint64 done = 0;
    // A device may take part of the data per call, so the loop keeps writing the rest. A write of
    // 0 or -1 gives false, and then nothing is added to m_written.
    while (done < bytes.size()) {
        const qint64 n = m_device.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += n;
    }
    // The bytes are logged once the device has buffered them, even if the wait below then times
    // out.
    m_written += bytes;
    // Wait until the device's own buffer is handed on, without stopping the
    // event loop (a serial port writes from it).
    QElapsedTimer clock;
    clock.start();
    while (m_device.bytesToWrite() > 0) {
        if (Failed() || clock.elapsed() > timeoutMs)
            return false;
        // A fresh loop each turn quits on bytesWritten or on a 20 ms tick, so Failed and the
        // deadline are rechecked even when no signal arrives.
        QEventLoop loop;
        QTimer tick;
        tick.setSingleShot(true);
        QObject::connect(&m_device, &QIODevice::bytesWritten, &loop, &QEventLoop::quit);
        QObject::connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
        tick.start(20);
        loop.exec();
    }
    return !Failed();
}

DialogueReply SerialDialogue::Await(const ReplyJudge& judge, int timeoutMs)
{
    DialogueReply reply;
    auto decided = [&]() {
        // New bytes are appended to the undecided ones, so the judge sees the whole reply since
        // the last decision.
        m_pending += m_device.readAll();
        const Verdict v = judge(m_pending);
        if (v == Verdict::Pending)
            return false;
        reply.kind = v == Verdict::Accept ? ReplyKind::Accepted : ReplyKind::Refused;
        reply.received = m_pending;
        // The buffer is cleared after a decision, so the next Await judges only what arrives
        // later.
        m_pending.clear();
        return true;
    };
    if (Failed()) {
        reply.kind = ReplyKind::Lost;
        return reply;
    }
    // Bytes that arrived earlier may already decide before any waiting starts.
    if (decided())
        return reply;

    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    bool done = false;
    bool lost = false;
    QObject::connect(&m_device, &QIODevice::readyRead, &loop, [&] {
        // done stops a second decision when readyRead fires again before the loop has exited.
        if (!done && decided()) {
            done = true;
            loop.quit();
        }
    });
    QObject::connect(&m_device, &QIODevice::aboutToClose, &loop, [&] {
        lost = true;
        loop.quit();
    });
    if (auto* port = qobject_cast<QSerialPort*>(&m_device))
        QObject::connect(port, &QSerialPort::errorOccurred, &loop,
                         [&](QSerialPort::SerialPortError e) {
                             if (e == QSerialPort::ResourceError) {
                                 lost = true;
                                 loop.quit();
                             }
                         });
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(timeoutMs);
    loop.exec();
    if (done)
        return reply;
    // A last look: bytes may have arrived with the closing or the deadline.
    if (!lost && m_device.isOpen() && decided())
        return reply;
    // A closed device or a failure reports Lost, and only plain silence reports Silent. Either way
    // the undecided bytes are handed back and dropped from m_pending.
    reply.kind = lost || Failed() ? ReplyKind::Lost : ReplyKind::Silent;
    reply.received = m_pending;
    m_pending.clear();
    return reply;
}

DialogueReply SerialDialogue::Exchange(const QByteArray& bytes, const ReplyJudge& judge,
                                       int timeoutMs)
{
    // The write uses Write's own 5000 ms limit; timeoutMs bounds only the wait for the reply.
    if (!Write(bytes))
        return {ReplyKind::Lost, {}};
    return Await(judge, timeoutMs);
}

} // namespace zemlo
