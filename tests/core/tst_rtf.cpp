// The RTF codec for memo fields: what our editors write must come back the
// same, what other editors write must read sensibly, and nothing may crash it.
#include "RtfCodec.h"

#include <QFont>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace zemlo;

namespace {

// A TextRun is one fragment of the document: a stretch of text with one character format.
// Formatting checks look it up by the text it holds.
struct TextRun
{
    QString text;
    QTextCharFormat format;
};

// RunsOf walks every block and every fragment in document order. A block boundary always ends a
// run, so two documents with the same splits can be compared index by index.
QVector<TextRun> RunsOf(const QTextDocument& doc)
{
    QVector<TextRun> runs;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            runs.append({it.fragment().text(), it.fragment().charFormat()});
    return runs;
}

const char* kWordPadLike =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033"
    "{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}{\\f1\\fswiss\\fprq2 Arial{\\*\\panose "
    "020b0604020202020204};}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}\r\n"
    "{\\*\\generator Riched20 10.0.19041}{\\info{\\author someone}}\\viewkind4\\uc1 \r\n"
    "\\pard\\sa200\\sl276\\slmult1\\qc\\f0\\fs22\\lang9 Haemogram\\par\r\n"
    "\\pard\\b\\f1\\fs28 Bold \\b0\\i italic\\i0  \\ul under\\ulnone  \\cf1 red\\cf0  caf\\'e9 "
    "\\u8364?5\\par\r\n"
    "{\\pict\\wmetafile8 0100090000}\\qr right\\line next\\tab tab\\par\r\n"
    "}\r\n";

} // namespace

TEST(Rtf, ReadsWhatCommonEditorsWrite)
{
    QTextDocument doc;
    // RtfToDocument returns true for input that is RTF. Plain text gives false, as the test
    // further below shows.
    ASSERT_TRUE(RtfToDocument(QString::fromLatin1(kWordPadLike), &doc));
    // \line stays inside the third paragraph rather than opening a block. The expected string
    // marks it with U+2028 and turns it into the newline that toPlainText reports.
    EXPECT_EQ(doc.toPlainText(),
              QString::fromUtf8(
                  "Haemogram\nBold italic under red caf\u00e9 \u20ac5\nright\u2028next\ttab")
                  .replace(QChar(0x2028), QLatin1Char('\n')));
    // There are three blocks, one per \par, and the picture group adds neither text nor a block.
    ASSERT_EQ(doc.blockCount(), 3);
    EXPECT_TRUE(doc.begin().blockFormat().alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(doc.lastBlock().blockFormat().alignment() & Qt::AlignRight);

    const QVector<TextRun> runs = RunsOf(doc);
    // runWith returns the format of the first run containing the text. If no run holds it, the
    // test fails and an empty format is returned.
    auto runWith = [&](const QString& text) {
        for (const TextRun& r : runs)
            if (r.text.contains(text))
                return r.format;
        ADD_FAILURE() << "no run holds " << text.toStdString();
        return QTextCharFormat();
    };
    EXPECT_EQ(runWith("Haemogram").fontFamilies().toStringList().value(0), "Calibri");
    // \fs22 counts half-points, so the run must be 11 points.
    EXPECT_EQ(runWith("Haemogram").fontPointSize(), 11);
    EXPECT_EQ(runWith("Bold").fontWeight(), QFont::Bold);
    EXPECT_EQ(runWith("Bold").fontFamilies().toStringList().value(0), "Arial");
    EXPECT_TRUE(runWith("italic").fontItalic());
    // \b0 comes before \i, so the italic run must have lost bold.
    EXPECT_NE(runWith("italic").fontWeight(), QFont::Bold);
    EXPECT_TRUE(runWith("under").fontUnderline());
    // The colour table starts with an empty entry, so \cf1 names the first listed colour, red.
    EXPECT_EQ(runWith("red").foreground().color(), QColor(255, 0, 0));
    // After \cf0 the run must carry no foreground property at all, rather than an explicit colour.
    EXPECT_FALSE(runWith("caf").hasProperty(QTextFormat::ForegroundBrush));
}

// The cases cover several behaviours. A final \par adds no line, but a second one does, so
// "a\par\par" gives "a\n". Escaped braces and backslashes come out literally. Ignorable
// destinations and the stylesheet are dropped. Text that does not start with {\rtf is returned
// unchanged. Truncated input keeps what was read, and anything after the outer group closes is
// ignored.
TEST(Rtf, PlainTextOfRtfAndOfPlainText)
{
    struct Case
    {
        const char* input;
        const char* plain;
    } cases[] = {
        {"{\\rtf1 a\\par b\\par}", "a\nb"},
        {"{\\rtf1 a\\par\\par b}", "a\n\nb"},
        {"{\\rtf1 a\\par\\par}", "a\n"},
        {"{\\rtf1 x\\{y\\}\\\\z}", "x{y}\\z"},
        {"{\\rtf1\\uc0 \\u945\\u946}", "\xce\xb1\xce\xb2"},
        {"{\\rtf1\\uc2 \\u945\\'3f\\'3f!}", "\xce\xb1!"},
        {"{\\rtf1 {\\*\\unknowndest hidden}{\\stylesheet{\\s0 Normal;}}shown}", "shown"},
        {"{\\rtf1 \\emdash\\~\\bullet}", "\xe2\x80\x94 \xe2\x80\xa2"},
        {"{\\rtf1 a\\bin3 {}\\b}", "ab"},
        {"  {\\rtf1 lead}", "lead"},
        {"no rtf here {\\b}", "no rtf here {\\b}"},
        {"{\\rtf1 cut \\'e", "cut "},
        {"{\\rtf1 a}} trailing", "a"},
    };
    // In "a\bin3 {}\b", the blank after \bin3 ends the control word. The next three characters,
    // "{}\", are skipped as binary, leaving "ab".
    for (const Case& c : cases)
        EXPECT_EQ(RtfToPlainText(QString::fromUtf8(c.input)), QString::fromUtf8(c.plain))
            << c.input;
}

// The document combines fonts, fractional sizes, colours, a background, non-Latin text, braces, a
// backslash, a tab, a line separator, superscript, subscript, three alignments and two empty
// right-aligned blocks. It is written to RTF and read back, and every visible property must
// survive.
TEST(Rtf, DocumentSurvivesARoundTrip)
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("DejaVu Sans")});
    plain.setFontPointSize(10);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    bold.setForeground(QColor(0, 0, 128));
    QTextCharFormat italic = plain;
    italic.setFontItalic(true);
    italic.setFontUnderline(true);
    // 14.5 points is 29 half-points, so the size must pass through the writer without rounding to
    // a whole point.
    italic.setFontPointSize(14.5);
    italic.setBackground(QColor(255, 255, 0));

    cursor.insertText(QStringLiteral("Result: "), plain);
    cursor.insertText(QString::fromUtf8("12.5 \u00b5g/dL {high}"), bold);
    QTextBlockFormat centre;
    centre.setAlignment(Qt::AlignHCenter);
    cursor.insertBlock(centre);
    cursor.insertText(QString::fromUtf8("Note\\ \u0928\u092e\u0938\u094d\u0924\u0947\ttab"),
                      italic);
    cursor.insertText(QString(QChar(0x2028)) + QStringLiteral("second line"), plain);
    QTextCharFormat super = plain;
    super.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    QTextCharFormat sub = plain;
    sub.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    cursor.insertBlock();
    cursor.insertText(QString::fromUtf8("≥10"), plain);
    cursor.insertText(QStringLiteral("5"), super);
    cursor.insertText(QStringLiteral(" CFU/mL, CO"), plain);
    cursor.insertText(QStringLiteral("2"), sub);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    cursor.insertBlock(right);
    cursor.insertBlock(right); // an empty last paragraph is kept

    const QString rtf = DocumentToRtf(doc);
    QTextDocument back;
    ASSERT_TRUE(RtfToDocument(rtf, &back)) << rtf.toStdString();
    // toRawText keeps U+2028 as it is, so the line separator is compared exactly rather than as a
    // newline.
    EXPECT_EQ(back.toRawText(), doc.toRawText()) << rtf.toStdString();
    ASSERT_EQ(back.blockCount(), doc.blockCount());
    for (QTextBlock a = doc.begin(), b = back.begin(); a.isValid(); a = a.next(), b = b.next())
        EXPECT_EQ(a.blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                  b.blockFormat().alignment() & Qt::AlignHorizontal_Mask);

    const QVector<TextRun> before = RunsOf(doc);
    const QVector<TextRun> after = RunsOf(back);
    // Equal run counts require the reader to split fragments at exactly the format changes the
    // writer emitted.
    ASSERT_EQ(before.size(), after.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const QTextCharFormat& x = before[i].format;
        const QTextCharFormat& y = after[i].format;
        SCOPED_TRACE(before[i].text.toStdString());
        EXPECT_EQ(x.fontFamilies(), y.fontFamilies());
        EXPECT_EQ(x.fontPointSize(), y.fontPointSize());
        // Weight is compared only as bold or not bold, since \b carries no weight value. DemiBold
        // and above count as bold.
        EXPECT_EQ(x.fontWeight() >= QFont::DemiBold, y.fontWeight() >= QFont::DemiBold);
        EXPECT_EQ(x.fontItalic(), y.fontItalic());
        EXPECT_EQ(x.fontUnderline(), y.fontUnderline());
        EXPECT_EQ(x.foreground().color(), y.foreground().color());
        // The background is compared by presence only, not by its colour.
        EXPECT_EQ(x.hasProperty(QTextFormat::BackgroundBrush),
                  y.hasProperty(QTextFormat::BackgroundBrush));
        EXPECT_EQ(x.verticalAlignment(), y.verticalAlignment());
    }
}

// "≥10⁵ CFU/mL" written by editors as \super, \sub or a raise (\up) must
// keep its raised and lowered letters, and only them.
TEST(Rtf, SuperscriptAndSubscriptAsEditorsWriteThem)
{
    struct Case
    {
        const char* rtf;
        // five is the alignment expected on the "5" run, and after is the alignment on the " CFU"
        // run that follows it.
        QTextCharFormat::VerticalAlignment five;
        QTextCharFormat::VerticalAlignment after;
    } cases[] = {
        {"{\\rtf1 10{\\super 5} CFU}", QTextCharFormat::AlignSuperScript,
         QTextCharFormat::AlignNormal},
        {"{\\rtf1 10\\super 5\\nosupersub  CFU}", QTextCharFormat::AlignSuperScript,
         QTextCharFormat::AlignNormal},
        {"{\\rtf1 10\\up6 5\\up0  CFU}", QTextCharFormat::AlignSuperScript,
         QTextCharFormat::AlignNormal},
        {"{\\rtf1 10\\sub 5\\plain  CFU}", QTextCharFormat::AlignSubScript,
         QTextCharFormat::AlignNormal},
        {"{\\rtf1 10{\\dn4 5} CFU}", QTextCharFormat::AlignSubScript, QTextCharFormat::AlignNormal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf);
        QTextDocument doc;
        ASSERT_TRUE(RtfToDocument(QString::fromLatin1(c.rtf), &doc));
        EXPECT_EQ(doc.toPlainText(), QStringLiteral("105 CFU"));
        const QVector<TextRun> runs = RunsOf(doc);
        // Exactly three runs, "10", "5" and " CFU", show that only the 5 changed alignment.
        ASSERT_EQ(runs.size(), 3);
        EXPECT_EQ(runs[0].format.verticalAlignment(), QTextCharFormat::AlignNormal);
        EXPECT_EQ(runs[1].text, QStringLiteral("5"));
        EXPECT_EQ(runs[1].format.verticalAlignment(), c.five);
        EXPECT_EQ(runs[2].format.verticalAlignment(), c.after);
    }
}

TEST(Rtf, PlainTextConversionsAreInverse)
{
    for (const QString& text : {QString(), QStringLiteral("one"), QStringLiteral("a\nb\n"),
                                QString::fromUtf8("{x}\\y\t\u00e9\n\nz")})
        EXPECT_EQ(RtfToPlainText(PlainTextToRtf(text)), text);
    QTextDocument doc;
    // Plain text is refused as RTF with false, yet still loaded into the document as its plain
    // text.
    EXPECT_FALSE(RtfToDocument(QStringLiteral("just text"), &doc));
    EXPECT_EQ(doc.toPlainText(), "just text");
    // LooksLikeRtf accepts leading whitespace, including a newline, but needs the whole "{\rtf"
    // marker. "{\rt" cut short is not enough.
    EXPECT_FALSE(LooksLikeRtf(QStringLiteral("  {\\rt")));
    EXPECT_TRUE(LooksLikeRtf(QStringLiteral("\n {\\rtf1}")));
}

// Mangled, truncated and hostile input must read without crashing or hanging.
TEST(Rtf, FuzzedInputNeverBreaksTheReader)
{
    const QString seed = QString::fromLatin1(kWordPadLike);
    const QString alphabet = QStringLiteral("{}\\'*;0123456789abcdefuxbinparfsclrt -?\r\n");
    // The fixed seed makes every round repeatable, so a crash can be replayed. Only survival is
    // checked here, and the results are ignored.
    QRandomGenerator rng(20261213);
    for (int round = 0; round < 3000; ++round) {
        QString s = seed;
        // Each round makes one to twelve edits to a fresh copy of the sample.
        const int edits = 1 + rng.bounded(12);
        for (int e = 0; e < edits; ++e) {
            // bounded(n) returns 0 to n-1, so at can equal the length, allowing insertion at the
            // very end and a truncate that keeps everything.
            const int at = rng.bounded(static_cast<int>(s.size()) + 1);
            switch (rng.bounded(4)) {
            case 0:
                s.insert(at, alphabet.at(rng.bounded(static_cast<int>(alphabet.size()))));
                break;
            case 1:
                s.remove(at, 1 + rng.bounded(8));
                break;
            case 2:
                s.truncate(at);
                break;
            default:
                // Any 16-bit unit can be inserted, including lone surrogate halves, not just
                // characters from the alphabet.
                s.insert(at, QChar(static_cast<char16_t>(rng.bounded(0x10000))));
                break;
            }
        }
        QTextDocument doc;
        RtfToDocument(s, &doc);
        RtfToPlainText(s);
    }
    // Deep nesting, huge numbers, a \bin past the end.
    for (const QString& s :
         {QStringLiteral("{\\rtf1 ") + QString(200000, QLatin1Char('{')) + QStringLiteral("x"),
          QStringLiteral("{\\rtf1 ") + QString(5000, QLatin1Char('}')),
          QStringLiteral("{\\rtf1\\fs99999999999999\\u-99999999999\\uc99999 x\\cf-5 y}"),
          QStringLiteral("{\\rtf1\\bin999999999999 abc}")}) {
        QTextDocument doc;
        // Every input here starts with {\rtf1, so RtfToDocument must still report RTF despite
        // unclosed groups, excess closing braces, out-of-range numbers and a \bin count far beyond
        // the input's length.
        EXPECT_TRUE(RtfToDocument(s, &doc));
    }
    // The text inside 100000 unclosed groups must still come out whole.
    EXPECT_EQ(RtfToPlainText(QStringLiteral("{\\rtf1 ") + QString(100000, QLatin1Char('{')) +
                             QStringLiteral("deep")),
              "deep");
}
