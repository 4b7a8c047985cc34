/*
 * Parses RTF in a single pass, using a stack of per-group states, and turns it into calls on a
 * Sink. Run dispatches braces, backslash sequences and literal characters. Opening a group copies
 * the enclosing state and closing it pops that copy, so formatting set inside a group ends with
 * the group. Each state also carries a destination: text goes into the current run, font and
 * colour tables fill the reader's own maps, and skipped groups drop everything. Characters gather
 * into a run until the format changes, and paragraph ends are queued until more text follows, so
 * the final paragraph reaches the sink through Finish.
 */
#include "RtfReader.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>

namespace zemlo::rtf {
namespace {

// Deeper nesting than this is not a real document; further braces are
// counted but no longer push state, so a hostile text cannot exhaust memory.
constexpr int kMaxDepth = 2048;

// Windows-1252 differs from Latin-1 only in 0x80..0x9F.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Bytes 0x80..0x9F are looked up in the table; every other byte maps to the code point of the same
// value. Callers pass 0..255 built from two hex digits, so the index stays within the table's 32
// entries.
QChar FromCp1252(int byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return QChar(kCp1252High[static_cast<size_t>(byte - 0x80)]);
    return QChar(static_cast<char16_t>(byte));
}

// Returns -1 for a character that is not a hex digit, which ends a \' escape early.
int HexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Says where characters go: Text into runs, FontTable and ColourTable into the reader's tables,
// and Skip nowhere. Nested groups inherit it, so everything inside a skipped group is skipped.
enum class Dest { Text, FontTable, ColourTable, Skip };

// One group's state. Each opening brace pushes a copy of the enclosing group's state, and the
// closing brace pops it.
struct State
{
    CharFormat format;
    int fontNumber = -1;
    Align align = Align::Left;
    int unicodeSkip = 1; // \ucN: fallback characters after each \uN
    Dest dest = Dest::Text;
};

// Destinations whose text is not part of the visible document.
const QSet<QString>& SkippedDestinations()
{
    // Words that skip their whole group when they are the group's first control word. Anywhere
    // else they fall through ControlWord unmatched and are ignored.
    static const QSet<QString> words = {
        QStringLiteral("stylesheet"),
        QStringLiteral("info"),
        QStringLiteral("pict"),
        QStringLiteral("header"),
        QStringLiteral("headerl"),
        QStringLiteral("headerr"),
        QStringLiteral("headerf"),
        QStringLiteral("footer"),
        QStringLiteral("footerl"),
        QStringLiteral("footerr"),
        QStringLiteral("footerf"),
        QStringLiteral("footnote"),
        QStringLiteral("object"),
        QStringLiteral("listtable"),
        QStringLiteral("listoverridetable"),
        QStringLiteral("rsidtbl"),
        QStringLiteral("generator"),
        QStringLiteral("xmlnstbl"),
        QStringLiteral("themedata"),
        QStringLiteral("colorschememapping"),
        QStringLiteral("latentstyles"),
        QStringLiteral("datastore"),
        QStringLiteral("filetbl"),
        QStringLiteral("revtbl"),
        QStringLiteral("pgdsctbl"),
        QStringLiteral("fldinst"),
        QStringLiteral("nonshppict"),
        QStringLiteral("shp"),
        QStringLiteral("annotation"),
        QStringLiteral("atnid"),
        QStringLiteral("atnauthor"),
        QStringLiteral("txe"),
        QStringLiteral("xe"),
        QStringLiteral("tc"),
        QStringLiteral("userprops"),
        QStringLiteral("docvar"),
        QStringLiteral("template"),
        QStringLiteral("author"),
        QStringLiteral("operator"),
        QStringLiteral("title"),
        QStringLiteral("subject"),
        QStringLiteral("keywords"),
        QStringLiteral("comment"),
        QStringLiteral("doccomm"),
        QStringLiteral("company"),
        QStringLiteral("fchars"),
        QStringLiteral("lchars"),
        QStringLiteral("mmathPr"),
        QStringLiteral("pn"),
        QStringLiteral("objdata"),
    };
    return words;
}

// Control words that stand for a single character. \line gives U+2028, which the sinks treat as a
// break inside a paragraph, and table cells become tabs.
const QHash<QString, QChar>& SymbolWords()
{
    static const QHash<QString, QChar> words = {
        {QStringLiteral("emdash"), QChar(0x2014)},    {QStringLiteral("endash"), QChar(0x2013)},
        {QStringLiteral("bullet"), QChar(0x2022)},    {QStringLiteral("lquote"), QChar(0x2018)},
        {QStringLiteral("rquote"), QChar(0x2019)},    {QStringLiteral("ldblquote"), QChar(0x201C)},
        {QStringLiteral("rdblquote"), QChar(0x201D)}, {QStringLiteral("emspace"), QChar(0x2003)},
        {QStringLiteral("enspace"), QChar(0x2002)},   {QStringLiteral("qmspace"), QChar(0x2005)},
        {QStringLiteral("tab"), QChar('\t')},         {QStringLiteral("line"), QChar(0x2028)},
        {QStringLiteral("cell"), QChar('\t')},        {QStringLiteral("nestcell"), QChar('\t')},
    };
    return words;
}

// Holds the parse position, the group stack, the font and colour tables, and the run being built.
// One instance reads one text.
class Reader
{
public:
    Reader(const QString& text, Sink& sink) : m_text(text), m_sink(sink) {}

    // Stops at the end of the text or once the outermost group closes. Bare CR, LF and NUL
    // characters are layout, not content; a backslash before CR or LF is a paragraph end, handled
    // in ControlSymbol.
    void Run()
    {
        const qsizetype n = m_text.size();
        m_pos = 0;
        while (m_pos < n && !m_done) {
            const QChar c = m_text.at(m_pos);
            if (c == QLatin1Char('{')) {
                ++m_pos;
                OpenGroup();
            } else if (c == QLatin1Char('}')) {
                ++m_pos;
                CloseGroup();
            } else if (c == QLatin1Char('\\')) {
                ++m_pos;
                ControlSequence();
            } else {
                ++m_pos;
                if (c != QLatin1Char('\r') && c != QLatin1Char('\n') && c != QChar(0))
                    AddChar(c);
            }
        }
        Finish();
    }

private:
    // Requires a non-empty stack.
    State& Top() { return m_stack.back(); }

    // Past kMaxDepth a brace only raises a counter, and CloseGroup pays that counter back first,
    // so the matching closing braces pop nothing. The first group starts from default values;
    // every later group copies the current state.
    void OpenGroup()
    {
        if (m_stack.size() >= kMaxDepth) {
            ++m_overflow;
            return;
        }
        if (m_stack.isEmpty()) {
            m_stack.push_back(State{});
        } else {
            State copy = Top();
            m_stack.push_back(copy);
        }
        // Lets the next control word know that it names the group's destination.
        m_groupStart = true;
        m_pendingSkip = 0;
    }

    void CloseGroup()
    {
        if (m_overflow > 0) {
            --m_overflow;
            return;
        }
        // A closing brace with no open group is ignored.
        if (m_stack.isEmpty())
            return;
        // A font entry that has no trailing ';', such as {\f0 Arial}, is stored when its group
        // closes.
        if (Top().dest == Dest::FontTable)
            StoreFont();
        m_stack.pop_back();
        m_groupStart = false;
        m_pendingSkip = 0;
        if (m_stack.isEmpty())
            m_done = true; // text after the document's closing brace is not ours
    }

    // A backslash followed by a non-letter, or by a non-ASCII letter, starts a control symbol.
    // Otherwise the word is the ASCII letters that follow, kept to 32 characters, then an optional
    // '-' that counts only before a digit, then digits. One space after that belongs to the word
    // and is consumed.
    void ControlSequence()
    {
        const qsizetype n = m_text.size();
        // A lone backslash at the very end of the text does nothing.
        if (m_pos >= n)
            return;
        const QChar c = m_text.at(m_pos);
        if (!c.isLetter() || c.unicode() > 127) {
            ++m_pos;
            ControlSymbol(c);
            return;
        }
        const qsizetype start = m_pos;
        while (m_pos < n && m_text.at(m_pos).unicode() < 128 && m_text.at(m_pos).isLetter())
            ++m_pos;
        const QString word = m_text.mid(start, std::min<qsizetype>(m_pos - start, 32));
        bool hasParam = false;
        long long param = 0;
        bool negative = false;
        if (m_pos < n && m_text.at(m_pos) == QLatin1Char('-') && m_pos + 1 < n &&
            m_text.at(m_pos + 1).isDigit()) {
            negative = true;
            ++m_pos;
        }
        while (m_pos < n && m_text.at(m_pos).unicode() < 128 && m_text.at(m_pos).isDigit()) {
            hasParam = true;
            // Digits stop accumulating once the value reaches 100000000, keeping it within int,
            // but they are still consumed. For example, \fs123456789012 keeps 123456789.
            if (param < 100000000)
                param = param * 10 + (m_text.at(m_pos).unicode() - '0');
            ++m_pos;
        }
        if (m_pos < n && m_text.at(m_pos) == QLatin1Char(' '))
            ++m_pos;
        const int value = static_cast<int>(negative ? -param : param);
        // This word consumes the group-start flag, so only a group's first control word can name a
        // skipped destination.
        const bool groupStart = m_groupStart;
        m_groupStart = false;
        ControlWord(word, hasParam, value, groupStart);
    }

    void ControlSymbol(QChar c)
    {
        m_groupStart = false;
        switch (c.unicode()) {
        case '\'': {
            const qsizetype n = m_text.size();
            int byte = 0;
            int digits = 0;
            while (digits < 2 && m_pos < n) {
                const int d = HexValue(m_text.at(m_pos));
                if (d < 0)
                    break;
                byte = byte * 16 + d;
                ++digits;
                ++m_pos;
            }
            if (digits == 2)
                AddChar(FromCp1252(byte));
            break;
        }
        case '\\':
        case '{':
        case '}':
            AddChar(c);
            break;
        case '~':
            AddChar(QChar(0x00A0));
            break;
        case '_':
            AddChar(QChar(0x2011));
            break;
        // Only the current group's state changes, so the group's text is dropped while text after
        // its closing brace is kept.
        case '*':
            // An ignorable destination: we know none of them.
            if (!m_stack.isEmpty())
                Top().dest = Dest::Skip;
            break;
        // A backslash followed by a line break means the same as \par.
        case '\r':
        case '\n':
            if (!m_stack.isEmpty())
                ParagraphEnd();
            break;
        default:
            break; // \- optional hyphen, \: index sub-entry, \| formula...
        }
    }

    void ControlWord(const QString& w, bool hasParam, int value, bool groupStart)
    {
        if (m_stack.isEmpty())
            return;
        State& s = Top();
        // Handled before the destination checks so the data is skipped even inside skipped groups.
        // A negative count, or no number at all, skips nothing.
        if (w == QLatin1String("bin")) {
            // Binary data: skip its bytes whatever the destination.
            m_pos = std::min<qsizetype>(m_text.size(), m_pos + std::max(0, value));
            return;
        }
        // \fonttbl and \colortbl set the current group's destination, and groups nested inside
        // inherit it.
        if (w == QLatin1String("fonttbl")) {
            s.dest = Dest::FontTable;
            return;
        }
        if (w == QLatin1String("colortbl")) {
            s.dest = Dest::ColourTable;
            // Components are reset so that an entry ending before any component, such as the usual
            // leading ';', becomes the automatic colour.
            ResetColourComponents();
            return;
        }
        if (s.dest == Dest::Skip)
            return;
        // In the font table only \fN matters, because it starts a new entry. Words such as \fnil
        // or \fcharset are read as separate words, not as \f, and are ignored, so only the name
        // text reaches m_fontName.
        if (s.dest == Dest::FontTable) {
            if (w == QLatin1String("f") && hasParam) {
                m_fontNumber = value;
                m_fontName.clear();
            } else if (groupStart && w != QLatin1String("f")) {
                s.dest = Dest::Skip; // {\*\panose ...}, {\falt ...}
            }
            return;
        }
        if (s.dest == Dest::ColourTable) {
            // Components are clamped to 0..255, and a word without a number gives 0.
            const int v = std::clamp(value, 0, 255);
            if (w == QLatin1String("red"))
                m_red = v;
            else if (w == QLatin1String("green"))
                m_green = v;
            else if (w == QLatin1String("blue"))
                m_blue = v;
            return;
        }
        // A known destination word causes a skip only when it opens its group.
        if (groupStart && SkippedDestinations().contains(w)) {
            s.dest = Dest::Skip;
            return;
        }
        if (const auto it = SymbolWords().constFind(w); it != SymbolWords().constEnd()) {
            AddChar(*it);
            return;
        }
        // A toggle is on when the word has no number or a non-zero one: \b turns bold on and \b0
        // turns it off.
        const bool on = !hasParam || value != 0;
        // \page, \sect and table row ends are all treated as paragraph ends.
        if (w == QLatin1String("par") || w == QLatin1String("page") || w == QLatin1String("sect") ||
            w == QLatin1String("row") || w == QLatin1String("nestrow")) {
            ParagraphEnd();
        } else if (w == QLatin1String("pard")) {
            s.align = Align::Left;
        } else if (w == QLatin1String("plain")) {
            s.format = CharFormat{};
            s.fontNumber = -1;
        } else if (w == QLatin1String("ql")) {
            s.align = Align::Left;
        } else if (w == QLatin1String("qc")) {
            s.align = Align::Centre;
        } else if (w == QLatin1String("qr")) {
            s.align = Align::Right;
        } else if (w == QLatin1String("qj") || w == QLatin1String("qd")) {
            s.align = Align::Justify;
        } else if (w == QLatin1String("b")) {
            s.format.bold = on;
        } else if (w == QLatin1String("i")) {
            s.format.italic = on;
        } else if (w == QLatin1String("strike") || w == QLatin1String("striked")) {
            s.format.strike = on;
        } else if (w == QLatin1String("ulnone")) {
            s.format.underline = false;
        } else if (w.startsWith(QLatin1String("ul")) && w != QLatin1String("ulc")) {
            s.format.underline = on;
        } else if (w == QLatin1String("super")) {
            s.format.script = Script::Super;
        } else if (w == QLatin1String("sub")) {
            s.format.script = Script::Sub;
        } else if (w == QLatin1String("nosupersub")) {
            s.format.script = Script::Normal;
        } else if (w == QLatin1String("up") || w == QLatin1String("dn")) {
            // A raise or drop by half-points, as some editors write
            // superscripts and subscripts; \up0 ends one.
            if (hasParam && value == 0)
                s.format.script = Script::Normal;
            else
                s.format.script = w == QLatin1String("up") ? Script::Super : Script::Sub;
        } else if (w == QLatin1String("fs")) {
            // \fs is given in half-points and capped at 3276, so the size stays at or below 1638
            // points. \fs21 gives 10.5, while \fs0 or no number gives 0, which means the default
            // size.
            s.format.pointSize = hasParam && value > 0 ? std::min(value, 3276) / 2.0 : 0;
        } else if (w == QLatin1String("f") && hasParam) {
            // Looks the font up in the table read so far. An unknown number gives an empty family,
            // which means the default font.
            s.fontNumber = value;
            s.format.fontFamily = m_fonts.value(value);
        } else if (w == QLatin1String("cf")) {
            // An out-of-range index or the automatic entry gives an invalid colour, which the
            // sinks treat as automatic foreground or no background.
            s.format.foreground = ColourAt(value);
        } else if (w == QLatin1String("highlight") || w == QLatin1String("cb") ||
                   w == QLatin1String("chcbpat")) {
            s.format.background = ColourAt(value);
        } else if (w == QLatin1String("u") && hasParam) {
            int code = value;
            if (code < 0)
                code += 65536;
            if (code >= 0 && code <= 0xFFFF)
                AddChar(QChar(static_cast<char16_t>(code)), /*fromUnicode=*/true);
            m_pendingSkip = s.unicodeSkip;
        } else if (w == QLatin1String("uc") && hasParam) {
            s.unicodeSkip = std::clamp(value, 0, 8);
        }
        // Every other word (layout, revision marks, list levels...) is skipped.
    }

    QColor ColourAt(int index) const
    {
        if (index < 0 || index >= m_colours.size())
            return {};
        return m_colours.at(index);
    }

    void ResetColourComponents() { m_red = m_green = m_blue = -1; }

    // Trims the collected name and one trailing ';'. The first name stored for a number wins, and
    // entries missing a number or a name are dropped. The name buffer is cleared in every case.
    void StoreFont()
    {
        QString name = m_fontName.trimmed();
        if (name.endsWith(QLatin1Char(';')))
            name.chop(1);
        if (m_fontNumber >= 0 && !name.isEmpty() && !m_fonts.contains(m_fontNumber))
            m_fonts.insert(m_fontNumber, name.trimmed());
        m_fontName.clear();
    }

    void AddChar(QChar c, bool fromUnicode = false)
    {
        if (m_stack.isEmpty())
            return;
        if (!fromUnicode && m_pendingSkip > 0) {
            --m_pendingSkip; // the fallback of a preceding \uN
            return;
        }
        State& s = Top();
        switch (s.dest) {
        case Dest::Skip:
            return;
        case Dest::FontTable:
            // A ';' ends a font entry; names are capped at 256 characters.
            if (c == QLatin1Char(';')) {
                StoreFont();
                m_fontNumber = -1;
            } else if (m_fontName.size() < 256) {
                m_fontName.append(c);
            }
            return;
        case Dest::ColourTable:
            // Each ';' appends one colour. A component that was never given becomes 0, and an
            // entry with no components at all is stored as an invalid QColor, meaning automatic.
            if (c == QLatin1Char(';')) {
                if (m_red < 0 && m_green < 0 && m_blue < 0)
                    m_colours.append(QColor()); // automatic
                else
                    m_colours.append(
                        QColor(std::max(m_red, 0), std::max(m_green, 0), std::max(m_blue, 0)));
                ResetColourComponents();
            }
            return;
        case Dest::Text:
            break;
        }
        // Queued paragraph ends go to the sink only now that text follows them, so the sink
        // receives them before this text.
        FlushPendingParagraphs();
        // A format change ends the current run, while text with equal formats joins one run even
        // across groups.
        if (!m_run.isEmpty() && !(m_runFormat == s.format))
            FlushRun();
        if (m_run.isEmpty())
            m_runFormat = s.format;
        m_run.append(c);
    }

    void FlushRun()
    {
        if (!m_run.isEmpty())
            m_sink.Text(m_run, m_runFormat);
        m_run.clear();
    }

    // Paragraph ends inside tables or skipped groups are ignored. The run is flushed first so its
    // text belongs to the paragraph being ended, and the alignment is that of the group at the
    // \par.
    void ParagraphEnd()
    {
        if (Top().dest != Dest::Text)
            return;
        FlushRun();
        m_pendingParagraphs.append(Top().align);
    }

    void FlushPendingParagraphs()
    {
        for (Align a : std::as_const(m_pendingParagraphs))
            m_sink.ParagraphEnd(a);
        m_pendingParagraphs.clear();
    }

    void Finish()
    {
        FlushRun();
        // The last paragraph's own \par closes the document, it does not
        // start an empty paragraph after it.
        Align last = m_stack.isEmpty() ? m_lastAlign : Top().align;
        if (!m_pendingParagraphs.isEmpty())
            last = m_pendingParagraphs.takeLast();
        FlushPendingParagraphs();
        m_sink.Finish(last);
    }

    // Refers to the body string in ReadRtf, which outlives the reader.
    const QString& m_text;
    Sink& m_sink;
    qsizetype m_pos = 0;
    QVector<State> m_stack;
    int m_overflow = 0;
    bool m_done = false;
    bool m_groupStart = false;
    int m_pendingSkip = 0;
    // Maps font numbers to family names; filled from the font table and read by \fN.
    QHash<int, QString> m_fonts;
    int m_fontNumber = -1;
    QString m_fontName;
    // The colour table in order; \cfN and \highlightN index it directly.
    QVector<QColor> m_colours;
    int m_red = -1, m_green = -1, m_blue = -1;
    // Text gathered since the last format change, with m_runFormat as the format it was gathered
    // under.
    QString m_run;
    CharFormat m_runFormat;
    // Paragraph ends waiting for further text; Finish hands the last one to the sink's Finish.
    QVector<Align> m_pendingParagraphs;
    Align m_lastAlign = Align::Left;
};

} // namespace

// Leading white space is skipped before the case-sensitive header check, and the reader then works
// on the text from the header onward. Text after the document's closing brace is ignored by Run.
bool ReadRtf(const QString& rtf, Sink& sink)
{
    const qsizetype start = [&] {
        qsizetype i = 0;
        while (i < rtf.size() && rtf.at(i).isSpace())
            ++i;
        return i;
    }();
    if (!QStringView(rtf).mid(start).startsWith(QLatin1String("{\\rtf")))
        return false;
    const QString body = rtf.mid(start);
    Reader reader(body, sink);
    reader.Run();
    return true;
}

} // namespace zemlo::rtf
