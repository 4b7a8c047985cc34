#pragma once
// A conversation with a device on a serial line that answers what it is
// told (a GSM modem, an analyser): write a command, then wait for the reply
// that decides it. Nothing is judged by the clock alone: a reply counts only
// when the device said it, silence until the time runs out is a failure of
// its own, and so is a device that went away.
//
//   SerialDialogue talk(port);
//   DialogueReply r = talk.Exchange("AT\r\n", LineReply({"OK"}, {"ERROR"}), 5000);
//   if (r.kind != ReplyKind::Accepted) ...
//
// The bytes received are judged as they arrive, from the last decision on,
// so a device that answers in pieces is read whole. Waiting runs the event
// loop: the window keeps painting and taking input, so a screen that talks
// to a device keeps its own buttons and its closing in check meanwhile.

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QIODevice;
class QSerialPort;

namespace zemlo {

enum class Verdict { Pending, Accept, Refuse };

// Looks at the bytes received since the last decision.
using ReplyJudge = std::function<Verdict(const QByteArray& received)>;

enum class ReplyKind {
    Accepted, // the judge accepted the reply
    Refused,  // the judge refused it (the device said no)
    Silent,   // no decisive reply within the time
    Lost      // the device closed or failed
};

struct DialogueReply
{
    ReplyKind kind = ReplyKind::Silent;
    QByteArray received; // the bytes judged
};

// Complete lines (ended by CR or LF), blanks trimmed, empty lines left out.
QList<QByteArray> ReplyLines(const QByteArray& received);

// Accepts when a complete line equals one of `accept`; refuses when one
// begins with one of `refuse`; the first decisive line wins.
ReplyJudge LineReply(const QList<QByteArray>& accept, const QList<QByteArray>& refuse);

// Accepts when `prompt` has arrived (it needs no line end); refuses on a
// complete line that begins with one of `refuse`.
ReplyJudge PromptReply(const QByteArray& prompt, const QList<QByteArray>& refuse);

// Opens `device` at `baud`, 8 data bits, no parity, 1 stop bit, no flow
// control, with nothing left over from before in its buffers. Null, with
// the reason, when it cannot be opened.
std::unique_ptr<QSerialPort> OpenSerialPort(const QString& device, qint32 baud, QString* error);

class SerialDialogue final
{
public:
    explicit SerialDialogue(QIODevice& device) : m_device(device) {}

    // Hands every byte to the device, waiting at most `timeoutMs` for it to
    // take them. False when the device is closed, fails or does not take
    // them in time.
    bool Write(const QByteArray& bytes, int timeoutMs = 5000);
    // Waits until `judge` decides on what arrived, at most `timeoutMs`.
    DialogueReply Await(const ReplyJudge& judge, int timeoutMs);
    // Write, then Await; Lost when the write failed.
    DialogueReply Exchange(const QByteArray& bytes, const ReplyJudge& judge, int timeoutMs);

    // Every byte written so far, in order.
    const QByteArray& Written() const { return m_written; }

private:
    bool Failed() const;

    QIODevice& m_device;
    QByteArray m_pending;
    QByteArray m_written;
};

} // namespace zemlo
