#include "AstmFrames.h"

namespace zemlo::analyser {

using namespace astm;

namespace {

// What waits while a message is being stored: the analyser sends nothing
// before our answer, so a little is plenty.
constexpr int kMaxWaiting = 4 * kMaxFrame;

// Whether one of the records of `text` (ended by CR) is an L record, the
// message's last.
bool HoldsLastRecord(const QByteArray& text)
{
    for (const QByteArray& record : text.split(CR)) {
        if (record.isEmpty() || record[0] != 'L')
            continue;
        if (record.size() == 1 || !std::isalnum(static_cast<unsigned char>(record[1])))
            return true;
    }
    return false;
}

} // namespace

QByteArray AstmChecksum(const QByteArray& fnToEnd)
{
    unsigned sum = 0;
    for (char c : fnToEnd)
        sum += static_cast<unsigned char>(c);
    return QByteArray::number(sum % 256, 16).toUpper().rightJustified(2, '0');
}

QByteArray AstmFrame(int fn, const QByteArray& text, bool last)
{
    const QByteArray body = QByteArray::number(fn % 8) + text + (last ? ETX : ETB);
    return STX + body + AstmChecksum(body) + CR + LF;
}

QByteArray AstmReceiver::Feed(const QByteArray& bytes, qint64 nowMs)
{
    if (!m_holding)
        Expire(nowMs);
    m_lastByteMs = nowMs;
    m_input += bytes;
    const QByteArray out = Process(nowMs);
    // What is left waits for a message being stored.
    m_input.truncate(kMaxWaiting);
    return out;
}

QByteArray AstmReceiver::Confirm(bool kept, qint64 nowMs)
{
    if (!m_holding)
        return {};
    m_holding = false;
    m_message.clear();
    if (!kept)
        return Refuse() + Process(nowMs);
    m_records.clear();
    m_record.clear();
    m_expected = (m_expected + 1) % 8;
    return QByteArray(1, ACK) + Process(nowMs);
}

bool AstmReceiver::Expire(qint64 nowMs)
{
    if (m_holding || !m_linked || nowMs - m_lastByteMs < kSilenceMs)
        return false;
    Reset();
    m_input.clear();
    return true;
}

void AstmReceiver::Reset()
{
    m_linked = false;
    m_inFrame = false;
    m_overlong = false;
    m_frame.clear();
    m_record.clear();
    m_records.clear();
    m_expected = 1;
}

QByteArray AstmReceiver::Refuse()
{
    ++m_refused;
    return QByteArray(1, NAK);
}

QByteArray AstmReceiver::Process(qint64 nowMs)
{
    Q_UNUSED(nowMs);
    QByteArray out;
    qsizetype used = 0;
    while (!m_holding && used < m_input.size()) {
        const char c = m_input[used++];
        if (!m_inFrame) {
            if (c == ENQ) {
                // A new exchange; whatever was partial before it is gone.
                Reset();
                m_linked = true;
                out += ACK;
            } else if (c == EOT) {
                Reset();
            } else if (c == STX && m_linked) {
                m_inFrame = true;
                m_overlong = false;
                m_frame = QByteArray(1, STX);
            }
            // Anything else between frames is line noise.
            continue;
        }
        if (c == EOT) { // the analyser gave the exchange up
            Reset();
            continue;
        }
        if (m_frame.size() <= kMaxFrame)
            m_frame += c;
        else
            m_overlong = true;
        if (c != LF)
            continue;
        m_inFrame = false;
        out += m_overlong || m_frame.size() > kMaxFrame ? Refuse() : TakeFrame(m_frame);
        m_frame.clear();
    }
    m_input.remove(0, used);
    return out;
}

QByteArray AstmReceiver::TakeFrame(const QByteArray& f)
{
    const qsizetype n = f.size();
    if (n < 7 || f[n - 2] != CR || (f[n - 5] != ETB && f[n - 5] != ETX) || f[1] < '0' || f[1] > '7')
        return Refuse();
    if (f.mid(n - 4, 2) != AstmChecksum(f.mid(1, n - 5)))
        return Refuse();
    const QByteArray text = f.mid(2, n - 7);
    for (char c : text)
        if ((static_cast<unsigned char>(c) < 0x20 && c != CR) || c == 0x7F)
            return Refuse();
    const int fn = f[1] - '0';
    if (fn == (m_expected + 7) % 8)
        return QByteArray(1, ACK); // sent again: ours was lost, it is kept already
    if (fn != m_expected)
        return Refuse();
    if (m_records.size() + m_record.size() + text.size() + 1 > kMaxMessage)
        return Refuse();
    if (f[n - 5] == ETB) {
        m_record += text;
        m_expected = (m_expected + 1) % 8;
        return QByteArray(1, ACK);
    }
    QByteArray records = m_record + text;
    if (!records.endsWith(CR))
        records += CR;
    if (HoldsLastRecord(records)) {
        // Answered by Confirm, once the message is kept.
        m_message = m_records + records;
        m_holding = true;
        return {};
    }
    // An H record begins a new message: an earlier one without its L is
    // dropped rather than joined to it.
    if (records.startsWith('H'))
        m_records.clear();
    m_records += records;
    m_record.clear();
    m_expected = (m_expected + 1) % 8;
    return QByteArray(1, ACK);
}

} // namespace zemlo::analyser
