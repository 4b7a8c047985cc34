/*
 * Sends one text message through a modem on a port that is already open, using a fixed AT
 * dialogue, and finds or opens the port to use. SendThroughModem checks the number and the service
 * centre first. It then runs each step through SerialDialogue::Exchange, whose judge decides from
 * the bytes received so far whether the modem accepted, refused or is still answering. The first
 * step that is not accepted ends the dialogue, and Why turns its reply into the operator's reason.
 * ProbeModem reuses the same "AT" exchange to pick a device, and kRefusals is shared by every
 * judge and by Why.
 */
#include "SmsModem.h"

#include "SerialDialogue.h"
#include "SmsGateway.h"
#include "SmsText.h"

#include <QRegularExpression>
#include <QSerialPort>
#include <QSerialPortInfo>

namespace zemlo::sms {

namespace {

// Starts of the lines that mean the modem refused. The line judges get these as their refusals,
// and Why looks for these prefixes to quote the modem's own words.
const QList<QByteArray> kRefusals = {"ERROR", "+CMS ERROR", "+CME ERROR", "NO CARRIER"};

// The modem's answer to a message: "+CMGS: <n>" followed by "OK", or a
// refusal. A modem that echoes (most do until told ATE0) first sends the
// text back, and a text may well read "ERROR ..." or "OK": the echo is
// skipped, and only whole reply lines count, never a line that merely
// begins like one.
ReplyJudge MessageAccepted(const QByteArray& text)
{
    return [text](const QByteArray& received) {
        QByteArray rest = received;
        while (!rest.isEmpty() &&
               (rest.front() == '\r' || rest.front() == '\n' || rest.front() == ' '))
            rest.remove(0, 1);
        // Example with text "Hi": the reply "\r\nHi\r\n+CMGS: 7\r\n\r\nOK" loses its leading CR
        // LF, then the echo, leaving only the reply lines. A partial "H" is a prefix of the text,
        // so the judge waits. With no echo at all, the whole rest is judged as lines.
        if (rest.startsWith(text))
            rest.remove(0, text.size());
        else if (!text.isEmpty() && text.startsWith(rest))
            return Verdict::Pending; // the echo is still coming
        static const QRegularExpression kReference(QStringLiteral("^\\+CMGS: *\\d+$"));
        static const QRegularExpression kRefusal(
            QStringLiteral("^(ERROR|NO CARRIER|\\+CMS ERROR: *\\d+|\\+CME ERROR: *.+)$"));
        bool reference = false;
        // A refusal line wins wherever it stands. "OK" counts only after a +CMGS reference line,
        // so an OK seen before the reference is ignored.
        for (const QByteArray& line : ReplyLines(rest)) {
            const QString l = QString::fromLatin1(line);
            if (kRefusal.match(l).hasMatch())
                return Verdict::Refuse;
            if (kReference.match(l).hasMatch())
                reference = true;
            else if (line == "OK" && reference)
                return Verdict::Accept;
        }
        return Verdict::Pending;
    };
}

QString Why(const DialogueReply& reply, const QString& step)
{
    switch (reply.kind) {
    case ReplyKind::Accepted:
        return QString();
    case ReplyKind::Refused: {
        // When several lines begin like a refusal, the last one is quoted, as each match
        // overwrites `said`. When no line matches, the text after the colon is empty.
        const QList<QByteArray> lines = ReplyLines(reply.received);
        QString said;
        for (const QByteArray& l : lines)
            for (const QByteArray& refusal : kRefusals)
                if (l.startsWith(refusal))
                    said = QString::fromLatin1(l);
        return QStringLiteral("The modem refused %1: %2").arg(step, said);
    }
    case ReplyKind::Silent:
        return QStringLiteral("The modem did not answer %1.").arg(step);
    // A lost port falls through to the message after the switch, as does any kind this switch does
    // not name.
    case ReplyKind::Lost:
        break;
    }
    return QStringLiteral("The modem's port closed during %1.").arg(step);
}

} // namespace

ModemResult SendThroughModem(QIODevice& port, const ModemMessage& message,
                             const SmsSettings& timings)
{
    ModemResult r;
    // Both numbers are checked before the port is touched, so a bad number sends nothing to the
    // modem.
    const std::optional<QString> number = PhoneNumber(message.number);
    if (!number) {
        r.error = NotANumberMessage(message.number);
        return r;
    }
    std::optional<QString> centre;
    if (!message.serviceCentre.isEmpty()) {
        centre = PhoneNumber(message.serviceCentre);
        if (!centre) {
            r.error = NotANumberMessage(message.serviceCentre);
            return r;
        }
    }
    SerialDialogue talk(port);
    const ReplyJudge ok = LineReply({"OK"}, kRefusals);
    // Each setup command must be answered "OK" within commandMs. Text mode and the GSM character
    // set are set again before every message, not once per port.
    QList<QByteArray> commands = {"AT", "AT+CMGF=1", "AT+CSCS=\"GSM\""};
    if (centre)
        commands << "AT+CSCA=\"" + centre->toLatin1() + '"';
    for (const QByteArray& command : commands) {
        const DialogueReply reply = talk.Exchange(command + "\r\n", ok, timings.commandMs);
        if (reply.kind != ReplyKind::Accepted) {
            r.error = Why(reply, QString::fromLatin1(command));
            return r;
        }
    }
    const QByteArray send = "AT+CMGS=\"" + number->toLatin1() + '"';
    // The prompt has its own wait, promptMs, and only "> " lets the text follow.
    const DialogueReply prompt =
        talk.Exchange(send + "\r\n", PromptReply("> ", kRefusals), timings.promptMs);
    if (prompt.kind != ReplyKind::Accepted) {
        // A modem that may still wait for a text is told to drop it.
        if (prompt.kind == ReplyKind::Silent)
            talk.Write(QByteArray(1, '\x1b'));
        r.error = Why(prompt, QString::fromLatin1(send));
        return r;
    }
    const QByteArray text = ModemText(message.text);
    // The text ends with Ctrl-Z (0x1A), which makes the modem send it; deliveryMs bounds the wait
    // for the reference and OK.
    const DialogueReply sent =
        talk.Exchange(text + '\x1a', MessageAccepted(text), timings.deliveryMs);
    if (sent.kind != ReplyKind::Accepted) {
        r.error = Why(sent, QStringLiteral("the message"));
        return r;
    }
    qCInfo(lcSms).noquote() << "SMS sent by the modem to" << *number;
    r.sent = true;
    return r;
}

QStringList SerialDevices()
{
    QStringList devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        devices << info.systemLocation();
    return devices;
}

std::unique_ptr<QSerialPort> OpenModemPort(const QString& device, qint32 baud, QString* error)
{
    return OpenSerialPort(device, baud, error);
}

QString ProbeModem(const QStringList& devices, const QString& skip, qint32 baud, int waitMs)
{
    // An empty entry and the skipped device are passed over.
    for (const QString& device : devices) {
        if (device.isEmpty() || (!skip.isEmpty() && device == skip))
            continue;
        // A device that cannot be opened is tried no further. Each port is closed when its pointer
        // goes out of scope, before the next device is tried.
        std::unique_ptr<QSerialPort> port = OpenModemPort(device, baud, nullptr);
        if (!port)
            continue;
        SerialDialogue talk(*port);
        if (talk.Exchange("AT\r\n", LineReply({"OK"}, kRefusals), waitMs).kind ==
            ReplyKind::Accepted)
            return device;
    }
    return QString();
}

QString NoModemMessage()
{
    return QStringLiteral("Failed to Determine Default Prot, Please Make Sure Modem is Connected "
                          "If Problem Presist again then Please Contact Vander.");
}

QString PortNotOpenMessage()
{
    return QStringLiteral("The Given Port No is not being open, Please change the Port and Retry.");
}

} // namespace zemlo::sms
