// The one reader of result values and reference ranges, as tables of what
// laboratories type: digit grouping (Western and Indian), stray commas,
// qualifiers, units, and ranges with labels and units around their bounds.
#include "ResultValue.h"

#include <gtest/gtest.h>

using namespace zemlo;

namespace {

using Kind = ResultValue::Kind;
using Q = ValueQualifier;
using Form = ReferenceRange::Form;

// Each row gives raw typed text and what the reader must make of it. Leading asterisks and
// surrounding blanks are dropped before reading. A qualifier sign may precede the number. Anything
// after the number that is not a unit turns the whole value into Text.
TEST(ReadResultValue, NumbersQualifiersUnitsAndText)
{
    // Commas count as grouping only in Western groups of three or Indian groups, where pairs
    // follow the lead and the last group has three digits. For example, "1,00,00,000" reads as
    // 10000000, while "100,00,000" does not fit either form.
    const struct
    {
        const char* text;
        Kind kind;
        // A two-character form such as "<=" and its single-symbol form "≤" must give the same
        // qualifier, and an optional blank after the sign is allowed.
        Q qualifier;
        const char* digits; // the number without grouping
        const char* unit;
        // This is true only when a comma breaks the grouping rules. Such values become Text with
        // no digits, as in "2,5000". Other text such as "NIL" or "12, 13" leaves it false.
        bool strayComma;
    } cases[] = {
        {"12.5", Kind::Number, Q::None, "12.5", "", false},
        {"  *15 ", Kind::Number, Q::None, "15", "", false}, // the abnormal mark is no part of it
        {"**-3", Kind::Number, Q::None, "-3", "", false},
        {"+4", Kind::Number, Q::None, "4", "", false},
        {".5", Kind::Number, Q::None, "0.5", "", false},
        {"7.", Kind::Number, Q::None, "7", "", false},
        {"0", Kind::Number, Q::None, "0", "", false},
        // Digit grouping, Western and Indian.
        {"8,000", Kind::Number, Q::None, "8000", "", false},
        {"1,000,000", Kind::Number, Q::None, "1000000", "", false},
        {"2,50,000", Kind::Number, Q::None, "250000", "", false},
        {"1,00,00,000", Kind::Number, Q::None, "10000000", "", false},
        {"12,345.67", Kind::Number, Q::None, "12345.67", "", false},
        // Any other comma makes text.
        {"1,2", Kind::Text, Q::None, "", "", true},
        {"2,5000", Kind::Text, Q::None, "", "", true},
        {"1,000,00", Kind::Text, Q::None, "", "", true},
        {"100,00,000", Kind::Text, Q::None, "", "", true},
        {"10,5 mg", Kind::Text, Q::None, "", "", true},
        {"1.5,0", Kind::Text, Q::None, "", "", true},
        {">6,00", Kind::Text, Q::None, "", "", true},
        // Qualifiers.
        {">600", Kind::Number, Q::Above, "600", "", false},
        {"< 0.005", Kind::Number, Q::Below, "0.005", "", false},
        {"<=5", Kind::Number, Q::AtMost, "5", "", false},
        {">= 5", Kind::Number, Q::AtLeast, "5", "", false},
        {"≤10", Kind::Number, Q::AtMost, "10", "", false},
        {"≥ 1,50,000", Kind::Number, Q::AtLeast, "150000", "", false},
        {"*>600", Kind::Number, Q::Above, "600", "", false},
        // Units after the number.
        {"17 mg", Kind::Number, Q::None, "17", "mg", false},
        {"8,000/cumm", Kind::Number, Q::None, "8000", "/cumm", false},
        {"12.5 %", Kind::Number, Q::None, "12.5", "%", false},
        {"5 µg/L", Kind::Number, Q::None, "5", "µg/L", false},
        // Text.
        {"NIL", Kind::Text, Q::None, "", "", false},
        {"2-3 /hpf", Kind::Text, Q::None, "", "", false},
        {"1:80", Kind::Text, Q::None, "", "", false},
        {"10^5 CFU", Kind::Text, Q::None, "", "", false},
        {"2+", Kind::Text, Q::None, "", "", false},
        {"1.#INF", Kind::Text, Q::None, "", "", false},
        {"1.2.3", Kind::Text, Q::None, "", "", false},
        {"12, 13", Kind::Text, Q::None, "", "", false},
        {"(Insert)", Kind::Text, Q::None, "", "", false},
        {"<", Kind::Text, Q::None, "", "", false},
        {"- 5", Kind::Text, Q::None, "", "", false},
        {"", Kind::Empty, Q::None, "", "", false},
        {" * ", Kind::Empty, Q::None, "", "", false},
    };
    // SCOPED_TRACE tags every failure with its input, because all rows share one test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ResultValue v = ReadResultValue(QString::fromUtf8(c.text));
        EXPECT_EQ(v.kind, c.kind);
        EXPECT_EQ(v.qualifier, c.qualifier);
        EXPECT_EQ(v.digits, QString::fromUtf8(c.digits));
        EXPECT_EQ(v.unit, QString::fromUtf8(c.unit));
        EXPECT_EQ(v.strayComma, c.strayComma);
        // The number is checked only for the Number kind. For Text and Empty values the table only
        // requires empty digits and unit.
        if (v.IsNumber()) {
            EXPECT_EQ(v.number, QString::fromUtf8(c.digits).toDouble());
        }
    }
}

// Labels before the bounds ("Adult:", "M:", "Male") and units around them are skipped. A hyphen
// directly before a digit reads as a minus sign, so "-5 - -1" gives -5 and -1. With two labelled
// ranges only the first counts. Interpretation bands separated by commas or semicolons give None.
TEST(ReadReferenceRange, BoundsWithLabelsUnitsGroupingAndLimits)
{
    const struct
    {
        const char* text;
        Form form;
        // Each form uses only the bound it needs, and the other stays 0. Below and Upto fill only
        // high, Above fills only low, and None leaves both at 0. So "< -5" has low 0 even though
        // that is above its high.
        double low, high;
    } cases[] = {
        {"4.5-11.0", Form::Between, 4.5, 11.0},
        {"12 - 16", Form::Between, 12, 16},
        {"-2 - 2", Form::Between, -2, 2},
        {"-5 - -1", Form::Between, -5, -1},
        {"3.5 g/dl - 5.5 g/dl", Form::Between, 3.5, 5.5},
        {"Adult: 0.5-1.5", Form::Between, 0.5, 1.5},
        {"M: 13-17", Form::Between, 13, 17},
        {"Male 13 - 17", Form::Between, 13, 17},
        {"Adult: -2 - 2", Form::Between, -2, 2},
        {"1,50,000-4,50,000", Form::Between, 150000, 450000},
        {"4,000 - 11,000 /cumm", Form::Between, 4000, 11000},
        {"M: 13-17, F: 12-16", Form::Between, 13, 17},
        {"Non-Reactive", Form::None, 0, 0},
        {"Non-Reactive: < 1.0", Form::Below, 0, 1.0},
        // Bands of an interpretation give no one range, and a hyphen in a
        // word or a number of another clause is no bound.
        {"Desirable < 200, Borderline-High 200-239, High >= 240", Form::None, 0, 0},
        {"< 0.9 Non-Reactive; 0.9-1.1 Equivocal; > 1.1 Reactive", Form::None, 0, 0},
        {"Non-diabetic: < 5.7; Pre-diabetic: 5.7-6.4; Diabetic: >= 6.5", Form::None, 0, 0},
        {"Deficiency < 20; Insufficiency 20-29; Sufficiency 30-100", Form::None, 0, 0},
        {"2 weeks; trace - 3", Form::None, 0, 0},
        {"1,5-2,5", Form::None, 0, 0}, // a stray comma in a bound: no range
        {"< 200", Form::Below, 0, 200},
        {"<= 5", Form::Below, 0, 5},
        {"≤5", Form::Below, 0, 5},
        {"< -5", Form::Below, 0, -5},
        {"> 40", Form::Above, 40, 0},
        {">= 5", Form::Above, 5, 0},
        {"≥ 1,000", Form::Above, 1000, 0},
        {"Upto 6.5", Form::Upto, 0, 6.5},
        {"UPTO 5", Form::Upto, 0, 5},
        {"< normal", Form::None, 0, 0},
        {"Negative", Form::None, 0, 0},
        {"", Form::None, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ReferenceRange r = ReadReferenceRange(QString::fromUtf8(c.text));
        EXPECT_EQ(r.form, c.form);
        // The bounds are compared exactly, so "4,000 - 11,000 /cumm" must give exactly 4000 and
        // 11000 after grouping and the unit are removed.
        EXPECT_EQ(r.low, c.low);
        EXPECT_EQ(r.high, c.high);
    }
}

// Both strings are read by the two readers above, and bounds count as inside. A qualified value is
// placed only when its qualifier rules out every other side. ">140" against 70-140 is High, but
// ">=140" could be 140 and ">100" could be inside, so both are Unknown. Text values, None ranges
// and empty values are always Unknown.
TEST(CompareToRange, PlainAndQualifiedValuesOnEachSide)
{
    const struct
    {
        const char* value;
        const char* range;
        // This is the side of the range the value falls on, or Unknown when it cannot be told.
        RangeSide side;
    } cases[] = {
        {"2,50,000", "1,50,000-4,50,000", RangeSide::Inside},
        {"2,50,000", "150000-450000", RangeSide::Inside},
        {"1,00,000", "1,50,000-4,50,000", RangeSide::Low},
        {"8,000", "4000-11000", RangeSide::Inside},
        {"4.0", "4.0-11.0", RangeSide::Inside}, // a bound is inside
        {"11.0", "4.0-11.0", RangeSide::Inside},
        {"11.1", "4.0-11.0", RangeSide::High},
        {"3", "Adult: 0.5-1.5", RangeSide::High},
        {"4.2", "3.5 g/dl - 5.5 g/dl", RangeSide::Inside},
        {"12", "M: 13-17", RangeSide::Low},
        {">600", "70-140", RangeSide::High},
        {">140", "70-140", RangeSide::High},
        {">=140", "70-140", RangeSide::Unknown},
        {">100", "70-140", RangeSide::Unknown},
        {"<0.005", "0.27-4.20", RangeSide::Low},
        {"<0.27", "0.27-4.20", RangeSide::Low},
        {"<=0.27", "0.27-4.20", RangeSide::Unknown},
        {"<1", "0.27-4.20", RangeSide::Unknown},
        {"<0.5", "< 6", RangeSide::Inside},
        {">5", "< 6", RangeSide::Unknown},
        {">6", "< 6", RangeSide::High},
        {"6", "<= 5", RangeSide::High},
        {"5", "<= 5", RangeSide::Inside},
        {"4", ">= 5", RangeSide::Low},
        {">50", "> 40", RangeSide::Inside},
        {"<30", "> 40", RangeSide::Low},
        {"5.1", "Upto 5", RangeSide::High},
        {"17 mg", "12 - 16", RangeSide::High},
        {"1,2", "0-5", RangeSide::Unknown}, // text is never weighed
        {"NIL", "< 200", RangeSide::Unknown},
        {"5", "Non-Reactive", RangeSide::Unknown},
        {"5", "1,5-2,5", RangeSide::Unknown},
        {"", "4-11", RangeSide::Unknown},
    };
    for (const auto& c : cases) {
        // The trace names both the value and the range, since either one can decide the outcome.
        SCOPED_TRACE(std::string(c.value) + " against " + c.range);
        EXPECT_EQ(CompareToRange(QString::fromUtf8(c.value), QString::fromUtf8(c.range)), c.side);
    }
}

} // namespace
