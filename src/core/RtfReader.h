#pragma once

// A forgiving RTF reader. It walks the text once and hands runs of text with
// their character format, and paragraph ends with their alignment, to a sink.
// Unknown control words and destinations are skipped; unbalanced braces,
// truncated escapes and absurd numbers are tolerated.

#include <QColor>
#include <QString>
#include <QVector>

namespace zemlo::rtf {

enum class Align { Left, Centre, Right, Justify };
// Raised or lowered letters: "10⁵ CFU/mL", "CO₂".
enum class Script { Normal, Super, Sub };

struct CharFormat
{
    QString fontFamily;   // empty: the document's default font
    double pointSize = 0; // 0: default size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    Script script = Script::Normal;
    QColor foreground; // invalid: automatic colour
    QColor background; // invalid: none

    bool operator==(const CharFormat& o) const = default;
};

class Sink
{
public:
    virtual ~Sink() = default;
    // A run of text; may contain '\t' and U+2028 (line break inside a paragraph).
    virtual void Text(const QString& text, const CharFormat& format) = 0;
    // The current paragraph ends; `align` is its alignment.
    virtual void ParagraphEnd(Align align) = 0;
    // Called once at the end with the alignment of the last paragraph.
    virtual void Finish(Align align) = 0;
};

// Reads `rtf` into `sink`. Returns false when the text has no "{\rtf" header
// (the sink then receives nothing).
bool ReadRtf(const QString& rtf, Sink& sink);

} // namespace zemlo::rtf
