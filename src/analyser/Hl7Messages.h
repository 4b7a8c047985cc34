#pragma once
// HL7 v2 result messages (ORU^R01) as analysers send them over TCP: the
// MLLP frame (0x0B message 0x1C 0x0D), the segments (each ended by CR),
// the delimiters from MSH-1 and MSH-2, the control id MSH-10, the sample
// number from OBR-3 (or OBR-2 when OBR-3 is empty) and each OBX result:
// value type (2), test code (3), value (5), units (6), reference range
// (7), flags (8), status (11) and time of the observation (14).
//
// The answer goes back on the same connection: an ACK with
// MSA|AA|<control id> once the row is kept; AR for a message that is no
// result message at all (no MSH, another type), AE for one that cannot be
// taken (a number that is not one, no sample, a failed store), each with
// an ERR segment saying why.

#include "AnalyserMessage.h"

#include <QByteArray>
#include <QDateTime>
#include <vector>

namespace zemlo::analyser {

namespace mllp {
inline constexpr char SB = 0x0B, EB = 0x1C, CR = 0x0D;
// The longest message kept; a longer one is dropped whole.
inline constexpr int kMaxMessage = 1 << 20;
} // namespace mllp

// Cuts the messages out of the bytes of one connection, as they come in
// any pieces. Bytes outside a frame are ignored; a frame longer than
// kMaxMessage is dropped (and counted), never kept whole.
class MllpReader final
{
public:
    std::vector<QByteArray> Feed(const QByteArray& bytes);
    int Dropped() const { return m_dropped; }
    // Whether the frame being read has grown past kMaxMessage; its first
    // kMaxMessage bytes are then Head() (enough to answer it by its MSH).
    bool Overlong() const { return m_inFrame && m_overlong; }
    const QByteArray& Head() const { return m_message; }

private:
    QByteArray m_message;
    char m_last = 0;
    bool m_inFrame = false;
    bool m_overlong = false;
    int m_dropped = 0;
};

// One message wrapped for the line.
QByteArray MllpFrame(const QByteArray& message);

struct Hl7Message
{
    AnalyserMessage content; // content.error set when it cannot be taken
    QString controlId;       // MSH-10
    QString ackCode;         // "AR" or "AE" when it cannot be taken
    QByteArray errorCode;    // its ERR-3 (HL7 table 0357)
    // What the answer's MSH mirrors.
    char field = '|';
    QByteArray encoding = "^~\\&";
    QString sendingApp, sendingFacility, version;
};

Hl7Message ParseHl7(const QByteArray& message);

// Cuts a message that carries several orders (OBR groups) into one message
// per order: the MSH, the patient segments the order follows, the OBR with
// its OBX and NTE segments. A message with one order or none comes back
// whole.
std::vector<QByteArray> SplitHl7ByOrder(const QByteArray& message);

// The acknowledgement of `m` with `code` ("AA", "AE", "AR"); an ERR segment
// with `why` and `errorCode` (ERR-3) unless accepted. `at` stamps MSH-7.
// Nothing of ours can add a field or segment: texts go out escaped.
QByteArray Hl7Ack(const Hl7Message& m, const QString& code, const QString& why, const QDateTime& at,
                  const QByteArray& errorCode = "207");

} // namespace zemlo::analyser
