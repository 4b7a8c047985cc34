/*
 * Turns the bytes of an HL7 connection into messages and answers. MllpReader::Feed is a
 * byte-by-byte state machine whose state lasts between calls, so frames may arrive in any pieces.
 * ParseHl7 first takes the delimiters from MSH and checks them, then walks the segments into an
 * Hl7Message; at the first problem it returns through refuse with an ack code and an ERR-3 code.
 * SplitHl7ByOrder copies the header and patient segments in front of every OBR group. Hl7Ack
 * builds the reply with the parsed message's delimiters and escapes every text it copies.
 */
#include "Hl7Messages.h"

#include "Escapes.h"

#include <QList>
#include <QRegularExpression>
#include <cctype>

namespace zemlo::analyser {

using namespace mllp;

std::vector<QByteArray> MllpReader::Feed(const QByteArray& bytes)
{
    std::vector<QByteArray> messages;
    for (char c : bytes) {
        // m_last is a member, so an EB at the end of one read and a CR at the start of the next
        // still close the frame.
        const char before = m_last;
        m_last = c;
        // A start byte in the middle of a frame throws away the half read so far.
        if (c == SB) { // a new frame, whatever came before it
            m_inFrame = true;
            m_overlong = false;
            m_message.clear();
            continue;
        }
        if (!m_inFrame)
            continue;
        // A CR not preceded by EB is kept as a segment end. The EB itself was appended, and
        // chop(1) removes it.
        if (c == CR && before == EB) {
            if (m_overlong) {
                ++m_dropped;
            } else {
                m_message.chop(1);
                messages.push_back(m_message);
            }
            m_message.clear();
            m_inFrame = false;
            continue;
        }
        // Because of `<=`, exactly kMaxMessage bytes of content plus its EB still fit. One byte
        // more and the frame is marked overlong, and nothing further is stored.
        if (m_message.size() <= kMaxMessage)
            m_message += c;
        else
            m_overlong = true;
    }
    return messages;
}

QByteArray MllpFrame(const QByteArray& message)
{
    return SB + message + EB + CR;
}

namespace {

struct Encoding
{
    // These are only the standard defaults; ParseHl7 replaces all five with the message's own.
    char field = '|', component = '^', repeat = '~', escape = '\\', sub = '&';
};

QString Unescape(const QByteArray& raw, const Encoding& e)
{
    return UnescapeValue(raw, {e.field, e.component, e.repeat, e.escape, e.sub});
}

class Segment
{
public:
    Segment(const QByteArray& text, const Encoding& e) : m_fields(text.split(e.field)), m_e(e) {}
    QByteArray Name() const { return m_fields.first(); }
    // Field n of the segment (for MSH, n is one less than its number: MSH-1
    // is the separator itself); its first repeat's component c.
    QString Component(int n, int c = 1) const
    {
        if (n < 1 || n >= m_fields.size())
            return {};
        // Only the first repeat counts. For "a^b~c^d", Component(n, 2) gives "b".
        const QList<QByteArray> parts = m_fields[n].split(m_e.repeat).first().split(m_e.component);
        return c >= 1 && c <= parts.size() ? Unescape(parts[c - 1], m_e) : QString();
    }
    QString Field(int n) const
    {
        // The whole field is unescaped, but raw component and repeat delimiters stay in the text.
        return n >= 1 && n < m_fields.size() ? Unescape(m_fields[n], m_e) : QString();
    }

private:
    QList<QByteArray> m_fields;
    Encoding m_e;
};

// A number as an NM value may hold it: digits with a decimal point or
// comma, and a "<" or ">" qualifier ("<0.5", ">1000") as analysers send a
// value beyond their measuring range. Kept as sent; the code map scales it.
bool IsNumber(const QString& value)
{
    // The plain form is tried first. Otherwise ReadResultValue must find a qualifier and no unit,
    // with digits that match the same pattern, so "<0.5" takes this second path.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString v = WithDecimalPoint(value);
    if (number.match(v).hasMatch())
        return true;
    const ResultValue read = ReadResultValue(v);
    return read.IsNumber() && read.qualifier != ValueQualifier::None && read.unit.isEmpty() &&
           number.match(read.digits).hasMatch();
}

QByteArray Stamp(const QDateTime& at)
{
    // The 14-digit form is used both for MSH-7 and in the ACK's own control id.
    return at.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
}

} // namespace

Hl7Message ParseHl7(const QByteArray& message)
{
    Hl7Message m;
    // Returns m as filled so far, so even a refused message answers with the sender and control id
    // read before the failure.
    auto refuse = [&](const char* code, const QString& why, const char* error = "207") {
        m.ackCode = QLatin1String(code);
        m.errorCode = error;
        m.content.error = why;
        return m;
    };
    QByteArray text = message;
    // CRLF and lone LF become CR, so either line ending splits into segments.
    text.replace("\r\n", "\r").replace('\n', '\r');
    const QList<QByteArray> lines = text.split('\r');
    // Eight bytes is the least a header can have: "MSH", the field delimiter and four encoding
    // characters.
    if (lines.isEmpty() || !lines.first().startsWith("MSH") || lines.first().size() < 8)
        return refuse("AR", QStringLiteral("The message does not begin with an MSH segment."),
                      "100");
    const QByteArray& msh = lines.first();
    Encoding e;
    e.field = msh[3];
    const QByteArray enc = msh.mid(4, 4);
    // Four delimiters besides the field's, all different, all printable
    // marks: the answer repeats them, and must stay one message on the line.
    auto usable = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u < 0x7F && !std::isalnum(u);
    };
    // "MSH|^~\&" passes; "MSH|^^\&" fails, because "^" appears twice.
    bool distinct = enc.size() == 4 && !enc.contains(e.field) && usable(e.field);
    for (qsizetype i = 0; distinct && i < enc.size(); ++i)
        distinct = enc.count(enc[i]) == 1 && usable(enc[i]);
    if (!distinct)
        return refuse("AR", QStringLiteral("MSH-1 and MSH-2 name no usable delimiters."));
    e.component = enc[0];
    e.repeat = enc[1];
    e.escape = enc[2];
    e.sub = enc[3];
    // These are set only after the check, so an earlier refusal answers with the defaults.
    m.field = e.field;
    m.encoding = enc;
    const Segment header(msh, e);
    // Field(n) is MSH-(n+1): here MSH-3, MSH-4, MSH-10 and MSH-12.
    m.sendingApp = header.Field(2);
    m.sendingFacility = header.Field(3);
    m.controlId = header.Field(9);
    m.version = header.Field(11);
    if (header.Component(8, 1) != QLatin1String("ORU") ||
        header.Component(8, 2) != QLatin1String("R01"))
        return refuse("AR", QStringLiteral("The message is no ORU^R01 result message."), "200");
    if (m.controlId.isEmpty())
        return refuse("AR", QStringLiteral("The message has no control id (MSH-10)."));
    for (const QByteArray& line : lines.mid(1)) {
        if (line.isEmpty())
            continue;
        const Segment s(line, e);
        // Only the first OBR names the sample. Later OBRs are read only after SplitHl7ByOrder has
        // separated them.
        if (s.Name() == "OBR" && m.content.sampleNo.isEmpty()) {
            m.content.sampleNo = s.Component(3);
            if (m.content.sampleNo.isEmpty())
                m.content.sampleNo = s.Component(2);
        } else if (s.Name() == "OBX") {
            AnalyserResult r;
            r.code = s.Component(3);
            r.value = s.Field(5);
            r.units = s.Component(6);
            r.flags = s.Field(8);
            r.status = s.Field(11);
            r.completed = s.Component(14);
            // A single non-numeric NM value refuses the whole message with AE and code 102.
            if (s.Field(2) == QLatin1String("NM") && !r.value.isEmpty() && !IsNumber(r.value))
                return refuse(
                    "AE",
                    QStringLiteral("OBX %1: \"%2\" is not a number.").arg(r.code, r.value.left(40)),
                    "102");
            // An OBX without a test code is left out without a refusal.
            if (!r.code.isEmpty())
                m.content.results.push_back(r);
        } else if (s.Name() == "NTE") {
            m.content.comments << s.Field(3);
        }
    }
    if (m.content.sampleNo.isEmpty())
        return refuse("AE", QStringLiteral("The message names no sample (OBR-3 or OBR-2)."));
    return m;
}

std::vector<QByteArray> SplitHl7ByOrder(const QByteArray& message)
{
    QByteArray text = message;
    text.replace("\r\n", "\r").replace('\n', '\r');
    QByteArray header;  // the MSH
    QByteArray leading; // the patient's segments before its next order
    std::vector<QByteArray> orders;
    bool inOrder = false;
    for (const QByteArray& line : text.split('\r')) {
        if (line.isEmpty())
            continue;
        const QByteArray segment = line + '\r';
        if (line.startsWith("MSH")) {
            header = segment;
        } else if (line.startsWith("PID")) { // a new patient
            // A PID replaces the leading segments, so each order carries only its own patient's
            // segments.
            leading = segment;
            inOrder = false;
        } else if (line.startsWith("OBR")) {
            // Each part gets its own copy of the header and leading segments. MSH PID OBR1 OBX
            // OBR2 OBX gives [MSH PID OBR1 OBX] and [MSH PID OBR2 OBX].
            orders.push_back(header + leading + segment);
            inOrder = true;
        } else if (inOrder && (line.startsWith("OBX") || line.startsWith("NTE"))) {
            orders.back() += segment;
        } else {
            // Any other segment, such as one after an OBX, ends the current order and goes in
            // front of the next OBR.
            leading += segment;
            inOrder = false;
        }
    }
    // With fewer than two orders the original bytes come back unchanged, line endings included.
    if (orders.size() < 2)
        return {message};
    return orders;
}

QByteArray Hl7Ack(const Hl7Message& m, const QString& code, const QString& why, const QDateTime& at,
                  const QByteArray& errorCode)
{
    const QByteArray f(1, m.field);
    // Texts of ours go out with the delimiters escaped, so that a control id
    // or a reason cannot add fields or segments.
    auto put = [&](const QString& text) {
        // Without a third encoding character, the backslash is used as escape.
        const char esc = m.encoding.size() > 2 ? m.encoding[2] : '\\';
        QByteArray out;
        for (char c : text.toLatin1()) {
            if (c == m.field)
                out += QByteArray(1, esc) + "F" + esc;
            else if (m.encoding.size() > 3 && c == m.encoding[0])
                out += QByteArray(1, esc) + "S" + esc;
            else if (m.encoding.size() > 3 && c == m.encoding[1])
                out += QByteArray(1, esc) + "R" + esc;
            else if (c == esc)
                out += QByteArray(1, esc) + "E" + esc;
            else if (m.encoding.size() > 3 && c == m.encoding[3])
                out += QByteArray(1, esc) + "T" + esc;
            else if (static_cast<unsigned char>(c) < 0x20)
                out += ' ';
            else
                out += c;
        }
        return out;
    };
    const QByteArray component(1, m.encoding.isEmpty() ? '^' : m.encoding[0]);
    // The fields are: sending app ZemloPath, empty facility, the sender's app and facility as
    // receiver, MSH-7 stamp, type ACK^R01, control id "ACK" plus the stamp, processing id P, and
    // the version (2.5 when none was read).
    QByteArray ack = "MSH" + f + m.encoding + f + "ZemloPath" + f + f + put(m.sendingApp) + f +
                     put(m.sendingFacility) + f + Stamp(at) + f + f + "ACK" + component + "R01" +
                     f + "ACK" + Stamp(at) + f + "P" + f +
                     (m.version.isEmpty() ? QByteArray("2.5") : put(m.version)) + '\r';
    ack += "MSA" + f + code.toLatin1() + f + put(m.controlId) + '\r';
    if (code != QLatin1String("AA"))
        ack += "ERR" + f + f + f + errorCode + f + "E" + f + f + f + f + put(why) + '\r';
    return ack;
}

} // namespace zemlo::analyser
