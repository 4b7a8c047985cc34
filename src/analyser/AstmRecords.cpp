/*
 * Reads ASTM records into an AnalyserMessage, and splits a message with several orders into one
 * message per order. Records are split at CR, and an LF left at a record's start is dropped. The H
 * record's four delimiters govern how later records split into fields, repeats and components, and
 * each value is unescaped through UnescapeValue. SplitAstmByOrder is applied first, so that
 * ParseAstm sees one order at a time, with the header, patient and L records repeated in each.
 */
#include "AstmRecords.h"

#include "Escapes.h"

#include <QList>

namespace zemlo::analyser {

namespace {

struct Delimiters
{
    char field = '|', repeat = '\\', component = '^', escape = '&';
};

QString Unescape(const QByteArray& raw, const Delimiters& d)
{
    return UnescapeValue(raw, {d.field, d.component, d.repeat, d.escape});
}

class Record
{
public:
    Record(const QByteArray& text, const Delimiters& d) : m_fields(text.split(d.field)), m_d(d) {}

    // Field `n` (the record type is field 1), all of it, unescaped.
    QString Field(int n) const { return Unescape(Raw(n), m_d); }
    // Component `c` of the first repeat of field `n`, unescaped.
    QString Component(int n, int c) const
    {
        // Only the first repeat is read. For a field `^^^GLU`, Component(3, 4) gives GLU and
        // Component(3, 1) gives an empty string.
        const QList<QByteArray> parts = Raw(n).split(m_d.repeat).first().split(m_d.component);
        return c >= 1 && c <= parts.size() ? Unescape(parts[c - 1], m_d) : QString();
    }

private:
    QByteArray Raw(int n) const
    {
        // Fields count from 1, and a number past the end gives an empty field rather than failing,
        // so a short record leaves its results blank.
        return n >= 1 && n <= m_fields.size() ? m_fields[n - 1] : QByteArray();
    }

    QList<QByteArray> m_fields;
    Delimiters m_d;
};

} // namespace

AnalyserMessage ParseAstm(const QByteArray& records)
{
    AnalyserMessage m;
    Delimiters d;
    bool header = false;
    for (const QByteArray& line : records.split('\r')) {
        QByteArray text = line;
        if (text.startsWith('\n'))
            text.remove(0, 1);
        if (text.isEmpty())
            continue;
        const char type = text[0];
        if (type == 'H') {
            // H, then the field delimiter, then repeat, component, escape.
            if (text.size() < 5) {
                m.error = QStringLiteral("The header record names no delimiters.");
                return m;
            }
            // For a header beginning `H|\^&`, the field delimiter is |, repeat is \, component is
            // ^ and escape is &.
            d = {text[1], text[2], text[3], text[4]};
            if (d.field == d.repeat || d.field == d.component || d.field == d.escape ||
                d.repeat == d.component || d.repeat == d.escape || d.component == d.escape) {
                m.error = QStringLiteral("The header record's delimiters are not distinct.");
                return m;
            }
            // Field 2 holds the delimiters themselves: not read as fields.
            header = true;
            continue;
        }
        if (!header) {
            m.error = QStringLiteral("The message does not begin with a header record.");
            return m;
        }
        const Record r(text, d);
        switch (type) {
        case 'O':
            // Only the first O record's specimen id is kept; a later order in the same part does
            // not replace it.
            if (m.sampleNo.isEmpty())
                m.sampleNo = r.Component(3, 1);
            break;
        case 'R': {
            AnalyserResult res;
            res.code = r.Component(3, 4);
            // The test code is component 4 of field 3, falling back to component 1 when the
            // analyser fills only that. A result with neither component is dropped.
            if (res.code.isEmpty())
                res.code = r.Component(3, 1);
            res.value = r.Component(4, 1);
            res.units = r.Field(5);
            res.flags = r.Field(7);
            res.status = r.Field(9);
            res.completed = r.Field(13);
            if (!res.code.isEmpty())
                m.results.push_back(res);
            break;
        }
        case 'C':
            m.comments << r.Component(4, 1);
            break;
        default: // P, L, Q, M and the rest carry nothing for result entry
            break;
        }
    }
    // A message with no H record at all, such as one made only of blank lines, ends up here as
    // well.
    if (!header)
        m.error = QStringLiteral("The message does not begin with a header record.");
    else if (m.sampleNo.isEmpty())
        m.error = QStringLiteral("The message names no specimen.");
    return m;
}

std::vector<QByteArray> SplitAstmByOrder(const QByteArray& records)
{
    QByteArray header;  // the H record
    QByteArray leading; // the patient's records before its first order
    QByteArray last;    // the L record
    std::vector<QByteArray> orders;
    bool inOrder = false;
    for (const QByteArray& line : records.split('\r')) {
        QByteArray text = line;
        if (text.startsWith('\n'))
            text.remove(0, 1);
        if (text.isEmpty())
            continue;
        text += '\r';
        switch (text[0]) {
        case 'H':
            header = text;
            break;
        case 'P': // a new patient: the orders after it are its own
            leading = text;
            inOrder = false;
            break;
        case 'O':
            orders.push_back(header + leading + text);
            inOrder = true;
            break;
        case 'L':
            last = text;
            break;
        default:
            if (inOrder)
                orders.back() += text;
            else
                leading += text;
            break;
        }
    }
    // With zero or one order, the records come back whole and unchanged, including any LF after
    // each CR.
    if (orders.size() < 2)
        return {records};
    // The L record is only known at the end, so it is appended to each order afterwards. Each part
    // then reads H, the patient's records, its own order's records, then L.
    for (QByteArray& o : orders)
        o += last;
    return orders;
}

} // namespace zemlo::analyser
