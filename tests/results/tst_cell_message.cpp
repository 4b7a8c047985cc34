// The cell counters' messages: for each model a message built here from
// its layout table, decoded value by value; the curves and marks; messages
// too short or malformed for their model; the histogram pictures.
#include "CellHistogram.h"
#include "CellMessage.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace zemlo::results;

namespace {

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

const CellModel& Model(const char* code)
{
    const CellModel* m = CellLayouts::Shipped().Model(QString::fromLatin1(code));
    if (!m)
        throw std::runtime_error(std::string("no layout for ") + code);
    return *m;
}

// A fixed-position message of `length` blanks with texts at 1-based places.
QString Fixed(int length, const std::vector<std::pair<int, QString>>& at, QChar filler = u' ')
{
    QString m(length, filler);
    for (const auto& [start, text] : at)
        m.replace(start - 1, text.size(), text);
    return m;
}

// A curve block of three-digit points (the first ones given, then zeros).
QString Points3(const std::vector<int>& first)
{
    QString s;
    for (int i = 0; i < 256; ++i)
        s +=
            QStringLiteral("%1").arg(i < int(first.size()) ? first[i] : 0, 3, 10, QLatin1Char('0'));
    return s;
}

struct Expect
{
    const char* code;
    const char* value;
};

void ExpectValues(const DecodedMessage& m, const std::vector<Expect>& expected)
{
    for (const Expect& e : expected)
        EXPECT_EQ(m.Value(QString::fromLatin1(e.code)), QString::fromLatin1(e.value)) << e.code;
}

void ExpectNothing(const DecodedMessage& m)
{
    EXPECT_FALSE(m.decoded);
    for (const CellValue& v : m.values)
        EXPECT_TRUE(v.value.isEmpty()) << v.code.toStdString();
    for (const auto& c : m.curves)
        EXPECT_FALSE(c);
}

} // namespace

TEST(CellLayouts, EveryModelIsShippedAndUnknownCodesDecodeNothing)
{
    EXPECT_EQ(CellLayouts::Shipped().Codes(),
              (QStringList{"ASTM", "BC23", "C19", "C19-J", "HL7", "KX21", "M18", "NK"}));
    EXPECT_EQ(CellLayouts::Shipped().Model(QStringLiteral("ASTM"))->layout,
              CellLayoutKind::Records);
    EXPECT_EQ(CellLayouts::Shipped().Model(QString()), nullptr);
    EXPECT_EQ(CellLayouts::Shipped().Model(QStringLiteral("c19")), nullptr);
    QString why;
    EXPECT_FALSE(CellLayouts::FromJson(R"({"X": {"layout": "rows"}})", &why));
    EXPECT_TRUE(why.contains(QStringLiteral("rows")));
    // A records layout places no values of its own.
    EXPECT_FALSE(CellLayouts::FromJson(
        R"({"X": {"layout": "records", "values": [{"serial": 1, "code": "WBC", "start": 1,
            "length": 2, "kind": "number"}]}})",
        &why));
}

TEST(CellNumbers, NumericIsASignDigitsAndOnePoint)
{
    for (const char* yes : {"0065", " 13.5 ", "-2", "+4.", ".5", "7"})
        EXPECT_TRUE(IsCellNumber(QString::fromLatin1(yes))) << yes;
    for (const char* no : {"", " ", "1.2.3", "1e3", "12a", "--1", "0x1F", "1,5", "."})
        EXPECT_FALSE(IsCellNumber(QString::fromLatin1(no))) << no;
    EXPECT_EQ(SampleNumber(QStringLiteral(" 017")), 17);
    EXPECT_EQ(SampleNumber(QStringLiteral("17'")), std::nullopt);
    EXPECT_EQ(SampleNumber(QStringLiteral("-17")), std::nullopt);
}

TEST(CellMessageC19, ValuesAtTheirCharacters)
{
    const QString msg = Fixed(2466, {{2, "A"},
                                     {13, "0000000017"},
                                     {24, "00120326"},
                                     {32, "1030"},
                                     {36, "0065"},
                                     {40, "0021"},
                                     {52, "325"},
                                     {61, "452"},
                                     {64, "135"},
                                     {71, "0891"},
                                     {85, "0250"},
                                     {95, "123"},
                                     {98, "4x.1"}});
    const DecodedMessage m = DecodeMessage(Model("C19"), msg);
    EXPECT_TRUE(m.decoded);
    ExpectValues(m, {{"Text Idenfier", "A"},
                     {"Sample ID", "0000000017"},
                     {"Sampling Date", "12/03/26"},
                     {"Sampling Time", "10:30"},
                     {"WBC", "6500"},
                     {"LYMPH#", "2.1"},
                     {"LYMPH%", "32.5"},
                     {"RBC", "4.52"},
                     {"HGB", "13.5"},
                     {"MCV", "89.1"},
                     {"PLTL", "2.5"},
                     {"PLT", "250000"},
                     {"PCT", "0.123"},
                     {"RDWSD", ""}, // letters in a number field
                     {"MPV", ""}}); // blanks are no number
}

TEST(CellMessageC19J, ItsOwnPositionsAndGranCounts)
{
    const QString msg = Fixed(
        2453,
        {{3, "00000017"}, {24, "0072"}, {36, "0004"}, {43, "081"}, {52, "141"}, {73, "0310"}});
    const DecodedMessage m = DecodeMessage(Model("C19-J"), msg);
    ExpectValues(m, {{"Sample ID", "00000017"},
                     {"WBC", "7200"},
                     {"GRAN#", "4000"}, // multiplied here, divided by the others
                     {"Mid%", "8.1"},
                     {"HGB", "14.1"},
                     {"PLT", "310000"}});
    EXPECT_EQ(m.Value(QStringLiteral("MID%")), QString());
}

TEST(CellMessageBC23, HeadValuesAndCurvesFromTheEnd)
{
    const QString head = Fixed(170, {{16, "00000017"},
                                     {37, "0065"},
                                     {62, "0452"},
                                     {66, "135"},
                                     {87, "0250"},
                                     {124, "010"},
                                     {127, "020"},
                                     {136, "030"},
                                     {142, "040"}});
    const QString msg = head + Points3({3}) + Points3({2}) + Points3({1, 5});
    const DecodedMessage m = DecodeMessage(Model("BC23"), msg);
    ExpectValues(m, {{"WBC", "6500"}, {"RBC", "4.52"}, {"HGB", "13.5"}, {"PLT", "250000"}});
    // The last block is WBC, the one before RBC, then PLT.
    ASSERT_TRUE(m.curves[0] && m.curves[1] && m.curves[2]);
    EXPECT_EQ(m.curves[0]->points.front(), std::make_pair(1, 1));
    EXPECT_EQ(m.curves[0]->points.at(1), std::make_pair(2, 5));
    EXPECT_EQ(m.curves[1]->points.front(), std::make_pair(1, 2));
    EXPECT_EQ(m.curves[2]->points.front(), std::make_pair(1, 3));
    EXPECT_EQ(m.curves[0]->points.size(), 256u);
    // The marks are read at the region fields of its own layout.
    EXPECT_EQ(m.curves[0]->marks, (std::vector<int>{10, 20}));
    EXPECT_EQ(m.curves[1]->marks, (std::vector<int>{30}));
    EXPECT_EQ(m.curves[2]->marks, (std::vector<int>{40}));
}

TEST(CellMessageKX21, ValuesButNoCurves)
{
    const QString msg = Fixed(
        130,
        {{5, "120326"}, {18, "000017"}, {31, "0065"}, {41, "0135"}, {66, "0250"}, {86, "0021"}});
    const DecodedMessage m = DecodeMessage(Model("KX21"), msg);
    ExpectValues(m, {{"Date", "12/03/26"},
                     {"SampleID", "000017"},
                     {"WBC", "6500"},
                     {"HGB", "13.5"},
                     {"PLT", "250"},
                     {"LIMPH#", "0021"}});
    for (const auto& c : m.curves)
        EXPECT_FALSE(c);
}

TEST(CellMessageNK, FieldsAndTheCurvesAfterTheAt)
{
    QStringList f(20, QStringLiteral("0"));
    f[0] = QStringLiteral("120326");
    f[1] = QStringLiteral("17");
    f[2] = QStringLiteral("6.5");
    f[10] = QStringLiteral("13.5");
    f[16] = QStringLiteral("250");
    f[3] = QStringLiteral("3x");
    QStringList curve;
    for (int i = 0; i < 600; ++i)
        curve << QString::number(i < 256 ? 4 : i < 512 ? 10 : 3);
    const QString msg = f.join(u';') + QStringLiteral(";@") + curve.join(u';');
    const DecodedMessage m = DecodeMessage(Model("NK"), msg);
    ExpectValues(m, {{"Date", "120326"},
                     {"ID", "17"},
                     {"WBC", "6500"},
                     {"HGB", "13.5"},
                     {"PLTL", "2.5"},
                     {"PLT", "250000"},
                     {"LYMPH%", ""}});
    ASSERT_TRUE(m.curves[0] && m.curves[1] && m.curves[2]);
    EXPECT_EQ(m.curves[0]->points.size(), 257u);
    EXPECT_EQ(m.curves[0]->points.at(1), std::make_pair(3, 4)); // x = 1, 3, 5 ...
    // Field 256 ends the WBC curve and starts the RBC one (10 x 0.2).
    EXPECT_EQ(m.curves[0]->points.back().second, 10);
    EXPECT_EQ(m.curves[1]->points.front(), std::make_pair(1, 2));
    // Fewer fields than the PLT curve asks for: a shorter curve.
    EXPECT_EQ(m.curves[2]->points.size(), 600u - 512u);
    EXPECT_EQ(m.curves[2]->points.front().second, 15); // 3 x 5
    EXPECT_TRUE(m.curves[0]->marks.empty());

    // An empty field is a point at 0, not the end of the curve.
    QStringList gap = curve;
    gap[0] = QString();
    gap[1] = QStringLiteral(" ");
    const DecodedMessage g =
        DecodeMessage(Model("NK"), f.join(u';') + QStringLiteral(";@") + gap.join(u';'));
    ASSERT_TRUE(g.curves[0]);
    EXPECT_EQ(g.curves[0]->points.size(), 257u);
    EXPECT_EQ(g.curves[0]->points.front(), std::make_pair(1, 0));
    EXPECT_EQ(g.curves[0]->points.at(1), std::make_pair(3, 0));
}

TEST(CellMessageM18, TagsIgnoringCaseCurvesAndMarks)
{
    const QString msg = QStringLiteral(
        "DATE;2026-03-12;TIME;10:30;SID;17;wbc;6.5;RBC;4.52;HGB;13.5;PLT;250;LYM%;32;"
        "MCHC;33.1;MCH;29;WBC CURVE;3;5;;1;WBC THRESHOLDS;10.2;20;30;40;RBC CURVE;2;"
        "RBC THRESHOLDS;50;60;PLT CURVE;4;PLT THRESHOLDS;7.5;ALARMS;none;");
    const DecodedMessage m = DecodeMessage(Model("M18"), msg);
    ExpectValues(m, {{"DATE", ""}, // a date with dashes is no number
                     {"SID", "17"},
                     {"WBC", "6500"},
                     {"RBC", "4.52"},
                     {"HGB", "13.5"},
                     {"PLT", "250000"},
                     {"LYMPH%", "32"},
                     {"MCHC", "33.1"},
                     {"MCH", "29"},
                     {"MCV", ""}});
    // A count of two digits before the point is read whole, up to its ";".
    QString high = msg;
    high.replace(QStringLiteral("wbc;6.5;"), QStringLiteral("WBC;12.5;"));
    EXPECT_EQ(DecodeMessage(Model("M18"), high).Value(QStringLiteral("WBC")),
              QStringLiteral("12500"));
    ASSERT_TRUE(m.curves[0] && m.curves[1] && m.curves[2]);
    // WBC x 1.5, halves to even: 4.5 -> 4, 7.5 -> 8; an empty field is 0.
    EXPECT_EQ(m.curves[0]->points,
              (std::vector<std::pair<int, int>>{{1, 4}, {3, 8}, {5, 0}, {7, 2}}));
    EXPECT_EQ(m.curves[0]->marks, (std::vector<int>{20, 40, 60})); // x 2, the first three
    EXPECT_EQ(m.curves[1]->marks, (std::vector<int>{100, 120}));
    EXPECT_EQ(m.curves[2]->marks, (std::vector<int>{15}));
    EXPECT_EQ(m.curves[2]->points.front().second, 9); // 4 x 2.25
}

TEST(CellMessages, ShortOrMalformedMessagesGiveNothing)
{
    ExpectNothing(DecodeMessage(Model("C19"), QString(20, u'1')));
    ExpectNothing(DecodeMessage(Model("C19"), QString()));
    // An NK message without its "@", an M18 one without its end tag.
    ExpectNothing(DecodeMessage(Model("NK"), QStringLiteral("120326;17;6.5;1;2;3")));
    ExpectNothing(DecodeMessage(Model("M18"), QStringLiteral("SID;17;WBC;6.5;WBC CURVE;1;2;")));
    // A BC23 message too short to hold its three curves after its values.
    ExpectNothing(DecodeMessage(Model("BC23"), Fixed(1000, {{37, "0065"}}, u'0')));
    // A message that ends inside its values: none of them is read.
    ExpectNothing(DecodeMessage(Model("KX21"), Fixed(118, {{31, "0065"}})));
    // A message cut off anywhere before its last curve ends decodes nothing:
    // neither the values it holds nor a curve closed as if complete.
    for (int cut : {171, 500, 2464}) {
        QString c19 = Fixed(2465, {{36, "0065"}}, u'0');
        ExpectNothing(DecodeMessage(Model("C19"), c19.left(cut)));
        EXPECT_TRUE(DecodeMessage(Model("C19"), c19).decoded);
        ExpectNothing(DecodeMessage(Model("C19-J"), Fixed(2453, {}, u'0').left(cut - 12)));
    }
}

// What the analyser's writer leaves after a BC23 message: the line end is
// no part of it; anything else after it shifts the curves counted from the
// end, so they are not read at all.
TEST(CellMessageBC23, TrailingCharactersNeverShiftTheCurves)
{
    const QString msg =
        Fixed(170, {{37, "0065"}}, u'0') + Points3({3}) + Points3({2}) + Points3({1, 5});
    for (const char* tail : {"\r\n", "\n", "\r"}) {
        const DecodedMessage m = DecodeMessage(Model("BC23"), msg + QLatin1String(tail));
        ASSERT_TRUE(m.curves[0] && m.curves[1] && m.curves[2]) << tail;
        EXPECT_EQ(m.curves[0]->points.front(), std::make_pair(1, 1)) << tail;
        EXPECT_EQ(m.curves[2]->points.front(), std::make_pair(1, 3)) << tail;
    }
    for (const char* tail : {" ", "\r\n ", "0"}) {
        const DecodedMessage m = DecodeMessage(Model("BC23"), msg + QLatin1String(tail));
        EXPECT_EQ(m.Value(QStringLiteral("WBC")), QStringLiteral("6500")) << tail;
        for (const auto& c : m.curves)
            EXPECT_FALSE(c) << tail;
    }
}

TEST(CellHistograms, PicturesFillOnlyWhenAskedAndCarryTheMarks)
{
    const QString msg = Fixed(2466, {{36, "0065"}, {122, "050"}});
    QString whole = msg;
    whole.replace(161, 768, Points3(std::vector<int>(256, 200)));
    const CellModel& c19 = Model("C19");
    const CellReading outline = ReadCellMessage(c19, whole, false);
    const CellReading filled = ReadCellMessage(c19, whole, true);
    ASSERT_FALSE(outline.pictures[0].isEmpty());
    EXPECT_TRUE(outline.pictures[1].isEmpty()); // no RBC curve in the message
    const QImage a = QImage::fromData(outline.pictures[0], "PNG");
    const QImage b = QImage::fromData(filled.pictures[0], "PNG");
    ASSERT_EQ(a.size(), kHistogramSize);
    // Half-way up the column at x = 128: white as an outline, yellow filled.
    const QPoint inside((128 + 10) * a.width() / 266, (300 - 100) * a.height() / 320);
    EXPECT_EQ(a.pixelColor(inside), QColor(Qt::white));
    EXPECT_EQ(b.pixelColor(inside), QColor(255, 255, 0));
    // The WBC mark at x = 50 is a dotted line above the curve.
    int dark = 0;
    const int x = (50 + 10) * a.width() / 266;
    for (int y = 20; y < (300 - 210) * a.height() / 320; ++y)
        dark += a.pixelColor(x, y).lightness() < 128;
    EXPECT_GT(dark, 5);
}
