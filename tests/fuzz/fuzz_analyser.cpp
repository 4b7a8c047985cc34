// Fuzz target: the analyser link's readers, as an analyser on the line or
// a sender on the network could feed them.
//
// Input: a first byte choosing the reader (its value modulo 5) and the
// size of the pieces the bytes arrive in (bits 3..7); the rest is
//   0  the serial line's bytes, as they come, into the frame receiver;
//   1  records, each wrapped by the target into well-formed frames (so
//      that checksums do not stop the records at the door);
//   2  the records of one message, read directly;
//   3  a TCP connection's bytes, cut into messages, read and answered;
//   4  one HL7 message, read and answered.
// Checks: the receiver answers only ACK and NAK and keeps no more than its
// bounds; an acknowledgement is three segments at most and nothing of the
// sender's breaks out of its fields.
#include "AstmFrames.h"
#include "AstmRecords.h"
#include "FuzzInput.h"
#include "Hl7Messages.h"

using namespace zemlo::analyser;
using zemlo::fuzz::Finding;

namespace {

void Receive(AstmReceiver& rx, const QByteArray& bytes, qint64& now, int piece)
{
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        now += 7;
        QByteArray out = rx.Feed(bytes.mid(at, piece), now);
        bool keep = false;
        while (rx.HasMessage()) {
            if (rx.Message().size() > astm::kMaxMessage + astm::kMaxFrame)
                Finding("a message beyond the bound was held");
            (void)ParseAstm(rx.Message());
            keep = !keep; // kept and not kept in turn
            out += rx.Confirm(keep, now);
        }
        for (char c : out)
            if (c != astm::ACK && c != astm::NAK)
                Finding("the analyser was sent something other than ACK or NAK");
    }
}

void Answer(const QByteArray& message)
{
    const Hl7Message m = ParseHl7(message);
    const QByteArray ack =
        Hl7Ack(m, m.ackCode.isEmpty() ? QStringLiteral("AA") : m.ackCode, m.content.error,
               QDateTime(QDate(2026, 1, 1), QTime(0, 0)), m.errorCode);
    if (ack.count('\r') > 3 || ack.contains(mllp::SB) || ack.contains(mllp::EB))
        Finding("the acknowledgement carries more than its segments");
    if (!ack.startsWith("MSH"))
        Finding("the acknowledgement does not begin with MSH");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int piece = (data[0] >> 3) + 1;
    const QByteArray rest = zemlo::fuzz::Bytes(data + 1, size - 1);
    qint64 now = 0;
    switch (data[0] % 5) {
    case 0: {
        AstmReceiver rx;
        Receive(rx, rest, now, piece);
        now += astm::kSilenceMs;
        rx.Expire(now);
        break;
    }
    case 1: {
        QByteArray line(1, astm::ENQ);
        int fn = 1;
        for (const QByteArray& record : rest.split('\r')) {
            const QByteArray text = record + '\r';
            for (qsizetype at = 0; at < text.size(); at += 240) {
                line += AstmFrame(fn, text.mid(at, 240), at + 240 >= text.size());
                fn = (fn + 1) % 8;
            }
        }
        line += astm::EOT;
        AstmReceiver rx;
        Receive(rx, line, now, piece * 8);
        break;
    }
    case 2:
        (void)ParseAstm(rest);
        break;
    case 3: {
        MllpReader reader;
        for (qsizetype at = 0; at < rest.size(); at += piece)
            for (const QByteArray& m : reader.Feed(rest.mid(at, piece)))
                Answer(m);
        break;
    }
    default:
        Answer(rest);
        break;
    }
    return 0;
}
