#pragma once
// The escape sequences the instrument standards share: a delimiter inside a
// value travels as escape + letter + escape ("&F&" in ASTM, "\F\" in HL7).

#include <QByteArray>
#include <QString>

namespace zemlo::analyser {

struct EscapedDelimiters
{
    char field, component, repeat, escape;
    char sub = 0; // HL7's subcomponent ("T"); none in ASTM
};

// Undoes the escape sequences of one value; an unknown or unfinished
// sequence stays as sent.
inline QString UnescapeValue(const QByteArray& raw, const EscapedDelimiters& d)
{
    QByteArray out;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const qsizetype end = raw[i] == d.escape ? raw.indexOf(d.escape, i + 1) : -1;
        if (end == i + 2) {
            const char what = raw[i + 1];
            const char plain = what == 'F'   ? d.field
                               : what == 'S' ? d.component
                               : what == 'R' ? d.repeat
                               : what == 'E' ? d.escape
                               : what == 'T' ? d.sub
                                             : 0;
            if (plain) {
                out += plain;
                i = end;
                continue;
            }
        }
        out += raw[i];
    }
    return QString::fromLatin1(out).trimmed();
}

} // namespace zemlo::analyser
