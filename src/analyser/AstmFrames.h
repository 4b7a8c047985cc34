#pragma once
// The low level of the serial analyser link: the receiving side of the
// framed exchange an analyser starts with ENQ, sends its records in frames
//
//   STX FN text ETB|ETX C1 C2 CR LF
//
// and ends with EOT. FN counts 1..7, then 0; C1 C2 is the sum of the bytes
// from FN through ETB/ETX, modulo 256, as two upper-case hex digits. A
// record may continue over several ETB frames; its last frame ends in ETX.
//
// The receiver answers every frame: ACK for a good one, NAK for a bad one
// (the analyser sends it again), ACK without taking it for one sent twice
// (our ACK was lost). The frame that completes a message (its L record) is
// not answered at once: the caller stores the message first and then calls
// Confirm, so a message is only acknowledged once it is safely kept; a
// failed store NAKs that frame and the analyser keeps the message.
//
// Pure: bytes in, bytes to send out; time is given by the caller.
//
//   AstmReceiver rx;
//   QByteArray out = rx.Feed(bytes, nowMs);
//   if (rx.HasMessage()) { bool kept = Store(rx.Message()); out += rx.Confirm(kept, nowMs); }

#include <QByteArray>
#include <QList>

namespace zemlo::analyser {

namespace astm {
inline constexpr char STX = 0x02, ETX = 0x03, EOT = 0x04, ENQ = 0x05, ACK = 0x06, LF = 0x0A,
                      CR = 0x0D, NAK = 0x15, ETB = 0x17;
// The longest frame, STX to LF.
inline constexpr int kMaxFrame = 247;
// The longest message kept (its records together); a longer one is refused.
inline constexpr int kMaxMessage = 1 << 20;
// Silence on the line that ends the exchange and drops its partial message.
inline constexpr qint64 kSilenceMs = 30000;
// How long an analyser waits for the answer to a frame before it gives the
// exchange up (and sends EOT).
inline constexpr qint64 kReplyMs = 15000;
// The longest wait for a busy database while a message is stored: well
// inside kReplyMs, so that a store held up by another writer ends in a NAK
// the analyser still hears, not in an ACK after it has given up (and will
// send the message again, for a second row).
inline constexpr int kStoreWaitMs = 10000;
} // namespace astm

// The two checksum characters of a frame's bytes from FN through ETB/ETX.
QByteArray AstmChecksum(const QByteArray& fnToEnd);

// One frame as an analyser sends it (for tests and the fuzz corpus).
QByteArray AstmFrame(int fn, const QByteArray& text, bool last);

class AstmReceiver final
{
public:
    // Takes the bytes received at `nowMs` and answers what to send back.
    // While a message waits for Confirm the bytes after it are kept, in a
    // bounded buffer, until then.
    QByteArray Feed(const QByteArray& bytes, qint64 nowMs);

    // Whether a complete message waits for Confirm.
    bool HasMessage() const { return m_holding; }
    // Its records, each ended by CR, from H through L.
    const QByteArray& Message() const { return m_message; }
    // Answers the held message's last frame: ACK when it was kept, NAK when
    // not (the message is then taken again when the analyser resends the
    // frame). Goes on with the bytes that came meanwhile.
    QByteArray Confirm(bool kept, qint64 nowMs);

    // Drops the exchange and its partial message when the line has been
    // silent for kSilenceMs; answers whether it did.
    bool Expire(qint64 nowMs);

    // Whether an exchange is under way (between ENQ and EOT).
    bool InExchange() const { return m_linked; }
    // Frames refused (NAK) so far: a record for the log.
    int Refused() const { return m_refused; }

private:
    QByteArray Process(qint64 nowMs);
    QByteArray TakeFrame(const QByteArray& frame);
    QByteArray Refuse();
    void Reset();

    QByteArray m_input; // received and not yet looked at
    QByteArray m_frame; // the frame being received
    bool m_inFrame = false;
    bool m_overlong = false;
    bool m_linked = false;
    int m_expected = 1;   // the next frame number
    QByteArray m_record;  // the record being received (ETB frames so far)
    QByteArray m_records; // the message's complete records
    QByteArray m_message; // a complete message waiting for Confirm
    bool m_holding = false;
    qint64 m_lastByteMs = 0;
    int m_refused = 0;
};

} // namespace zemlo::analyser
